#pragma once
// Cancellation of a table's keyed task: each run takes a ticket, and the next run (or the owner going
// away) makes the older tickets stale. A stale run stops at its next check and publishes nothing.
// Used on the GUI thread only.

#include <QtGlobal>

#include <memory>

class TaskToken {
public:
    class Ticket {
    public:
        // A ticket of no token: never stale.
        Ticket() = default;
        bool isStale() const { return counter_ && *counter_ != value_; }

    private:
        friend class TaskToken;
        Ticket(std::shared_ptr<const quint64> counter, quint64 value) : counter_(std::move(counter)), value_(value) {}

        std::shared_ptr<const quint64> counter_;
        quint64 value_ = 0;
    };

    TaskToken() = default;
    ~TaskToken() { cancel(); }
    TaskToken(const TaskToken&) = delete;
    TaskToken& operator=(const TaskToken&) = delete;

    // Stales every earlier ticket and hands out the one of the new run.
    Ticket next() { return Ticket(counter_, ++*counter_); }
    void cancel() { ++*counter_; }

private:
    std::shared_ptr<quint64> counter_ = std::make_shared<quint64>(0);
};

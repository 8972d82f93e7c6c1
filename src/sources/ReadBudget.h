#pragma once
// The memory that reading one source may take. A load reads many sources at once and keeps what they
// gave, so the whole load gets one budget, shared out between its sources: whatever their files hold and
// however many there are, together they stay within it. A reader charges what it is about to hold (the
// items it keeps, a file it parses) and a charge beyond the source's share fails that read, naming the file,
// while the other sources read as usual.

#include <QString>

#include <QtGlobal>

class ReadBudget {
public:
    // What one load (or one search across the sources) may hold of the sources' data, all together. Well
    // below the program's 1 GB, since the previous load's data stays until the new one replaces it.
    static constexpr qint64 whole = qint64(256) << 20;

    // The share of each of count sources that are read together.
    static qint64 share(qint64 budget, qsizetype count) { return budget / qMax<qsizetype>(count, 1); }

    // While alive, the reads on this thread may take allowance bytes between them.
    explicit ReadBudget(qint64 allowance);
    ~ReadBudget();
    ReadBudget(const ReadBudget&) = delete;
    ReadBudget& operator=(const ReadBudget&) = delete;

    // What the reads under this budget hold now: charged and not given back.
    qint64 spent() const { return spent_; }

    // What one reader call takes from the budget in force on this thread (the whole budget when none is).
    // Its charges are given back when the read fails, since what it held goes with it.
    class Use {
    public:
        Use();
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

        // Adds bytes to what the read holds; throws ReadError::overMemory(path, …) when that passes the
        // allowance, and charges nothing then.
        void charge(qint64 bytes, const QString& path);
        // Gives back bytes of what was charged, once the read no longer holds them (a file it has parsed).
        void release(qint64 bytes);
        // What is left of the allowance.
        qint64 left() const;

    private:
        ReadBudget* own_ = nullptr;
        qint64 charged_ = 0;
        int exceptions_ = 0;
    };

private:
    qint64 allowance_;
    qint64 spent_ = 0;
    ReadBudget* outer_;
};

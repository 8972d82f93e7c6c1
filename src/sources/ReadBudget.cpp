/*
 * Keeps a per-thread chain of budgets. Constructing one puts it in force and remembers its
 * predecessor, which destruction restores, so budgets must end in reverse order on their own
 * thread. A Use books its charges against the budget in force.
 */
#include "sources/ReadBudget.h"

#include "sources/ReadError.h"

#include <exception>

namespace {
// The budget of the read running on this thread: a read runs on one thread from start to end.
thread_local ReadBudget* current = nullptr;
} // namespace

ReadBudget::ReadBudget(qint64 allowance) : allowance_(allowance), outer_(current)
{
    current = this;
}

ReadBudget::~ReadBudget()
{
    current = outer_;
}

ReadBudget::Use::Use() : exceptions_(std::uncaught_exceptions())
{
    if (!current)
        own_ = new ReadBudget(whole);
}

ReadBudget::Use::~Use()
{
    // Compared with the count at construction, so a Use created during unwinding keeps its charges
    // unless a new exception ends it.
    if (std::uncaught_exceptions() > exceptions_)
        current->spent_ -= charged_;
    // Last, because it resets current, which the refund above needs.
    delete own_;
}

void ReadBudget::Use::charge(qint64 bytes, const QString& path)
{
    if (bytes > left())
        throw ReadError::overMemory(path, QStringLiteral("reading it would take more than %1 MB of memory")
                                              .arg(QString::number(double(current->allowance_) / (1 << 20), 'g', 3)));
    current->spent_ += bytes;
    charged_ += bytes;
}

void ReadBudget::Use::release(qint64 bytes)
{
    current->spent_ -= bytes;
    charged_ -= bytes;
}

qint64 ReadBudget::Use::left() const
{
    return current->allowance_ - current->spent_;
}

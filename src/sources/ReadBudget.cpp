#include "sources/ReadBudget.h"

#include "sources/ReadError.h"

#include <algorithm>
#include <exception>

namespace {

// The read running on this thread: a read runs on one thread from start to end.
thread_local ReadBudget* current = nullptr;

ReadError overMemory(const QString& path, qint64 room)
{
    return ReadError::overMemory(path,
                                 QStringLiteral("reading it would take more than %1 MB of memory")
                                     .arg(QString::number(double(std::max<qint64>(room, 0)) / (1 << 20), 'g', 3)));
}

} // namespace

LoadBudget::LoadBudget(qint64 limit) : limit_(limit) {}

qint64 LoadBudget::spent() const
{
    const std::lock_guard lock(mutex_);
    return spent_;
}

qint64 LoadBudget::peak() const
{
    const std::lock_guard lock(mutex_);
    return peak_;
}

qsizetype LoadBudget::waiting() const
{
    const std::lock_guard lock(mutex_);
    return waiting_;
}

void LoadBudget::take(qint64 bytes)
{
    const std::lock_guard lock(mutex_);
    spent_ += bytes;
    peak_ = std::max(peak_, spent_);
}

void LoadBudget::giveBack(qint64 bytes)
{
    {
        const std::lock_guard lock(mutex_);
        spent_ -= bytes;
    }
    changed_.notify_all();
}

void LoadBudget::charge(ReadBudget& read, qint64 bytes, qint64 reserving, const QString& path)
{
    std::unique_lock lock(mutex_);
    if (read.crowdedOut_)
        throw overMemory(path, 0); // what it read is dropped: the sooner it ends, the better
    // What the read's own reservation covers needs no new room.
    const qint64 covered = std::clamp<qint64>(bytes, 0, read.reserved_);
    const qint64 needed = bytes - covered;
    if (read.spent_ + read.reserved_ + needed > limit_)
        throw overMemory(path, limit_);
    const auto fits = [&] { return spent_ + reserved_ + needed <= limit_; };
    if (needed > 0 && !fits()) {
        read.waiting_ = true;
        read.needed_ = needed;
        ++waiting_;
        resolveIfStuck();
        changed_.wait(lock, [&] { return read.crowdedOut_ || read.refused_ || fits(); });
        read.waiting_ = false;
        --waiting_;
        if (read.crowdedOut_ || read.refused_) {
            read.refused_ = false;
            throw overMemory(path, limit_ - (spent_ + reserved_ - read.spent_ - read.reserved_));
        }
    }
    read.reserved_ -= covered;
    reserved_ -= covered;
    read.spent_ += bytes;
    spent_ += bytes;
    peak_ = std::max(peak_, spent_);
    // A reservation takes what room there is: where there is less, the read may wait for it later.
    const qint64 granted = std::clamp<qint64>(limit_ - spent_ - reserved_, 0, reserving);
    read.reserved_ += granted;
    reserved_ += granted;
}

void LoadBudget::release(ReadBudget& read, qint64 bytes)
{
    {
        const std::lock_guard lock(mutex_);
        read.spent_ -= bytes;
        spent_ -= bytes;
    }
    changed_.notify_all();
}

void LoadBudget::unreserve(ReadBudget& read)
{
    {
        const std::lock_guard lock(mutex_);
        reserved_ -= read.reserved_;
        read.reserved_ = 0;
    }
    changed_.notify_all();
}

void LoadBudget::drop(qsizetype rank)
{
    {
        const std::lock_guard lock(mutex_);
        if (rank < heldByEnded_.size()) {
            spent_ -= heldByEnded_.at(rank);
            heldByEnded_[rank] = 0;
        }
    }
    changed_.notify_all();
}

void LoadBudget::join(ReadBudget& read)
{
    const std::lock_guard lock(mutex_);
    running_.append(&read);
}

void LoadBudget::leave(ReadBudget& read)
{
    {
        const std::lock_guard lock(mutex_);
        running_.removeOne(&read);
        reserved_ -= read.reserved_;
        if (read.crowdedOut_) {
            // Its results go with it.
            spent_ -= read.spent_;
        } else if (read.spent_ != 0) {
            if (heldByEnded_.size() <= read.rank_)
                heldByEnded_.resize(read.rank_ + 1);
            heldByEnded_[read.rank_] += read.spent_;
        }
        resolveIfStuck();
    }
    changed_.notify_all();
}

void LoadBudget::resolveIfStuck()
{
    if (waiting_ == 0 || waiting_ < running_.size())
        return;
    // One that has been told already has yet to give its room back, and one whose room has come has yet to
    // wake up and take it.
    if (std::any_of(running_.cbegin(), running_.cend(), [this](const ReadBudget* r) {
            return r->refused_ || r->crowdedOut_ || spent_ + reserved_ + r->needed_ <= limit_;
        }))
        return;
    ReadBudget* last = *std::max_element(running_.cbegin(), running_.cend(),
                                         [](const ReadBudget* a, const ReadBudget* b) { return a->rank_ < b->rank_; });
    // Alone, a read whose room is held only by reads before it fails that charge and goes on with its other
    // parts. Otherwise it gives way to the reads before it and is read again once they are done, so that
    // which reads fit never depends on which thread happened to run first.
    const bool laterHold = std::any_of(heldByEnded_.cbegin() + std::min(last->rank_ + 1, heldByEnded_.size()),
                                       heldByEnded_.cend(), [](qint64 held) { return held != 0; });
    if (running_.size() == 1 && !laterHold)
        last->refused_ = true;
    else
        last->crowdedOut_ = true;
    changed_.notify_all();
}

ReadBudget::ReadBudget(qint64 allowance)
    : ownLoad_(std::make_unique<LoadBudget>(allowance)), load_(*ownLoad_), rank_(0), outer_(current)
{
    load_.join(*this);
    current = this;
}

ReadBudget::ReadBudget(LoadBudget& load, qsizetype rank) : load_(load), rank_(rank), outer_(current)
{
    load_.join(*this);
    current = this;
}

ReadBudget::~ReadBudget()
{
    current = outer_;
    load_.leave(*this);
}

qint64 ReadBudget::spent() const
{
    const std::lock_guard lock(load_.mutex_);
    return spent_;
}

bool ReadBudget::crowdedOut() const
{
    const std::lock_guard lock(load_.mutex_);
    return crowdedOut_;
}

ReadBudget::Use::Use() : exceptions_(std::uncaught_exceptions())
{
    if (!current)
        own_ = std::make_unique<ReadBudget>(whole);
    read_ = current;
}

ReadBudget::Use::~Use()
{
    if (std::uncaught_exceptions() > exceptions_)
        read_->load_.release(*read_, charged_);
    read_->load_.unreserve(*read_);
}

void ReadBudget::Use::charge(qint64 bytes, const QString& path, qint64 reserving)
{
    read_->load_.charge(*read_, bytes, reserving, path);
    charged_ += bytes;
}

void ReadBudget::Use::release(qint64 bytes)
{
    read_->load_.release(*read_, bytes);
    charged_ -= bytes;
}

qint64 ReadBudget::Use::left() const
{
    const std::lock_guard lock(read_->load_.mutex_);
    return read_->load_.limit_ - read_->spent_ - read_->reserved_;
}

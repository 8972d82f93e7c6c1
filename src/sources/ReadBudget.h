#pragma once
// The memory that reading the sources may take. A load reads many sources at once and keeps what they
// gave, so the whole load gets one budget (LoadBudget) that every read charges as it goes: whatever their
// files hold and however many there are, together they stay within it. A reader charges what it is about
// to hold (the items it keeps, a file it parses); a charge that does not fit waits while other reads may
// still give memory back (a parsed file, a read that ends), and fails that read, naming the file, only
// when the room will not come: when the read alone would pass the budget, or when every read left is
// waiting too. Which read gives way then follows the order of the sources, never the order in which the
// threads happened to run (see LoadBudget).

#include <QList>
#include <QString>

#include <QtGlobal>

#include <condition_variable>
#include <memory>
#include <mutex>

class ReadBudget;

// One budget shared by the reads of a load (or of a search), each with its rank: its place in the order of
// the sources, the first being 0.
class LoadBudget {
public:
    explicit LoadBudget(qint64 limit);
    LoadBudget(const LoadBudget&) = delete;
    LoadBudget& operator=(const LoadBudget&) = delete;

    qint64 limit() const { return limit_; }
    // What the reads hold now, and the most they held at once.
    qint64 spent() const;
    qint64 peak() const;
    // How many reads wait for room now.
    qsizetype waiting() const;
    // Memory held outside any read (data kept from an earlier load), or given back by it.
    void take(qint64 bytes);
    void giveBack(qint64 bytes);
    // Gives back what the ended read of rank rank holds: its results are dropped.
    void drop(qsizetype rank);

private:
    friend class ReadBudget;

    void charge(ReadBudget& read, qint64 bytes, qint64 reserving, const QString& path);
    void release(ReadBudget& read, qint64 bytes);
    void unreserve(ReadBudget& read);
    void join(ReadBudget& read);
    void leave(ReadBudget& read);
    // When every running read waits for room that none of them will give back, the last of them in the
    // sources' order gives way.
    void resolveIfStuck();

    const qint64 limit_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    qint64 spent_ = 0;
    qint64 peak_ = 0;
    // Room promised to running reads for what they are about to build: no other read takes it meanwhile.
    qint64 reserved_ = 0;
    QList<ReadBudget*> running_;
    qsizetype waiting_ = 0;
    // By rank: what the reads that have ended hold.
    QList<qint64> heldByEnded_;
};

// What one read takes from a load's budget. While alive, the reader calls on this thread charge it.
class ReadBudget {
public:
    // What one load (or one search across the sources) may hold of the sources' data, all together, the
    // previous load's data that stays until the new one replaces it included. Below the program's 1 GB
    // by what Qt, SQLite and the windows take besides.
    static constexpr qint64 whole = qint64(864) << 20;

    // A read with a budget of its own of allowance bytes.
    explicit ReadBudget(qint64 allowance);
    // The read of rank rank within load.
    ReadBudget(LoadBudget& load, qsizetype rank);
    ~ReadBudget();
    ReadBudget(const ReadBudget&) = delete;
    ReadBudget& operator=(const ReadBudget&) = delete;

    // What this read holds now: charged and not given back.
    qint64 spent() const;
    // The load needed this read's room for reads before it in the sources' order, and will read it again
    // after them: what it read is to be dropped.
    bool crowdedOut() const;

    // What one reader call takes from the budget in force on this thread (a whole budget of its own when
    // none is). Its charges are given back when the read fails, since what it held goes with it.
    class Use {
    public:
        Use();
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

        // Adds bytes to what the read holds, waiting for room while other reads may still give some back;
        // throws ReadError::overMemory(path, …) when the room will not come, and charges nothing then.
        // Reserving keeps up to that much more room, as far as there is some, for the read's next charges
        // (the nodes of a file it is about to parse), so that two reads that parse at once do not each
        // wait for the other's room.
        void charge(qint64 bytes, const QString& path, qint64 reserving = 0);
        // Gives back bytes of what was charged, once the read no longer holds them (a file it has parsed).
        // What is left of a reservation goes back when the Use ends.
        void release(qint64 bytes);
        // The most this read could ever hold more: the budget less what the read holds already.
        qint64 left() const;

    private:
        std::unique_ptr<ReadBudget> own_;
        ReadBudget* read_;
        qint64 charged_ = 0;
        int exceptions_ = 0;
    };

private:
    friend class LoadBudget;

    std::unique_ptr<LoadBudget> ownLoad_;
    LoadBudget& load_;
    const qsizetype rank_;
    // Guarded by the load's mutex.
    qint64 spent_ = 0;
    qint64 reserved_ = 0;
    bool waiting_ = false;
    // What the read waits for, while it waits.
    qint64 needed_ = 0;
    // The running read is alone and the room it waits for will not come: its charge fails.
    bool refused_ = false;
    bool crowdedOut_ = false;
    ReadBudget* outer_;
};

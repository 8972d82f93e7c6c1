#pragma once
// Stand-in readers for the library's tests: each source id gets fixed parts and, where a test asks,
// errors on its first calls and a delay; every call and every pause is counted. Safe to call from
// several threads at once.

#include "QtPrinters.h"

#include "library/LibraryContext.h"

#include "sources/ReadError.h"

#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

#include <ostream>

class QThreadPool;

// What one part of a fake source does: it fails (the first `times` calls) with a ReadError or another error.
struct FakeFailure {
    std::variant<ReadError, std::runtime_error> error;
    int times = 1000;
};

struct FakeSource {
    QList<BookmarkNode> bookmarks;
    QList<HistoryItem> history;
    QHash<QString, Favicon> favicons;
    std::optional<FakeFailure> bookmarksFailure;
    std::optional<FakeFailure> historyFailure;
    std::optional<FakeFailure> faviconsFailure;
    std::chrono::milliseconds delay{0};
    // What each call of a part charges to the memory budget of its read.
    qint64 memoryCost = 0;
};

class FakeBrowsers {
public:
    FakeBrowsers();

    // Set before reading begins; the readers only read them.
    QList<Source> safariProfiles;
    QList<Source> chromiumProfiles;
    QHash<QString, FakeSource> sources; // by source id; Safari's favicon cache is under "safari-cache"
    // The memory budget of the library's loads and searches.
    qint64 memoryBudget = ReadBudget::whole;

    // Appends count Chrome profiles named "Profile 0", "Profile 1", … whose every call takes delay.
    QList<Source> addChromeProfiles(int count, std::chrono::milliseconds delay);

    // Readers and pause over this fake; the pause only records its duration unless pauseAction is set.
    LibraryContext context(QThreadPool* pool);
    std::function<void(std::chrono::milliseconds)> pauseAction;

    // How often a reader ran: what is "profiles:safari", "profiles:chromium", "bookmarks", "history",
    // "favicons" (then id is the source id, or "safari-cache").
    int calls(const QString& what, const QString& id = {}) const;
    QList<std::chrono::milliseconds> pauses() const;
    int mostAtOnce() const { return state_->mostAtOnce.load(); }
    QSet<QThread*> threads() const;
    // Queries seen by the history reader.
    QList<HistoryQuery> queries() const;

private:
    struct State {
        mutable QMutex mutex;
        QHash<QString, int> calls;
        QList<std::chrono::milliseconds> pauses;
        QSet<QThread*> threads;
        QList<HistoryQuery> queries;
        std::atomic<int> running{0};
        std::atomic<int> mostAtOnce{0};
    };
    std::shared_ptr<State> state_;
};

// Small builders of records for the fakes.
Source chromeSource(const QString& profile, const QString& name = {});
Source edgeSource(const QString& profile, const QString& name = {});
Source safariProfile(const QString& profile, const QString& name);
HistoryItem visit(const Source& source, int row, const QString& url, qint64 secondsSinceEpoch = 0);
// count visits of the source, to pages of host.
QList<HistoryItem> visits(const Source& source, int count, const QString& host = QStringLiteral("a.example"));
BookmarkNode folderWithLink(const Source& source, const QString& folderID, const QString& url);

// The future's result once it has finished, or none when it is still running after timeout. It only
// polls, so the waiting test thread never runs any of the future's work itself.
template <typename T>
std::optional<T> resultWithin(QFuture<T> future, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!future.isFinished()) {
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        QThread::msleep(2);
    }
    return future.result();
}

// The ids of a tree's nodes, depth first, to compare trees.
QStringList treeIDs(const QList<BookmarkNode>& nodes);

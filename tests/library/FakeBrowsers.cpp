/*
 * Builds a LibraryContext whose readers return configured answers instead of reading browser
 * files. The readers log their calls, threads, queries and pauses in one shared State, which the
 * accessors read under its mutex. Sources, profile lists and the pause action are copied when
 * context() runs, so configure them first; later changes reach only contexts made afterwards. The
 * free functions build matching sources, visits and trees.
 */
#include "FakeBrowsers.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QTimeZone>

namespace {

// Counts a reader call and, for the call's lifetime, the readers running at once.
class Call {
public:
    Call(auto& state, const QString& key) : running_(state.running)
    {
        {
            QMutexLocker lock(&state.mutex);
            // A new key starts at 0, so the first call gets number 1, which answer() relies on.
            number = ++state.calls[key];
            state.threads.insert(QThread::currentThread());
        }
        const int now = ++running_;
        int most = state.mostAtOnce.load();
        // A failed exchange reloads most with the current peak. With now 3 and most 2, if another
        // thread stores 4 first, most becomes 4 and the loop ends without lowering it.
        while (now > most && !state.mostAtOnce.compare_exchange_weak(most, now)) {
        }
    }
    // Also runs when the reader throws, so a failed call does not stay counted as running.
    ~Call() { --running_; }
    int number = 0;

private:
    std::atomic<int>& running_;
};

template <typename Part> Part answer(const std::optional<FakeFailure>& failure, int callNumber, const Part& part)
{
    // With times at 2, calls 1 and 2 throw and call 3 returns the part. The error is thrown as its
    // concrete type, so handlers for ReadError match.
    if (failure && callNumber <= failure->times) {
        if (const auto* error = std::get_if<ReadError>(&failure->error))
            throw *error;
        throw std::get<std::runtime_error>(failure->error);
    }
    return part;
}

} // namespace

FakeBrowsers::FakeBrowsers() : state_(std::make_shared<State>()) {}

LibraryContext FakeBrowsers::context(QThreadPool* pool)
{
    LibraryContext context;
    context.pool = pool;
    context.memoryBudget = memoryBudget;
    // The fakes have no files whose stamps could tell that nothing changed.
    context.readers.bookmarksStamp = {};
    // The readers capture this pointer and the copied sources, not the FakeBrowsers object, so
    // they can outlive it.
    const std::shared_ptr<State> state = state_;
    const auto sourcesCopy = std::make_shared<const QHash<QString, FakeSource>>(sources);

    // One call of a part: counted, delayed, and failing as configured for its first calls.
    auto part = [state, sourcesCopy](const QString& what, const QString& id, auto pick, auto failure) {
        const QString key = what + u':' + id;
        // Created before the delay, so that delayed calls overlap and show up in mostAtOnce.
        const Call call(*state, key);
        // An id without configuration gets a default FakeSource.
        const FakeSource fake = sourcesCopy->value(id);
        if (fake.delay.count() > 0)
            QThread::msleep(static_cast<unsigned long>(fake.delay.count()));
        ReadBudget::Use budget;
        // Charged before answer(), so calls set to fail are charged too.
        budget.charge(fake.memoryCost, id);
        return answer(fake.*failure, call.number, fake.*pick);
    };

    context.readers.safariProfiles = [state, list = safariProfiles] {
        Call call(*state, QStringLiteral("profiles:safari"));
        return list;
    };
    context.readers.chromiumProfiles = [state, list = chromiumProfiles] {
        Call call(*state, QStringLiteral("profiles:chromium"));
        return list;
    };
    context.readers.chromiumBookmarks = [part](const Source& source) {
        return part(QStringLiteral("bookmarks"), source.id(), &FakeSource::bookmarks, &FakeSource::bookmarksFailure);
    };
    context.readers.safariBookmarks = context.readers.chromiumBookmarks;
    context.readers.chromiumHistory = [part, state](const Source& source, const HistoryQuery& query) {
        {
            // The lock must end before part() runs, because Call takes the same mutex and would
            // deadlock.
            QMutexLocker lock(&state->mutex);
            state->queries.append(query);
        }
        return part(QStringLiteral("history"), source.id(), &FakeSource::history, &FakeSource::historyFailure);
    };
    context.readers.safariHistory = context.readers.chromiumHistory;
    context.readers.chromiumFavicons = [part](const Source& source) {
        return part(QStringLiteral("favicons"), source.id(), &FakeSource::favicons, &FakeSource::faviconsFailure);
    };
    context.readers.safariFavicons = [part] {
        // This reader has no source argument; its answer is configured under the id
        // "safari-cache".
        return part(QStringLiteral("favicons"), QStringLiteral("safari-cache"), &FakeSource::favicons,
                    &FakeSource::faviconsFailure);
    };
    context.pause = [state, action = pauseAction](std::chrono::milliseconds duration) {
        {
            QMutexLocker lock(&state->mutex);
            state->pauses.append(duration);
        }
        // Nothing sleeps here. The action runs unlocked, so it may call accessors such as
        // pauses().
        if (action)
            action(duration);
    };
    return context;
}

QList<Source> FakeBrowsers::addChromeProfiles(int count, std::chrono::milliseconds delay)
{
    QList<Source> added;
    for (int i = 0; i < count; ++i) {
        // Numbering restarts at 0, so a second call lists the same profiles again.
        const Source source = chromeSource(QStringLiteral("Profile %1").arg(i));
        sources[source.id()].delay = delay;
        added.append(source);
    }
    chromiumProfiles.append(added);
    return added;
}

int FakeBrowsers::calls(const QString& what, const QString& id) const
{
    QMutexLocker lock(&state_->mutex);
    // Without an id, what is the whole key, such as "profiles:safari". Unknown keys count 0.
    return state_->calls.value(id.isEmpty() ? what : what + u':' + id);
}

QList<std::chrono::milliseconds> FakeBrowsers::pauses() const
{
    QMutexLocker lock(&state_->mutex);
    return state_->pauses;
}

QSet<QThread*> FakeBrowsers::threads() const
{
    // Use these pointers for comparison; a thread may have ended since.
    QMutexLocker lock(&state_->mutex);
    return state_->threads;
}

QList<HistoryQuery> FakeBrowsers::queries() const
{
    QMutexLocker lock(&state_->mutex);
    return state_->queries;
}

Source chromeSource(const QString& profile, const QString& name)
{
    return Source{Source::Kind::chrome, profile, name.isEmpty() ? profile : name, Source::SafariBookmarks::none()};
}

Source edgeSource(const QString& profile, const QString& name)
{
    return Source{Source::Kind::edge, profile, name.isEmpty() ? profile : name, Source::SafariBookmarks::none()};
}

Source safariProfile(const QString& profile, const QString& name)
{
    return Source{Source::Kind::safari, profile, name, Source::SafariBookmarks::none()};
}

HistoryItem visit(const Source& source, int row, const QString& url, qint64 secondsSinceEpoch)
{
    return HistoryItem(source.id() + u'/' + QString::number(row), url, url,
                       QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, QTimeZone::utc()), 1, source);
}

QList<HistoryItem> visits(const Source& source, int count, const QString& host)
{
    QList<HistoryItem> out;
    // The visits share one default time and differ by row and page number.
    for (int i = 0; i < count; ++i)
        out.append(visit(source, i, QStringLiteral("https://") + host + QStringLiteral("/page%1").arg(i)));
    return out;
}

BookmarkNode folderWithLink(const Source& source, const QString& folderID, const QString& url)
{
    BookmarkNode link;
    link.id = source.id() + u'/' + folderID + QStringLiteral("-link");
    link.title = url;
    link.url = url;
    link.source = source;
    BookmarkNode folder;
    folder.id = source.id() + u'/' + folderID;
    folder.title = folderID;
    folder.source = source;
    folder.children = QList<BookmarkNode>{link};
    return folder;
}

QStringList treeIDs(const QList<BookmarkNode>& nodes)
{
    QStringList out;
    for (const BookmarkNode& node : nodes) {
        // A folder S/F holding one link gives "S/F" and "[S/F-link=url]"; an empty folder gives
        // "[]", a node without children no bracket.
        out.append(node.id + (node.url ? u'=' + *node.url : QString()));
        if (node.children)
            out.append(u'[' + treeIDs(*node.children).join(u',') + u']');
    }
    return out;
}

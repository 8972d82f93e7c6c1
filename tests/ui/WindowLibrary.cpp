/*
 * Feeds a Library from StubProfile values kept in a Shared object behind one mutex. The listing
 * readers copy out the sources by kind; the bookmark and history readers go through Shared::find,
 * which blocks while reads are held, and then throw the profile's ReadError or return its data.
 * The constructor only builds the library: start runs the first load, and reload swaps the
 * profiles and waits for a newer generation. Both wait for the reads to finish, so
 * holdReads(false) must come before them if reads are held.
 */
#include "WindowLibrary.h"

#include "EventWait.h"

#include "sources/ReadError.h"

#include <QTimeZone>

std::optional<StubProfile> WindowLibrary::Shared::find(const Source& source)
{
    QMutexLocker lock(&mutex);
    // wait gives up the mutex while it sleeps, so holdReads and reload can still take it. held is
    // tested again after each wake, and the profiles are searched only then, so a held read sees
    // profiles replaced in the meantime.
    while (held)
        released.wait(&mutex);
    for (const StubProfile& profile : profiles)
        if (profile.source.id() == source.id())
            return profile;
    // The readers turn an unknown source into an empty list, not an error.
    return std::nullopt;
}

WindowLibrary::WindowLibrary(QList<StubProfile> profiles)
{
    shared_->profiles = std::move(profiles);
    pool_.setMaxThreadCount(2);

    // Listing ignores held: a load can learn its profiles while its bookmark and history reads
    // wait.
    const auto listed = [shared = shared_](bool safari) {
        const QMutexLocker lock(&shared->mutex);
        QList<Source> out;
        // True keeps the Safari profiles, false those of every other kind.
        for (const StubProfile& profile : shared->profiles)
            if ((profile.source.kind == Source::Kind::safari) == safari)
                out.append(profile.source);
        return out;
    };
    const auto bookmarks = [shared = shared_](const Source& source) {
        const std::optional<StubProfile> profile = shared->find(source);
        if (profile && profile->refused)
            throw ReadError::noAccess(profile->refusedFolder + QStringLiteral("/Bookmarks.plist"));
        return profile ? profile->bookmarks : QList<BookmarkNode>();
    };
    const auto history = [shared = shared_](const Source& source, const HistoryQuery&) {
        const std::optional<StubProfile> profile = shared->find(source);
        // Tested before historyProblem, so a profile with both reports the missing access. With
        // historyProblem alone, the bookmarks still load and just the history fails.
        if (profile && profile->refused)
            throw ReadError::noAccess(profile->refusedFolder + QStringLiteral("/History.db"));
        if (profile && profile->historyProblem)
            throw ReadError::unreadable(QStringLiteral("History"), *profile->historyProblem);
        return profile ? profile->history : QList<HistoryItem>();
    };

    Library::Options options;
    options.clock = [] { return QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc()); };
    options.context.readers.safariProfiles = [listed] { return listed(true); };
    options.context.readers.chromiumProfiles = [listed] { return listed(false); };
    options.context.readers.chromiumBookmarks = bookmarks;
    options.context.readers.safariBookmarks = bookmarks;
    options.context.readers.chromiumHistory = history;
    options.context.readers.safariHistory = history;
    options.context.readers.chromiumFavicons = [](const Source&) { return QHash<QString, Favicon>(); };
    options.context.readers.safariFavicons = [] { return QHash<QString, Favicon>(); };
    options.context.pause = [](std::chrono::milliseconds) {};
    options.context.pool = &pool_;
    options.makeWatcher = [](BrowserWatcher::OnChange) {
        return std::make_unique<BrowserWatcher>(BrowserWatcher::OnChange(), std::unique_ptr<FileEvents>());
    };
    options.removeLeftovers = [] {};
    library_ = std::make_unique<Library>(defaults(), std::move(options));
}

WindowLibrary::~WindowLibrary()
{
    // Sleeping readers are woken first; otherwise waitForDone would never return.
    holdReads(false);
    library_.reset();
    pool_.waitForDone();
}

Defaults WindowLibrary::defaults() const
{
    return Defaults(dir_.filePath(QStringLiteral("settings.ini")));
}

bool WindowLibrary::start()
{
    library_->start();
    return EventWait::until([this] { return library_->lastLoaded().isValid() && !library_->isLoading(); },
                            std::chrono::seconds(10));
}

bool WindowLibrary::loadedAfter(qint64 generation)
{
    // Strictly greater, since callers pass the generation from before the load: 3 is met by 4, not
    // by 3.
    return EventWait::until([&] { return library_->generation() > generation && !library_->isLoading(); },
                            std::chrono::seconds(10));
}

void WindowLibrary::holdReads(bool held)
{
    const QMutexLocker lock(&shared_->mutex);
    // Changed under the mutex, so a reader cannot miss the wake between testing held and going to
    // sleep.
    shared_->held = held;
    if (!held)
        shared_->released.wakeAll();
}

bool WindowLibrary::reload(QList<StubProfile> profiles)
{
    {
        const QMutexLocker lock(&shared_->mutex);
        shared_->profiles = std::move(profiles);
    }
    const qint64 generation = library_->generation();
    library_->load();
    return loadedAfter(generation);
}

Source WindowLibrary::chrome(const QString& profile, const QString& name)
{
    Source source;
    source.kind = Source::Kind::chrome;
    source.profile = profile;
    source.name = name;
    return source;
}

HistoryItem WindowLibrary::visit(const Source& source, int row, const QString& url, const QString& title)
{
    // Each row is a minute older than the one before: row 0 lies 27 hours before the library's
    // fixed clock, row 60 lies 28. The visit count runs from 1 to 7 and starts over, so rows 0 and
    // 7 both have 1.
    const QDateTime when = QDateTime(QDate(2024, 4, 30), QTime(9, 0), QTimeZone::utc()).addSecs(-60 * row);
    return HistoryItem(source.id() + u'/' + QString::number(row), title.isEmpty() ? url : title, url, when, 1 + row % 7,
                       source);
}

QList<HistoryItem> WindowLibrary::visits(const Source& source, int count, const QString& host)
{
    QList<HistoryItem> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append(visit(source, i, QStringLiteral("https://%1/page/%2").arg(host).arg(i)));
    return out;
}

BookmarkNode WindowLibrary::link(const Source& source, const QString& id, const QString& title, const QString& url)
{
    BookmarkNode node;
    node.id = source.id() + u'/' + id;
    node.title = title;
    node.url = url;
    node.source = source;
    return node;
}

BookmarkNode WindowLibrary::folder(const Source& source, const QString& id, const QString& title,
                                   QList<BookmarkNode> children)
{
    // url is left unset and children is set even for an empty list, which tells an empty folder
    // from a link.
    BookmarkNode node;
    node.id = source.id() + u'/' + id;
    node.title = title;
    node.source = source;
    node.children = std::move(children);
    return node;
}

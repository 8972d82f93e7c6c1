/*
 * Turns raw file events into sets of source ids. Each batch from the stream reaches handle(),
 * which maps every path to an id through sourceID(), drops files whose stamp is the one last seen,
 * and calls the owner at most once per batch. The watched folders and the path rules both come
 * from the readers' own folder functions, so the two agree on where the files lie.
 */
#include "sources/BrowserWatcher.h"

#include "sources/ChromiumReader.h"
#include "sources/SQLiteSnapshot.h"
#include "sources/SafariReader.h"

#include <QDir>
#include <QThread>

namespace {
const QSet<QString>& safariFiles()
{
    // In SQLite's write-ahead mode new rows go to the -wal file first, so the database file alone
    // could stay unchanged after a visit.
    static const QSet<QString> names{QStringLiteral("Bookmarks.plist"), QStringLiteral("History.db"),
                                     QStringLiteral("History.db-wal")};
    return names;
}

const QSet<QString>& chromiumFiles()
{
    static const QSet<QString> names{QStringLiteral("Bookmarks"), QStringLiteral("History"),
                                     QStringLiteral("History-wal")};
    return names;
}

// The folder that holds path: everything before its last separator.
QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // "/a/b" gives "/a"; "/a" and "a" both give an empty string.
    return slash < 0 ? QString() : path.left(slash);
}

QString lastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// Folder names from the readers compared with event paths; both sides without doubled or trailing separators.
bool sameFolder(const QString& folder, const QString& other)
{
    // Without the empty check, an empty reader folder would equal the empty result of folderOf().
    return !folder.isEmpty() && QDir::cleanPath(folder) == other;
}
} // namespace

BrowserWatcher::BrowserWatcher(OnChange onChange, std::chrono::milliseconds latency, QObject* parent)
    : BrowserWatcher(std::move(onChange), FileEvents::create(watchedFolders(), latency), parent)
{
}

BrowserWatcher::BrowserWatcher(OnChange onChange, std::unique_ptr<FileEvents> stream, QObject* parent)
    : QObject(parent), stream_(std::move(stream)), onChange_(std::move(onChange))
{
    if (stream_)
        connect(stream_.get(), &FileEvents::changed, this, &BrowserWatcher::handle);
}

BrowserWatcher::~BrowserWatcher() = default;

QStringList BrowserWatcher::watchedFolders()
{
    QStringList folders{SafariReader::folder(), SafariReader::profilesFolder()};
    const QHash<Source::Kind, QString>& chromium = ChromiumReader::folders();
    for (auto it = chromium.cbegin(); it != chromium.cend(); ++it)
        folders.append(it.value());
    return folders;
}

std::optional<QString> BrowserWatcher::sourceID(const QString& path)
{
    const QString file = QDir::cleanPath(path);
    const QString name = lastComponent(file);
    const QString dir = folderOf(file);
    // Profile files lie one level deeper: for root/Default/History, dir is root/Default and parent
    // is root.
    const QString parent = folderOf(dir);

    if (sameFolder(SafariReader::folder(), dir) && safariFiles().contains(name))
        return Source::safari().id();
    if (sameFolder(SafariReader::profilesFolder(), parent) && safariFiles().contains(name))
        return QStringLiteral("safari/") + lastComponent(dir);
    if (!chromiumFiles().contains(name))
        return std::nullopt;
    // The map is per thread and refilled by each folders() call, so the loop must not call it
    // again.
    const QHash<Source::Kind, QString>& chromium = ChromiumReader::folders();
    for (auto it = chromium.cbegin(); it != chromium.cend(); ++it)
        if (sameFolder(it.value(), parent))
            return rawValue(it.key()) + u'/' + lastComponent(dir);
    return std::nullopt;
}

void BrowserWatcher::handle(const QStringList& paths)
{
    // The stamps are kept without a lock: only the thread the watcher lives on may touch them.
    Q_ASSERT(QThread::currentThread() == thread());
    // A set, so History and History-wal of one profile report one id.
    QSet<QString> ids;
    for (const QString& path : paths) {
        const std::optional<QString> id = sourceID(path);
        if (!id)
            continue;
        const QString stamp = SQLiteSnapshot::fileStamp(path);
        const auto previous = stamps_.constFind(path);
        // A file not seen before counts as changed. This is settled before the insert, which may
        // invalidate the iterator.
        const bool changed = previous == stamps_.cend() || previous.value() != stamp;
        stamps_.insert(path, stamp);
        if (changed)
            ids.insert(*id);
    }
    // Calling an empty std::function would throw.
    if (ids.isEmpty() || !onChange_)
        return;
    // The owner may destroy this watcher from here; nothing below may touch it.
    onChange_(ids);
}

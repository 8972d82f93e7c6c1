/*
 * Watches root folders and their direct subfolders through inotify and hands out changed paths in
 * batches. resync() builds the map from watch descriptor to the folders it stands for.
 * readEvents() looks events up in that map, passes paths to report(), and calls resync() again
 * when folders come or go or events are lost. report() gathers paths without repeats until the
 * timer runs flush(), which emits them as one signal.
 */
#include "platform/linux/InotifyEvents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
constexpr uint32_t entryEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB;
// A watch follows the inode, not the path: once a folder is moved, its events would be reported
// under the old name until resync() runs.
constexpr uint32_t selfEvents = IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t folderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// An ancestor only waits for the next folder on the way down to appear.
constexpr uint32_t ancestorEvents = IN_CREATE | IN_MOVED_TO | selfEvents;
// A folder appearing while an ancestor watch is being set up is caught by a fresh look, a few times.
constexpr int resolveAttempts = 8;

// Absolute, clean paths let parentOf() climb one level at a time and expose repeats: "/h/x/" and
// "/h/y/../x" both become "/h/x". Symbolic links are not resolved.
QStringList cleanRoots(const QStringList& folders)
{
    QStringList roots;
    for (const QString& folder : folders) {
        const QString root = QDir::cleanPath(QDir(folder).absolutePath());
        if (!roots.contains(root))
            roots.append(root);
    }
    return roots;
}

// The folder "/" is its own parent, which is what ends the climb in resync().
QString parentOf(const QString& path)
{
    return QFileInfo(path).path();
}

QStringList entries(const QString& folder, QDir::Filters filters)
{
    return QDir(folder).entryList(filters | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

InotifyEvents::InotifyEvents(const QStringList& folders, std::chrono::milliseconds latency)
    : roots_(cleanRoots(folders)), fd_([this] {
          const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
          // The class declares startError_ before fd_; the other way round, its initializer would
          // wipe this value.
          startError_ = fd < 0 ? errno : 0;
          return fd;
      }())
{
    timer_.setSingleShot(true);
    timer_.setInterval(latency);
    connect(&timer_, &QTimer::timeout, this, &InotifyEvents::flush);
    if (fd_.get() < 0) {
        // EMFILE: the user's limit of inotify instances, or the process's of open files, is reached.
        failure_ =
            tr("the system gave no inotify instance (%1)").arg(QString::fromLocal8Bit(std::strerror(startError_)));
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_.get(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &InotifyEvents::readEvents);
    resync(false);
}

InotifyEvents::~InotifyEvents()
{
    timer_.stop();
    if (notifier_)
        notifier_->setEnabled(false);
}

void InotifyEvents::resync(bool announce)
{
    QHash<int, QList<Folder>> next;
    int outOfWatches = 0;
    const auto watch = [&](const QString& path, Folder::Kind kind) {
        const uint32_t mask = kind == Folder::Kind::ancestor ? ancestorEvents : entryEvents | selfEvents;
        // IN_MASK_ADD: one inode may be watched for several folders with different needs.
        const int wd =
            ::inotify_add_watch(fd_.get(), QFile::encodeName(path).constData(), mask | IN_ONLYDIR | IN_MASK_ADD);
        if (wd < 0) {
            // A folder that is not there is waited for; running out of watches means changes go unseen.
            if (errno == ENOSPC || errno == ENOMEM)
                outOfWatches = errno;
            return false;
        }
        // The kernel returns the same descriptor for the same inode, so a root and a symbolic link
        // to it share one list, and a change to x is reported under both paths.
        QList<Folder>& folders = next[wd];
        const Folder folder{path, kind};
        if (!folders.contains(folder))
            folders.append(folder);
        return true;
    };

    for (const QString& root : std::as_const(roots_)) {
        for (int attempt = 0; attempt < resolveAttempts; ++attempt) {
            if (watch(root, Folder::Kind::root)) {
                // Listed after the watch exists, so that a subfolder made meanwhile is not missed.
                for (const QString& name : entries(root, QDir::Dirs))
                    watch(root + u'/' + name, Folder::Kind::subfolder);
                break;
            }
            // For a root /h/a/b where only /h exists, the climb ends with ancestor /h and missing
            // /h/a. If /h/a is a folder by the check below, it may have appeared before the watch
            // on /h did, so the root is tried again. The limit on attempts also ends this for a
            // folder that exists but cannot be watched.
            QString missing = root;
            QString ancestor = parentOf(missing);
            while (ancestor != missing && !watch(ancestor, Folder::Kind::ancestor)) {
                missing = ancestor;
                ancestor = parentOf(missing);
            }
            if (!QFileInfo(missing).isDir())
                break;
        }
    }

    // Dropped after the new watches are in place, so a folder still wanted keeps its descriptor.
    // The IN_IGNORED event that a removal brings finds no entry in watches_ and is skipped.
    for (auto it = watches_.cbegin(); it != watches_.cend(); ++it)
        if (!next.contains(it.key()))
            ::inotify_rm_watch(fd_.get(), it.key());

    if (announce) {
        for (auto it = next.cbegin(); it != next.cend(); ++it) {
            const QList<Folder> before = watches_.value(it.key());
            for (const Folder& folder : it.value())
                if (folder.kind != Folder::Kind::ancestor && !before.contains(folder)) {
                    // Entries made before the watch existed raised no event, so the contents are
                    // reported too.
                    report(folder.path);
                    reportContents(folder.path);
                }
        }
    }
    watches_ = std::move(next);
    failure_ = outOfWatches == 0 ? QString()
                                 : tr("the system's limit of inotify watches is reached (%1)")
                                       .arg(QString::fromLocal8Bit(std::strerror(outOfWatches)));
}

void InotifyEvents::reportContents(const QString& folder)
{
    for (const QString& name : entries(folder, QDir::AllEntries))
        report(folder + u'/' + name);
}

void InotifyEvents::readEvents()
{
    bool changedFolders = false;
    bool overflowed = false;
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t length = ::read(fd_.get(), buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        for (const char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // Records vary in length with the padded name. Stepping on before the checks lets them
            // use continue without meeting the same event again.
            at += sizeof(inotify_event) + event->len;
            // This event carries the descriptor -1, so it has to be caught before the lookup.
            if (event->mask & IN_Q_OVERFLOW) {
                overflowed = true;
                continue;
            }
            const auto found = watches_.constFind(event->wd);
            if (found == watches_.cend())
                continue;
            if (event->mask & (selfEvents | IN_IGNORED))
                changedFolders = true;
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            for (const Folder& folder : found.value()) {
                if (folder.kind != Folder::Kind::ancestor && !name.isEmpty() && (event->mask & entryEvents))
                    report(folder.path + u'/' + name);
                if (folder.kind != Folder::Kind::subfolder && (event->mask & IN_ISDIR) && (event->mask & folderEvents))
                    changedFolders = true;
            }
        }
    }
    // resync() replaces watches_, which the loop above reads, so it waits until the queue is
    // drained and then runs once for the lot.
    if (overflowed) {
        // Events were lost: everything watched may have changed.
        resync(true);
        for (const QList<Folder>& folders : std::as_const(watches_))
            for (const Folder& folder : folders)
                if (folder.kind != Folder::Kind::ancestor)
                    reportContents(folder.path);
    } else if (changedFolders) {
        resync(true);
    }
}

// Later paths do not restart the timer: with a latency of 200 ms, paths at 0, 50 and 190 ms leave
// together at about 200 ms, and a steady stream of changes cannot hold a batch back.
void InotifyEvents::report(const QString& path)
{
    if (pendingSet_.contains(path))
        return;
    pendingSet_.insert(path);
    pending_.append(path);
    if (!timer_.isActive())
        timer_.start();
}

void InotifyEvents::flush()
{
    const QStringList batch = std::exchange(pending_, {});
    pendingSet_.clear();
    // The receiver may delete this stream; nothing here touches it afterwards.
    Q_EMIT changed(batch);
}

std::unique_ptr<FileEvents> FileEvents::create(const QStringList& folders, std::chrono::milliseconds latency)
{
    return std::make_unique<InotifyEvents>(folders, latency);
}

#include "library/LibraryContext.h"

#include "platform/FileSystem.h"

#include "platform/Paths.h"
#include "sources/ChromiumReader.h"
#include "sources/FaviconReader.h"
#include "sources/SafariReader.h"

#include <QDateTime>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>

LibraryReaders LibraryReaders::real()
{
    LibraryReaders readers;
    readers.safariProfiles = [] { return Paths::safariIsPresent() ? SafariReader::profiles() : QList<Source>(); };
    readers.chromiumProfiles = &ChromiumReader::profiles;
    readers.chromiumBookmarks = &ChromiumReader::bookmarks;
    readers.chromiumHistory = &ChromiumReader::history;
    readers.safariBookmarks = &SafariReader::bookmarks;
    readers.safariHistory = &SafariReader::history;
    readers.chromiumFavicons = &FaviconReader::chromium;
    readers.safariFavicons = &FaviconReader::safari;
    readers.bookmarksStamp = [](const Source& source) {
        const QString path = source.kind == Source::Kind::safari
                                 ? SafariReader::folder() + QStringLiteral("/Bookmarks.plist")
                                 : ChromiumReader::folder(source) + QStringLiteral("/Bookmarks");
        // A file written a moment ago may be written again within the same tick of the file system's
        // clock, at the same size and time: its stamp could not tell the two apart.
        const QFileInfo info(path);
        if (!info.exists() || info.lastModified().msecsTo(QDateTime::currentDateTime()) < 2000)
            return QString();
        return FileSystem::stamp(path);
    };
    return readers;
}

QThreadPool* LibraryContext::threadPool() const
{
    return pool ? pool : QThreadPool::globalInstance();
}

void LibraryContext::sleep(std::chrono::milliseconds duration)
{
    // Blocks the calling thread. The duration must not be negative, since the unsigned cast would
    // make it enormous.
    QThread::msleep(static_cast<unsigned long>(duration.count()));
}

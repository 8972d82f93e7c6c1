/*
 * Supplies the defaults a LibraryContext works with: the table of real reader functions, the
 * global pool and a blocking sleep.
 */
#include "library/LibraryContext.h"

#include "platform/Paths.h"
#include "sources/ChromiumReader.h"
#include "sources/FaviconReader.h"
#include "sources/SafariReader.h"

#include <QThread>
#include <QThreadPool>

LibraryReaders LibraryReaders::real()
{
    LibraryReaders readers;
    // Safari's presence is checked at each call, not once when the table is built.
    readers.safariProfiles = [] { return Paths::safariIsPresent() ? SafariReader::profiles() : QList<Source>(); };
    readers.chromiumProfiles = &ChromiumReader::profiles;
    readers.chromiumBookmarks = &ChromiumReader::bookmarks;
    readers.chromiumHistory = &ChromiumReader::history;
    readers.safariBookmarks = &SafariReader::bookmarks;
    readers.safariHistory = &SafariReader::history;
    readers.chromiumFavicons = &FaviconReader::chromium;
    readers.safariFavicons = &FaviconReader::safari;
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

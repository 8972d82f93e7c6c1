#pragma once
// The reading functions, the pause before a retry and the thread pool that the library's reads use.
// They default to the real readers, a real one-second wait and the global pool; tests replace them.

#include "sources/BookmarkNode.h"
#include "sources/Favicon.h"
#include "sources/HistoryItem.h"
#include "sources/HistoryQuery.h"
#include "sources/ReadBudget.h"
#include "sources/Source.h"

#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>

class QThreadPool;

struct LibraryReaders {
    using Profiles = std::function<QList<Source>()>;
    using Bookmarks = std::function<QList<BookmarkNode>(const Source&)>;
    using History = std::function<QList<HistoryItem>(const Source&, const HistoryQuery&)>;
    using SourceFavicons = std::function<QHash<QString, Favicon>(const Source&)>;
    using Favicons = std::function<QHash<QString, Favicon>()>;
    using Stamp = std::function<QString(const Source&)>;

    // Safari's profiles, none where Safari's folder is absent.
    Profiles safariProfiles;
    // Chrome's profiles followed by Edge's.
    Profiles chromiumProfiles;
    Bookmarks chromiumBookmarks;
    History chromiumHistory;
    Bookmarks safariBookmarks;
    History safariHistory;
    SourceFavicons chromiumFavicons;
    Favicons safariFavicons;
    // What tells the source's bookmark file as it is now from any other state of it (its size and time),
    // empty when it cannot be told; none: the bookmarks are read at every load.
    Stamp bookmarksStamp;

    // The browsers' own readers.
    static LibraryReaders real();
};

struct LibraryContext {
    using Pause = std::function<void(std::chrono::milliseconds)>;

    LibraryReaders readers = LibraryReaders::real();
    // Waits before a retry; blocking is fine, the pool gets a stand-in worker meanwhile.
    Pause pause = sleep;
    // Where the per-source reads run (the global pool when none is given).
    QThreadPool* pool = nullptr;
    // The memory that one load, or one search, may hold of the sources' data, all its reads together
    // (ReadBudget).
    qint64 memoryBudget = ReadBudget::whole;

    QThreadPool* threadPool() const;
    static void sleep(std::chrono::milliseconds duration);
};

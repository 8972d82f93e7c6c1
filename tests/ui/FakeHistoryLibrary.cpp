/*
 * Starts a Library whose Chromium history reader logs each query and then answers from memory,
 * through the test's own reader or by filtering the stored visits. make copies sources, so the
 * profile list is fixed from then on, while history and reader are looked up at each read. The log
 * is written and copied under one mutex, so a test can inspect it while reads run.
 */
#include "FakeHistoryLibrary.h"

#include "EventWait.h"

#include "sources/BrowserWatcher.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

QList<HistoryItem> answer(QList<HistoryItem> items, const HistoryQuery& query)
{
    // An item must contain every word; with no words all_of is true, so only the site, if given,
    // decides.
    items.removeIf([&](const HistoryItem& item) {
        const bool words = std::all_of(query.words.begin(), query.words.end(),
                                       [&](const QString& word) { return item.searchKey.contains(word); });
        return !words || (query.site && item.site != *query.site);
    });
    std::stable_sort(items.begin(), items.end(), [&](const HistoryItem& a, const HistoryItem& b) {
        if (query.order == HistoryQuery::Order::mostVisited)
            return a.visitCount > b.visitCount;
        return a.lastVisit > b.lastVisit;
    });
    // Cut after sorting, so the limit keeps the top items: counts 1, 5, 3 by mostVisited with
    // limit 2 give 5 and 3.
    return items.mid(0, query.limit);
}

} // namespace

FakeHistoryLibrary::FakeHistoryLibrary()
{
    pool_.setMaxThreadCount(2);
}

std::unique_ptr<Library> FakeHistoryLibrary::make()
{
    Library::Options options;
    options.context.pool = &pool_;
    options.context.pause = [](std::chrono::milliseconds) {};
    LibraryReaders& readers = options.context.readers;
    readers.safariProfiles = [] { return QList<Source>(); };
    readers.chromiumProfiles = [sources = sources] { return sources; };
    readers.chromiumBookmarks = [](const Source&) { return QList<BookmarkNode>(); };
    readers.chromiumFavicons = [](const Source&) { return QHash<QString, Favicon>(); };
    // Reads the visits as they are at the time of the read, so that a test can change them for a reload.
    readers.chromiumHistory = [this](const Source& source, const HistoryQuery& query) {
        // Held until the answer is returned, so reads run one at a time, and a test's reader must
        // not call queries or searches, which would wait for this mutex forever.
        const QMutexLocker lock(&log_->mutex);
        log_->queries.append(query);
        return reader ? reader(source, query) : answer(history.value(source.id()), query);
    };
    options.makeWatcher = [](BrowserWatcher::OnChange) {
        return std::make_unique<BrowserWatcher>(BrowserWatcher::OnChange(), std::unique_ptr<FileEvents>());
    };
    options.removeLeftovers = [] {};
    auto library =
        std::make_unique<Library>(Defaults(dir_.filePath(QStringLiteral("settings.ini"))), std::move(options));
    library->start();
    EventWait::until([&] { return library->generation() >= 1 && !library->isLoading(); }, std::chrono::seconds(10));
    return library;
}

QList<HistoryQuery> FakeHistoryLibrary::queries() const
{
    const QMutexLocker lock(&log_->mutex);
    return log_->queries;
}

QList<HistoryQuery> FakeHistoryLibrary::searches() const
{
    QList<HistoryQuery> searches = queries();
    const HistoryQuery recent = HistoryQuery::recent();
    // The limit is not compared: a read with the words, site and order of recent is dropped
    // whatever its limit.
    searches.removeIf([&](const HistoryQuery& query) {
        return query.words == recent.words && query.site == recent.site && query.order == recent.order;
    });
    return searches;
}

HistoryItem fakeVisit(const Source& source, int row, const QString& title, const QString& url, const QDateTime& when,
                      qint64 visits)
{
    return HistoryItem(source.id() + u'/' + QString::number(row), title, url, when, visits, source);
}

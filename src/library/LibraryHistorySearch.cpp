#include "library/FanOut.h"
#include "library/Library.h"

#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {

QList<HistoryItem> search(const Source& source, const HistoryQuery& query, const LibraryReaders& readers, qint64 share)
{
    const ReadBudget budget(share);
    try {
        if (source.kind == Source::Kind::safari)
            return readers.safariHistory(source, query);
        return readers.chromiumHistory(source, query);
    } catch (const std::exception&) {
        // A search shows what the other sources found; the failing source's problem shows after a load.
        return {};
    }
}

HistoryResults searchNow(const HistoryQuery& query, const QList<Source>& sources, const LibraryContext& context)
{
    const LibraryReaders& readers = context.readers;
    const qint64 share = ReadBudget::share(context.memoryBudget, sources.size());
    const QList<QList<HistoryItem>> found =
        fanOut(context.threadPool(), sources,
               [query, readers, share](const Source& source) { return search(source, query, readers, share); });

    // Only a search with words or a site can have left rows out; the plain recent list is complete by design.
    const bool narrowed = !query.words.isEmpty() || query.site.has_value();
    HistoryResults results;
    for (const QList<HistoryItem>& items : found) {
        results.items.append(items);
        if (narrowed && items.size() >= query.limit)
            results.isCapped = true;
    }
    // The database patterns also match the site inside another address; only the item's own site counts.
    if (query.site)
        results.items.removeIf([&](const HistoryItem& item) { return item.site != *query.site; });
    return results;
}

} // namespace

QFuture<HistoryResults> Library::history(HistoryQuery query, QList<Source> sources, Context context)
{
    QThreadPool* pool = context.threadPool();
    return QtConcurrent::run(pool, [query = std::move(query), sources = std::move(sources),
                                    context = std::move(context)] { return searchNow(query, sources, context); });
}

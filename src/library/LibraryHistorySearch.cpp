#include "library/FanOut.h"
#include "library/Library.h"

#include "platform/FreeMemory.h"
#include "sources/ReadError.h"

#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {

struct Found {
    QList<HistoryItem> items;
    bool crowdedOut = false;
};

Found search(const Source& source, const HistoryQuery& query, const LibraryReaders& readers, LoadBudget& budget,
             qsizetype rank)
{
    const ReadBudget account(budget, rank);
    try {
        if (source.kind == Source::Kind::safari)
            return {readers.safariHistory(source, query)};
        return {readers.chromiumHistory(source, query)};
    } catch (const ReadError& error) {
        // A search shows what the other sources found; the failing source's problem shows after a load.
        // What a search over memory let go of is handed back, as a load's is.
        if (error.isOverMemory())
            FreeMemory::giveBack();
        return {{}, account.crowdedOut()};
    } catch (const std::exception&) {
        return {};
    }
}

HistoryResults searchNow(const HistoryQuery& query, const QList<Source>& sources, const LibraryContext& context)
{
    const LibraryReaders& readers = context.readers;
    LoadBudget budget(context.memoryBudget);
    const QList<Found> found =
        fanOutWithin(context.threadPool(), budget, sources.size(), [&](LoadBudget& within, qsizetype rank) {
            return search(sources.at(rank), query, readers, within, rank);
        });

    // Only a search with words or a site can have left rows out; the plain recent list is complete by design.
    const bool narrowed = !query.words.isEmpty() || query.site.has_value();
    HistoryResults results;
    for (const Found& source : found) {
        const QList<HistoryItem>& items = source.items;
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

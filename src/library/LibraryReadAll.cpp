#include "library/FanOut.h"
#include "library/Library.h"

#include <QtConcurrent/QtConcurrentRun>

namespace {

// The Safari profiles of previous, when a partial read concerns no Safari profile that they lack; listing
// Safari's profiles reads a database, which a reload of Chrome or Edge profiles has no need for.
std::optional<QList<Source>> knownSafari(const std::optional<QSet<QString>>& only, const LibrarySnapshot& previous)
{
    if (!only)
        return std::nullopt;
    QList<Source> known;
    QSet<QString> knownIDs;
    for (const Source& profile : previous.browserProfiles) {
        if (profile.kind == Source::Kind::safari) {
            known.append(profile);
            knownIDs.insert(profile.id());
        }
    }
    if (known.isEmpty())
        return std::nullopt;
    for (const QString& id : *only)
        if (id.startsWith(u"safari") && !knownIDs.contains(id))
            return std::nullopt;
    return known;
}

// Where each source's bookmarks stand in a snapshot's flat list (they are contiguous, in source order).
QHash<QString, std::pair<qsizetype, qsizetype>> flatSlices(const LibrarySnapshot& snapshot)
{
    QHash<QString, std::pair<qsizetype, qsizetype>> slices;
    const QList<Bookmark>& flat = snapshot.bookmarks;
    for (qsizetype first = 0, end = 0; first < flat.size(); first = end) {
        // Comparing sources is cheaper than building their ids, which only a different one needs.
        const Source& source = flat.at(first).source;
        const QString id = source.id();
        end = first + 1;
        while (end < flat.size() && (flat.at(end).source == source || flat.at(end).source.id() == id))
            ++end;
        slices.insert(id, {first, end - first});
    }
    return slices;
}

void merge(LibrarySnapshot& snapshot, const Source& source, const LibraryRead& read)
{
    const QString id = source.id();
    snapshot.bookmarkTrees.insert(id, read.bookmarks);
    snapshot.history.append(read.history);
    snapshot.sourceFavicons.insert(id, read.favicons);
    for (auto icon = read.favicons.cbegin(); icon != read.favicons.cend(); ++icon)
        if (!snapshot.favicons.contains(icon.key()))
            snapshot.favicons.insert(icon.key(), icon.value());
    if (!read.problems.isEmpty())
        snapshot.problems.insert(id, read.problems);
    snapshot.memoryHeld.insert(id, read.held);
    if (!read.bookmarksStamp.isEmpty()) {
        snapshot.bookmarkStamps.insert(id, read.bookmarksStamp);
        snapshot.bookmarksHeld.insert(id, read.bookmarksHeld);
    }
    if (!read.bookmarkProblem.isEmpty())
        snapshot.bookmarkProblems.insert(id, read.bookmarkProblem);
    if (source.kind == Source::Kind::safari && read.blocked && !snapshot.safariBlocked) {
        snapshot.safariBlocked = true;
        snapshot.safariRefusedFolder = read.refusedFolder;
    }
}

// Every source's bookmarks in flat form, in source order. A tree kept from the previous snapshot (a source
// not read again, a file unchanged, a read that failed) keeps its flat form too: flattening it anew would
// build every search key, site and folder path once more, beside the previous snapshot's, which is still
// alive. When every tree is kept, in the same order, the list is the previous one itself.
QList<Bookmark> flatBookmarks(const QList<Source>& sources, const QList<LibraryRead>& reads,
                              const LibrarySnapshot& previous)
{
    const auto kept = [&](qsizetype i) {
        const auto tree = previous.bookmarkTrees.constFind(sources.at(i).id());
        return tree != previous.bookmarkTrees.cend() && reads.at(i).bookmarks.isSharedWith(*tree);
    };
    bool allKept = sources == previous.sources;
    for (qsizetype i = 0; allKept && i < sources.size(); ++i)
        allKept = kept(i);
    if (allKept)
        return previous.bookmarks;

    const auto slices = flatSlices(previous);
    qsizetype count = 0;
    for (const LibraryRead& read : reads)
        for (const BookmarkNode& node : read.bookmarks)
            count += node.bookmarkCount();
    QList<Bookmark> flat;
    flat.reserve(count);
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const auto slice = slices.constFind(sources.at(i).id());
        if (slice != slices.cend() && kept(i)) {
            flat.append(previous.bookmarks.sliced(slice->first, slice->second));
        } else {
            for (const BookmarkNode& node : reads.at(i).bookmarks)
                flat.append(node.flattened({}, std::nullopt));
        }
    }
    return flat;
}

LibrarySnapshot readAllNow(const QSet<QString>& skipping, const std::optional<QSet<QString>>& only,
                           const LibrarySnapshot& previous, const LibraryContext& context)
{
    LibrarySnapshot snapshot;
    snapshot.browserProfiles = Library::allProfiles(knownSafari(only, previous), context.readers);
    for (const Source& profile : snapshot.browserProfiles)
        if (!skipping.contains(profile.id()))
            snapshot.sources.append(profile);

    QThreadPool* pool = context.threadPool();
    LibraryContext child = context;
    // A source waiting for its retry lets the pool read another one meanwhile.
    child.pause = [pool, pause = context.pause](std::chrono::milliseconds duration) {
        PoolWait waiting(pool);
        pause(duration);
    };
    // The previous snapshot stays alive until this one replaces it; what it shares with this one (the
    // sources kept as they were) counts once.
    LoadBudget budget(context.memoryBudget);
    budget.take(previous.memoryHeldInAll());
    const QList<Source>& sources = snapshot.sources;
    const QList<LibraryRead> reads = fanOutWithin(
        pool, budget, sources.size(), [&previous, &only, &child, &sources](LoadBudget& within, qsizetype rank) {
            const Source& source = sources.at(rank);
            LibraryRead reused = LibraryRead::reused(source, previous);
            if (only && !only->contains(source.id()) && previous.sources.contains(source))
                return reused;
            return LibraryRead::of(source, reused, child, within, rank);
        });

    for (qsizetype i = 0; i < snapshot.sources.size(); ++i)
        merge(snapshot, snapshot.sources.at(i), reads.at(i));
    snapshot.bookmarks = flatBookmarks(snapshot.sources, reads, previous);
    snapshot.memoryPeak = budget.peak();
    return snapshot;
}

} // namespace

QList<Source> Library::allProfiles(const std::optional<QList<Source>>& knownSafari, const Readers& readers)
{
    QList<Source> profiles = knownSafari ? *knownSafari : readers.safariProfiles();
    profiles.append(readers.chromiumProfiles());
    return profiles;
}

QFuture<Library::Snapshot> Library::readAll(QSet<QString> skipping, std::optional<QSet<QString>> only,
                                            Snapshot previous, Context context)
{
    QThreadPool* pool = context.threadPool();
    return QtConcurrent::run(pool,
                             [skipping = std::move(skipping), only = std::move(only), previous = std::move(previous),
                              context = std::move(context)] { return readAllNow(skipping, only, previous, context); });
}

QList<BookmarkNode> Library::bookmarkTree(const std::optional<QString>& id, const Snapshot& snapshot)
{
    if (id)
        return snapshot.bookmarkTrees.value(*id);
    QList<BookmarkNode> folders;
    for (const Source& source : snapshot.sources) {
        const QList<BookmarkNode> tree = snapshot.bookmarkTrees.value(source.id());
        if (tree.isEmpty())
            continue;
        BookmarkNode folder;
        folder.id = QStringLiteral("source/") + source.id();
        folder.title = source.label();
        folder.source = source;
        folder.children = tree;
        folders.append(std::move(folder));
    }
    return folders;
}

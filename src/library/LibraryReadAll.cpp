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

void merge(LibrarySnapshot& snapshot, const Source& source, const LibraryRead& read)
{
    const QString id = source.id();
    snapshot.bookmarkTrees.insert(id, read.bookmarks);
    for (const BookmarkNode& node : read.bookmarks)
        snapshot.bookmarks.append(node.flattened({}, std::nullopt));
    snapshot.history.append(read.history);
    snapshot.sourceFavicons.insert(id, read.favicons);
    for (auto icon = read.favicons.cbegin(); icon != read.favicons.cend(); ++icon)
        if (!snapshot.favicons.contains(icon.key()))
            snapshot.favicons.insert(icon.key(), icon.value());
    if (!read.problems.isEmpty())
        snapshot.problems.insert(id, read.problems);
    if (!read.bookmarkProblem.isEmpty())
        snapshot.bookmarkProblems.insert(id, read.bookmarkProblem);
    if (source.kind == Source::Kind::safari && read.blocked && !snapshot.safariBlocked) {
        snapshot.safariBlocked = true;
        snapshot.safariRefusedFolder = read.refusedFolder;
    }
}

// A large profile among small ones need not stay within an equal share: once every source is read, the
// ones that passed theirs are read again, sharing what the others left of the budget between them. The
// budget as a whole still holds, whatever the files hold.
void readLargerAgain(const QList<Source>& sources, QList<LibraryRead>& reads, const LibrarySnapshot& previous,
                     const LibraryContext& context)
{
    QList<qsizetype> larger;
    qint64 left = context.memoryBudget;
    for (qsizetype i = 0; i < reads.size(); ++i) {
        if (reads.at(i).overMemory)
            larger.append(i);
        else
            left -= reads.at(i).held;
    }
    if (larger.isEmpty())
        return;
    const qint64 share = ReadBudget::share(left, larger.size());
    if (share <= ReadBudget::share(context.memoryBudget, sources.size()))
        return;
    // What the first reads of these held goes before they are read again.
    QList<Source> again;
    for (const qsizetype i : larger) {
        again.append(sources.at(i));
        reads[i] = {};
    }
    const QList<LibraryRead> second =
        fanOut(context.threadPool(), again, [previous, context, share](const Source& source) {
            return LibraryRead::once(source, LibraryRead::reused(source, previous), context.readers, share);
        });
    for (qsizetype k = 0; k < larger.size(); ++k)
        reads[larger.at(k)] = second.at(k);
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
    // Every enabled source has the same share, read now or kept from before, so that the new snapshot as a
    // whole stays within the budget.
    const qint64 share = ReadBudget::share(context.memoryBudget, snapshot.sources.size());
    QList<LibraryRead> reads = fanOut(pool, snapshot.sources, [previous, only, child, share](const Source& source) {
        LibraryRead reused = LibraryRead::reused(source, previous);
        if (only && !only->contains(source.id()) && previous.sources.contains(source)) {
            reused.held = share;
            return reused;
        }
        return LibraryRead::of(source, reused, child, share);
    });
    readLargerAgain(snapshot.sources, reads, previous, child);

    for (qsizetype i = 0; i < snapshot.sources.size(); ++i)
        merge(snapshot, snapshot.sources.at(i), reads.at(i));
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

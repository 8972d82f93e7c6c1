#include "library/LibraryRead.h"

#include "platform/FreeMemory.h"
#include "sources/HistoryQuery.h"
#include "sources/ReadError.h"

#include <QFileInfo>

#include <exception>

using namespace std::chrono_literals;

namespace {

// Reads one bookmark or history part into target. Refused access leaves the part empty and marks the
// read blocked; any other failure keeps the fallback; each failure adds its message.
template <typename Part, typename Reading>
void readPart(Part& target, const Part& fallback, LibraryRead& read, Reading reading)
{
    try {
        target = reading();
    } catch (const ReadError& error) {
        read.problems.append(error.errorDescription());
        read.outOfTime = read.outOfTime || error.isOutOfTime();
        read.overMemory = read.overMemory || error.isOverMemory();
        if (error.which() == ReadError::Case::noAccess) {
            target = {};
            if (!read.blocked)
                read.refusedFolder = QFileInfo(error.path()).path();
            read.blocked = true;
        } else {
            target = fallback;
        }
    } catch (const std::exception& error) {
        read.problems.append(QString::fromLocal8Bit(error.what()));
        target = fallback;
    }
}

// The bookmark part, whose failure is also kept on its own: an export tells it from the others'. A tree
// read well from a file whose stamp has not changed since is kept as it is, the file holding what it held:
// true then.
template <typename Reading>
bool readBookmarks(LibraryRead& read, const LibraryRead& keeping, const QString& stamp, const ReadBudget& account,
                   Reading reading)
{
    if (!stamp.isEmpty() && stamp == keeping.bookmarksStamp) {
        read.bookmarks = keeping.bookmarks;
        read.bookmarksStamp = stamp;
        read.bookmarksHeld = keeping.bookmarksHeld;
        return true;
    }
    const qsizetype before = read.problems.size();
    const qint64 spent = account.spent();
    readPart(read.bookmarks, keeping.bookmarks, read, reading);
    if (read.problems.size() > before) {
        read.bookmarkProblem = read.problems.last();
    } else {
        read.bookmarksStamp = stamp;
        read.bookmarksHeld = account.spent() - spent;
    }
    return false;
}

// Favicons are a nicety: a failure keeps the previous icons and is not reported, though running out of
// time counts against the source's retry like any other part's.
template <typename Reading>
QHash<QString, Favicon> readFavicons(const QHash<QString, Favicon>& fallback, LibraryRead& read, Reading reading)
{
    try {
        return reading();
    } catch (const ReadError& error) {
        read.outOfTime = read.outOfTime || error.isOutOfTime();
        read.overMemory = read.overMemory || error.isOverMemory();
        return fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}

} // namespace

LibraryRead LibraryRead::once(const Source& source, const LibraryRead& keeping, const LibraryReaders& readers,
                              LoadBudget& budget, qsizetype rank)
{
    const ReadBudget account(budget, rank);
    LibraryRead read;
    const HistoryQuery recent = HistoryQuery::recent();
    // Once crowded out, the rest is not read: all of it is read again later.
    const auto crowded = [&] { return account.crowdedOut(); };
    // Taken before the file is read, so that a change while it is read shows at the next load.
    const QString stamp = readers.bookmarksStamp ? readers.bookmarksStamp(source) : QString();
    bool keptBookmarks = false;
    if (source.kind == Source::Kind::safari) {
        readPart(read.history, keeping.history, read, [&] { return readers.safariHistory(source, recent); });
        if (!crowded())
            keptBookmarks =
                readBookmarks(read, keeping, stamp, account, [&] { return readers.safariBookmarks(source); });
        // Safari keeps one icon cache, which belongs to the source without a profile.
        if (!source.profile && !crowded())
            read.favicons = readFavicons(keeping.favicons, read, [&] { return readers.safariFavicons(); });
    } else {
        keptBookmarks = readBookmarks(read, keeping, stamp, account, [&] { return readers.chromiumBookmarks(source); });
        if (!crowded())
            readPart(read.history, keeping.history, read, [&] { return readers.chromiumHistory(source, recent); });
        if (!crowded())
            read.favicons = readFavicons(keeping.favicons, read, [&] { return readers.chromiumFavicons(source); });
    }
    if (crowded()) {
        read = {};
        read.crowdedOut = true;
    }
    // A part that failed over memory let go of much of it at once, and a crowded-out read of all it had:
    // the allocator would keep that for the thread's later use, which may never come.
    if (read.overMemory || read.crowdedOut)
        FreeMemory::giveBack();
    // A kept tree is shared with the previous snapshot, which the load counts already.
    read.held = account.spent() + (keptBookmarks && !read.crowdedOut ? read.bookmarksHeld : 0);
    return read;
}

LibraryRead LibraryRead::of(const Source& source, const LibraryRead& keeping, const LibraryContext& context,
                            LoadBudget& budget, qsizetype rank)
{
    LibraryRead read = once(source, keeping, context.readers, budget, rank);
    // A file caught half-written often reads fine a moment later; a refusal will not change by waiting,
    // and a file too large or too slow to read in time is no quicker a second later.
    if (read.problems.isEmpty() || read.blocked || read.outOfTime || read.overMemory || read.crowdedOut)
        return read;
    // The first result goes before the second read, which has its room again.
    read = {};
    budget.drop(rank);
    context.pause(1000ms);
    return once(source, keeping, context.readers, budget, rank);
}

LibraryRead LibraryRead::reused(const Source& source, const LibrarySnapshot& snapshot)
{
    const QString id = source.id();
    LibraryRead read;
    read.bookmarks = snapshot.bookmarkTrees.value(id);
    for (const HistoryItem& item : snapshot.history)
        if (item.source.id() == id)
            read.history.append(item);
    read.favicons = snapshot.sourceFavicons.value(id);
    read.problems = snapshot.problems.value(id);
    read.held = snapshot.memoryHeld.value(id);
    // The stamp holds for the source as it was read: a Safari profile given other folders reads them anew.
    if (snapshot.sources.contains(source)) {
        read.bookmarksStamp = snapshot.bookmarkStamps.value(id);
        read.bookmarksHeld = snapshot.bookmarksHeld.value(id);
    }
    read.bookmarkProblem = snapshot.bookmarkProblems.value(id);
    // The snapshot keeps one refusal flag, and one folder, for all of Safari.
    read.blocked = source.kind == Source::Kind::safari && snapshot.safariBlocked;
    if (read.blocked)
        read.refusedFolder = snapshot.safariRefusedFolder;
    return read;
}

#include "library/Library.h"

#include "library/LibraryKeys.h"

#include <algorithm>
#include <limits>

namespace {

// The elements at the positions from, moved before the element at position to (to the end when to is
// the count), in their relative order; positions are those before the move.
QStringList moved(const QStringList& elements, const QSet<int>& from, int to)
{
    QStringList kept;
    QStringList moving;
    // Counts the kept elements that stood before to, which is where the moved ones go. With A B C
    // D, from {0, 2} and to 3, only B counts, so A and C go in at 1: B A C D.
    qsizetype insertAt = 0;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (from.contains(static_cast<int>(i))) {
            moving.append(elements.at(i));
        } else {
            if (i < to)
                ++insertAt;
            kept.append(elements.at(i));
        }
    }
    for (qsizetype i = 0; i < moving.size(); ++i)
        kept.insert(insertAt + i, moving.at(i));
    return kept;
}

} // namespace

QList<Source> Library::ordered(const QList<Source>& sources) const
{
    QHash<QString, qint64> position;
    position.reserve(sourceOrder_.size());
    // An id stored twice (only by editing the settings by hand) counts at its first place.
    for (qsizetype i = 0; i < sourceOrder_.size(); ++i)
        position.insert(sourceOrder_.at(i), position.value(sourceOrder_.at(i), i));
    // A source missing from the stored order ranks last; the stable sort leaves several such
    // sources in the order they were given.
    const auto rank = [&](const Source& source) {
        return position.value(source.id(), std::numeric_limits<qint64>::max());
    };
    QList<Source> result = sources;
    std::stable_sort(result.begin(), result.end(), [&](const Source& a, const Source& b) { return rank(a) < rank(b); });
    return result;
}

QList<Source> Library::orderedSources() const
{
    return ordered(snapshot_.sources);
}

QList<Source> Library::orderedProfiles() const
{
    return ordered(snapshot_.browserProfiles);
}

void Library::moveProfiles(const QSet<int>& from, int to)
{
    // The positions refer to the list as shown, so the ids come from there and not from
    // sourceOrder_, which may lack newly found profiles.
    QStringList ids;
    for (const Source& profile : orderedProfiles())
        ids.append(profile.id());
    ids = moved(ids, from, to);
    assign(sourceOrder_, ids, &Library::sourceOrderChanged);
    defaults_.setStringList(LibraryKeys::sourceOrder, ids);
}

void Library::setEnabled(bool on, const Source& source)
{
    QSet<QString> disabled = disabledProfiles_;
    if (on)
        disabled.remove(source.id());
    else
        disabled.insert(source.id());
    assign(disabledProfiles_, disabled, &Library::disabledProfilesChanged);

    // A QSet has no fixed order; sorting makes the same choices always store the same list.
    QStringList stored(disabled.cbegin(), disabled.cend());
    stored.sort();
    defaults_.setStringList(LibraryKeys::disabledProfiles, stored);
    // The older list is part of disabledProfiles since the start; from now on the new key holds it all.
    defaults_.remove(LibraryKeys::disabledChromeProfiles);
    // If a load is already running with the old set, this request makes its loop do another full
    // pass, which picks up the new one.
    loadLater();
}

std::optional<Source> Library::source(const std::optional<QString>& id) const
{
    if (!id)
        return std::nullopt;
    for (const Source& source : orderedSources())
        if (source.id() == *id)
            return source;
    return std::nullopt;
}

QList<BookmarkNode> Library::bookmarkTree(const std::optional<QString>& id) const
{
    if (id)
        return bookmarkTree(id, snapshot_);
    // Keyed by id so that the folders can be picked in the user's order; a source without a folder
    // is passed over.
    QHash<QString, BookmarkNode> folders;
    for (BookmarkNode& folder : bookmarkTree(std::nullopt, snapshot_))
        folders.insert(folder.id, std::move(folder));
    QList<BookmarkNode> inOrder;
    for (const Source& source : orderedSources()) {
        const auto folder = folders.constFind(QStringLiteral("source/") + source.id());
        if (folder != folders.cend())
            inOrder.append(folder.value());
    }
    return inOrder;
}

QFuture<HistoryResults> Library::queryHistory(const HistoryQuery& query, const std::optional<QString>& sourceID) const
{
    QList<Source> sources = orderedSources();
    if (sourceID)
        sources.removeIf([&](const Source& source) { return source.id() != *sourceID; });
    // The snapshot on show stays alive beside what the search reads: together they keep to one budget.
    Context context = options_.context;
    context.memoryBudget -= snapshot_.memoryHeldInAll();
    return history(query, std::move(sources), std::move(context));
}

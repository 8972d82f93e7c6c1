#pragma once
// The library of every browser profile: reads the enabled profiles into one snapshot, searches their
// history, and knows which profiles the user switched off. The operations here keep no state; each may
// run on any thread and hands its result back as a value.

#include "library/Defaults.h"
#include "library/LibraryContext.h"
#include "library/LibraryRead.h"
#include "library/LibrarySnapshot.h"

#include "sources/BookmarkNode.h"
#include "sources/HistoryQuery.h"
#include "sources/Source.h"

#include <QFuture>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class Library {
public:
    using Snapshot = LibrarySnapshot;
    using Read = LibraryRead;
    using Readers = LibraryReaders;
    using Context = LibraryContext;

    // Safari's profiles (knownSafari, or listed afresh when none is given), then Chrome's, then Edge's.
    static QList<Source> allProfiles(const std::optional<QList<Source>>& knownSafari,
                                     const Readers& readers = Readers::real());

    // Reads every profile not in skipping into a new snapshot, all at once on the context's pool. With
    // only, the sources not listed there and unchanged since previous are copied from previous.
    static QFuture<Snapshot> readAll(QSet<QString> skipping, std::optional<QSet<QString>> only, Snapshot previous,
                                     Context context = {});

    // One history search in every given source at once. Sources that fail contribute nothing.
    static QFuture<HistoryResults> history(HistoryQuery query, QList<Source> sources, Context context = {});

    // The tree of the source with that id, or, with none, one folder per source that has bookmarks.
    static QList<BookmarkNode> bookmarkTree(const std::optional<QString>& id, const Snapshot& snapshot);

    // The ids of the profiles the user switched off, as the user defaults hold them.
    static QSet<QString> storedDisabledProfiles(const Defaults& defaults = Defaults());
};

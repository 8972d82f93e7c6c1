/*
 * Holds the state behind the window: the chosen pane, the search text, the site filter, a grouping
 * for each kind of pane, the row count and a pending export. Title, subtitle, sidebar and detail
 * are worked out from that state and the library's current snapshot on each call, so a change only
 * needs a signal for them to be read again. Setters stay silent when the value is the same.
 * Library signals arrive through sourcesMayHaveChanged() and loaded(). The tallies per source are
 * cached under the library's generation number.
 */
#include "ui/window/ContentView.h"

#include "ui/LocaleNumbers.h"
#include "ui/rows/Refine.h"

#include "library/Library.h"

#include <QPointer>

namespace {

// Each kind of pane keeps its grouping under its own key. Renaming a key makes stored choices fall
// back to the defaults given in the constructor.
const QLatin1StringView historyKey{"grouping.history"};
const QLatin1StringView mostVisitedKey{"grouping.mostVisited"};
const QLatin1StringView bookmarksKey{"grouping.bookmarks"};

// A missing value and one that groupingFromRawValue() does not know both give the fallback.
Grouping storedGrouping(const Defaults& defaults, QLatin1StringView key, Grouping fallback)
{
    const std::optional<QString> stored = defaults.string(key);
    if (!stored)
        return fallback;
    return groupingFromRawValue(*stored).value_or(fallback);
}

} // namespace

// The groupings are read from the member defaults_, as the parameter has been moved from by then;
// the class therefore has to declare defaults_ before them.
ContentView::ContentView(Library& library, Defaults defaults, QObject* parent)
    : QObject(parent), library_(library), defaults_(std::move(defaults)),
      historyGrouping_(storedGrouping(defaults_, historyKey, Grouping::day)),
      mostVisitedGrouping_(storedGrouping(defaults_, mostVisitedKey, Grouping::none)),
      bookmarkGrouping_(storedGrouping(defaults_, bookmarksKey, Grouping::none)), lastSources_(library.orderedSources())
{
    connect(&library_, &Library::snapshotChanged, this, &ContentView::sourcesMayHaveChanged);
    connect(&library_, &Library::sourceOrderChanged, this, &ContentView::sourcesMayHaveChanged);
    connect(&library_, &Library::lastLoadedChanged, this, &ContentView::loaded);
}

void ContentView::loaded()
{
    // A count from before the first load ended counts an older snapshot's rows, which the table is about
    // to replace: until it does, the subtitle claims nothing.
    if (!firstLoadEnded_ && library_.lastLoaded().isValid()) {
        firstLoadEnded_ = true;
        // A count reported at generation 1 is dropped when the first load ends at generation 2;
        // one reported after the new snapshot came in carries the same number and stays.
        if (countGeneration_ < library_.generation())
            rowCount_.reset();
    }
    Q_EMIT changed();
}

// The pane is checked only when the list of sources differs from the last one seen, but changed()
// is emitted regardless: a new snapshot can alter bookmarks, problems and tallies while the
// sources stay the same.
void ContentView::sourcesMayHaveChanged()
{
    QList<Source> sources = library_.orderedSources();
    if (sources != lastSources_) {
        lastSources_ = std::move(sources);
        // A pane of a source that went away shows the same table for all sources.
        if (pane_ && pane_->kind != Pane::Case::mostVisited && pane_->sourceID && !library_.source(pane_->sourceID))
            pane_->sourceID.reset();
    }
    Q_EMIT changed();
}

// The search text and the site filter are kept when the pane changes, so they narrow the next pane
// too.
void ContentView::setPane(std::optional<Pane> pane)
{
    if (pane == pane_)
        return;
    pane_ = std::move(pane);
    Q_EMIT changed();
}

void ContentView::setSearch(const QString& search)
{
    if (search == search_)
        return;
    search_ = search;
    Q_EMIT changed();
}

void ContentView::setRowCount(std::optional<int> count)
{
    // Noted before the comparison: an equal count from a newer snapshot is still a fresh one, and
    // without the new number loaded() would drop it.
    countGeneration_ = library_.generation();
    if (count == rowCount_)
        return;
    rowCount_ = count;
    Q_EMIT changed();
}

void ContentView::setIsCapped(bool capped)
{
    if (capped == isCapped_)
        return;
    isCapped_ = capped;
    Q_EMIT changed();
}

// Has its own signal because title, subtitle, sidebar and detail do not depend on the pending
// export.
void ContentView::setExporting(std::optional<ExportRequest> request)
{
    if (request == exporting_)
        return;
    exporting_ = std::move(request);
    Q_EMIT exportingChanged();
}

void ContentView::onlySite(const QString& site)
{
    if (site_ == site)
        return;
    site_ = site;
    Q_EMIT changed();
}

void ContentView::clearSite()
{
    if (!site_)
        return;
    site_.reset();
    Q_EMIT changed();
}

std::optional<Grouping> ContentView::paneGrouping() const
{
    if (!pane_)
        return std::nullopt;
    switch (pane_->kind) {
    case Pane::Case::history: return historyGrouping_;
    case Pane::Case::bookmarks: return bookmarkGrouping_;
    case Pane::Case::mostVisited: return mostVisitedGrouping_;
    }
    return std::nullopt;
}

void ContentView::setPaneGrouping(Grouping grouping)
{
    if (!pane_)
        return;
    switch (pane_->kind) {
    case Pane::Case::history: storeGrouping(historyGrouping_, historyKey, grouping); break;
    case Pane::Case::bookmarks: storeGrouping(bookmarkGrouping_, bookmarksKey, grouping); break;
    case Pane::Case::mostVisited: storeGrouping(mostVisitedGrouping_, mostVisitedKey, grouping); break;
    }
}

void ContentView::storeGrouping(Grouping& field, QLatin1StringView key, Grouping value)
{
    // Written even when the value is unchanged, so that a grouping picked by hand is stored
    // although it equals the default, and stays if that default is ever altered.
    defaults_.setString(key, rawValue(value));
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

QList<ContentView::GroupingChoice> ContentView::groupingChoices() const
{
    if (!pane_)
        return {};
    QList<GroupingChoice> out;
    // The pane decides which groupings it offers and in what order; only the wording is chosen
    // here.
    for (Grouping grouping : pane_->groupings()) {
        switch (grouping) {
        case Grouping::day: out.append({grouping, QStringLiteral("Day")}); break;
        case Grouping::site: out.append({grouping, QStringLiteral("Site")}); break;
        // Bookmarks without a grouping appear as their folder tree, see detail(), hence the other
        // name.
        case Grouping::none:
            out.append(
                {grouping, pane_->kind == Pane::Case::bookmarks ? QStringLiteral("Folders") : QStringLiteral("None")});
            break;
        }
    }
    return out;
}

QList<ContentView::SidebarSection> ContentView::sidebar() const
{
    const auto bookmarksRow = [this](const QString& title, const std::optional<QString>& id) {
        return SidebarRow{title, QStringLiteral("bookmark"), Pane::bookmarks(id), true, hasBookmarks(id)};
    };
    QList<SidebarSection> out{{tr("Library"),
                               {{tr("Recent History"), QStringLiteral("clock"), Pane::history(), false, false},
                                {tr("Most Visited"), QStringLiteral("chart.bar"), Pane::mostVisited(), false, false},
                                bookmarksRow(QStringLiteral("All Bookmarks"), std::nullopt)}}};
    // One section for each source follows the one for the whole library, in the library's source
    // order.
    for (const Source& source : library_.orderedSources()) {
        SidebarSection section{source.label(),
                               {{tr("History"), QStringLiteral("clock"), Pane::history(source.id()), false, false}}};
        // A Safari source whose bookmarks case is none gets no bookmarks row. Other sources get
        // the row even when they have no bookmarks, and hasBookmarks() passes that fact along in
        // it.
        const bool safariWithout =
            source.kind == Source::Kind::safari && source.safariBookmarks.which == Source::SafariBookmarks::Case::none;
        if (!safariWithout)
            section.rows.append(bookmarksRow(QStringLiteral("Bookmarks"), source.id()));
        // The row's text alone does not say whose History or Bookmarks it is.
        for (SidebarRow& row : section.rows)
            row.accessibleName = source.label() + u' ' + row.text;
        out.append(std::move(section));
    }
    return out;
}

ContentView::Detail ContentView::detail() const
{
    if (!pane_)
        return {};
    switch (pane_->kind) {
    case Pane::Case::history:
        return {Detail::Kind::recentHistory,      pane_->sourceID, search_, site_, historyGrouping_,
                QStringLiteral("columns.history")};
    // Covers all sources, so the pane's source id is not passed on.
    case Pane::Case::mostVisited:
        return {Detail::Kind::mostVisited,
                std::nullopt,
                search_,
                site_,
                mostVisitedGrouping_,
                QStringLiteral("columns.mostVisited")};
    // A search, a site filter or grouping by site turns the tree into a table, and clearing the
    // last of them brings the tree back. The tree is handed no search, site or grouping, as none
    // applies to it.
    case Pane::Case::bookmarks:
        // The folder tree only while nothing narrows the bookmarks down.
        if (trimmedSearch(search_).isEmpty() && !site_ && bookmarkGrouping_ != Grouping::site)
            return {Detail::Kind::bookmarkTree, pane_->sourceID, {}, {}, Grouping::none, {}};
        return {Detail::Kind::bookmarkTable, pane_->sourceID, search_, site_, bookmarkGrouping_, {}};
    }
    return {};
}

bool ContentView::hasBookmarks(const std::optional<QString>& sourceID) const
{
    if (library_.snapshot().bookmarks.isEmpty())
        return false;
    // Without a source id the question is whether there are bookmarks at all, which the check
    // above has answered without any counting.
    return !sourceID || counts().withBookmarks.contains(*sourceID);
}

const ContentView::Counts& ContentView::counts() const
{
    // The window renders on every keystroke; the snapshot's lists are long and change only with it.
    if (counts_.generation != library_.generation()) {
        // Replaced as a whole, so that sources missing from the new snapshot leave no tallies
        // behind.
        counts_ = {library_.generation(), {}, {}};
        for (const Bookmark& bookmark : library_.snapshot().bookmarks)
            counts_.withBookmarks.insert(bookmark.source.id());
        for (const HistoryItem& item : library_.snapshot().history)
            ++counts_.history[item.source.id()];
    }
    return counts_;
}

std::optional<ExportAction> ContentView::exportAction() const
{
    if (library_.snapshot().bookmarks.isEmpty())
        return std::nullopt;
    std::optional<QString> id;
    // The action names a source only on the bookmarks pane of a source that has bookmarks; in
    // other cases the id stays empty.
    if (pane_ && pane_->kind == Pane::Case::bookmarks && pane_->sourceID && hasBookmarks(pane_->sourceID))
        id = pane_->sourceID;
    // The action can outlive this object, so it holds a QPointer and does nothing once the object
    // is gone. The cast is needed because this method is const while setExporting() is not.
    return ExportAction{id,
                        [self = QPointer<ContentView>(const_cast<ContentView*>(this))](const ExportRequest& request) {
                            if (self)
                                self->setExporting(request);
                        }};
}

std::optional<Source> ContentView::paneSource() const
{
    return pane_ ? library_.source(pane_->sourceID) : std::nullopt;
}

QString ContentView::title() const
{
    if (!pane_)
        return QStringLiteral("Pellory");
    // Empty when the pane names no source or the library does not find it; the titles for all
    // sources are used then.
    const std::optional<Source> source = paneSource();
    switch (pane_->kind) {
    case Pane::Case::mostVisited: return QStringLiteral("Most Visited");
    case Pane::Case::history:
        return source ? source->name + QStringLiteral(" History") : QStringLiteral("Recent History");
    case Pane::Case::bookmarks:
        return source ? source->name + QStringLiteral(" Bookmarks") : QStringLiteral("All Bookmarks");
    }
    return {};
}

// The first thing that applies wins: reading, then the problems of the pane's source, one per
// line, then the row count. The count may be followed by a note that older or less visited entries
// are left out.
QString ContentView::subtitle() const
{
    if (!library_.lastLoaded().isValid())
        return QStringLiteral("Reading\u2026");
    if (pane_ && pane_->kind != Pane::Case::mostVisited && pane_->sourceID) {
        const auto problem = library_.snapshot().problems.constFind(*pane_->sourceID);
        if (problem != library_.snapshot().problems.cend())
            return problem->join(u'\n');
    }
    // Nothing to describe: no pane, or no rows counted yet.
    if (!pane_ || !rowCount_)
        return {};
    const QString count =
        LocaleNumbers::format(*rowCount_) + (*rowCount_ == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
    if (pane_->kind == Pane::Case::bookmarks)
        return count;
    const bool filtered = site_ || !trimmedSearch(search_).isEmpty();
    // With a filter the note depends on the cap reported through setIsCapped(); without one, on
    // whether a source's history reaches the limit.
    const bool noted = filtered ? isCapped_ : holdsLatestOnly(*pane_);
    if (!noted)
        return count;
    // The limit holds for each source by itself, so the closing words are left out only where a
    // single source's history is shown.
    const bool oneSourceHistory = pane_->kind == Pane::Case::history && pane_->sourceID;
    return count + QStringLiteral(" \u00B7 ") +
           (pane_->kind == Pane::Case::mostVisited ? QStringLiteral("top ") : QStringLiteral("latest ")) +
           LocaleNumbers::format(latestLimit) + (oneSourceHistory ? QString() : QStringLiteral(" from each source"));
}

// One source at the limit is enough. Exactly latestLimit items count as cut off too, since the
// tally cannot tell a full list from a shortened one. A source without history has no entry and
// reads as 0.
bool ContentView::holdsLatestOnly(const Pane& pane) const
{
    QStringList ids;
    if (pane.kind != Pane::Case::mostVisited && pane.sourceID) {
        ids.append(*pane.sourceID);
    } else {
        for (const Source& source : library_.orderedSources())
            ids.append(source.id());
    }
    const QHash<QString, qsizetype>& history = counts().history;
    return std::any_of(ids.cbegin(), ids.cend(), [&](const QString& id) { return history.value(id) >= latestLimit; });
}

bool ContentView::showsExportButton() const
{
    return pane_ && pane_->kind == Pane::Case::bookmarks;
}

bool ContentView::exportButtonEnabled() const
{
    // showsExportButton() has to come first: it makes sure that there is a pane before its source
    // id is read.
    return showsExportButton() && hasBookmarks(pane_->sourceID);
}

void ContentView::exportPane()
{
    if (showsExportButton())
        setExporting(ExportRequest{pane_->sourceID});
}

QCoro::Task<> ContentView::reload()
{
    // The object may be destroyed while the load is awaited. The pointer is taken beforehand and
    // checked on resuming, before any member is touched.
    const QPointer<ContentView> self(this);
    // A call made during a running reload announces nothing new but still awaits a load.
    if (!isReloading_) {
        isReloading_ = true;
        Q_EMIT changed();
    }
    co_await library_.load();
    if (!self)
        co_return;
    if (isReloading_) {
        isReloading_ = false;
        Q_EMIT changed();
    }
}

bool ContentView::showsBanner() const
{
    return library_.snapshot().safariBlocked;
}

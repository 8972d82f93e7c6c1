#pragma once
// The main window's logic, apart from its widgets: the sidebar's panes, the window's own state (pane,
// search, site filter, the rows the table reports), the three stored groupings, which table the detail
// area shows, the title, the subtitle and the toolbar's items, and the export hand-off. Everything
// comes from the one Library and follows its change signals. GUI thread only.

#include "ui/export/ExportRequest.h"
#include "ui/rows/Grouping.h"
#include "ui/window/Pane.h"

#include "library/Defaults.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class Library;
class Source;

class ContentView : public QObject {
    Q_OBJECT

public:
    // The view the detail area shows, with what it is given.
    struct Detail {
        enum class Kind { placeholder, recentHistory, mostVisited, bookmarkTree, bookmarkTable };
        Kind kind = Kind::placeholder;
        std::optional<QString> sourceID;
        QString search;
        std::optional<QString> site;
        Grouping grouping = Grouping::none;
        // The history tables' column layout key; empty for the others.
        QString layoutKey;
        bool operator==(const Detail&) const = default;
    };

    struct SidebarRow {
        QString text;
        QString symbol;
        Pane pane;
        // A bookmarks row carries "Export Bookmarks…", enabled while its source has bookmarks.
        bool isBookmarksRow = false;
        bool exportEnabled = false;
        // What a screen reader says for a row of one source ("Chrome - Work History"); empty: the text.
        QString accessibleName;
        bool operator==(const SidebarRow&) const = default;
    };

    struct SidebarSection {
        QString header;
        QList<SidebarRow> rows;
        bool operator==(const SidebarSection&) const = default;
    };

    // One entry of the Group By menu.
    struct GroupingChoice {
        Grouping grouping;
        QString label;
        bool operator==(const GroupingChoice&) const = default;
    };

    // The defaults hold the three groupings; the library outlives the view.
    ContentView(Library& library, Defaults defaults, QObject* parent = nullptr);

    Library& library() const { return library_; }
    Defaults& defaults() { return defaults_; }

    std::optional<Pane> pane() const { return pane_; }
    void setPane(std::optional<Pane> pane);
    QString search() const { return search_; }
    void setSearch(const QString& search);
    // The tables write these; they hold their last value until written again. No count: no table has
    // counted the rows on screen yet (a table just made, or a count from before the first load ended).
    std::optional<int> rowCount() const { return rowCount_; }
    void setRowCount(std::optional<int> count);
    bool isCapped() const { return isCapped_; }
    void setIsCapped(bool capped);
    bool isReloading() const { return isReloading_; }
    std::optional<ExportRequest> exporting() const { return exporting_; }
    void setExporting(std::optional<ExportRequest> request);
    std::optional<QString> site() const { return site_; }
    // The callback every table's link menu gets: restricts the window to one site.
    void onlySite(const QString& site);
    // The site filter bar's "Show All Sites".
    void clearSite();

    Grouping historyGrouping() const { return historyGrouping_; }
    Grouping mostVisitedGrouping() const { return mostVisitedGrouping_; }
    Grouping bookmarkGrouping() const { return bookmarkGrouping_; }
    // The grouping of the selected pane, and a new one for it (kept at once); none without a pane.
    std::optional<Grouping> paneGrouping() const;
    void setPaneGrouping(Grouping grouping);
    // The Group By menu's entries for the selected pane; empty (no menu) without a pane.
    QList<GroupingChoice> groupingChoices() const;

    QList<SidebarSection> sidebar() const;
    Detail detail() const;
    bool hasBookmarks(const std::optional<QString>& sourceID) const;
    std::optional<ExportAction> exportAction() const;

    QString title() const;
    QString subtitle() const;
    bool holdsLatestOnly(const Pane& pane) const;

    // The toolbar's export button: present in bookmark panes, enabled while the pane has bookmarks.
    bool showsExportButton() const;
    bool exportButtonEnabled() const;
    // The toolbar's export button was pressed.
    void exportPane();

    // The toolbar's Reload: isReloading is true from the press until this press's load returns.
    QCoro::Task<> reload();

    // The strips above the detail area: the banner while Safari is refused, the filter bar while a
    // site filter is set; the banner first.
    bool showsBanner() const;

    // The recent visits the library keeps per source, and the rows a search returns per source.
    static constexpr qsizetype latestLimit = 1000;

Q_SIGNALS:
    // Any state or library value the window renders changed; the window renders again.
    void changed();
    // exporting changed: the sheet opens or closes.
    void exportingChanged();

private:
    // What the sidebar, the toolbar and the subtitle ask of the snapshot, worked out once per snapshot.
    struct Counts {
        qint64 generation = -1;
        QSet<QString> withBookmarks;
        QHash<QString, qsizetype> history;
    };
    const Counts& counts() const;
    void sourcesMayHaveChanged();
    void loaded();
    std::optional<Source> paneSource() const;
    void storeGrouping(Grouping& field, QLatin1StringView key, Grouping value);

    Library& library_;
    Defaults defaults_;
    std::optional<Pane> pane_ = Pane::history();
    QString search_;
    std::optional<int> rowCount_;
    // The library's generation when the count was written.
    qint64 countGeneration_ = 0;
    bool firstLoadEnded_ = false;
    bool isCapped_ = false;
    bool isReloading_ = false;
    std::optional<ExportRequest> exporting_;
    std::optional<QString> site_;
    Grouping historyGrouping_;
    Grouping mostVisitedGrouping_;
    Grouping bookmarkGrouping_;
    // The enabled sources in order, as last seen: the pane reset rule runs when they change.
    QList<Source> lastSources_;
    mutable Counts counts_;
};

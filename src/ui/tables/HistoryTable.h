#pragma once
// The logic of the table of visited pages: which rows it shows for the window's source, search text,
// site filter and grouping (straight from the loaded snapshot when there is nothing to filter, else from
// a history search, the last one kept for re-sorts and regroupings), their order and sections, the
// identity of the list on screen, and what opening and the context menu get for a set of row ids.
// No widgets: HistoryModel and HistoryView render it.

#include "ui/rows/Grouping.h"
#include "ui/rows/Refine.h"
#include "ui/rows/RefineKey.h"
#include "ui/rows/RowColumns.h"
#include "ui/rows/RowGroup.h"
#include "ui/rows/SearchKey.h"
#include "ui/rows/TaskToken.h"
#include "ui/tables/LinkMenu.h"

#include "sources/HistoryItem.h"
#include "sources/HistoryQuery.h"
#include "sources/Opener.h"
#include "sources/Source.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class Library;

// What the window hands the table; a change of any of them (or of the sort order, or a new snapshot
// of the library) restarts the recomputation.
struct HistoryTableInputs {
    std::optional<QString> sourceID;
    QString search;
    std::optional<QString> site;
    Grouping grouping = Grouping::none;

    bool operator==(const HistoryTableInputs&) const = default;
};

struct HistoryTableOptions {
    // The pause before a search with words; the pause function (none: a precise timer) and pool of the
    // sort are in refine.
    std::chrono::milliseconds searchPause{250};
    RefineOptions refine;
    // Opens one link in the browser and profile it came from.
    std::function<void(const QString& url, const Source& source)> open = [](const QString& url, const Source& source) {
        Opener::open(url, source);
    };
    std::function<QDateTime()> now = &QDateTime::currentDateTime;
};

class HistoryTable : public QObject {
    Q_OBJECT

public:
    enum class Mode { recent, mostVisited };

    using Order = RowOrder<HistoryItem>;
    using Found = std::pair<SearchKey, HistoryResults>;

    using Inputs = HistoryTableInputs;
    using Options = HistoryTableOptions;

    // The context menu's arguments for a set of row ids.
    struct MenuArguments {
        QList<LinkItem> items;
        // The one source of every chosen row, when there is exactly one.
        std::optional<Source> historySource;
    };

    // Recomputes once the event loop is free, and again whenever an input, the order or the library's
    // generation changes.
    HistoryTable(Library& library, Mode mode, Inputs inputs, Options options = {}, QObject* parent = nullptr);
    ~HistoryTable() override;

    Mode mode() const { return mode_; }
    const Inputs& inputs() const { return inputs_; }
    void setInputs(Inputs inputs);
    const Order& order() const { return order_; }
    void setOrder(Order order);
    // A header click: the column leads; a second click on the leading column reverses it.
    void sortBy(HistoryColumn column);

    // The selected rows by id; ids of rows not shown stay, and select their row when it comes back.
    const QSet<QString>& selection() const { return selection_; }
    void setSelection(QSet<QString> selection) { selection_ = std::move(selection); }

    // The published state: the rows in order, their sections (empty: a flat list), and what the window's
    // subtitle shows.
    const QList<HistoryItem>& rows() const { return rows_; }
    const QList<RowGroup<HistoryItem>>& groups() const { return groups_; }
    qsizetype rowCount() const { return rowCount_; }
    bool isCapped() const { return isCapped_; }
    // The identity of the list on screen and the view identity that grows with each new one.
    const std::optional<RefineKey<HistoryItem>>& shownList() const { return shownList_; }
    int tableID() const { return tableID_; }
    // The last history search and its answer.
    const std::optional<Found>& found() const { return found_; }

    // The columns this table has: Source only in Recent History of every source.
    QList<HistoryColumn> columns() const;
    // "columns.history" or "columns.mostVisited".
    QString layoutKey() const;

    MenuArguments menuArguments(const QSet<QString>& ids) const;
    // Opens every shown row whose id is in ids, in the order of the rows, one call each.
    void open(const QSet<QString>& ids) const;

    static Order initialOrder(Mode mode);
    // Sections run newest first unless the order leads with the last visit, forward.
    static bool newestFirst(const Order& order);

Q_SIGNALS:
    // A run finished and its rows, groups, count and capped flag are all in place. newList: the list
    // identity changed (the view starts again from the top); otherwise the rows moved or were reloaded.
    void published(bool newList);
    void rowCountChanged(qsizetype count);
    void isCappedChanged(bool capped);
    void orderChanged();

private:
    RefineKey<HistoryItem> key() const;
    void restart();
    QCoro::Task<> recompute(RefineKey<HistoryItem> key, TaskToken::Ticket ticket);
    QList<HistoryItem> chosen(const QSet<QString>& ids) const;

    Library& library_;
    Mode mode_;
    Inputs inputs_;
    Options options_;
    Order order_;
    QSet<QString> selection_;

    QList<HistoryItem> rows_;
    QList<RowGroup<HistoryItem>> groups_;
    qsizetype rowCount_ = 0;
    bool isCapped_ = false;
    std::optional<Found> found_;
    // The rows of the list last sorted, with their texts' ranks once a sort needed them: a re-sort of the
    // same list collates nothing again.
    std::optional<std::pair<SearchKey, SharedRankedRows<HistoryItem>>> sorting_;
    std::optional<RefineKey<HistoryItem>> shownList_;
    int tableID_ = 0;

    std::optional<RefineKey<HistoryItem>> runningKey_;
    TaskToken token_;
};

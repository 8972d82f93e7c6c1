#pragma once
// What the flat bookmark table shows and does, without widgets: the library's bookmarks of one source and
// site that hold every word typed, sorted by the table's order and, when grouping by site, in one section
// per site; the list identity that tells a new list from a re-sorted or reloaded one; and the rows that a
// set of ids stands for in the menu and the primary action.

#include "ui/rows/Grouping.h"
#include "ui/rows/Refine.h"
#include "ui/rows/RefineKey.h"
#include "ui/rows/RowColumns.h"
#include "ui/rows/RowGroup.h"
#include "ui/rows/TaskToken.h"
#include "ui/tables/EditTarget.h"
#include "ui/tables/LinkMenu.h"

#include "sources/Bookmark.h"
#include "sources/Opener.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class Library;

// What the window hands the table; a change of any of them (or of the order, or a new snapshot) refreshes it.
struct BookmarkTableInputs {
    std::optional<QString> sourceID;
    // As typed, not trimmed.
    QString search;
    std::optional<QString> site;
    Grouping grouping = Grouping::none;
    bool operator==(const BookmarkTableInputs&) const = default;
};

struct BookmarkTableOptions {
    // The pause function (none: a precise timer) and the pool of the filter and sort.
    RefineOptions refine;
    // Opens one link in the browser and profile it came from.
    std::function<void(const QString& url, const Source& source)> open = [](const QString& url, const Source& source) {
        Opener::open(url, source);
    };
};

class BookmarkTable : public QObject {
    Q_OBJECT

public:
    using Order = RowOrder<Bookmark>;
    using Key = RefineKey<Bookmark>;

    using Inputs = BookmarkTableInputs;
    using Options = BookmarkTableOptions;

    // The context menu's arguments for a set of row ids.
    struct MenuArguments {
        QList<LinkItem> items;
        std::optional<EditTarget> editTarget;
    };

    // Folder, then title, both ascending: the order until the user sorts.
    static Order initialOrder();

    // Reads library on the GUI thread; the first refresh starts once the event loop is free.
    BookmarkTable(const Library& library, Inputs inputs, Options options = {}, QObject* parent = nullptr);

    const Library& library() const { return library_; }
    const Inputs& inputs() const { return inputs_; }
    // New inputs refresh the rows; order, selection and the column layout stay.
    void setInputs(Inputs inputs);

    const Order& order() const { return order_; }
    void setOrder(Order order);
    // A header click: the column leads; a second click on the leading column reverses it.
    void sortBy(BookmarkColumn column);
    // The columns this table has: Source only when every source is shown.
    QList<BookmarkColumn> columns() const;

    const QSet<QString>& selection() const { return selection_; }
    void setSelection(QSet<QString> selection) { selection_ = std::move(selection); }

    // What the last finished refresh published.
    const QList<Bookmark>& rows() const { return rows_; }
    // One section per site when grouping by site; empty means one flat list.
    const QList<RowGroup<Bookmark>>& groups() const { return groups_; }
    qsizetype rowCount() const { return rows_.size(); }
    const std::optional<Key>& shownList() const { return shownList_; }
    int tableID() const { return tableID_; }

    // The rows among ids, in the order of rows; ids of rows no longer shown are ignored.
    QList<Bookmark> chosen(const QSet<QString>& ids) const;
    // The chosen rows' links; the one source of the chosen rows, with the folder of the row when only one
    // is chosen.
    MenuArguments menuArguments(const QSet<QString>& ids) const;
    // Opens every chosen row, in the order of rows, one call each.
    void open(const QSet<QString>& ids) const;

Q_SIGNALS:
    // A refresh finished: rows, groups and the count are new. newList when the list identity changed
    // (tableID grew): the view starts again from the top; otherwise it keeps its place and selection.
    void published(bool newList);
    void rowCountChanged(qsizetype count);
    void orderChanged();

private:
    Key key() const;
    // The list of the key's source, site and snapshot, made anew when any of them changed.
    SharedRankedRows<Bookmark> listFor(const Key& key);
    // Starts a refresh when the key differs from the running one's.
    void restart();
    QCoro::Task<> refresh(Key key, TaskToken::Ticket ticket);

    const Library& library_;
    Inputs inputs_;
    Options options_;
    Order order_ = initialOrder();
    QSet<QString> selection_;
    QList<Bookmark> rows_;
    QList<RowGroup<Bookmark>> groups_;
    std::optional<Key> shownList_;
    int tableID_ = 0;
    std::optional<Key> running_;
    TaskToken token_;
    // The bookmarks of the current source, site and snapshot, with their texts' ranks once a sort needed
    // them; keystrokes over the same list share it, a new list replaces it.
    SharedRankedRows<Bookmark> list_;
    std::optional<Key> listOf_;
};

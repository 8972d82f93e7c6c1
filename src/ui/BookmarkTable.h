#pragma once
// What the flat bookmark table shows and does, without widgets: the library's bookmarks of one source and
// site that hold every word typed, sorted by the table's order and, when grouping by site, in one section
// per site; the list identity that tells a new list from a re-sorted or reloaded one; and the rows that a
// set of ids stands for in the menu and the primary action.

#include "ui/BookmarkDeps.h"
#include "ui/Grouping.h"
#include "ui/Refine.h"
#include "ui/RefineKey.h"
#include "ui/RowColumns.h"
#include "ui/RowGroup.h"
#include "ui/TaskToken.h"

#include "sources/Bookmark.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class Library;

class BookmarkTable : public QObject {
    Q_OBJECT

public:
    using Order = RowOrder<Bookmark>;
    using Key = RefineKey<Bookmark>;

    struct Inputs {
        std::optional<QString> sourceID;
        // As typed, not trimmed.
        QString search;
        std::optional<QString> site;
        Grouping grouping = Grouping::none;
    };

    // Folder, then title, both ascending: the order until the user sorts.
    static Order initialOrder();

    // Reads library on the GUI thread and starts the first refresh at once.
    BookmarkTable(const Library& library, Inputs inputs, std::function<void(const QString&)> onlySite = {},
                  RefineOptions options = {}, QObject* parent = nullptr);

    const Library& library() const { return library_; }
    const Inputs& inputs() const { return inputs_; }
    // New inputs refresh the rows; order, selection and the column layout stay.
    void setInputs(Inputs inputs);
    const std::function<void(const QString&)>& onlySite() const { return onlySite_; }

    const Order& order() const { return order_; }
    void setOrder(Order order);

    const QSet<QString>& selection() const { return selection_; }
    void setSelection(QSet<QString> selection) { selection_ = std::move(selection); }

    // What the last finished refresh published.
    const QList<Bookmark>& rows() const { return rows_; }
    // One section per site when grouping by site; empty means one flat list.
    const QList<RowGroup<Bookmark>>& groups() const { return groups_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    const std::optional<Key>& shownList() const { return shownList_; }
    int tableID() const { return tableID_; }

    // The rows among ids, in the order of rows; ids of rows no longer shown are ignored.
    QList<Bookmark> chosen(const QSet<QString>& ids) const;
    QList<LinkItem> links(const QSet<QString>& ids) const;
    // The one source of the chosen rows, with the folder of the row when only one is chosen.
    std::optional<EditTarget> editTarget(const QSet<QString>& ids) const;

Q_SIGNALS:
    // A refresh finished: rows, groups and the count are new. newList when the list identity changed
    // (tableID grew): the view starts again from the top; otherwise it keeps its place and selection.
    void published(bool newList);

private:
    Key key() const;
    // Starts a refresh when the key differs from the running one's.
    void restart();
    QCoro::Task<> refresh(Key key, TaskToken::Ticket ticket);

    const Library& library_;
    Inputs inputs_;
    std::function<void(const QString&)> onlySite_;
    RefineOptions options_;
    Order order_ = initialOrder();
    QSet<QString> selection_;
    QList<Bookmark> rows_;
    QList<RowGroup<Bookmark>> groups_;
    std::optional<Key> shownList_;
    int tableID_ = 0;
    std::optional<Key> running_;
    TaskToken token_;
};

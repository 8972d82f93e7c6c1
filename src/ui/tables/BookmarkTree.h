#pragma once
// What the bookmark tree shows and does, without widgets: the library's tree for one source (or one folder
// per source) sorted by the table's order at every level, which folders are open, which links a set of
// rows stands for, where the edit entry of the menu leads, and how many links the tree holds.

#include "ui/rows/RefineKey.h"
#include "ui/rows/TaskToken.h"
#include "ui/tables/BookmarkNodeColumns.h"
#include "ui/tables/EditTarget.h"
#include "ui/tables/LinkMenu.h"

#include "sources/BookmarkNode.h"
#include "sources/Opener.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class Library;
class QThreadPool;

struct BookmarkTreeOptions {
    // Opens one link in the browser and profile it came from.
    std::function<void(const QString& url, const Source& source)> open = [](const QString& url, const Source& source) {
        Opener::open(url, source);
    };
    // Where a sorted tree is sorted (none: the global pool).
    QThreadPool* pool = nullptr;
};

class BookmarkTree : public QObject {
    Q_OBJECT

public:
    using Order = RowOrder<BookmarkNode>;
    using Options = BookmarkTreeOptions;

    // The context menu's arguments for a set of row ids.
    struct MenuArguments {
        QList<LinkItem> items;
        std::optional<EditTarget> editTarget;
    };

    // Reads library on the GUI thread.
    BookmarkTree(const Library& library, std::optional<QString> sourceID, Options options = {},
                 QObject* parent = nullptr);

    const Library& library() const { return library_; }
    const std::optional<QString>& sourceID() const { return sourceID_; }
    // Another bookmark pane: order, selection and the opened folders stay.
    void setSourceID(std::optional<QString> sourceID);

    // Empty: the browsers' own order.
    const Order& order() const { return order_; }
    void setOrder(Order order);
    // A header click: the column leads; a second click on the leading column reverses it.
    void sortBy(BookmarkNodeColumn column);

    const QSet<QString>& selection() const { return selection_; }
    void setSelection(QSet<QString> selection) { selection_ = std::move(selection); }

    // Folders whose open state differs from their default (top level open, deeper closed), by id.
    const QSet<QString>& toggled() const { return toggled_; }
    static bool isDefaultExpanded(int depth) { return depth == 0; }
    bool isExpanded(const QString& folderID, int depth) const;
    void setExpanded(const QString& folderID, int depth, bool open);

    // The nodes at every level sorted by order: folders before links, each by the comparators in turn,
    // ties keeping the browser's order. An empty order leaves every level as the browser keeps it.
    static QList<BookmarkNode> sorted(QList<BookmarkNode> nodes, const Order& order);
    // The rows as drawn: the library's tree for sourceID, sorted by order. Without an order every change
    // shows at once. With one, the sorted tree comes from the pool and the newest request wins; a new
    // source shows at once in the browsers' order until then, while a new order or snapshot keeps the
    // rows on screen.
    const QList<BookmarkNode>& rows() const { return rows_; }

    // The links among ids, in the order of the snapshot's flat list; folders add nothing.
    QList<LinkItem> links(const QSet<QString>& ids) const;
    // The one source (and folder) whose bookmark manager the menu opens for ids, or none.
    std::optional<EditTarget> editTarget(const QSet<QString>& ids) const;
    MenuArguments menuArguments(const QSet<QString>& ids) const { return {links(ids), editTarget(ids)}; }
    // Opens every link among ids, in the order of links; folders open nothing.
    void open(const QSet<QString>& ids) const;

    // The links of the tree at every depth, as the last count found them.
    qsizetype rowCount() const { return rowCount_; }

Q_SIGNALS:
    // New rows are in place: a new source, order or snapshot.
    void rowsChanged();
    void orderChanged();
    // Each count's result, also when it equals the last one: the window's count is shared by its tables.
    void rowCountChanged(qsizetype count);

private:
    // Counts again when the source or the library's generation changed since the last count.
    void count();
    // Takes the library's tree for sourceID and publishes it sorted by order; atOnce publishes it in the
    // browsers' order first, for the sorted tree to replace.
    void resort(bool atOnce = false);
    QCoro::Task<> sortOnPool(QList<BookmarkNode> nodes, Order order, TaskToken::Ticket ticket);

    const Library& library_;
    std::optional<QString> sourceID_;
    Options options_;
    Order order_;
    QSet<QString> selection_;
    QSet<QString> toggled_;
    std::optional<RefineKey<BookmarkNode>> countKey_;
    QList<BookmarkNode> rows_;
    TaskToken token_;
    qsizetype rowCount_ = 0;
};

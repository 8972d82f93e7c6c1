#include "ui/tables/BookmarkTree.h"

#include "ui/rows/RankedRows.h"

#include <QCoro/QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "library/Library.h"

#include <algorithm>

BookmarkTree::BookmarkTree(const Library& library, std::optional<QString> sourceID, Options options, QObject* parent)
    : QObject(parent), library_(library), sourceID_(std::move(sourceID)), options_(std::move(options))
{
    connect(&library_, &Library::snapshotChanged, this, [this] {
        count();
        resort();
    });
    // The all-sources tree lists the sources in the user's order.
    connect(&library_, &Library::sourceOrderChanged, this, [this] { resort(); });
    rows_ = library_.bookmarkTree(sourceID_);
    count();
    // The first count is there at once; its report waits until the owner has connected.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT rowCountChanged(rowCount_); }, Qt::QueuedConnection);
}

void BookmarkTree::setSourceID(std::optional<QString> sourceID)
{
    if (sourceID == sourceID_)
        return;
    sourceID_ = std::move(sourceID);
    count();
    // The rows on screen are never another source's, not even while a sort runs.
    resort(true);
}

void BookmarkTree::setOrder(Order order)
{
    if (order == order_)
        return;
    order_ = std::move(order);
    Q_EMIT orderChanged();
    resort();
}

void BookmarkTree::sortBy(BookmarkNodeColumn column)
{
    setOrder(clickedColumn(order_, column));
}

void BookmarkTree::open(const QSet<QString>& ids) const
{
    for (const LinkItem& link : links(ids))
        options_.open(link.url, link.source);
}

bool BookmarkTree::isExpanded(const QString& folderID, int depth) const
{
    return isDefaultExpanded(depth) != toggled_.contains(folderID);
}

void BookmarkTree::setExpanded(const QString& folderID, int depth, bool open)
{
    if (open == isDefaultExpanded(depth))
        toggled_.remove(folderID);
    else
        toggled_.insert(folderID);
}

QList<BookmarkNode> BookmarkTree::sorted(QList<BookmarkNode> nodes, const Order& order)
{
    if (order.isEmpty())
        return nodes;
    for (BookmarkNode& node : nodes)
        if (node.children)
            node.children = sorted(std::move(*node.children), order);
    const auto firstLink =
        std::stable_partition(nodes.begin(), nodes.end(), [](const BookmarkNode& node) { return node.children; });
    const auto split = firstLink - nodes.begin();
    QList<BookmarkNode> out = sortedRows(nodes.first(split), order);
    out.append(sortedRows(nodes.sliced(split), order));
    return out;
}

namespace {
// Not a coroutine: GCC 12 frees a coroutine's locals twice when a lambda's init-capture moves them.
QFuture<QList<BookmarkNode>> sortedOnPool(QThreadPool* pool, QList<BookmarkNode> nodes, BookmarkTree::Order order)
{
    return QtConcurrent::run(
        pool ? pool : QThreadPool::globalInstance(),
        [nodes = std::move(nodes), order = std::move(order)] { return BookmarkTree::sorted(nodes, order); });
}
} // namespace

void BookmarkTree::resort(bool atOnce)
{
    QList<BookmarkNode> nodes = library_.bookmarkTree(sourceID_);
    const TaskToken::Ticket ticket = token_.next();
    if (order_.isEmpty() || atOnce) {
        // Nothing to sort, or rows that must show now: the browsers' order at once.
        rows_ = nodes;
        Q_EMIT rowsChanged();
        if (order_.isEmpty())
            return;
    }
    // Sorting every title of a large tree takes long enough to be felt; the window keeps the rows it has.
    sortOnPool(std::move(nodes), order_, ticket);
}

QCoro::Task<> BookmarkTree::sortOnPool(QList<BookmarkNode> nodes, Order order, TaskToken::Ticket ticket)
{
    QFuture<QList<BookmarkNode>> sorting = sortedOnPool(options_.pool, std::move(nodes), std::move(order));
    QList<BookmarkNode> sortedNodes = co_await sorting;
    // A stale run touches nothing: the tree may be gone by now.
    if (ticket.isStale())
        co_return;
    rows_ = std::move(sortedNodes);
    Q_EMIT rowsChanged();
}

QList<LinkItem> BookmarkTree::links(const QSet<QString>& ids) const
{
    QList<LinkItem> links;
    if (ids.isEmpty())
        return links;
    for (const Bookmark& bookmark : library_.snapshot().bookmarks)
        if (ids.contains(bookmark.id))
            links.append({bookmark.url, bookmark.source});
    return links;
}

namespace {
// Depth first, each node before what lies under it.
void selectedIn(const QList<BookmarkNode>& nodes, const QSet<QString>& ids, QList<const BookmarkNode*>& out)
{
    for (const BookmarkNode& node : nodes) {
        if (ids.contains(node.id))
            out.append(&node);
        if (node.children)
            selectedIn(*node.children, ids, out);
    }
}
} // namespace

std::optional<EditTarget> BookmarkTree::editTarget(const QSet<QString>& ids) const
{
    const QList<BookmarkNode> tree = library_.bookmarkTree(sourceID_);
    QList<const BookmarkNode*> chosen;
    selectedIn(tree, ids, chosen);

    std::optional<QString> folderID;
    if (chosen.size() == 1) {
        const BookmarkNode& node = *chosen.first();
        if (node.children) {
            folderID = node.id;
        } else {
            const QList<Bookmark>& flat = library_.snapshot().bookmarks;
            const auto bookmark =
                std::find_if(flat.begin(), flat.end(), [&](const Bookmark& b) { return b.id == node.id; });
            if (bookmark != flat.end())
                folderID = bookmark->folderID;
        }
    }
    QList<Source> sources;
    for (const BookmarkNode* node : chosen)
        sources.append(node->source);
    return EditTarget::make(sources, folderID);
}

void BookmarkTree::count()
{
    RefineKey<BookmarkNode> key{sourceID_, QString(), std::nullopt, Grouping::none, {}, library_.generation()};
    if (countKey_ == key)
        return;
    countKey_ = std::move(key);
    // The order does not change the sum, so the tree is counted unsorted.
    qsizetype links = 0;
    for (const BookmarkNode& node : library_.bookmarkTree(sourceID_))
        links += node.bookmarkCount();
    rowCount_ = links;
    Q_EMIT rowCountChanged(rowCount_);
}

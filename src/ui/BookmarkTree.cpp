/*
 * Holds the state of the bookmark tree apart from its view: the source shown, the sort order, the
 * toggled folders and the number of bookmarks. Rows are not kept; rows() fetches the tree from the
 * library and sorts it on each call, and rowsChanged tells listeners to ask again. Where the set
 * of bookmarks may differ, count() runs before rowsChanged, so a listener finds the new count in
 * place.
 */
#include "ui/BookmarkTree.h"

#include "ui/RowSort.h"

#include "library/Library.h"

#include <algorithm>

BookmarkTree::BookmarkTree(const Library& library, std::optional<QString> sourceID, Options options, QObject* parent)
    : QObject(parent), library_(library), sourceID_(std::move(sourceID)), options_(std::move(options))
{
    connect(&library_, &Library::snapshotChanged, this, [this] {
        count();
        Q_EMIT rowsChanged();
    });
    // The all-sources tree lists the sources in the user's order.
    connect(&library_, &Library::sourceOrderChanged, this, &BookmarkTree::rowsChanged);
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
    Q_EMIT rowsChanged();
}

void BookmarkTree::setOrder(Order order)
{
    if (order == order_)
        return;
    order_ = std::move(order);
    Q_EMIT orderChanged();
    Q_EMIT rowsChanged();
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
    // toggled_ holds just the folders that differ from the default for their depth: one that is
    // open by default and listed there is closed, one that is closed by default and listed is
    // open.
    return isDefaultExpanded(depth) != toggled_.contains(folderID);
}

void BookmarkTree::setExpanded(const QString& folderID, int depth, bool open)
{
    // Going back to the default removes the entry, which keeps toggled_ a set of exceptions. The
    // depth must be the one isExpanded() is asked with.
    if (open == isDefaultExpanded(depth))
        toggled_.remove(folderID);
    else
        toggled_.insert(folderID);
}

QList<BookmarkNode> BookmarkTree::sorted(QList<BookmarkNode> nodes) const
{
    if (order_.isEmpty())
        return nodes;
    for (BookmarkNode& node : nodes)
        if (node.children)
            node.children = sorted(std::move(*node.children));
    // Folders go ahead of bookmarks and each part is sorted by itself, so no order mixes them:
    // bookmark a, folder F, bookmark b become F, a, b with split 1 before the two sorts.
    const auto firstLink =
        std::stable_partition(nodes.begin(), nodes.end(), [](const BookmarkNode& node) { return node.children; });
    const auto split = firstLink - nodes.begin();
    QList<BookmarkNode> out = sortedRows(nodes.first(split), order_);
    out.append(sortedRows(nodes.sliced(split), order_));
    return out;
}

QList<BookmarkNode> BookmarkTree::rows() const
{
    return sorted(library_.bookmarkTree(sourceID_));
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
    // chosen points into this tree, so it has to stay alive and unchanged until the sources have
    // been read.
    const QList<BookmarkNode> tree = library_.bookmarkTree(sourceID_);
    QList<const BookmarkNode*> chosen;
    selectedIn(tree, ids, chosen);

    // A folder is given for a single choice only: a folder stands for itself, a bookmark for the
    // folder its flat entry names.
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
    // order_ is left out because sorting does not change the number; a new library_.generation()
    // forces a recount.
    RefineKey<BookmarkNode> key{sourceID_, QString(), std::nullopt, Grouping::none, {}, library_.generation()};
    if (countKey_ == key)
        return;
    countKey_ = std::move(key);
    qsizetype links = 0;
    for (const BookmarkNode& node : rows())
        links += node.bookmarkCount();
    rowCount_ = links;
    Q_EMIT rowCountChanged(rowCount_);
}

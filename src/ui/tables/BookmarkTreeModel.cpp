/*
 * Copies the tree's sorted nodes into heap-allocated items that point to their parent, so an index
 * can carry a bare item pointer and every lookup runs through it. When the tree reports new rows,
 * the items are all destroyed and built again, as a model reset for another source and otherwise
 * as a layout change that remaps persistent indexes by node id. Both paths end with rowsRebuilt,
 * after the model stands again, so that a listener can query the new rows.
 */
#include "ui/tables/BookmarkTreeModel.h"

#include "ui/Symbols.h"
#include "ui/tables/LinkCells.h"

#include <QGuiApplication>
#include <QPalette>

BookmarkTreeModel::BookmarkTreeModel(BookmarkTree& tree, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree), icons_(tree.library())
{
    // Kept so that reload can tell another source from a re-sort. The rows the tree already holds
    // are built here without a signal, so the creator sets up its view for them itself.
    shownSource_ = tree_.sourceID();
    build(tree_.rows(), root_);
    connect(&tree_, &BookmarkTree::rowsChanged, this, &BookmarkTreeModel::reload);
}

BookmarkTreeModel::~BookmarkTreeModel() = default;

// Taken by value because the loop moves the nodes out; the tree's own rows stay intact. The row
// number is the count of siblings already added, and depth starts at 0 below the root, so a link
// in a top-level folder has depth 1.
void BookmarkTreeModel::build(QList<BookmarkNode> nodes, Item& into)
{
    into.children.reserve(static_cast<size_t>(nodes.size()));
    for (BookmarkNode& node : nodes) {
        auto item = std::make_unique<Item>();
        item->parent = &into;
        item->row = static_cast<int>(into.children.size());
        item->depth = &into == &root_ ? 0 : into.depth + 1;
        std::optional<QList<BookmarkNode>> children;
        // The child list is taken out before the node is moved, leaving an empty list rather than
        // no list. folderRole, hasChildren and flags tell a folder by that list being present.
        if (node.children)
            children = std::exchange(node.children, QList<BookmarkNode>());
        item->node = std::move(node);
        // The first node of an id is the one its persistent indexes follow.
        byID_.insert(item->node.id, item.get());
        if (children)
            build(std::move(*children), *item);
        into.children.push_back(std::move(item));
    }
}

void BookmarkTreeModel::reload()
{
    QList<BookmarkNode> nodes = tree_.rows();
    if (shownSource_ != tree_.sourceID()) {
        // Another pane: a new list, from the top.
        beginResetModel();
        shownSource_ = tree_.sourceID();
        icons_.clear();
        root_.children.clear();
        byID_.clear();
        build(std::move(nodes), root_);
        endResetModel();
        Q_EMIT rowsRebuilt();
        return;
    }

    Q_EMIT layoutAboutToBeChanged();
    // Read after the announcement, so that persistent indexes created in answer to it are
    // included. The ids must be collected before the items are cleared, since the indexes point
    // straight at them.
    const QModelIndexList before = persistentIndexList();
    QList<std::pair<QString, int>> keys;
    keys.reserve(before.size());
    for (const QModelIndex& index : before)
        keys.append({item(index)->node.id, index.column()});

    root_.children.clear();
    byID_.clear();
    icons_.clear();
    build(std::move(nodes), root_);

    // Pairs old and new indexes by position. A node that is gone yields an invalid index, which
    // drops its persistent index instead of leaving it on a destroyed item.
    QModelIndexList after;
    after.reserve(before.size());
    for (const auto& [id, column] : keys)
        after.append(indexOf(id, column));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
    Q_EMIT rowsRebuilt();
}

BookmarkTreeModel::Item* BookmarkTreeModel::item(const QModelIndex& index) const
{
    // An invalid index stands for the root, which is never shown as a row itself.
    return index.isValid() ? static_cast<Item*>(index.internalPointer()) : const_cast<Item*>(&root_);
}

QModelIndex BookmarkTreeModel::indexOf(const Item* item, int column) const
{
    // Covers an id that was not found as well as the root, so the parent of a top-level row comes
    // out invalid, as Qt expects.
    if (!item || item == &root_)
        return {};
    return createIndex(item->row, column, const_cast<Item*>(item));
}

QModelIndex BookmarkTreeModel::indexOf(const QString& id, int column) const
{
    return indexOf(byID_.value(id), column);
}

QModelIndex BookmarkTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Item* owner = item(parent);
    if (row < 0 || column < 0 || column >= columns || static_cast<size_t>(row) >= owner->children.size())
        return {};
    return indexOf(owner->children[static_cast<size_t>(row)].get(), column);
}

QModelIndex BookmarkTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    // Children hang under column 0 only, which matches the check in rowCount.
    return indexOf(item(child)->parent, 0);
}

int BookmarkTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return static_cast<int>(item(parent)->children.size());
}

int BookmarkTreeModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() && parent.column() != 0 ? 0 : Column::columns;
}

bool BookmarkTreeModel::hasChildren(const QModelIndex& parent) const
{
    // An empty folder is still a folder and shows its disclosure control.
    if (parent.isValid() && parent.column() == 0 && item(parent)->node.children)
        return true;
    return rowCount(parent) > 0;
}

QVariant BookmarkTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Item& row = *item(index);
    const BookmarkNode& node = row.node;
    // These roles are answered before the column is looked at, so an index in any column gives its
    // row's id, kind and depth.
    switch (role) {
    case idRole: return node.id;
    case folderRole: return node.children.has_value();
    case depthRole: return row.depth;
    default: break;
    }
    const bool folder = !node.url.has_value();
    switch (index.column()) {
    case Column::title:
        if (folder && role == Qt::DecorationRole) {
            // The folder symbol in the accent colour (a theme's icon keeps its own).
            return Symbols::icon(QStringLiteral("folder"), QGuiApplication::palette().color(QPalette::Highlight));
        }
        if (role == Qt::DecorationRole)
            return icons_.iconOfURL(node.urlText());
        return LinkCells::title(node.title, role);
    case Column::url: return LinkCells::url(node.urlText(), role);
    case Column::added: return role == Qt::DisplayRole ? QVariant(LinkCells::dateAdded(node.dateAdded)) : QVariant();
    default: return {};
    }
}

QVariant BookmarkTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns)
        return {};
    return columnSpecs().at(section).header;
}

QList<ColumnSpec> BookmarkTreeModel::columnSpecs()
{
    // The order must match the Column enum and sortColumns, because all three are addressed by the
    // same column number: 2 is the added column here and dateAdded there.
    return {
        {QStringLiteral("title"), tr("Title"), 200, 340, false, true},
        {QStringLiteral("url"), tr("URL"), 160, 320, true},
        {QStringLiteral("added"), tr("Added"), 80, 100, true},
    };
}

QList<BookmarkNodeColumn> BookmarkTreeModel::sortColumns()
{
    return {BookmarkNodeColumn::title, BookmarkNodeColumn::url, BookmarkNodeColumn::dateAdded};
}

Qt::ItemFlags BookmarkTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!item(index)->node.children)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

#pragma once
// The bookmark tree as an item model: one row per node, a folder's children under it, in the logic's
// sorted order. A re-sort or a reload moves the rows in place (persistent indexes follow their node ids,
// so the view keeps its scroll position, selection and open folders); another source resets the model.

#include "ui/rows/ColumnSpec.h"
#include "ui/tables/BookmarkTree.h"
#include "ui/tables/SectionedModel.h"
#include "ui/tables/SiteIcons.h"

#include <QAbstractItemModel>
#include <QHash>

#include <memory>
#include <vector>

class BookmarkTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Column { title, url, added, columns };
    // The node id of a row, under the role the shared table view reads.
    static constexpr int idRole = SectionedModel::rowIDRole;
    // Whether a row is a folder (has children, possibly none).
    static constexpr int folderRole = Qt::UserRole + 10;
    // A row's depth: 0 at the top.
    static constexpr int depthRole = Qt::UserRole + 11;

    explicit BookmarkTreeModel(BookmarkTree& tree, QObject* parent = nullptr);
    ~BookmarkTreeModel() override;

    BookmarkTree& tree() const { return tree_; }
    // The columns in their order, and the sort column of each.
    static QList<ColumnSpec> columnSpecs();
    static QList<BookmarkNodeColumn> sortColumns();
    // The row of the node with that id, or an invalid index.
    QModelIndex indexOf(const QString& id, int column = 0) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // The rows were rebuilt (reset or moved): the view sets every folder's open state again.
    void rowsRebuilt();

private:
    struct Item {
        BookmarkNode node; // children live in the items below, not here
        Item* parent = nullptr;
        int row = 0;
        int depth = 0;
        std::vector<std::unique_ptr<Item>> children;
    };

    void reload();
    void build(QList<BookmarkNode> nodes, Item& into);
    Item* item(const QModelIndex& index) const;
    QModelIndex indexOf(const Item* item, int column) const;

    BookmarkTree& tree_;
    Item root_;
    QHash<QString, Item*> byID_;
    std::optional<QString> shownSource_;
    SiteIcons icons_;
};

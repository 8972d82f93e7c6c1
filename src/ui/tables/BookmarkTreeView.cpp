/*
 * Joins the tree's state, its item model and the table view into one widget. User actions go from
 * the header and view to the tree; the tree's changes come back through the model's rebuilt rows
 * and the sort indicator. Open folders are held by the tree, not the view, so they are set again
 * after each rebuild.
 */
#include "ui/tables/BookmarkTreeView.h"

#include "ui/tables/ColumnHeaderSync.h"
#include "ui/tables/LinkMenuPopup.h"
#include "ui/tables/RowSelection.h"
#include "ui/tables/SectionedTableView.h"

#include <QHeaderView>
#include <QVBoxLayout>

BookmarkTreeView::BookmarkTreeView(const Library& library, std::optional<QString> sourceID, Defaults defaults,
                                   BookmarkTree::Options options, QWidget* parent)
    : QWidget(parent), tree_(library, std::move(sourceID), std::move(options)),
      model_(new BookmarkTreeModel(tree_, this)), view_(new SectionedTableView(this))
{
    setObjectName(QStringLiteral("bookmarkTree"));
    view_->setObjectName(QStringLiteral("bookmarkTreeView"));
    // Folders open and close; a double click on one does so too (the primary action opens no folder).
    // Unlike the sectioned tables, whose rows sit flush under their headers, a tree indents each level.
    view_->resetIndentation();
    view_->setRootIsDecorated(true);
    view_->setItemsExpandable(true);
    view_->setExpandsOnDoubleClick(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setModel(model_);
    // Made after setModel because the header wrapper connects to the header's model and lays out
    // its sections on construction, and without a model there would be neither.
    header_ = new ColumnHeader(view_->header(), BookmarkTreeModel::columnSpecs(), ColumnLayout::bookmarkTreeKey,
                               std::move(defaults), this);

    connect(header_, &ColumnHeader::sortRequested, this, [this](int logical) {
        if (logical >= 0 && logical < BookmarkTreeModel::sortColumns().size())
            tree_.sortBy(BookmarkTreeModel::sortColumns().at(logical));
    });
    connect(&tree_, &BookmarkTree::orderChanged, this, &BookmarkTreeView::showSortIndicator);
    connect(&tree_, &BookmarkTree::rowCountChanged, this, &BookmarkTreeView::rowCountChanged);
    connect(model_, &BookmarkTreeModel::rowsRebuilt, this, [this] { applyExpansion(); });
    // Only a reset, meaning another source, scrolls to the top; a re-sort arrives as a layout
    // change and keeps the position.
    connect(model_, &QAbstractItemModel::modelReset, view_, &QAbstractItemView::scrollToTop);
    connect(view_, &QTreeView::expanded, this, [this](const QModelIndex& index) { expansionChanged(index, true); });
    connect(view_, &QTreeView::collapsed, this, [this](const QModelIndex& index) { expansionChanged(index, false); });
    new RowSelection(
        view_, BookmarkTreeModel::idRole, [this]() -> const QSet<QString>& { return tree_.selection(); },
        [this](QSet<QString> ids) { tree_.setSelection(std::move(ids)); }, this);
    connect(view_, &SectionedTableView::primaryAction, this, [this](const QSet<QString>& ids) { tree_.open(ids); });
    connect(view_, &SectionedTableView::copyRequested, this,
            [this](const QSet<QString>& ids) { LinkMenu::copy(tree_.menuArguments(ids).items); });
    connect(view_, &SectionedTableView::menuRequested, this, &BookmarkTreeView::showMenu);
    // The model built its first rows before the connections above existed, so the first expansion
    // and indicator are set by hand.
    applyExpansion();
    showSortIndicator();
}

BookmarkTreeView::~BookmarkTreeView() = default;

void BookmarkTreeView::setSourceID(std::optional<QString> sourceID)
{
    tree_.setSourceID(std::move(sourceID));
}

void BookmarkTreeView::applyExpansion(const QModelIndex& parent)
{
    // The function calls itself for each folder, and only the outermost call may lower the flag.
    // If a nested call did, the folders after it would be reported as toggled by the user.
    const bool outermost = !applying_;
    applying_ = true;
    for (int row = 0; row < model_->rowCount(parent); ++row) {
        const QModelIndex index = model_->index(row, 0, parent);
        if (!index.data(BookmarkTreeModel::folderRole).toBool())
            continue;
        const bool open = tree_.isExpanded(index.data(BookmarkTreeModel::idRole).toString(),
                                           index.data(BookmarkTreeModel::depthRole).toInt());
        view_->setExpanded(index, open);
        // Closed folders are descended into as well, so a folder inside one already has its right
        // state when the outer one is opened.
        applyExpansion(index);
    }
    if (outermost)
        applying_ = false;
}

void BookmarkTreeView::expansionChanged(const QModelIndex& index, bool open)
{
    // The view emits expanded and collapsed for changes made by code too; only those outside
    // applyExpansion are the user's and get recorded.
    if (applying_)
        return;
    tree_.setExpanded(index.data(BookmarkTreeModel::idRole).toString(),
                      index.data(BookmarkTreeModel::depthRole).toInt(), open);
}

void BookmarkTreeView::showSortIndicator()
{
    ColumnHeaderSync::showLeadingColumn(*header_, tree_.order(), BookmarkTreeModel::sortColumns());
}

void BookmarkTreeView::showMenu(const QSet<QString>& ids, const QPoint& globalPosition)
{
    const BookmarkTree::MenuArguments arguments = tree_.menuArguments(ids);
    // The callback is read each time the menu is shown, so one set after construction takes
    // effect.
    LinkMenuPopup::show({arguments.items, onlySite_, arguments.editTarget, std::nullopt}, this, globalPosition);
}

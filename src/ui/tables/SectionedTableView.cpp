/*
 * Sets a QTreeView up as a flat table with multiple selection and turns mouse and key input into
 * signals that carry row ids instead of indexes. Double clicks and context menus go through
 * idsFor(), Return and the copy shortcut through selectedIDs(). setModel() ties showSections() to
 * resets and layout changes, after which headers have to be spanned and opened again.
 */
#include "ui/tables/SectionedTableView.h"

#include "ui/tables/SectionedModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace {

// Uniform row heights take the first row's height, and the first row may be a section header without an
// icon: every row is made as high as a row with an icon of the view's size.
class IconRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Measures the same item once more as if it had a decoration and keeps the larger height;
        // the width stays the item's own.
        QStyleOptionViewItem withIcon = option;
        initStyleOption(&withIcon, index);
        withIcon.features |= QStyleOptionViewItem::HasDecoration;
        withIcon.decorationSize = option.decorationSize;
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        size.setHeight(
            std::max(size.height(), style->sizeFromContents(QStyle::CT_ItemViewItem, &withIcon, QSize(), widget).height()));
        return size;
    }
};

} // namespace

SectionedTableView::SectionedTableView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    // Rows sit flush under their section's header, as in a flat list.
    setIndentation(0);
    // Users cannot fold or unfold sections, so opening them is left to showSections().
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setItemDelegate(new IconRowDelegate(this));
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Sorting is the table's own order, computed off the GUI thread; the view never sorts.
    setSortingEnabled(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        // Section headers are not selectable, so a double click on one does nothing.
        if (index.isValid() && index.flags().testFlag(Qt::ItemIsSelectable))
            Q_EMIT primaryAction(idsFor(index));
    });
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        const QModelIndex index = indexAt(position);
        if (!index.isValid() || !index.flags().testFlag(Qt::ItemIsSelectable))
            return;
        // In a scroll area the requested position is relative to the viewport; mapping it from the
        // view itself would misplace the menu by the header's height.
        Q_EMIT menuRequested(idsFor(index), viewport()->mapToGlobal(position));
    });
}

void SectionedTableView::setModel(QAbstractItemModel* model)
{
    if (QAbstractItemModel* old = this->model())
        old->disconnect(this);
    QTreeView::setModel(model);
    if (!model)
        return;
    // Connected after QTreeView::setModel(), so the view's own slot, which forgets the expanded
    // items on a reset, runs before the sections are opened again.
    connect(model, &QAbstractItemModel::modelReset, this, &SectionedTableView::showSections);
    connect(model, &QAbstractItemModel::layoutChanged, this, &SectionedTableView::showSections);
    showSections();
}

void SectionedTableView::showSections()
{
    const auto* sectioned = qobject_cast<const SectionedModel*>(model());
    if (!sectioned || !sectioned->hasSections())
        return;
    for (int row = 0; row < sectioned->rowCount(); ++row)
        setFirstColumnSpanned(row, QModelIndex(), true);
    expandAll();
}

QSet<QString> SectionedTableView::selectedIDs() const
{
    QSet<QString> ids;
    if (!selectionModel())
        return ids;
    // selectedRows() gives one index in column 0 for each selected row, so an id is read once and
    // not per column.
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        const QVariant id = index.data(SectionedModel::rowIDRole);
        if (id.isValid())
            ids.insert(id.toString());
    }
    return ids;
}

QSet<QString> SectionedTableView::idsFor(const QModelIndex& clicked) const
{
    const QModelIndex row = clicked.siblingAtColumn(0);
    // Row numbers start again in each section, so the parent is needed to tell which row is meant.
    if (selectionModel() && selectionModel()->isRowSelected(row.row(), row.parent()))
        return selectedIDs();
    // Both callers have checked that the row is selectable, so this is not a section and has an
    // id.
    return {row.data(SectionedModel::rowIDRole).toString()};
}

void SectionedTableView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        // The rows, not the text of the current cell.
        const QSet<QString> ids = selectedIDs();
        if (!ids.isEmpty())
            Q_EMIT copyRequested(ids);
        // The event ends here even with nothing selected: passed on, it would make the base class
        // copy the current cell's text.
        event->accept();
        return;
    }
    // Enter on the keypad carries KeypadModifier, which is masked out so that it acts like Return.
    // With Shift, Ctrl or Alt held the key goes to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        const QSet<QString> ids = selectedIDs();
        if (!ids.isEmpty())
            Q_EMIT primaryAction(ids);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

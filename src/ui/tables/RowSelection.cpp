/*
 * Mirrors a view's selection into an id set kept elsewhere, reached only through the get and set
 * callbacks. Selection signals flow into the set through changed(); a model reset flows back from
 * the set into the view through restore(). restoring_ keeps the second path from setting off the
 * first.
 */
#include "ui/tables/RowSelection.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

RowSelection::RowSelection(QAbstractItemView* view, int idRole, Get get, Set set, QObject* parent)
    : QObject(parent), view_(view), idRole_(idRole), get_(std::move(get)), set_(std::move(set))
{
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &RowSelection::changed);
    connect(view_->model(), &QAbstractItemModel::modelReset, this, &RowSelection::restore);
}

void RowSelection::changed(const QItemSelection& selected, const QItemSelection& deselected)
{
    // restore() selects rows whose ids are already in the set, so the signal it causes brings
    // nothing to store.
    if (restoring_)
        return;
    QSet<QString> ids = get_();
    // A selected row yields an index for each column; looking at column 0 alone handles it once.
    for (const QModelIndex& index : deselected.indexes())
        if (index.column() == 0)
            ids.remove(index.data(idRole_).toString());
    for (const QModelIndex& index : selected.indexes()) {
        const QVariant id = index.column() == 0 ? index.data(idRole_) : QVariant();
        if (id.isValid())
            ids.insert(id.toString());
    }
    set_(std::move(ids));
}

void RowSelection::selectIn(const QModelIndex& parent, const QSet<QString>& ids, QItemSelection& into) const
{
    const QAbstractItemModel* model = view_->model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const QVariant id = index.data(idRole_);
        if (id.isValid() && ids.contains(id.toString()))
            into.select(index, index);
        // Descends into children, since a section has no id of its own but its rows do.
        if (model->hasChildren(index))
            selectIn(index, ids, into);
    }
}

void RowSelection::restore()
{
    const QSet<QString>& ids = get_();
    // An empty set leaves the view's selection untouched rather than clearing it.
    if (ids.isEmpty())
        return;
    QItemSelection selection;
    selectIn({}, ids, selection);
    restoring_ = true;
    view_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    restoring_ = false;
}

#include "ui/tables/ColumnHeader.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>

ColumnHeader::ColumnHeader(QHeaderView* header, QList<ColumnSpec> specs, QString layoutKey, Defaults defaults,
                           QObject* parent)
    : QObject(parent), header_(header), specs_(std::move(specs)), layoutKey_(std::move(layoutKey)),
      defaults_(std::move(defaults))
{
    header_->setSectionsMovable(true);
    header_->setSectionsClickable(true);
    header_->setSortIndicatorShown(true);
    header_->setStretchLastSection(false);
    header_->setFirstSectionMovable(true);
    header_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header_, &QHeaderView::sectionResized, this, &ColumnHeader::resized);
    connect(header_, &QHeaderView::sectionMoved, this, [this] { save(); });
    connect(header_, &QHeaderView::sectionClicked, this, &ColumnHeader::sortRequested);
    connect(header_, &QHeaderView::customContextMenuRequested, this, &ColumnHeader::showMenu);
    header_->installEventFilter(this);
    // The header forgets its sections when the model is reset, and may when the rows it maps its
    // sections by go in a layout change (a reload, a source switched off). What it reports meanwhile is
    // not the user's layout: nothing is saved, and the layout is put back once the model stands again.
    // Connected after the header's own handlers, so these run after them.
    if (QAbstractItemModel* model = header_->model()) {
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &ColumnHeader::replacing);
        connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, &ColumnHeader::replacing);
        connect(model, &QAbstractItemModel::modelReset, this, &ColumnHeader::replaced);
        connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnHeader::replaced);
    }
    setColumns(specs_);
}

void ColumnHeader::replacing()
{
    replacing_ = true;
}

void ColumnHeader::replaced()
{
    // With another number of columns the owner hands over the new ones (setColumns) next.
    if (header_->count() != specs_.size())
        return;
    replacing_ = false;
    if (layout() != shown_)
        apply(shown_);
    else
        fit();
}

int ColumnHeader::fillColumn() const
{
    for (int logical = 0; logical < specs_.size(); ++logical)
        if (specs_.at(logical).fills)
            return logical;
    return -1;
}

bool ColumnHeader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == header_ && event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}

int ColumnHeader::verticalBarRoom() const
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(header_->parentWidget());
    if (!area || !area->verticalScrollBar()->isVisible())
        return 0;
    return area->verticalScrollBar()->width();
}

void ColumnHeader::fit()
{
    const int fill = fillColumn();
    if (fill < 0 || fillSized_ || fitting_ || replacing_ || fill >= header_->count() || header_->isSectionHidden(fill))
        return;
    int others = 0;
    for (int logical = 0; logical < header_->count(); ++logical)
        if (logical != fill && !header_->isSectionHidden(logical))
            others += header_->sectionSize(logical);
    // The header is as wide as the viewport, so a vertical scroll bar's room is gone from it: the filling
    // column gives that room up from its ideal width (never below its minimum) rather than push the last
    // column under the bar. Narrower still, it keeps that width and the table scrolls sideways.
    const ColumnSpec& spec = specs_.at(fill);
    const int floor = std::max(spec.minimum, spec.ideal - verticalBarRoom());
    const int width = std::max(floor, header_->width() - others);
    if (header_->sectionSize(fill) == width)
        return;
    fitting_ = true;
    header_->resizeSection(fill, width);
    fitting_ = false;
}

void ColumnHeader::setColumns(QList<ColumnSpec> specs)
{
    specs_ = std::move(specs);
    int minimum = header_->minimumSectionSize();
    for (const ColumnSpec& spec : specs_)
        minimum = std::min(minimum, spec.minimum);
    header_->setMinimumSectionSize(minimum);
    replacing_ = false;
    apply(ColumnLayout::load(layoutKey_, defaults_));
}

void ColumnHeader::apply(const ColumnCustomization& layout)
{
    applying_ = true;
    widths_.clear();
    QList<std::pair<int, int>> places; // (stored position, logical column)
    for (int logical = 0; logical < specs_.size(); ++logical) {
        const ColumnSpec& spec = specs_.at(logical);
        const ColumnState state = layout.columns.value(spec.id, ColumnState{true, std::nullopt, logical});
        const int width = std::max(spec.minimum, state.width.value_or(spec.ideal));
        header_->setSectionHidden(logical, false);
        header_->resizeSection(logical, width);
        widths_.insert(logical, width);
        header_->setSectionHidden(logical, !state.shown && spec.hideable);
        places.append({state.position, logical});
    }
    std::stable_sort(places.begin(), places.end());
    for (int visual = 0; visual < places.size(); ++visual)
        header_->moveSection(header_->visualIndex(places.at(visual).second), visual);
    const int fill = fillColumn();
    fillSized_ = fill >= 0 && layout.columns.value(specs_.at(fill).id).width.has_value();
    applying_ = false;
    shown_ = this->layout();
    fit();
}

ColumnCustomization ColumnHeader::layout() const
{
    ColumnCustomization layout;
    for (int logical = 0; logical < specs_.size(); ++logical) {
        const bool shown = !header_->isSectionHidden(logical);
        std::optional<int> width =
            shown ? header_->sectionSize(logical) : widths_.value(logical, specs_.at(logical).ideal);
        // A filling column the user never sized keeps taking what the others leave.
        if (specs_.at(logical).fills && !fillSized_)
            width.reset();
        layout.columns.insert(specs_.at(logical).id, {shown, width, header_->visualIndex(logical)});
    }
    return layout;
}

void ColumnHeader::save()
{
    if (applying_ || replacing_)
        return;
    // Columns this table lacks now (Source, in one source's history) keep what was stored for them.
    ColumnCustomization stored = ColumnLayout::load(layoutKey_, defaults_);
    const ColumnCustomization shown = layout();
    for (auto column = shown.columns.cbegin(); column != shown.columns.cend(); ++column)
        stored.columns.insert(column.key(), column.value());
    ColumnLayout::save(stored, layoutKey_, defaults_);
    shown_ = shown;
    Q_EMIT layoutSaved();
}

void ColumnHeader::resized(int logical, int, int newSize)
{
    if (applying_ || replacing_ || logical < 0 || logical >= specs_.size() || header_->isSectionHidden(logical))
        return;
    if (newSize < specs_.at(logical).minimum) {
        header_->resizeSection(logical, specs_.at(logical).minimum);
        return; // the resize above reports again
    }
    widths_.insert(logical, newSize);
    if (fitting_)
        return;
    if (specs_.at(logical).fills)
        fillSized_ = true;
    save();
    fit();
}

void ColumnHeader::setShown(int logical, bool shown)
{
    if (!shown && !specs_.at(logical).hideable)
        return;
    applying_ = true;
    if (shown)
        header_->resizeSection(logical, widths_.value(logical, specs_.at(logical).ideal));
    header_->setSectionHidden(logical, !shown);
    applying_ = false;
    save();
    fit();
}

void ColumnHeader::showSortIndicator(int logicalColumn, SortOrder order)
{
    if (logicalColumn < 0) {
        header_->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    header_->setSortIndicator(logicalColumn, order == SortOrder::forward ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void ColumnHeader::fillMenu(QMenu& menu)
{
    for (int logical = 0; logical < specs_.size(); ++logical) {
        const ColumnSpec& spec = specs_.at(logical);
        QAction* action = menu.addAction(spec.header);
        action->setCheckable(true);
        action->setChecked(!header_->isSectionHidden(logical));
        action->setEnabled(spec.hideable);
        connect(action, &QAction::toggled, this, [this, logical](bool on) { setShown(logical, on); });
    }
}

void ColumnHeader::showMenu(const QPoint& position)
{
    QMenu menu;
    fillMenu(menu);
    menu.exec(header_->viewport()->mapToGlobal(position));
}

/*
 * Paints a list row in layers (background, handle, label, switch) and turns a click on the switch
 * into a change of the model. Painting and mouse handling both take the switch's place from
 * switchRect(), so the area that reacts is the one that is drawn. The on or off state lives in the
 * model under CheckStateRole, not here.
 */
#include "ui/settings/ProfileRowDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int margin = 6;
constexpr int handleSide = 16;

QStyle* styleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}
} // namespace

ProfileRowDelegate::ProfileRowDelegate(QIcon handle, QObject* parent)
    : QStyledItemDelegate(parent), handle_(std::move(handle))
{
}

QRect ProfileRowDelegate::switchRect(const QStyleOptionViewItem& option) const
{
    QStyle* style = styleOf(option);
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
    const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
    // QRect::right() is the last pixel inside, hence the + 1: in a row spanning 0 to 199, a
    // 16-pixel switch starts at 199 - 6 - 16 + 1 = 178 and ends at 193, leaving 6 pixels free.
    return QRect(option.rect.right() - margin - width + 1, option.rect.center().y() - height / 2, width, height);
}

void ProfileRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    // Fills the copy with the index's text, font and check state, which the steps below read.
    initStyleOption(&opt, index);
    QStyle* style = styleOf(opt);
    // The row's background and selection, without the standard item's own check, icon and text.
    QStyleOptionViewItem panel(opt);
    panel.features &= ~(QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration);
    panel.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &panel, painter, opt.widget);

    const QRect handle(opt.rect.left() + margin, opt.rect.center().y() - handleSide / 2, handleSide, handleSide);
    handle_.paint(painter, handle);

    const QRect check = switchRect(opt);
    // In that same row the handle ends at 21, so the text starts at 27 and is 178 - 21 - 12 = 145
    // wide; longer labels are elided to that width.
    const QRect text(handle.right() + margin, opt.rect.top(), check.left() - handle.right() - 2 * margin,
                     opt.rect.height());
    const bool selected = opt.state & QStyle::State_Selected;
    painter->save();
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(opt.font);
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                      opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, text.width()));
    painter->restore();

    QStyleOptionViewItem indicator(opt);
    indicator.rect = check;
    indicator.state &= ~QStyle::State_HasFocus;
    indicator.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    // The state flag and the colour group are both changed, so that a style relying on either one
    // draws the switch greyed.
    if (!(index.flags() & Qt::ItemIsUserCheckable)) {
        indicator.state &= ~QStyle::State_Enabled;
        indicator.palette.setCurrentColorGroup(QPalette::Disabled);
    }
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &indicator, painter, opt.widget);
}

QSize ProfileRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), 24));
    return size;
}

bool ProfileRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Returned without asking the base class, whose own check-box handling could otherwise toggle
    // the row at the standard indicator's place.
    if (mouse->button() != Qt::LeftButton || !switchRect(option).contains(mouse->position().toPoint()))
        return false;
    // Press and double-click on the switch only keep the row from being dragged or opened.
    if (type != QEvent::MouseButtonRelease || !(index.flags() & Qt::ItemIsUserCheckable))
        return true;
    // Only a left-button release on a checkable row's switch gets here. Checked turns to Unchecked
    // and anything else to Checked; a model that refuses the change makes this return false.
    const bool on = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

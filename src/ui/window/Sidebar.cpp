/*
 * Draws the list of panes from the sections given to show() and turns the user's clicks and keys
 * into paneChosen and exportRequested. show() rebuilds the items only when the sections differ,
 * then selects the row of the given pane. The flag rendering_ is held meanwhile, so these
 * selection changes do not come back as the user's choice. A row's item carries its index in
 * rows_, through which rowOf() finds the pane for the selection, the menu and the tooltip.
 */
#include "ui/window/Sidebar.h"

#include "ui/Symbols.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {
// Set on rows alone: an item without this value is a header.
constexpr int rowRole = Qt::UserRole;

// The styles mark the current row of a focused list only after a Tab, and not at all when it is the
// selected row: a ring round it shows where the keyboard is while the sidebar has the focus.
class FocusRingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!(option.state & QStyle::State_HasFocus))
            return;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // A selected row is already filled with the highlight colour, so its ring takes the text
        // colour to stand out.
        painter->setPen(QPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Highlight), 1.5));
        painter->setBrush(Qt::NoBrush);
        // The pen reaches 0.75 beyond its path on each side, so an inset of 1 keeps the ring
        // inside the row's own rectangle.
        painter->drawRoundedRect(QRectF(option.rect).adjusted(1, 1, -1, -1), 3, 3);
        painter->restore();
    }
};
} // namespace

Sidebar::Sidebar(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("sidebar"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMinimumWidth(190);
    setFrameShape(QFrame::NoFrame);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setIconSize(QSize(16, 16));
    setSpacing(1);
    setViewportMargins(4, 4, 4, 4);
    setItemDelegate(new FocusRingDelegate(this));
    connect(this, &QListWidget::itemSelectionChanged, this, &Sidebar::selectionChanged);
    connect(this, &QWidget::customContextMenuRequested, this, &Sidebar::showMenu);
}

QSize Sidebar::sizeHint() const
{
    return {220, QListWidget::sizeHint().height()};
}

void Sidebar::show(const QList<ContentView::SidebarSection>& sections, const std::optional<Pane>& pane)
{
    // Must be set before clear(), as emptying the list and selecting a row both emit
    // itemSelectionChanged.
    rendering_ = true;
    if (sections != sections_) {
        sections_ = sections;
        rows_.clear();
        clear();
        for (const ContentView::SidebarSection& section : sections) {
            auto* header = new QListWidgetItem(section.header, this);
            // Neither selectable nor a stop for the arrow keys.
            header->setFlags(Qt::NoItemFlags);
            QFont font = header->font();
            font.setBold(true);
            font.setPointSizeF(font.pointSizeF() * 0.9);
            header->setFont(font);
            header->setForeground(palette().color(QPalette::PlaceholderText));
            // Room above every section but the first.
            if (count() > 1) {
                // The header joined the list on construction, so the first one sees a count of 1
                // and keeps its normal height.
                header->setSizeHint(QSize(0, fontMetrics().height() * 2));
                header->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);
            }
            for (const ContentView::SidebarRow& row : section.rows) {
                auto* item = new QListWidgetItem(Symbols::icon(row.symbol), row.text, this);
                // The size before the append below is this row's index: 0 for the first row,
                // whatever headers stand before it.
                item->setData(rowRole, rows_.size());
                if (!row.accessibleName.isEmpty())
                    item->setData(Qt::AccessibleTextRole, row.accessibleName);
                rows_.append(row);
            }
        }
    }
    QListWidgetItem* chosen = pane ? itemFor(*pane) : nullptr;
    if (chosen) {
        // A row that is already selected is left alone, so a repeated show() does not move the
        // current item.
        if (!chosen->isSelected())
            setCurrentItem(chosen);
    } else {
        // No pane, or a pane whose row is gone, leaves nothing selected.
        clearSelection();
    }
    rendering_ = false;
}

bool Sidebar::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // A section header too long for the sidebar's width shows its whole text.
        const auto* help = static_cast<QHelpEvent*>(event);
        const QListWidgetItem* under = itemAt(help->pos());
        if (under && !rowOf(under) && isCutShort(under))
            QToolTip::showText(help->globalPos(), under->text(), viewport());
        else
            QToolTip::hideText();
        // Tooltip events end here, over rows and empty space too, so the base class shows none of
        // its own.
        return true;
    }
    return QListWidget::viewportEvent(event);
}

bool Sidebar::isCutShort(const QListWidgetItem* header) const
{
    const QFontMetrics metrics(header->font());
    // The styles keep the focus frame's margin and one pixel clear on each side of an item's text.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // With an item 200 wide and a margin of 3 the room is 194: a text of 194 still fits, one of
    // 195 is cut short.
    const int room = visualItemRect(header).width() - 2 * margin;
    return metrics.horizontalAdvance(header->text()) > room;
}

QListWidgetItem* Sidebar::itemFor(const Pane& pane) const
{
    for (int i = 0; i < count(); ++i) {
        const ContentView::SidebarRow* row = rowOf(item(i));
        if (row && row->pane == pane)
            return item(i);
    }
    return nullptr;
}

const ContentView::SidebarRow* Sidebar::rowOf(const QListWidgetItem* item) const
{
    if (!item)
        return nullptr;
    const QVariant index = item->data(rowRole);
    if (!index.isValid())
        return nullptr;
    // Points into rows_, so it holds only until show() rebuilds the list.
    return &rows_.at(index.toInt());
}

void Sidebar::selectionChanged()
{
    if (rendering_)
        return;
    const QList<QListWidgetItem*> selected = selectedItems();
    const ContentView::SidebarRow* row = selected.isEmpty() ? nullptr : rowOf(selected.first());
    // A cleared selection is reported too, as no pane.
    Q_EMIT paneChosen(row ? std::optional<Pane>(row->pane) : std::nullopt);
}

std::unique_ptr<QMenu> Sidebar::menuFor(const QListWidgetItem* item)
{
    const ContentView::SidebarRow* row = rowOf(item);
    if (!row || !row->isBookmarksRow)
        return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    QAction* exportItem = menu->addAction(tr("Export Bookmarks\u2026"));
    exportItem->setEnabled(row->exportEnabled);
    // Copied because show() may replace rows_ while the menu is open, which would leave the row
    // pointer dangling when the action fires.
    const std::optional<QString> id = row->pane.sourceID;
    connect(exportItem, &QAction::triggered, this, [this, id] { Q_EMIT exportRequested(id); });
    return menu;
}

void Sidebar::showMenu(const QPoint& position)
{
    // Headers, empty space and rows of other panes give no menu. exec() blocks until the menu
    // closes, and only then is it deleted.
    if (const std::unique_ptr<QMenu> menu = menuFor(itemAt(position)))
        menu->exec(viewport()->mapToGlobal(position));
}

/*
 * Builds the tab around a BrowserProfileList and the view that shows it, and adds keyboard moves
 * to the view's own dragging. Drops reach the model directly through the view, while Alt+Up and
 * Alt+Down are caught by an event filter and sent to moveProfile. Both ways end in the library,
 * and the list is redrawn from the library's answer.
 */
#include "ui/settings/BrowserProfileSettings.h"

#include "ui/Symbols.h"
#include "ui/settings/BrowserProfileList.h"
#include "ui/settings/ProfileRowDelegate.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

// The model belongs to this widget and the delegate to the list, so Qt's parent ownership deletes
// both.
BrowserProfileSettings::BrowserProfileSettings(Library& library, QWidget* parent)
    : QWidget(parent), model_(new BrowserProfileList(library, this)), list_(new QListView(this))
{
    list_->setObjectName(QStringLiteral("profiles"));
    list_->setModel(model_);
    list_->setItemDelegate(
        new ProfileRowDelegate(Symbols::icon(QStringLiteral("line.3.horizontal"), Symbols::Tone::tertiary), list_));
    list_->setFixedHeight(360);
    // With one row selected at most, a drag from this view carries a single profile, although the
    // model accepts several.
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setDragEnabled(true);
    list_->setAcceptDrops(true);
    list_->setDropIndicatorShown(true);
    list_->setDragDropMode(QAbstractItemView::DragDrop);
    list_->setDefaultDropAction(Qt::MoveAction);
    // Without overwriting, the view aims drops between rows, which is how the model reads a place
    // in the order.
    list_->setDragDropOverwriteMode(false);
    list_->setAccessibleDescription(tr("Alt+Up and Alt+Down move the current profile."));
    // The list has the keyboard focus while rows are chosen, so its key presses have to be caught
    // before it handles them.
    list_->installEventFilter(this);

    auto* note = new QLabel(tr("Drag profiles to change their order in the sidebar. Pellory only reads the "
                               "profiles that are on, and new ones are on automatically."),
                            this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    // The note borrows the placeholder colour of its own palette, which keeps it dimmer than
    // normal text without a fixed colour.
    QPalette secondary = note->palette();
    secondary.setColor(QPalette::WindowText, secondary.color(QPalette::PlaceholderText));
    note->setPalette(secondary);
    QFont callout = note->font();
    callout.setPointSizeF(callout.pointSizeF() * 0.92);
    note->setFont(callout);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->addWidget(list_);
    layout->addWidget(note);
    // The stretch takes the spare height, so the list and note stay together at the top.
    layout->addStretch();
}

bool BrowserProfileSettings::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != list_ || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() != Qt::AltModifier || (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down))
        return QWidget::eventFilter(watched, event);
    // The row is read before the move, because the model reset that follows clears the current
    // index.
    const QModelIndex current = list_->currentIndex();
    if (current.isValid())
        if (const std::optional<int> to = model_->moveProfile(current.row(), key->key() == Qt::Key_Up ? -1 : 1))
            // The list was built anew in the new order: the moved row stays the current one.
            list_->setCurrentIndex(model_->index(*to));
    // The keys are consumed even with no current row or at either end, where moveProfile gives
    // none, so the list doesn't also use them to navigate.
    return true;
}

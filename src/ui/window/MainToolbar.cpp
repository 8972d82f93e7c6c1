/*
 * Shows the state of one ContentView as toolbar items and passes clicks and typing on to that
 * view. The constructor builds the items once and ends with render(); the owner calls render()
 * again when the view changes. A choice or keystroke goes to the view first and comes back through
 * render(), which compares the menu and the search text before writing them, so the round trip
 * settles.
 */
#include "ui/window/MainToolbar.h"

#include "ui/Symbols.h"

#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QToolButton>

MainToolbar::MainToolbar(ContentView& view, QWidget* parent) : QToolBar(parent), view_(view)
{
    setObjectName(QStringLiteral("toolbar"));
    setWindowTitle(tr("Toolbar"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(16, 16));

    groupByMenu_ = new QMenu(this);
    groupByButton_ = new QToolButton(this);
    groupByButton_->setObjectName(QStringLiteral("groupBy"));
    groupByButton_->setText(tr("Group By"));
    groupByButton_->setIcon(Symbols::icon(QStringLiteral("rectangle.3.group")));
    groupByButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    groupByButton_->setPopupMode(QToolButton::InstantPopup);
    groupByButton_->setMenu(groupByMenu_);
    groupByButton_->setAccessibleName(tr("Group By"));
    // Qt wraps the button in an action, and visibility has to be set on that action; hiding the
    // button itself would not work in a toolbar.
    groupBy_ = addWidget(groupByButton_);

    reloadIcon_ = Symbols::icon(QStringLiteral("arrow.clockwise"));
    reload_ = addAction(reloadIcon_, tr("Reload"));
    reload_->setObjectName(QStringLiteral("reload"));
    // The returned task is dropped on purpose: a QCoro task starts running at once and goes on
    // without its handle.
    connect(reload_, &QAction::triggered, this, [this] { view_.reload(); });
    widgetForAction(reload_)->setAccessibleName(tr("Reload"));
    turning_.setStartValue(0.0);
    turning_.setEndValue(360.0);
    turning_.setDuration(1000);
    // Loops until stopped: one full turn a second, for as long as render() finds the view
    // reloading.
    turning_.setLoopCount(-1);
    connect(&turning_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { turnTo(value.toReal()); });

    export_ = addAction(Symbols::icon(QStringLiteral("square.and.arrow.up")), tr("Export Bookmarks"));
    export_->setObjectName(QStringLiteral("exportBookmarks"));
    connect(export_, &QAction::triggered, this, [this] { view_.exportPane(); });
    widgetForAction(export_)->setAccessibleName(tr("Export Bookmarks"));

    // The empty widget takes up the spare width and so pushes the search field to the far end.
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(spacer);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("search"));
    search_->setPlaceholderText(tr("Title or URL"));
    search_->setClearButtonEnabled(true);
    search_->setAccessibleName(tr("Search"));
    search_->setAccessibleDescription(tr("Title or URL"));
    // The field's own clear button says what it does.
    for (QToolButton* button : search_->findChildren<QToolButton*>()) {
        button->setAccessibleName(tr("Clear Search"));
        button->setToolTip(tr("Clear Search"));
    }
    // Escape empties the field, as search fields of the desktop do.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), search_);
    // Limits Escape to the moments when the field itself has the focus, so the key keeps its
    // meaning elsewhere in the window.
    escape->setContext(Qt::WidgetShortcut);
    connect(escape, &QShortcut::activated, search_, &QLineEdit::clear);
    search_->setMinimumWidth(240);
    search_->setMaximumWidth(360);
    addWidget(search_);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { view_.setSearch(text); });

    // Qt's toolbar makes its buttons take no keyboard focus; here Tab reaches every control, as it does
    // the Group By button and the search field.
    for (QAction* action : actions())
        if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action)))
            button->setFocusPolicy(Qt::TabFocus);

    // The button Qt adds for the items a narrow window cannot show.
    if (auto* more = findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(tr("More Toolbar Items"));

    render();
}

void MainToolbar::render()
{
    const QList<ContentView::GroupingChoice> choices = view_.groupingChoices();
    const std::optional<Grouping> current = view_.paneGrouping();
    groupBy_->setVisible(!choices.isEmpty());
    // The menu is rebuilt only when its entries or the chosen grouping differ from those last
    // shown, since render() also runs for unrelated changes such as a new row count.
    if (choices != shownChoices_ || current != shownGrouping_) {
        shownChoices_ = choices;
        shownGrouping_ = current;
        groupByMenu_->clear();
        auto* group = new QActionGroup(groupByMenu_);
        group->setExclusive(true);
        for (const ContentView::GroupingChoice& choice : choices) {
            QAction* action = groupByMenu_->addAction(choice.label);
            action->setCheckable(true);
            action->setChecked(current == choice.grouping);
            action->setObjectName(rawValue(choice.grouping));
            group->addAction(action);
            const Grouping grouping = choice.grouping;
            connect(action, &QAction::triggered, this, [this, grouping] { view_.setPaneGrouping(grouping); });
        }
    }

    // Starting and stopping both depend on the present state, so repeated renders during one
    // reload do not restart the turn from zero.
    if (view_.isReloading() && !isTurning()) {
        turning_.start();
    } else if (!view_.isReloading() && isTurning()) {
        turning_.stop();
        // The animation stops at whatever angle it had reached, so the upright icon is put back.
        reload_->setIcon(reloadIcon_);
    }

    export_->setVisible(view_.showsExportButton());
    export_->setEnabled(view_.exportButtonEnabled());

    // Writing only a different text keeps the cursor in place while the user types, because
    // setText() moves it to the end, and ends the loop from textChanged through the view back to
    // here.
    if (search_->text() != view_.search())
        search_->setText(view_.search());
}

// Draws the still icon afresh at each angle rather than turning the last result, so blur does not
// build up.
void MainToolbar::turnTo(qreal degrees)
{
    const qreal ratio = devicePixelRatioF();
    const QSize size = iconSize();
    const QPixmap still = reloadIcon_.pixmap(size, ratio);
    // The pixmap is sized in device pixels but painted in logical ones: at a ratio of 2 the 16 by
    // 16 icon has 32 by 32 pixels, and its centre is still (8, 8).
    QPixmap turned(still.size());
    turned.setDevicePixelRatio(ratio);
    turned.fill(Qt::transparent);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    // Moves the origin to the centre, rotates, and moves it back; without this the icon would
    // swing around its top left corner.
    painter.translate(centre);
    painter.rotate(degrees);
    painter.translate(-centre);
    painter.drawPixmap(0, 0, still);
    painter.end();
    reload_->setIcon(QIcon(turned));
}

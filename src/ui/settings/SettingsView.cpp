#include "ui/settings/SettingsView.h"

#include "ui/Symbols.h"
#include "ui/settings/BrowserProfileSettings.h"
#include "ui/settings/GeneralSettingsTab.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

SettingsView::SettingsView(GeneralSettings& general, Library& library, QWidget* parent)
    : QWidget(parent), tabs_(new QTabBar(this)), pages_(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(tr("Pellory Settings"));
    tabs_->addTab(Symbols::icon(QStringLiteral("gearshape")), tr("General"));
    tabs_->addTab(Symbols::icon(QStringLiteral("person.2")), tr("Browser Profiles"));
    tabs_->setDrawBase(false);
    pages_->addWidget(new GeneralSettingsTab(general, pages_));
    pages_->addWidget(new BrowserProfileSettings(library, pages_));
    pages_->setFrameShape(QFrame::StyledPanel);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(tabs_, 0, Qt::AlignLeft);
    layout->addWidget(pages_);
    connect(tabs_, &QTabBar::currentChanged, this, &SettingsView::showTab);
    auto* close = new QShortcut(QKeySequence::Close, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    showTab(0);
    fit();
}

bool SettingsView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Any change of what a page needs (a text set, a row shown or hidden, another tab) reaches the
    // window as a layout request.
    if (event->type() == QEvent::LayoutRequest)
        fit();
    return handled;
}

void SettingsView::fit()
{
    constexpr int width = 420;
    QLayout* content = layout();
    content->activate();
    // A text that wraps needs more height the narrower it is: asked at the window's own width.
    const int height =
        content->hasHeightForWidth() ? content->totalHeightForWidth(width) : content->totalSizeHint().height();
    if (size() == QSize(width, height))
        return;
    setFixedSize(width, height);
    // Grown downwards past the screen's bottom (a window placed for the short General tab, then the
    // profile list): moved up, so that all of it can be seen.
    const QScreen* shownOn = isVisible() ? screen() : nullptr;
    if (!shownOn)
        return;
    const QRect available = shownOn->availableGeometry();
    const QRect frame = frameGeometry();
    const int below = frame.bottom() - available.bottom();
    if (below > 0)
        move(x(), std::max(available.top(), frame.top() - below));
}

void SettingsView::centreOn(QScreen* screen)
{
    if (!screen)
        screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    fit();
    QRect frame = rect();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void SettingsView::showTab(int tab)
{
    pages_->setCurrentIndex(tab);
    // A tab that is not shown asks for no room, so the window is as high as the shown one needs.
    for (int i = 0; i < pages_->count(); ++i)
        pages_->widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                         i == tab ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    pages_->updateGeometry();
}

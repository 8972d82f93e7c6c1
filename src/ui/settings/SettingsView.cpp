#include "ui/settings/SettingsView.h"

#include "ui/Symbols.h"
#include "ui/settings/BrowserProfileSettings.h"
#include "ui/settings/GeneralSettingsTab.h"

#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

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
    setFixedWidth(420);
    connect(tabs_, &QTabBar::currentChanged, this, &SettingsView::showTab);
    auto* close = new QShortcut(QKeySequence::Close, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    showTab(0);
}

void SettingsView::showTab(int tab)
{
    pages_->setCurrentIndex(tab);
    // A tab that is not shown asks for no room, so the window is as high as the shown one needs.
    for (int i = 0; i < pages_->count(); ++i)
        pages_->widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                         i == tab ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    pages_->updateGeometry();
    QTimer::singleShot(0, this, [this] { resize(width(), sizeHint().height()); });
}

/*
 * Builds the whole window in its constructor: a tab widget with two pages, one working on the
 * general settings and one on the library, in a layout that fills the window. Qt's parent chain
 * deletes pages and layout with the window.
 */
#include "ui/SettingsView.h"

#include "ui/BrowserProfileSettings.h"
#include "ui/GeneralSettingsTab.h"
#include "ui/Symbols.h"

#include <QTabWidget>
#include <QVBoxLayout>

SettingsView::SettingsView(GeneralSettings& general, Library& library, QWidget* parent)
    : QWidget(parent), tabs_(new QTabWidget(this))
{
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(tr("Pellory Settings"));
    tabs_->addTab(new GeneralSettingsTab(general, tabs_), Symbols::icon(QStringLiteral("gearshape")), tr("General"));
    tabs_->addTab(new BrowserProfileSettings(library, tabs_), Symbols::icon(QStringLiteral("person.2")),
                  tr("Browser Profiles"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    setFixedWidth(420);
}

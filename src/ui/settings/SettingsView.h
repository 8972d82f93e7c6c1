#pragma once
// The Settings window: the General and Browser Profiles tabs, 420 pixels wide and as high as the
// shown tab's content.

#include <QWidget>

class GeneralSettings;
class Library;
class QStackedWidget;
class QTabBar;

class SettingsView : public QWidget {
    Q_OBJECT

public:
    SettingsView(GeneralSettings& general, Library& library, QWidget* parent = nullptr);

    QTabBar* tabs() const { return tabs_; }

private:
    void showTab(int tab);

    QTabBar* tabs_;
    QStackedWidget* pages_;
};

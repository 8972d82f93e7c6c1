#pragma once
// The Settings window: the General and Browser Profiles tabs, 420 pixels wide and as high as the
// shown tab's content, whenever that content changes (a failure text that wraps, another tab).

#include <QWidget>

class GeneralSettings;
class Library;
class QScreen;
class QStackedWidget;
class QTabBar;

class SettingsView : public QWidget {
    Q_OBJECT

public:
    SettingsView(GeneralSettings& general, Library& library, QWidget* parent = nullptr);

    QTabBar* tabs() const { return tabs_; }
    // Places the window in the middle of the screen (none: the screen under the pointer).
    void centreOn(QScreen* screen);

protected:
    bool event(QEvent* event) override;

private:
    void showTab(int tab);
    void fit();

    QTabBar* tabs_;
    QStackedWidget* pages_;
};

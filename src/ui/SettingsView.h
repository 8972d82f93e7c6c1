#pragma once
// The Settings window: the General and Browser Profiles tabs, 420 pixels wide.

#include <QWidget>

class GeneralSettings;
class Library;
class QTabWidget;

class SettingsView : public QWidget {
    Q_OBJECT

public:
    SettingsView(GeneralSettings& general, Library& library, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return tabs_; }

private:
    QTabWidget* tabs_;
};

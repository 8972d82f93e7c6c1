#pragma once
// Puts WindowCommands' menus into a window's menu bar and keeps their enabled states current: Reload
// follows the library's loading, Export follows the window's offer (asked again whenever a menu opens
// and when refresh() is called).

#include "ui/shell/ShellActions.h"
#include "ui/window/WindowCommands.h"

#include <QObject>

#include <functional>

class Library;
class QMenuBar;
class Updater;

class WindowMenus : public QObject {
    Q_OBJECT

public:
    WindowMenus(QMenuBar& bar, Library& library, Updater& updater, std::function<bool()> hasExportAction,
                ShellActions actions, QObject* parent = nullptr);

    // Builds the menus afresh from the current state.
    void refresh();
    WindowCommands::State state() const;

private:
    QMenuBar& bar_;
    Library& library_;
    Updater& updater_;
    std::function<bool()> hasExportAction_;
    ShellActions actions_;
    WindowCommands::State shown_;
    bool built_ = false;
};

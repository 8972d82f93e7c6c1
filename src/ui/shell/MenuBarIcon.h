#pragma once
// What the tray icon does besides showing its menu: once on screen it hands the opener of the main
// window to whoever decides whether the window opens at launch, and it brings the window forward
// whenever the library reports that Safari refused access.

#include <QObject>

#include <functional>

class Library;

class MenuBarIcon : public QObject {
    Q_OBJECT

public:
    using Opener = std::function<void()>;

    // openMainWindow opens (or brings forward) the main window and activates the program;
    // provideOpener receives it each time the icon comes on screen.
    MenuBarIcon(Library& library, Opener openMainWindow, std::function<void(Opener)> provideOpener,
                QObject* parent = nullptr);

    // The icon came on screen.
    void appeared();

private:
    void snapshotChanged();

    Library& library_;
    Opener openMainWindow_;
    std::function<void(Opener)> provideOpener_;
    bool safariBlocked_ = false;
};

#pragma once
// Tells when the desktop's tray host (the panel that shows tray icons) may have come or gone, so that
// the program can ask again whether a tray is there. Where the desktop says nothing, it never tells.

#include <QObject>

#include <memory>

class TrayHostEvents : public QObject {
    Q_OBJECT

public:
    // This desktop's events. Create it after the application object.
    static std::unique_ptr<TrayHostEvents> create();

Q_SIGNALS:
    void changed();

protected:
    TrayHostEvents() = default;
};

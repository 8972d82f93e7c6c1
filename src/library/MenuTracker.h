#pragma once
// Follows the application's menus being open: from the moment one menu (a tray menu, a menu of the menu
// bar, a context menu or one of their submenus) is shown until the last of them is hidden again. It
// watches every object's show and hide events from the application, so it needs no widget library.

#include <QHash>
#include <QMetaObject>
#include <QObject>

class QEvent;

class MenuTracker : public QObject {
    Q_OBJECT

public:
    // Starts following at once (nothing to follow without an application object).
    explicit MenuTracker(QObject* parent = nullptr);
    ~MenuTracker() override;

    // At least one menu is open.
    bool isTracking() const { return !open_.isEmpty(); }

Q_SIGNALS:
    // The first menu opened while none was open.
    void trackingBegan();
    // The last open menu closed.
    void trackingEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void opened(QObject* menu);
    void closed(QObject* menu);

    // The open menus, each with the connection that forgets it should it be destroyed while open.
    QHash<QObject*, QMetaObject::Connection> open_;
};

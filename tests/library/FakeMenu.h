#pragma once
// An object that the menu tracker takes for a menu: the tracker tells menus by their class name, and
// this layer's tests have no widget library. Show and hide events sent to it open and close it.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

class QMenu : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    void show()
    {
        QEvent event(QEvent::Show);
        QCoreApplication::sendEvent(this, &event);
    }
    void hide()
    {
        QEvent event(QEvent::Hide);
        QCoreApplication::sendEvent(this, &event);
    }
};

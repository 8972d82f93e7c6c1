#include "library/MenuTracker.h"

#include <QCoreApplication>
#include <QEvent>

MenuTracker::MenuTracker(QObject* parent) : QObject(parent)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

MenuTracker::~MenuTracker()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    for (const QMetaObject::Connection& connection : std::as_const(open_))
        disconnect(connection);
}

bool MenuTracker::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Compared by class name, so that the core layer needs no widget library.
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->inherits("QMenu")) {
        if (type == QEvent::Show)
            opened(watched);
        else
            closed(watched);
    }
    return false;
}

void MenuTracker::opened(QObject* menu)
{
    // A menu shown again (a spontaneous show after the first) is still one open menu.
    if (open_.contains(menu))
        return;
    const bool first = open_.isEmpty();
    open_.insert(menu, connect(menu, &QObject::destroyed, this, [this, menu] { closed(menu); }));
    if (first)
        Q_EMIT trackingBegan();
}

void MenuTracker::closed(QObject* menu)
{
    const auto found = open_.find(menu);
    if (found == open_.end())
        return;
    disconnect(found.value());
    open_.erase(found);
    if (open_.isEmpty())
        Q_EMIT trackingEnded();
}

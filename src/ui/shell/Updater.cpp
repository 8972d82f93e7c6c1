/*
 * Settles once, at construction, whether updates are offered, then turns the update framework's
 * callbacks into one waiting flag. An update the standard driver will not show raises the flag;
 * the user's attention or the end of the session clears it.
 */
#include "ui/shell/Updater.h"

#include <QString>

namespace {
bool namesAFeed(const QVariant& value)
{
    return value.typeId() == QMetaType::QString && !value.toString().isEmpty();
}
} // namespace

Updater::Updater(UpdateFramework& framework, QObject* parent)
    : QObject(parent), isAvailable_(namesAFeed(framework.feed())),
      controller_(framework.createController(isAvailable_, this))
{
}

Updater::~Updater() = default;

bool Updater::supportsGentleScheduledUpdateReminders() const
{
    return true;
}

bool Updater::standardUserDriverShouldHandleShowingScheduledUpdate(bool immediateFocus)
{
    return immediateFocus;
}

void Updater::standardUserDriverWillHandleShowingUpdate(bool handleShowingUpdate)
{
    if (!handleShowingUpdate)
        setUpdateIsWaiting(true);
}

void Updater::standardUserDriverDidReceiveUserAttention()
{
    setUpdateIsWaiting(false);
}

void Updater::standardUserDriverWillFinishUpdateSession()
{
    setUpdateIsWaiting(false);
}

void Updater::setUpdateIsWaiting(bool waiting)
{
    // Attention followed by the end of the session clears the flag twice but signals once.
    if (updateIsWaiting_ == waiting)
        return;
    updateIsWaiting_ = waiting;
    Q_EMIT updateIsWaitingChanged();
}

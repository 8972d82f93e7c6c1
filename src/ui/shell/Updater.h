#pragma once
// The program's one link to the software-update service: whether updates are offered at all, the
// controller that checks now and holds the automatic-check setting, and whether a found update waits
// for the user. The update items of the menus and the settings window observe it.

#include "platform/UpdateFramework.h"

#include <QObject>

#include <memory>

class Updater final : public QObject, public UpdateUserDriverDelegate {
    Q_OBJECT
    Q_PROPERTY(bool updateIsWaiting READ updateIsWaiting NOTIFY updateIsWaitingChanged)

public:
    // Offers updates when the framework's feed value is a text that is not empty; the controller's
    // updater starts only then.
    explicit Updater(UpdateFramework& framework, QObject* parent = nullptr);
    ~Updater() override;

    // Gates every update item: false means none is shown.
    bool isAvailable() const { return isAvailable_; }
    bool updateIsWaiting() const { return updateIsWaiting_; }
    // Never null. Callers activate the program before asking it to check now.
    UpdaterController& controller() const { return *controller_; }

    bool supportsGentleScheduledUpdateReminders() const override;
    bool standardUserDriverShouldHandleShowingScheduledUpdate(bool immediateFocus) override;
    void standardUserDriverWillHandleShowingUpdate(bool handleShowingUpdate) override;
    void standardUserDriverDidReceiveUserAttention() override;
    void standardUserDriverWillFinishUpdateSession() override;

Q_SIGNALS:
    void updateIsWaitingChanged();

private:
    void setUpdateIsWaiting(bool waiting);

    bool isAvailable_ = false;
    bool updateIsWaiting_ = false;
    std::unique_ptr<UpdaterController> controller_;
};

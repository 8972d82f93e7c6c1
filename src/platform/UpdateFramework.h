#pragma once
// The software-update service: a controller that checks a feed for new versions and shows its own
// windows, and a delegate through which the program learns that a found update waits for the user.

#include <QVariant>

#include <memory>

// The program's answers to the update service, asked on the GUI thread.
class UpdateUserDriverDelegate {
public:
    virtual ~UpdateUserDriverDelegate();

    virtual bool supportsGentleScheduledUpdateReminders() const = 0;
    virtual bool standardUserDriverShouldHandleShowingScheduledUpdate(bool immediateFocus) = 0;
    virtual void standardUserDriverWillHandleShowingUpdate(bool handleShowingUpdate) = 0;
    virtual void standardUserDriverDidReceiveUserAttention() = 0;
    virtual void standardUserDriverWillFinishUpdateSession() = 0;
};

class UpdaterController {
public:
    virtual ~UpdaterController();

    // A check the user asked for; the service shows what it finds in its own windows.
    virtual void checkForUpdates() = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
};

class UpdateFramework {
public:
    virtual ~UpdateFramework();

    // The build's value naming the update feed: a text, or none when the build names none.
    virtual QVariant feed() const = 0;
    // A controller whose updater starts only when startingUpdater; it asks delegate (which outlives it).
    virtual std::unique_ptr<UpdaterController> createController(bool startingUpdater,
                                                                UpdateUserDriverDelegate* delegate) = 0;

    static std::unique_ptr<UpdateFramework> create();
};

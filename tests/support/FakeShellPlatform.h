/*
 * Implements three platform interfaces with plain public fields: a test sets the answers
 * beforehand, runs the code that uses the interface, then reads back what was recorded. Nothing
 * here reaches the system.
 */
#pragma once
// Recording stand-ins for the shell's platform services: login items whose answers a test sets,
// an activation policy that remembers each policy set, and an update framework with a controller
// that counts checks.

#include "platform/ActivationPolicy.h"
#include "platform/LoginItems.h"
#include "platform/UpdateFramework.h"

#include <QList>
#include <QStringList>

class FakeLoginItems final : public LoginItems {
public:
    // What the next register or unregister call answers, and the status it leaves behind.
    std::optional<QString> registerError;
    // An error set here or in registerError stays in force for later calls until the test resets
    // it.
    std::optional<QString> unregisterError;
    // Lets a test have registration succeed and yet end in a status other than enabled.
    Status statusAfterRegister = Status::enabled;
    Status current = Status::notRegistered;
    bool systemWide = false;
    QStringList calls;

    std::optional<QString> registerApp() override
    {
        calls.append(QStringLiteral("register"));
        // The call is recorded either way, but a failed one leaves current as it was.
        if (!registerError)
            current = statusAfterRegister;
        return registerError;
    }
    std::optional<QString> unregisterApp() override
    {
        calls.append(QStringLiteral("unregister"));
        if (!unregisterError)
            current = Status::notRegistered;
        return unregisterError;
    }
    Status status() const override { return current; }
    bool isInstalledSystemWide() const override { return systemWide; }
    bool isLoginLaunch(const QStringList& arguments) const override
    {
        // Matches a whole argument, so "--at-login=1" would not count.
        return arguments.contains(QStringLiteral("--at-login"));
    }
};

class FakeActivationPolicy final : public ActivationPolicy {
public:
    bool dock = true;
    QList<Policy> set_;

    void set(Policy policy) override { set_.append(policy); }
    bool hasDockIcon() const override { return dock; }
    // Gives regular when no policy was set, so a test that must tell this from an explicit regular
    // has to look at set_.
    Policy last() const { return set_.isEmpty() ? Policy::regular : set_.back(); }
};

class FakeUpdateFramework final : public UpdateFramework {
public:
    // Keeps no state of its own: checks and the automatic setting live in the framework, where the
    // test can read them even after the controller is gone. The framework must outlive the
    // controller, which holds a reference to it.
    class Controller final : public UpdaterController {
    public:
        explicit Controller(FakeUpdateFramework& framework) : framework_(framework) {}
        void checkForUpdates() override { ++framework_.checks; }
        bool automaticallyChecksForUpdates() const override { return framework_.automatic; }
        void setAutomaticallyChecksForUpdates(bool on) override { framework_.automatic = on; }

    private:
        FakeUpdateFramework& framework_;
    };

    QVariant feedValue;
    // What createController was given.
    std::optional<bool> startedUpdater;
    // Not owned, and null until createController() is called; a later call replaces both recorded
    // arguments.
    UpdateUserDriverDelegate* delegate = nullptr;
    int checks = 0;
    bool automatic = false;

    QVariant feed() const override { return feedValue; }
    std::unique_ptr<UpdaterController> createController(bool startingUpdater,
                                                        UpdateUserDriverDelegate* userDriverDelegate) override
    {
        startedUpdater = startingUpdater;
        delegate = userDriverDelegate;
        // Controllers made by the same framework share its counter and its automatic setting.
        return std::make_unique<Controller>(*this);
    }
};

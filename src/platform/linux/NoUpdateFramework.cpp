// Linux has no software-update service for programs installed outside the package manager: a build
// that names a feed still gets a controller that finds nothing, so updates come from the distribution.
#include "platform/UpdateFramework.h"

#include <QString>

#ifndef PELLORY_UPDATE_FEED
#define PELLORY_UPDATE_FEED ""
#endif

namespace {
class IdleController final : public UpdaterController {
public:
    void checkForUpdates() override {}
    bool automaticallyChecksForUpdates() const override { return automatic_; }
    void setAutomaticallyChecksForUpdates(bool on) override { automatic_ = on; }

private:
    bool automatic_ = false;
};

class NoUpdateFramework final : public UpdateFramework {
public:
    QVariant feed() const override { return QString::fromUtf8(PELLORY_UPDATE_FEED); }
    std::unique_ptr<UpdaterController> createController(bool, UpdateUserDriverDelegate*) override
    {
        return std::make_unique<IdleController>();
    }
};
} // namespace

std::unique_ptr<UpdateFramework> UpdateFramework::create()
{
    return std::make_unique<NoUpdateFramework>();
}

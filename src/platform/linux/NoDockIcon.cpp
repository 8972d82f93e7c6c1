// Linux desktops have no Dock: a program shows in the panel's task list while it has a window, so
// there is no policy to set.
#include "platform/ActivationPolicy.h"

namespace {
class NoDockIcon final : public ActivationPolicy {
public:
    void set(Policy) override {}
    bool hasDockIcon() const override { return false; }
};
} // namespace

std::unique_ptr<ActivationPolicy> ActivationPolicy::create()
{
    return std::make_unique<NoDockIcon>();
}

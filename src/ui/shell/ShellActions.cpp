/*
 * Routes a chosen menu entry to the callback set for its action.
 */
#include "ui/shell/ShellActions.h"

namespace {
// Calling an empty std::function throws, so an action that is not set is skipped.
void call(const std::function<void()>& action)
{
    if (action)
        action();
}
} // namespace

void ShellActions::perform(const MenuEntry& entry) const
{
    using Action = MenuEntry::Action;
    switch (entry.action) {
    case Action::none: return;
    case Action::openMainWindow: return call(openMainWindow);
    // Needs its own check, as it takes an argument: an entry without a visit has nothing to
    // dereference.
    case Action::openVisit:
        if (openVisit && entry.visit)
            openVisit(*entry.visit);
        return;
    case Action::reload: return call(reload);
    case Action::openSettings: return call(openSettings);
    case Action::checkForUpdates: return call(checkForUpdates);
    case Action::exportBookmarks: return call(exportBookmarks);
    case Action::quit: return call(quit);
    }
}

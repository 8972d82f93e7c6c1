/*
 * Hands login-item changes to the platform object and returns its answer; a stored flag limits the
 * first-launch registration to one attempt.
 */
#include "ui/shell/LoginItem.h"

std::optional<QString> LoginItem::set(bool on, LoginItems& items)
{
    return on ? items.registerApp() : items.unregisterApp();
}

void LoginItem::setUpOnFirstLaunch(LoginItems& items, Defaults& defaults)
{
    if (!items.isInstalledSystemWide())
        return;
    if (defaults.boolean(setUpKey))
        return;
    defaults.setBool(setUpKey, true);
    (void)set(true, items);
}

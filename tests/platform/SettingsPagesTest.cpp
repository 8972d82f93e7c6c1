#include "TempHome.h"

#include "platform/AccessRefusal.h"
#include "platform/SettingsPages.h"

#include <gtest/gtest.h>

// Linux has no page that grants access: the texts name the folder whose permissions to change, that of
// the refused file (Safari's own folder when none is known), and never macOS's Full Disk Access.
TEST(SettingsPages, LinuxHasNoAccessPageAndNamesTheRefusedFolder)
{
    const TempHome home;
    const std::unique_ptr<SettingsPages> pages = SettingsPages::create();
    EXPECT_FALSE(pages->hasFullDiskAccessPage());
    const QString container = home.path() + QStringLiteral("/Library/Containers/com.apple.Safari/Data/Library/Safari");
    struct Case {
        QString folder;
        QString named;
    } cases[] = {
        {QString(), home.path() + QStringLiteral("/Library/Safari")},
        {container, container},
    };
    for (const Case& c : cases) {
        const QString hint = pages->fullDiskAccessHint(c.folder);
        EXPECT_EQ(hint, QStringLiteral("Make the folder %1 and its files readable to you, then reload.").arg(c.named));
        EXPECT_EQ(AccessRefusal::safariBlocked(c.folder),
                  QStringLiteral("Safari is blocked: make the folder %1 and its files readable.").arg(c.named));
    }
    EXPECT_EQ(AccessRefusal::grantFullDiskAccess(), QStringLiteral("Safari is blocked: grant Full Disk Access."));
}

#include "TempHome.h"

#include "platform/SettingsPages.h"

#include <gtest/gtest.h>

TEST(SettingsPages, LinuxHasNoAccessPageAndNamesSafarisFolder)
{
    const TempHome home;
    const std::unique_ptr<SettingsPages> pages = SettingsPages::create();
    EXPECT_FALSE(pages->hasFullDiskAccessPage());
    const QString hint = pages->fullDiskAccessHint();
    EXPECT_TRUE(hint.contains(home.path() + QStringLiteral("/Library/Safari"))) << hint.toStdString();
    EXPECT_TRUE(hint.endsWith(QStringLiteral("then reload."))) << hint.toStdString();
}

#pragma once
// Linux has no settings page that grants one program access to other programs' files: reading Safari's
// files here depends on nothing but their permissions, so the hint names the folder to make readable.

#include "platform/SettingsPages.h"

class SettingsPagesLinux final : public SettingsPages {
public:
    bool hasFullDiskAccessPage() const override { return false; }
    void openFullDiskAccessPage() override {}
    QString fullDiskAccessHint(const QString& folder) const override;
};

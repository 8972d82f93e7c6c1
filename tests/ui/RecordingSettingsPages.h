#pragma once
// Settings pages of a system that has a Full Disk Access page; counts how often it was opened.

#include "platform/SettingsPages.h"

class RecordingSettingsPages final : public SettingsPages {
public:
    explicit RecordingSettingsPages(bool hasPage = true) : hasPage_(hasPage) {}

    bool hasFullDiskAccessPage() const override { return hasPage_; }
    void openFullDiskAccessPage() override { ++opened; }
    QString fullDiskAccessHint(const QString&) const override
    {
        return QStringLiteral("Grant access in the settings, then reload.");
    }

    int opened = 0;

private:
    bool hasPage_;
};

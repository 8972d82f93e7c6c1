#pragma once
// The hand-off between the places that ask for a bookmark export and the window that shows the sheet.

#include <QString>

#include <functional>
#include <optional>

// One export sheet to present: the source it starts with; none means all browsers.
struct ExportRequest {
    std::optional<QString> sourceID;

    // The sheet's identity: the source id, or "all".
    QString id() const { return sourceID.value_or(QStringLiteral("all")); }

    bool operator==(const ExportRequest&) const = default;
};

// The export command a main window offers to the application's menu. Two actions with the same
// source are the same command, whatever their open functions: publishing a new one is no change.
struct ExportAction {
    std::optional<QString> sourceID;
    // Presents the sheet for the request in the window that offered the action; GUI thread only.
    std::function<void(const ExportRequest&)> open;

    bool operator==(const ExportAction& other) const { return sourceID == other.sourceID; }
};

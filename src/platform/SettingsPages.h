#pragma once
// The system's settings pages the program leads the user to. Where the system has a page that grants
// the program access to Safari's files, the Full Disk Access banner offers a button that opens it;
// where it has none, the banner only says what to change.

#include <QString>

#include <memory>

class SettingsPages {
public:
    virtual ~SettingsPages();

    // Whether the system has a page on which the user grants the program access to Safari's files.
    virtual bool hasFullDiskAccessPage() const = 0;
    // Opens that page; does nothing where there is none. Whether it opened is not reported.
    virtual void openFullDiskAccessPage() = 0;
    // One line telling the user what lets the program read Safari's files, then to reload; folder is the
    // one that holds the file that was refused (Safari's own folder when empty).
    virtual QString fullDiskAccessHint(const QString& folder) const = 0;

    // This system's pages.
    static std::unique_ptr<SettingsPages> create();

protected:
    SettingsPages() = default;
};

#pragma once
// The context menu the tables show for their selected links: open them in their own browsers or in a
// chosen one, copy them, narrow the window to their site, open a bookmark manager or a history page.
// The entries are plain data, built afresh each time the menu opens; addTo() renders them.

#include "sources/Source.h"
#include "ui/tables/EditTarget.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QMenu;

// One selected link and the source it came from.
struct LinkItem {
    QString url;
    Source source;
    bool operator==(const LinkItem&) const = default;
};

struct LinkMenuEntry {
    QString text;
    bool enabled = true;
    bool separator = false;
    std::function<void()> action;

    static LinkMenuEntry divider() { return {QString(), false, true, {}}; }
};

struct LinkMenu {
    Q_DECLARE_TR_FUNCTIONS(LinkMenu)

public:
    QList<LinkItem> items; // in the caller's order
    std::function<void(const QString& site)> onlySite;
    std::optional<EditTarget> editTarget;
    std::optional<Source> historySource;

    // Asks which browsers are installed each time. An entry that could only open Safari stays in its
    // place but is disabled while Safari is not installed.
    QList<LinkMenuEntry> entries() const;
    // Appends the entries to the menu; their actions run while the menu lives.
    void addTo(QMenu& menu) const;

    // Puts the URLs on the clipboard as plain text, one per line.
    static void copy(const QStringList& urls);
    // What "Copy URL" / "Copy N URLs" copies for these items; the tables' copy shortcut does the same.
    // Without items (only folders selected) the menu has no copy entry, and this leaves the clipboard as
    // it was.
    static void copy(const QList<LinkItem>& items);
    // The site every URL shares, or nothing when they differ or one has no site.
    static std::optional<QString> oneSite(const QList<LinkItem>& items);
};

#pragma once
// What this program reads of a freedesktop desktop entry (a .desktop file): the keys of its
// "[Desktop Entry]" group that say how to start the application and which icon it has.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct DesktopEntry {
    QString type;
    QString exec;
    QString tryExec;
    QString icon;
    bool hidden = false; // the entry counts as deleted, hiding entries of the same name further down

    // Nothing when the text has no "[Desktop Entry]" group. Localized keys (Icon[de]) are skipped.
    static std::optional<DesktopEntry> parse(const QByteArray& content);
    static std::optional<DesktopEntry> read(const QString& path);

    // The argument vector of the Exec value: its quoting undone, "%%" made "%", and the field codes
    // dropped (the URLs are handed over by the caller). Nothing when the quoting is broken or the
    // value is empty.
    std::optional<QStringList> execArguments() const;
};

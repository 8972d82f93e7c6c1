#pragma once
// What the export sheet offers and does, apart from its widgets: the "From:" choices with their
// counts, the format kept in the user defaults, the bookmarks of the chosen source, and the export.

#include "library/BookmarkExport.h"

#include "sources/Bookmark.h"

#include <QList>
#include <QString>

#include <optional>

class Defaults;
class Library;

class ExportPanel {
public:
    // One entry of "From:".
    struct Choice {
        QString text;
        std::optional<QString> sourceID; // none: all browsers
        bool operator==(const Choice&) const = default;
    };

    // Title and description of a format's choice.
    struct FormatText {
        QString title;
        QString description;
    };

    // Starts at sourceID; the format is the one last chosen. Both references outlive the panel.
    ExportPanel(const Library& library, Defaults& defaults, std::optional<QString> sourceID);

    // All browsers first, then every enabled source with at least one bookmark, in the user's order.
    QList<Choice> choices() const;

    std::optional<QString> sourceID() const { return sourceID_; }
    void setSourceID(std::optional<QString> sourceID) { sourceID_ = std::move(sourceID); }

    BookmarkExport format() const;
    // Kept under "export.format" at once, whether or not an export follows.
    void setFormat(BookmarkExport format);

    // The flat bookmarks of the chosen source (by id), or all of them, in the snapshot's order.
    QList<Bookmark> flat() const;

    // Renders the chosen source's bookmarks in the format and saves them where the user says. True only
    // when the file was written; a cancelled save dialog or a failed write (already shown) is false.
    bool exportNow() const;

    static FormatText text(BookmarkExport format);
    // The format kept under "export.format"; html when it is unset or names no format.
    static BookmarkExport storedFormat(const Defaults& defaults);

private:
    const Library& library_;
    Defaults& defaults_;
    std::optional<QString> sourceID_;
};

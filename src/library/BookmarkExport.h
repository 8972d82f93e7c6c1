#pragma once
// The bookmark export formats: each turns bookmarks into the whole text of one export file. Rendering
// is pure and runs on any thread; saving it where the user chooses is the windows' part (ui/BookmarkSave).

#include "sources/Bookmark.h"
#include "sources/BookmarkNode.h"
#include "sources/Source.h"

#include <QList>
#include <QString>

#include <optional>

class BookmarkExport {
public:
    enum Format { html, markdown, csv };

    constexpr BookmarkExport(Format format) : m_format(format) {}

    Format format() const { return m_format; }
    // The stored and typed name: "html", "markdown" or "csv".
    QString rawValue() const;
    // Exactly one of the three names, case-sensitive; nothing for any other text.
    static std::optional<BookmarkExport> fromRawValue(const QString& raw);
    static QList<BookmarkExport> allCases();

    // HTML and Markdown are written from the tree, CSV from the flat list; the other is not read.
    QString render(const QList<BookmarkNode>& tree, const QList<Bookmark>& flat) const;
    // The suggested file name without extension; no source means all sources.
    static QString fileName(const std::optional<Source>& source);

    // The one file type a save dialog offers for this format (a MIME type name).
    QString type() const;

    bool operator==(const BookmarkExport&) const = default;

private:
    Format m_format;
};

size_t qHash(BookmarkExport format, size_t seed = 0) noexcept;

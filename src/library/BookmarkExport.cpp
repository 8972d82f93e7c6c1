/*
 * Ties each export format to its name, MIME type and renderer, and suggests a file name. Parsing
 * and hashing both go through rawValue(), so a new format needs a case in each switch and an entry
 * in allCases(), or its name is not recognised.
 */
#include "library/BookmarkExport.h"

#include "library/BookmarkExportRenderers.h"

#include <QMimeDatabase>

QString BookmarkExport::rawValue() const
{
    switch (m_format) {
    case html: return QStringLiteral("html");
    case markdown: return QStringLiteral("markdown");
    case csv: return QStringLiteral("csv");
    }
    return {};
}

std::optional<BookmarkExport> BookmarkExport::fromRawValue(const QString& raw)
{
    for (BookmarkExport format : allCases())
        if (format.rawValue() == raw)
            return format;
    return std::nullopt;
}

QList<BookmarkExport> BookmarkExport::allCases()
{
    return {html, markdown, csv};
}

QString BookmarkExport::type() const
{
    switch (m_format) {
    case html: return QStringLiteral("text/html");
    case markdown: {
        // The MIME database names the Markdown type; where it has no match for .md, plain text
        // stands in.
        const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("Bookmarks.md"));
        return types.isEmpty() ? QStringLiteral("text/plain") : types.first().name();
    }
    case csv: return QStringLiteral("text/csv");
    }
    return {};
}

QString BookmarkExport::render(const QList<BookmarkNode>& tree, const QList<Bookmark>& flat) const
{
    switch (m_format) {
    case html: return BookmarkExportRenderers::html(tree);
    case markdown: return BookmarkExportRenderers::markdown(tree);
    case csv: return BookmarkExportRenderers::csv(flat);
    }
    return {};
}

QString BookmarkExport::fileName(const std::optional<Source>& source)
{
    if (!source)
        return QStringLiteral("Bookmarks");
    const QString browser = displayName(source->kind);
    // With a browser shown as B, a source also named B gives "B Bookmarks", one named Work "B Work
    // Bookmarks".
    const QString base = source->name == browser ? source->name : browser + u' ' + source->name;
    return base + QStringLiteral(" Bookmarks");
}

size_t qHash(BookmarkExport format, size_t seed) noexcept
{
    // Equal formats have equal names, so their hashes agree with operator==.
    return qHash(format.rawValue(), seed);
}

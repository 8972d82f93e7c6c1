/*
 * Works out what the export sheet shows and starts the export. The panel itself holds just the
 * chosen source: bookmarks are read from the library at each call, and the format goes to and from
 * the defaults as a string. exportNow() collects format, tree, flat list and file name for that
 * source, then leaves dialog, writing and error message to BookmarkSave::save().
 */
#include "ui/export/ExportPanel.h"

#include "ui/LocaleNumbers.h"
#include "ui/export/BookmarkSave.h"

#include "library/Library.h"

#include <QCoreApplication>

namespace {
const QLatin1StringView formatKey{"export.format"};

// The class is no QObject and has no tr() of its own; this one looks texts up under the context
// "ExportPanel".
QString tr(const char* text)
{
    return QCoreApplication::translate("ExportPanel", text);
}
} // namespace

ExportPanel::ExportPanel(const Library& library, Defaults& defaults, std::optional<QString> sourceID)
    : library_(library), defaults_(defaults), sourceID_(std::move(sourceID))
{
}

QList<ExportPanel::Choice> ExportPanel::choices() const
{
    const QList<Bookmark>& bookmarks = library_.snapshot().bookmarks;
    // Present even without bookmarks, then with a count of 0, so the list is not empty.
    QList<Choice> out{{tr("All Browsers (%1)").arg(LocaleNumbers::format(bookmarks.size())), std::nullopt}};
    for (const Source& source : library_.orderedSources()) {
        // Counted by the whole source value; exported by its id (see flat()).
        const auto count = std::count_if(bookmarks.cbegin(), bookmarks.cend(),
                                         [&](const Bookmark& bookmark) { return bookmark.source == source; });
        if (count > 0)
            out.append({source.label() + QStringLiteral(" (") + LocaleNumbers::format(count) + u')', source.id()});
    }
    return out;
}

BookmarkExport ExportPanel::format() const
{
    return storedFormat(defaults_);
}

void ExportPanel::setFormat(BookmarkExport format)
{
    defaults_.setString(formatKey, format.rawValue());
}

QList<Bookmark> ExportPanel::flat() const
{
    // A copy, so removing other sources' bookmarks leaves the library's snapshot alone.
    QList<Bookmark> out = library_.snapshot().bookmarks;
    if (sourceID_)
        out.removeIf([&](const Bookmark& bookmark) { return bookmark.source.id() != *sourceID_; });
    return out;
}

bool ExportPanel::exportNow() const
{
    // Read from the defaults now, so the last setFormat() counts, even one made through another
    // panel on the same defaults.
    const BookmarkExport chosen = format();
    const QList<BookmarkNode> tree = library_.bookmarkTree(sourceID_);
    const QString name = BookmarkExport::fileName(library_.source(sourceID_));
    return BookmarkSave::save(chosen, tree, flat(), name, defaults_);
}

ExportPanel::FormatText ExportPanel::text(BookmarkExport format)
{
    // Shown as written, like the format names they describe.
    switch (format.format()) {
    case BookmarkExport::html:
        return {QStringLiteral("Bookmark File"),
                QStringLiteral("HTML that Safari, Chrome, Edge and most other browsers can import.")};
    case BookmarkExport::markdown:
        return {QStringLiteral("Markdown"), QStringLiteral("Headings and lists, for notes and documents.")};
    case BookmarkExport::csv:
        return {QStringLiteral("CSV"), QStringLiteral("One row per bookmark, for Numbers or Excel.")};
    }
    // Reached for a value outside the cases above, which gets empty texts.
    return {};
}

BookmarkExport ExportPanel::storedFormat(const Defaults& defaults)
{
    const std::optional<QString> stored = defaults.string(formatKey);
    if (!stored)
        return BookmarkExport::html;
    // A stored string that names no format is passed over for html but stays in the defaults until
    // the next setFormat().
    return BookmarkExport::fromRawValue(*stored).value_or(BookmarkExport::html);
}

#include "library/BookmarkExportRenderers.h"

#include <QStringList>

namespace {

bool isFolder(const BookmarkNode& node)
{
    return node.children.has_value();
}

// HTML

QString escape(QString text)
{
    // The ampersand goes first, so the entities inserted after it are not escaped again.
    text.replace(u'&', QStringLiteral("&amp;"));
    text.replace(u'<', QStringLiteral("&lt;"));
    text.replace(u'>', QStringLiteral("&gt;"));
    text.replace(u'"', QStringLiteral("&quot;"));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// Whole seconds since 1970, truncated toward zero; nothing for a date that has no such value.
QString addDateAttribute(const std::optional<QDateTime>& date)
{
    if (!date || !date->isValid())
        return {};
    const qint64 seconds = date->toMSecsSinceEpoch() / 1000; // C++ division truncates toward zero
    return QStringLiteral(" ADD_DATE=\"") + QString::number(seconds) + u'"';
}

void add(QStringList& lines, const QList<BookmarkNode>& nodes, int depth)
{
    const QString indent = QString(4 * depth, u' ');
    for (const BookmarkNode& node : nodes) {
        if (isFolder(node)) {
            const QString bar =
                depth == 1 && node.isBar ? QStringLiteral(" PERSONAL_TOOLBAR_FOLDER=\"true\"") : QString();
            lines.append(indent + QStringLiteral("<DT><H3") + bar + u'>' + escape(node.title) +
                         QStringLiteral("</H3>"));
            lines.append(indent + QStringLiteral("<DL><p>"));
            add(lines, *node.children, depth + 1);
            lines.append(indent + QStringLiteral("</DL><p>"));
        } else {
            lines.append(indent + QStringLiteral("<DT><A HREF=\"") + escape(node.urlText()) + u'"' +
                         addDateAttribute(node.dateAdded) + u'>' + escape(node.title) + QStringLiteral("</A>"));
        }
    }
}

// Markdown

QString link(const BookmarkNode& node)
{
    QString title = node.title;
    title.replace(u'[', QStringLiteral("\\["));
    title.replace(u']', QStringLiteral("\\]"));
    QString url = node.urlText();
    url.replace(u'>', QStringLiteral("%3E"));
    return u'[' + title + QStringLiteral("](<") + url + QStringLiteral(">)");
}

void list(QStringList& lines, const QList<BookmarkNode>& nodes, int depth)
{
    const QString indent = QString(2 * depth, u' ');
    for (const BookmarkNode& node : nodes) {
        if (isFolder(node)) {
            lines.append(indent + QStringLiteral("- **") + node.title + QStringLiteral("**"));
            list(lines, *node.children, depth + 1);
        } else {
            lines.append(indent + QStringLiteral("- ") + link(node));
        }
    }
}

void section(QStringList& lines, const QList<BookmarkNode>& nodes, int level)
{
    for (const BookmarkNode& node : nodes) {
        if (!isFolder(node)) {
            lines.append(QStringLiteral("- ") + link(node));
            continue;
        }
        if (lines.isEmpty() || !lines.last().isEmpty())
            lines.append(QString());
        lines.append(QString(level, u'#') + u' ' + node.title);
        lines.append(QString());
        if (level >= 3) {
            list(lines, *node.children, 0);
            continue;
        }
        for (const BookmarkNode& child : *node.children)
            if (!isFolder(child))
                lines.append(QStringLiteral("- ") + link(child));
        QList<BookmarkNode> folders;
        for (const BookmarkNode& child : *node.children)
            if (isFolder(child))
                folders.append(child);
        section(lines, folders, level + 1);
    }
}

// CSV

QString field(const QString& value)
{
    const bool needsQuotes =
        value.contains(u',') || value.contains(u'"') || value.contains(u'\r') || value.contains(u'\n');
    if (!needsQuotes)
        return value;
    QString doubled = value;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

QString isoDate(const std::optional<QDateTime>& date)
{
    if (!date || !date->isValid())
        return {};
    return date->toUTC().toString(Qt::ISODate);
}

} // namespace

namespace BookmarkExportRenderers {

QString html(const QList<BookmarkNode>& tree)
{
    QStringList lines{
        QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>"),
        QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">"),
        QStringLiteral("<TITLE>Bookmarks</TITLE>"),
        QStringLiteral("<H1>Bookmarks</H1>"),
        QStringLiteral("<DL><p>"),
    };
    add(lines, tree, 1);
    lines.append(QStringLiteral("</DL><p>"));
    return lines.join(u'\n') + u'\n';
}

QString markdown(const QList<BookmarkNode>& tree)
{
    QStringList lines{QStringLiteral("# Bookmarks")};
    section(lines, tree, 2);
    return lines.join(u'\n') + u'\n';
}

QString csv(const QList<Bookmark>& flat)
{
    QStringList lines{QStringLiteral("Browser,Profile,Folder,Title,URL,Added")};
    for (const Bookmark& bookmark : flat) {
        const QString browser = displayName(bookmark.source.kind);
        const QString profile = bookmark.source.name == browser ? QString() : bookmark.source.name;
        const QStringList values{browser,        profile,      bookmark.folder,
                                 bookmark.title, bookmark.url, isoDate(bookmark.dateAdded)};
        QStringList fields;
        for (const QString& value : values)
            fields.append(field(value));
        lines.append(fields.join(u','));
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace BookmarkExportRenderers

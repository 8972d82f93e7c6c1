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

// Titles come from web pages: each ASCII punctuation mark that CommonMark (or its common extensions)
// could read as markup in a line's text gets a backslash, which CommonMark allows before any of them,
// and line breaks become blanks as in HTML, so that a title renders as itself and nothing else.
QString markdownText(const QString& text)
{
    static const QString markup = QStringLiteral("\\`*_[]<>&!~|#");
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar ch : text) {
        if (ch == u'\r' || ch == u'\n') {
            out.append(u' ');
            continue;
        }
        if (markup.contains(ch))
            out.append(u'\\');
        out.append(ch);
    }
    return out;
}

// A folder's name, for a heading or a bold span. CommonMark drops blanks at a heading's edges, and bold
// can neither open before nor close after a blank (a no-break space included): the stars would show, and
// a name of blanks alone would turn the stars into a rule. So the blanks at the edges, line breaks among
// them, are written as character references, which a renderer decodes only after reading the markup.
QString markdownName(const QString& title)
{
    const QString text = markdownText(title);
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).isSpace())
        ++begin;
    while (end > begin && text.at(end - 1).isSpace())
        --end;
    const auto references = [&text](qsizetype from, qsizetype to) {
        QString out;
        for (qsizetype i = from; i < to; ++i)
            out += QStringLiteral("&#") + QString::number(text.at(i).unicode()) + u';';
        return out;
    };
    return references(0, begin) + text.mid(begin, end - begin) + references(end, text.size());
}

// Inside the angle brackets a backslash would start an escape and an ampersand an entity (which
// renderers decode before or after the escapes), and a bracket, a blank or a line break would end the
// destination: the backslash is doubled, the ampersand becomes its own entity and the others their
// percent-encoding.
QString markdownDestination(const QString& url)
{
    QString out;
    out.reserve(url.size());
    for (const QChar ch : url) {
        switch (ch.unicode()) {
        case u'\\': out.append(QStringLiteral("\\\\")); break;
        case u'&': out.append(QStringLiteral("&amp;")); break;
        case u'<': out.append(QStringLiteral("%3C")); break;
        case u'>': out.append(QStringLiteral("%3E")); break;
        case u' ': out.append(QStringLiteral("%20")); break;
        case u'\r': out.append(QStringLiteral("%0D")); break;
        case u'\n': out.append(QStringLiteral("%0A")); break;
        default: out.append(ch);
        }
    }
    return out;
}

QString link(const BookmarkNode& node)
{
    return u'[' + markdownText(node.title) + QStringLiteral("](<") + markdownDestination(node.urlText()) +
           QStringLiteral(">)");
}

void list(QStringList& lines, const QList<BookmarkNode>& nodes, int depth)
{
    const QString indent = QString(2 * depth, u' ');
    for (const BookmarkNode& node : nodes) {
        if (isFolder(node)) {
            // An unnamed folder is an item holding only a blank, a character reference since a literal one
            // leaves the item empty: empty stars would be a rule, and an empty item right under a folder's
            // name is read as the underline of a heading.
            const QString name = markdownName(node.title);
            lines.append(indent + (name.isEmpty() ? QStringLiteral("- &#32;")
                                                  : QStringLiteral("- **") + name + QStringLiteral("**")));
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
        const QString name = markdownName(node.title);
        lines.append(QString(level, u'#') + (name.isEmpty() ? QString() : u' ' + name));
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

// A spreadsheet reads a cell that starts with one of these as a formula (a tab or CR as padding before
// one); titles come from web pages, so such a field gets a leading apostrophe, which shows the text.
bool readAsFormula(const QString& value)
{
    return !value.isEmpty() && QStringLiteral("=+-@\t\r").contains(value.front());
}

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

// ISO 8601 in UTC with whole seconds; a year outside 0000 to 9999 in the standard's expanded form, a
// sign and at least six digits, as ECMAScript writes it.
QString isoDate(const std::optional<QDateTime>& date)
{
    if (!date || !date->isValid())
        return {};
    const QDateTime utc = date->toUTC();
    const int year = utc.date().year();
    if (year >= 1 && year <= 9999)
        return utc.toString(Qt::ISODate);
    // The calendar has no year 0: 1 BC is the standard's year 0000.
    const qint64 isoYear = year > 0 ? qint64(year) : qint64(year) + 1;
    return (isoYear < 0 ? u'-' : u'+') + QString::number(qAbs(isoYear)).rightJustified(6, u'0') +
           utc.toString(QStringLiteral("-MM-dd'T'HH:mm:ss'Z'"));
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
        // Only the texts from browser files can look like formulas; the date is written here.
        const QStringList texts{profile, bookmark.folder, bookmark.title, bookmark.url};
        QStringList fields{field(browser)};
        for (const QString& text : texts)
            fields.append(field(readAsFormula(text) ? u'\'' + text : text));
        fields.append(field(isoDate(bookmark.dateAdded)));
        lines.append(fields.join(u','));
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace BookmarkExportRenderers

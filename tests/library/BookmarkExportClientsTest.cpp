// The exports as programs that no one here wrote read them: cmark renders the Markdown, Python's csv
// module reads the CSV. Page titles come from web pages, so the titles here try every way of being read
// as something other than text.
#include "BookmarkTrees.h"

#include "library/BookmarkExport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace BookmarkTrees;

const QStringList hostileTitles{
    u"=HYPERLINK(\"http://evil.test/\",\"click me\")"_s,
    u"=1+2"_s,
    u"+1"_s,
    u"-2"_s,
    u"@SUM(A1)"_s,
    u"\tTab first"_s,
    u"\rCR first"_s,
    u"Leaf & <Amp> \"Quotes\""_s,
    u"ends in a backslash \\"_s,
    u"&amp; stays &amp;"_s,
    u"*x* and _y_ and **z**"_s,
    u"a `code` span"_s,
    u"</A><DT><A HREF=\"http://evil.test/\">"_s,
    u"<b>bold</b> <!-- comment -->"_s,
    u"![image](http://evil.test/x.png)"_s,
    u"[link](http://evil.test/) \\[x\\]"_s,
    u"~~struck~~ | pipes | #hash ##"_s,
    u"http://bare.test/ and www.bare.test"_s,
    u"\u65E5\u672C\u8A9E\u306E\u30DA\u30FC\u30B8"_s,
    u"\U0001F600 \U0001F469\u200D\U0001F469\u200D\U0001F467"_s,
    u"\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 \u200F!"_s,
};

const QStringList hostileUrls{
    u"https://a.test/?q=<script>&x=\"1\""_s, u"https://b.test/a b>c"_s,           u"https://c.test/?a=1&amp;b=2"_s,
    u"https://d.test/back\\slash\\*"_s,      u"https://e.test/?family=A|B{c}^"_s, u"https://f.test/%41%zz"_s,
};

// The rendering of a link's destination: the characters that cannot stand inside angle brackets as
// their percent-encoding, everything else as it is.
QString renderedDestination(QString url)
{
    url.replace(u'<', u"%3C"_s);
    url.replace(u'>', u"%3E"_s);
    url.replace(u' ', u"%20"_s);
    url.replace(u'\r', u"%0D"_s);
    url.replace(u'\n', u"%0A"_s);
    return url;
}

// A title as the Markdown shows it: line breaks are blanks.
QString shown(QString title)
{
    title.replace(u'\r', u' ');
    title.replace(u'\n', u' ');
    return title;
}

// Folder names that CommonMark reads apart from their text: blanks at a heading's edges are dropped, bold
// cannot open or close next to a blank, and empty stars, or stars around blanks, are a rule.
const QStringList edgeNames{
    u" lead"_s, u"trail "_s, u"\u00A0no-break first"_s, u"\t tab and\u00A0"_s, u"   "_s, QString(),
};

struct Output {
    int status = -1;
    QByteArray stdOut;
    QByteArray stdErr;
};

Output run(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(program, arguments);
    Output out;
    if (!process.waitForStarted(30000))
        return out;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return out;
    out.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    out.stdOut = process.readAllStandardOutput();
    out.stdErr = process.readAllStandardError();
    return out;
}

// Reads cmark's XML from standard input; prints, in document order, each link, heading and strong
// span as [kind, text, destination, whether anything but plain text was inside].
constexpr char readCmarkXml[] = R"(
import json, sys, xml.etree.ElementTree as ET
ns = '{http://commonmark.org/xml/1.0}'
out = []
def text(node):
    return ''.join(t.text or '' for t in node.iter(ns + 'text'))
def walk(node):
    kind = node.tag[len(ns):]
    if kind in ('link', 'heading', 'strong'):
        inner = [d.tag[len(ns):] for d in node.iter() if d is not node]
        out.append([kind, text(node), node.get('destination', ''),
                    any(k != 'text' for k in inner)])
        return
    if kind in ('image', 'html_inline', 'html_block', 'code', 'emph', 'thematic_break'):
        out.append([kind, text(node), '', True])
    for child in node:
        walk(child)
walk(ET.parse(sys.stdin.buffer).getroot())
print(json.dumps(out))
)";

// Reads cmark's XML from standard input; prints the document's outline, a line per heading and list
// item, each item two blanks deeper than the item whose list holds it. An item shows its bold names and
// links and its plain text without blanks at the edges; any other block shows its kind in angle brackets.
constexpr char outlineCmarkXml[] = R"(
import sys, xml.etree.ElementTree as ET
ns = '{http://commonmark.org/xml/1.0}'
def kind(node):
    return node.tag[len(ns):]
def text(node):
    return ''.join(t.text or '' for t in node.iter(ns + 'text'))
def inline(node):
    k = kind(node)
    if k == 'strong':
        return '**' + text(node) + '**'
    if k == 'link':
        return '[' + text(node) + '](' + node.get('destination', '') + ')'
    if k in ('text', 'softbreak'):
        return node.text or ''
    return '<' + k + '>'
def walk(node, depth):
    for child in node:
        k = kind(child)
        indent = '  ' * depth
        if k == 'heading':
            print(indent + '#' * int(child.get('level')) + ' ' + text(child))
        elif k == 'list':
            for item in child:
                blocks = list(item)
                name = ''
                if blocks and kind(blocks[0]) == 'paragraph':
                    name = ''.join(inline(part) for part in blocks.pop(0)).strip()
                print((indent + '- ' + name).rstrip())
                fake = ET.Element('item')
                fake.extend(blocks)
                walk(fake, depth + 1)
        else:
            print(indent + '<' + k + '>')
walk(ET.parse(sys.stdin.buffer).getroot(), 0)
)";

// Reads CSV bytes from standard input with the csv module; prints the records.
constexpr char readCsv[] = R"(
import csv, io, json, sys
text = io.TextIOWrapper(sys.stdin.buffer, encoding='utf-8', newline='')
print(json.dumps([row for row in csv.reader(text)]))
)";

QString program(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

TEST(BookmarkExportClients, CmarkRendersEveryTitleAndUrlAsWritten)
{
    const QString cmark = program(u"cmark"_s);
    const QString python = program(u"python3"_s);
    if (cmark.isEmpty() || python.isEmpty())
        GTEST_SKIP() << "cmark or python3 is not installed";

    QList<BookmarkNode> links;
    for (const QString& title : hostileTitles)
        links.append(link(title, u"https://t.test/"_s));
    for (const QString& url : hostileUrls)
        links.append(link(u"u"_s, url));
    links.append(link(u"line\r\nbreak\nand\rmore"_s, u"https://g.test/line\nbreak"_s));
    QList<BookmarkNode> deep;
    for (const QString& title : hostileTitles + edgeNames)
        deep.append(folder(title, {link(u"in"_s, u"https://in.test/"_s)}));
    QList<BookmarkNode> tree{folder(hostileTitles.at(7), links), folder(u"*Top* #"_s, {folder(u"_Sub_"_s, deep)})};
    // Each name as a heading of both levels and as a bold name below them.
    for (const QString& name : edgeNames)
        tree.append(folder(name, {folder(name, {folder(name, {link(u"in"_s, u"https://in.test/"_s)})})}));

    const QByteArray markdown = BookmarkExport(BookmarkExport::markdown).render(tree, {}).toUtf8();
    const Output xml = run(cmark, {u"--to"_s, u"xml"_s}, markdown);
    ASSERT_EQ(xml.status, 0) << xml.stdErr.toStdString();
    const Output parsed = run(python, {u"-c"_s, QString::fromUtf8(readCmarkXml)}, xml.stdOut);
    ASSERT_EQ(parsed.status, 0) << parsed.stdErr.toStdString();

    QJsonArray expected;
    const auto add = [&](const char* kind, const QString& text, const QString& destination = {}) {
        expected.append(QJsonArray{QString::fromLatin1(kind), text, destination, false});
    };
    add("heading", u"Bookmarks"_s);
    add("heading", hostileTitles.at(7));
    for (const QString& title : hostileTitles)
        add("link", shown(title), u"https://t.test/"_s);
    for (const QString& url : hostileUrls)
        add("link", u"u"_s, renderedDestination(url));
    add("link", u"line  break and more"_s, u"https://g.test/line%0Abreak"_s);
    add("heading", u"*Top* #"_s);
    add("heading", u"_Sub_"_s);
    // An unnamed folder is a list item without text around its own list.
    const auto bold = [&](const QString& name) {
        if (!name.isEmpty())
            add("strong", shown(name));
        add("link", u"in"_s, u"https://in.test/"_s);
    };
    for (const QString& title : hostileTitles + edgeNames)
        bold(title);
    for (const QString& name : edgeNames) {
        add("heading", name);
        add("heading", name);
        bold(name);
    }
    const QJsonArray rendered = QJsonDocument::fromJson(parsed.stdOut).array();
    ASSERT_EQ(rendered.size(), expected.size()) << markdown.toStdString() << parsed.stdOut.toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rendered.at(i), expected.at(i))
            << QJsonDocument(rendered.at(i).toArray()).toJson(QJsonDocument::Compact).toStdString() << " expected "
            << QJsonDocument(expected.at(i).toArray()).toJson(QJsonDocument::Compact).toStdString();
}

// An unnamed folder among a bold folder's children, wherever it stands and whatever it holds, keeps the
// bold folder a list item and every link in the list it belongs to.
TEST(BookmarkExportClients, CmarkKeepsTheNestingAroundUnnamedFolders)
{
    const QString cmark = program(u"cmark"_s);
    const QString python = program(u"python3"_s);
    if (cmark.isEmpty() || python.isEmpty())
        GTEST_SKIP() << "cmark or python3 is not installed";

    const BookmarkNode in = link(u"in"_s, u"https://in.test/"_s);
    const BookmarkNode other = link(u"other"_s, u"https://other.test/"_s);
    const BookmarkNode next = link(u"next"_s, u"https://next.test/"_s);
    const QString head = u"# Bookmarks\n## Top\n### Sub\n"_s;
    struct Case {
        const char* name;
        QList<BookmarkNode> parent;
        QString outline;
    } cases[] = {
        {"first",
         {folder(QString(), {in}), other},
         u"- **Parent**\n"
         u"  -\n"
         u"    - [in](https://in.test/)\n"
         u"  - [other](https://other.test/)\n"_s},
        {"last",
         {other, folder(QString(), {in})},
         u"- **Parent**\n"
         u"  - [other](https://other.test/)\n"
         u"  -\n"
         u"    - [in](https://in.test/)\n"_s},
        {"alone",
         {folder(QString(), {in})},
         u"- **Parent**\n"
         u"  -\n"
         u"    - [in](https://in.test/)\n"_s},
        {"empty",
         {folder(QString(), {}), other},
         u"- **Parent**\n"
         u"  -\n"
         u"  - [other](https://other.test/)\n"_s},
        {"empty and alone",
         {folder(QString(), {})},
         u"- **Parent**\n"
         u"  -\n"_s},
        {"first in an unnamed one",
         {folder(QString(), {folder(QString(), {in}), other})},
         u"- **Parent**\n"
         u"  -\n"
         u"    -\n"
         u"      - [in](https://in.test/)\n"
         u"    - [other](https://other.test/)\n"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The link after the bold folder shows where the bold folder's list ends.
        const QList<BookmarkNode> tree{folder(u"Top"_s, {folder(u"Sub"_s, {folder(u"Parent"_s, c.parent), next})})};
        const QByteArray markdown = BookmarkExport(BookmarkExport::markdown).render(tree, {}).toUtf8();
        const Output xml = run(cmark, {u"--to"_s, u"xml"_s}, markdown);
        ASSERT_EQ(xml.status, 0) << xml.stdErr.toStdString();
        const Output outline = run(python, {u"-c"_s, QString::fromUtf8(outlineCmarkXml)}, xml.stdOut);
        ASSERT_EQ(outline.status, 0) << outline.stdErr.toStdString();
        EXPECT_EQ(QString::fromUtf8(outline.stdOut).toStdString(),
                  (head + c.outline + u"- [next](https://next.test/)\n"_s).toStdString())
            << markdown.toStdString();
    }
}

TEST(BookmarkExportClients, PythonsCsvModuleReadsEveryFieldBack)
{
    const QString python = program(u"python3"_s);
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";

    QList<Bookmark> flat;
    QJsonArray expected{QJsonArray{u"Browser"_s, u"Profile"_s, u"Folder"_s, u"Title"_s, u"URL"_s, u"Added"_s}};
    // The apostrophe that keeps a spreadsheet from reading the field as a formula.
    const auto guarded = [](const QString& value) {
        const bool formula = !value.isEmpty() && u"=+-@\t\r"_s.contains(value.front());
        return formula ? u'\'' + value : value;
    };
    const Source profile = chrome(u"Default"_s, u"=Work, \"home\""_s);
    for (qsizetype i = 0; i < hostileTitles.size(); ++i) {
        const QString& title = hostileTitles.at(i);
        const QString url = hostileUrls.at(i % hostileUrls.size());
        const QString folderText = hostileTitles.at(hostileTitles.size() - 1 - i) + u"\r\nnext line"_s;
        flat.append(Bookmark(u"chrome/Default/"_s + QString::number(i), title, url, folderText, std::nullopt,
                             at(may2024), profile));
        expected.append(QJsonArray{u"Chrome"_s, guarded(profile.name), guarded(folderText), guarded(title),
                                   guarded(url), u"2024-05-01T12:34:56Z"_s});
    }
    const QByteArray csv = BookmarkExport(BookmarkExport::csv).render({}, flat).toUtf8();
    // The bytes of one record: the guard inside the quotes that the field's quotation mark calls for.
    EXPECT_TRUE(csv.contains("\r\nChrome,\"'=Work, \"\"home\"\"\",\"\u05E9")) << csv.toStdString();
    EXPECT_TRUE(csv.contains(",\"'=HYPERLINK(\"\"http://evil.test/\"\",\"\"click me\"\")\",")) << csv.toStdString();

    const Output parsed = run(python, {u"-c"_s, QString::fromUtf8(readCsv)}, csv);
    ASSERT_EQ(parsed.status, 0) << parsed.stdErr.toStdString();
    const QJsonArray records = QJsonDocument::fromJson(parsed.stdOut).array();
    ASSERT_EQ(records.size(), expected.size()) << parsed.stdOut.toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(records.at(i), expected.at(i))
            << QJsonDocument(records.at(i).toArray()).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

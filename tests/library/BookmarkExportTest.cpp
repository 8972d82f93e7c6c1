/*
 * Renders small bookmark fixtures with BookmarkExport and compares the results with texts written
 * out in full. HTML and Markdown are rendered from a tree of nodes, CSV from a flat list; render
 * takes both arguments, and a test passes an empty one where the format has no use for it. Since
 * whole documents are compared, a change to one blank, line ending or escape in the exporter shows
 * up here and has to be carried into the expected text. The last tests pin the suggested file
 * names and the raw values that identify the formats.
 */
#include "BookmarkTrees.h"

#include "library/BookmarkExport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using namespace BookmarkTrees;

// Converts to UTF-8 so that gtest compares and prints plain strings, which keeps a mismatch in a
// long document readable.
std::string text(const QString& value)
{
    return value.toStdString();
}

TEST(BookmarkExport, HtmlOfAwkwardTree)
{
    // Each level indents by four blanks, and an empty folder still gets its pair of DL lines.
    // Dates are whole seconds since 1970: -1 and 0 are written like any other, so a check for a
    // positive or non-zero value would lose them, while a link without a date has no ADD_DATE at
    // all. 1714566896 is 2024-05-01 12:34:56 UTC. The quotation mark followed by the combining
    // accent U+0301 must still become &quot;, which an escaper working on whole visible characters
    // would miss.
    const QString expected =
        u"<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
        u"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
        u"<TITLE>Bookmarks</TITLE>\n"
        u"<H1>Bookmarks</H1>\n"
        u"<DL><p>\n"
        u"    <DT><H3 PERSONAL_TOOLBAR_FOLDER=\"true\">Bookmarks Bar</H3>\n"
        u"    <DL><p>\n"
        u"        <DT><A HREF=\"https://x.test/?a=1&amp;b=&lt;2&gt;\" ADD_DATE=\"-1\">A &amp; &lt;B&gt; "
        u"&quot;q&quot;</A>\n"
        u"        <DT><A HREF=\"\">Line  Break</A>\n"
        u"        <DT><A HREF=\"https://caf\u00E9.test/\u2713\">Q&quot;\u0301 Caf\u00E9 \u2713</A>\n"
        u"        <DT><H3>Empty</H3>\n"
        u"        <DL><p>\n"
        u"        </DL><p>\n"
        u"        <DT><H3>Sub [1]</H3>\n"
        u"        <DL><p>\n"
        u"            <DT><A HREF=\"https://y.test/a&gt;b c&lt;d\" ADD_DATE=\"0\">[x] y</A>\n"
        u"            <DT><H3>Deep</H3>\n"
        u"            <DL><p>\n"
        u"                <DT><H3>Deeper</H3>\n"
        u"                <DL><p>\n"
        u"                    <DT><A HREF=\"https://z.test/\">*z* #1 \\</A>\n"
        u"                </DL><p>\n"
        u"            </DL><p>\n"
        u"        </DL><p>\n"
        u"    </DL><p>\n"
        u"    <DT><H3>Other</H3>\n"
        u"    <DL><p>\n"
        u"        <DT><H3>Child</H3>\n"
        u"        <DL><p>\n"
        u"        </DL><p>\n"
        u"        <DT><A HREF=\"https://late.test/\" ADD_DATE=\"1714566896\">Late, link</A>\n"
        u"    </DL><p>\n"
        u"    <DT><A HREF=\"https://top.test/\">Top</A>\n"
        u"</DL><p>\n"_s;
    EXPECT_EQ(text(BookmarkExport(BookmarkExport::html).render(awkwardTree(), {})), text(expected));
}

TEST(BookmarkExport, MarkdownOfAwkwardTree)
{
    // The two upper folder levels are headings; from the third on, folders are bold list items,
    // indented two blanks per level. In "Other" the link stands before the heading "Child", the
    // reverse of the HTML order, because under that heading it would read as Child's own link.
    // Destinations sit in angle brackets, so an empty address is still valid as <>. Inside them,
    // <2> becomes %3C2%3E and & becomes &amp;, since CommonMark decodes character references in
    // destinations too.
    const QString expected = u"# Bookmarks\n"
                             u"\n"
                             u"## Bookmarks Bar\n"
                             u"\n"
                             u"- [A \\& \\<B\\> \"q\"](<https://x.test/?a=1&amp;b=%3C2%3E>)\n"
                             u"- [Line  Break](<>)\n"
                             u"- [Q\"\u0301 Caf\u00E9 \u2713](<https://caf\u00E9.test/\u2713>)\n"
                             u"\n"
                             u"### Empty\n"
                             u"\n"
                             u"### Sub \\[1\\]\n"
                             u"\n"
                             u"- [\\[x\\] y](<https://y.test/a%3Eb%20c%3Cd>)\n"
                             u"- **Deep**\n"
                             u"  - **Deeper**\n"
                             u"    - [\\*z\\* \\#1 \\\\](<https://z.test/>)\n"
                             u"\n"
                             u"## Other\n"
                             u"\n"
                             u"- [Late, link](<https://late.test/>)\n"
                             u"\n"
                             u"### Child\n"
                             u"\n"
                             u"- [Top](<https://top.test/>)\n"_s;
    EXPECT_EQ(text(BookmarkExport(BookmarkExport::markdown).render(awkwardTree(), {})), text(expected));
}

// Blanks at a folder name's edges as character references, which a heading keeps and next to which bold
// can open and close; an unnamed folder is a heading without text, or an item holding only a blank:
// neither empty stars (a rule) nor a bare marker (an underline under the line above).
TEST(BookmarkExport, MarkdownFolderNamesWithBlankEdges)
{
    const BookmarkNode in = link(u"in"_s, u"https://in.test/"_s);
    // The first two trees place their names at all three renderings: second-level heading,
    // third-level heading and list item. The third tree has a name with a tab in front, a line
    // feed at the end and blanks inside.
    const QList<BookmarkNode> tree{
        folder(u" lead"_s, {folder(u"trail "_s, {folder(u"\u00A0nb\u00A0"_s, {in}), folder(u"  "_s, {in})})}),
        folder(QString(), {folder(QString(), {folder(QString(), {in}), folder(u"\r\n"_s, {})})}),
        folder(u"\tin \\ between\n"_s, {}),
    };
    // A name made of blanks is not the same as no name: "\r\n" turns into two blanks and gives
    // bold &#32;&#32;, while the null name gives a single &#32; without stars. Line breaks become
    // blanks before the edges are encoded, so the trailing line feed ends up as &#32;, whereas the
    // leading tab stays a tab as &#9;. Blanks between words are left alone.
    const QString expected = u"# Bookmarks\n"
                             u"\n"
                             u"## &#32;lead\n"
                             u"\n"
                             u"### trail&#32;\n"
                             u"\n"
                             u"- **&#160;nb&#160;**\n"
                             u"  - [in](<https://in.test/>)\n"
                             u"- **&#32;&#32;**\n"
                             u"  - [in](<https://in.test/>)\n"
                             u"\n"
                             u"##\n"
                             u"\n"
                             u"###\n"
                             u"\n"
                             u"- &#32;\n"
                             u"  - [in](<https://in.test/>)\n"
                             u"- **&#32;&#32;**\n"
                             u"\n"
                             u"## &#9;in \\\\ between&#32;\n"
                             u"\n"_s;
    EXPECT_EQ(text(BookmarkExport(BookmarkExport::markdown).render(tree, {})), text(expected));
}

TEST(BookmarkExport, CsvOfSeveralSources)
{
    const Source edge{Source::Kind::edge, u"Profile 1"_s, u"Work, Home"_s, {}};
    // A profile that has the browser's own name leaves the Profile column empty, as the second
    // record shows; the one named Personal is written out.
    const Source chromeNamedChrome = chrome(u"Default"_s, u"Chrome"_s);
    // The records cover the reasons for quoting one by one: a quotation mark, a comma, CR LF, a
    // lone CR and a lone LF. In the last record the quotation mark carries a combining accent and
    // must still be found and doubled.
    const QList<Bookmark> flat{
        Bookmark(u"safari/1"_s, u"Say \"hi\""_s, u"https://a.test/"_s, u"Favourites"_s, u"safari/F"_s, at(may2024),
                 Source::safari()),
        Bookmark(u"chrome/Default/2"_s, u"Line\r\nBreak"_s, u"https://b.test/?x=1,2"_s, u"Bar \u203A Sub"_s,
                 std::nullopt, std::nullopt, chromeNamedChrome),
        Bookmark(u"edge/Profile 1/3"_s, u"Only\rCR"_s, QString(), QString(), std::nullopt, at(-1500), edge),
        Bookmark(u"chrome/P2/4"_s, u"Lf\nonly"_s, u"https://c.test/"_s, u"e\"\u0301"_s, std::nullopt, QDateTime(),
                 chrome(u"P2"_s, u"Personal"_s)),
    };
    // Records end in CR LF, but line breaks inside a title are kept as they are, unlike in the
    // other two formats. Both a missing date and an invalid QDateTime give an empty last field.
    // The date from at(-1500) lies 1.5 seconds before 1970, at 23:59:58.5, and is written as
    // 23:59:58: the fraction is cut, not rounded up.
    const QString expected = u"Browser,Profile,Folder,Title,URL,Added\r\n"
                             u"Safari,,Favourites,\"Say \"\"hi\"\"\",https://a.test/,2024-05-01T12:34:56Z\r\n"
                             u"Chrome,,Bar \u203A Sub,\"Line\r\nBreak\",\"https://b.test/?x=1,2\",\r\n"
                             u"Edge,\"Work, Home\",,\"Only\rCR\",,1969-12-31T23:59:58Z\r\n"
                             u"Chrome,Personal,\"e\"\"\u0301\",\"Lf\nonly\",https://c.test/,\r\n"_s;
    EXPECT_EQ(text(BookmarkExport(BookmarkExport::csv).render({}, flat)), text(expected));
}

// A spreadsheet would run a field that starts like a formula; the apostrophe before it shows the text.
TEST(BookmarkExport, CsvFieldsThatReadAsFormulasGetAnApostrophe)
{
    // The field is the expected text including any CSV quoting. Guard and quoting are separate
    // steps: a leading tab gets the apostrophe alone, while a leading CR also needs quotation
    // marks, which go around the apostrophe. Just the first character decides, so a=b-c+d@e stays
    // unchanged, and an apostrophe already in front is not doubled.
    struct Case {
        QString title;
        const char* field;
    } cases[] = {
        {u"=HYPERLINK(\"http://evil.test/\",\"click me\")"_s,
         "\"'=HYPERLINK(\"\"http://evil.test/\"\",\"\"click me\"\")\""},
        {u"=1+2"_s, "'=1+2"},
        {u"+1"_s, "'+1"},
        {u"-2"_s, "'-2"},
        {u"@SUM(A1)"_s, "'@SUM(A1)"},
        {u"\tpadded"_s, "'\tpadded"},
        {u"\r=1"_s, "\"'\r=1\""},
        {u"a=b-c+d@e"_s, "a=b-c+d@e"},
        {u"'quoted"_s, "'quoted"},
        {QString(), ""},
    };
    for (const Case& c : cases) {
        // The folder name starts with a minus in all cases, which shows that the guard covers the
        // Folder column as well as the title.
        const QList<Bookmark> flat{Bookmark(u"1"_s, c.title, u"https://a.test/"_s, u"-Folder"_s, std::nullopt,
                                            std::nullopt, Source::safari())};
        const std::string expected = "Browser,Profile,Folder,Title,URL,Added\r\nSafari,,'-Folder," +
                                     std::string(c.field) + ",https://a.test/,\r\n";
        EXPECT_EQ(BookmarkExport(BookmarkExport::csv).render({}, flat).toStdString(), expected) << c.field;
    }
}

// The CSV writes every date that the HTML export writes: years past 9999 in ISO 8601's expanded form.
TEST(BookmarkExport, CsvDatesPastTheYear9999)
{
    // 9999 is the last year written with four digits; from 10000 on, the year gets a sign and six
    // digits, so 10000 becomes +010000. The 775 milliseconds of the last case are dropped.
    struct Case {
        QDateTime added;
        const char* field;
    } cases[] = {
        {QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc()), "9999-12-31T23:59:59Z"},
        {QDateTime(QDate(10000, 1, 1), QTime(0, 0), QTimeZone::utc()), "+010000-01-01T00:00:00Z"},
        {QDateTime(QDate(294247, 1, 10), QTime(4, 0, 54, 775), QTimeZone::utc()), "+294247-01-10T04:00:54Z"},
    };
    for (const Case& c : cases) {
        const QList<Bookmark> flat{
            Bookmark(u"1"_s, u"T"_s, u"https://a.test/"_s, QString(), std::nullopt, c.added, Source::safari())};
        const QString csv = BookmarkExport(BookmarkExport::csv).render({}, flat);
        // Including the comma before the date in the comparison proves that an expanded year keeps
        // its bare plus sign: the apostrophe that guards text fields must not be put before a
        // date.
        EXPECT_TRUE(csv.endsWith(u"https://a.test/,"_s + QLatin1StringView(c.field) + u"\r\n"_s)) << text(csv);
    }
}

TEST(BookmarkExport, EmptyInputsAndTheArgumentEachFormatReads)
{
    // Each format gets its content in the argument it does not read. If one looked at the wrong
    // argument, bookmark T or F would turn up in its output.
    const QList<BookmarkNode> tree{link(u"T"_s, u"https://t.test/"_s)};
    const QList<Bookmark> flat{
        Bookmark(u"1"_s, u"F"_s, u"https://f.test/"_s, QString(), std::nullopt, std::nullopt, Source::safari())};
    // With nothing to list, the outer DL pair remains, so the result is still a complete bookmark
    // file. Likewise, Markdown keeps its title line and CSV its header record.
    const QString emptyHtml = u"<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                              u"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                              u"<TITLE>Bookmarks</TITLE>\n"
                              u"<H1>Bookmarks</H1>\n"
                              u"<DL><p>\n"
                              u"</DL><p>\n"_s;
    EXPECT_EQ(text(BookmarkExport(BookmarkExport::html).render({}, flat)), text(emptyHtml));
    EXPECT_EQ(text(BookmarkExport(BookmarkExport::markdown).render({}, flat)), "# Bookmarks\n");
    EXPECT_EQ(text(BookmarkExport(BookmarkExport::csv).render(tree, {})), "Browser,Profile,Folder,Title,URL,Added\r\n");
}

TEST(BookmarkExport, ToolbarAttributeOnlyOnTopLevelBar)
{
    // An export of all sources wraps each source's tree in a folder titled with its label, so the bars
    // stand one level down and carry no attribute.
    const QList<BookmarkNode> allSources{
        folder(u"Chrome - Work"_s, {folder(u"Bookmarks Bar"_s, {link(u"a"_s, u"https://a.test/"_s)}, true)})};
    // The inner folder is flagged as the toolbar, yet its H3 must be plain. In HtmlOfAwkwardTree
    // the bar stands at the top level and does carry the attribute.
    const QString expected = u"<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                             u"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                             u"<TITLE>Bookmarks</TITLE>\n"
                             u"<H1>Bookmarks</H1>\n"
                             u"<DL><p>\n"
                             u"    <DT><H3>Chrome - Work</H3>\n"
                             u"    <DL><p>\n"
                             u"        <DT><H3>Bookmarks Bar</H3>\n"
                             u"        <DL><p>\n"
                             u"            <DT><A HREF=\"https://a.test/\">a</A>\n"
                             u"        </DL><p>\n"
                             u"    </DL><p>\n"
                             u"</DL><p>\n"_s;
    EXPECT_EQ(text(BookmarkExport(BookmarkExport::html).render(allSources, {})), text(expected));
}

TEST(BookmarkExport, FileNames)
{
    // No source stands for an export of everything. The profile is left out when it is empty or
    // equals the browser's name exactly; "Edge - Home" merely begins with it, so the result
    // repeats the word: "Edge Edge - Home Bookmarks". The names carry no extension.
    struct Case {
        std::optional<Source> source;
        const char* expected;
    } cases[] = {
        {std::nullopt, "Bookmarks"},
        {Source::safari(), "Safari Bookmarks"},
        {chrome(u"Default"_s, u"Work"_s), "Chrome Work Bookmarks"},
        {chrome(u"Default"_s, u"Chrome"_s), "Chrome Bookmarks"},
        {Source{Source::Kind::edge, u"Profile 1"_s, u"Edge - Home"_s, {}}, "Edge Edge - Home Bookmarks"},
        {Source{Source::Kind::safari, u"ABC"_s, u"School"_s, Source::SafariBookmarks::none()},
         "Safari School Bookmarks"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(BookmarkExport::fileName(c.source)), c.expected);
}

TEST(BookmarkExport, RawValuesAreExactNames)
{
    // Both the number and the order of the formats are pinned, so adding or moving one means
    // changing this test.
    const QList<BookmarkExport> all = BookmarkExport::allCases();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0], BookmarkExport::html);
    EXPECT_EQ(all[1], BookmarkExport::markdown);
    EXPECT_EQ(all[2], BookmarkExport::csv);
    for (BookmarkExport format : all) {
        EXPECT_EQ(BookmarkExport::fromRawValue(format.rawValue()), format);
        // Equal seeds must give equal hashes for a format and its raw value.
        EXPECT_EQ(qHash(format, 7), qHash(format.rawValue(), 7));
    }
    // The round trip above would still pass if a name changed in both directions, so the literal
    // spellings are checked as well.
    EXPECT_EQ(text(BookmarkExport(BookmarkExport::html).rawValue()), "html");
    EXPECT_EQ(text(BookmarkExport(BookmarkExport::markdown).rawValue()), "markdown");
    EXPECT_EQ(text(BookmarkExport(BookmarkExport::csv).rawValue()), "csv");
    // Lookup is exact: other capitals, an abbreviation, a leading blank and a null string all give
    // no format.
    for (const QString& other : {u"HTML"_s, u"md"_s, u" csv"_s, QString(), u"Markdown"_s})
        EXPECT_FALSE(BookmarkExport::fromRawValue(other).has_value()) << text(other);
}

} // namespace

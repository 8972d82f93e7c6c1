/*
 * Checks the three export formats against whole expected texts and then the saving of them through
 * a fake dialog. The small builders at the top make bookmark trees, and awkwardTree() feeds the
 * HTML, Markdown and most save tests, so a change to it alters several expectations at once. HTML
 * and Markdown read the tree, CSV the flat list. DialogLog replaces the save dialog and the error
 * message, so no window opens. The last test parses a saved HTML file with Python and compares its
 * tree with the input.
 */
#include "app/BookmarkExport.h"
#include "app/SaveDialogs.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Googletest prints a std::string as readable text and compares it with a plain literal, which it
// does not do for a QString.
std::string text(const QString& value)
{
    return value.toStdString();
}

Source chrome(const QString& profile, const QString& name)
{
    return Source{Source::Kind::chrome, profile, name, Source::SafariBookmarks::allExcept()};
}

QDateTime at(qint64 msecsSince1970)
{
    return QDateTime::fromMSecsSinceEpoch(msecsSince1970, Qt::UTC);
}

// The id is made from the title, so equal titles would give equal ids. The date may be absent or
// present but invalid, and the tests use both.
BookmarkNode link(const QString& title, std::optional<QString> url, std::optional<QDateTime> added = {})
{
    BookmarkNode node;
    node.id = u"chrome/Default/"_s + title;
    node.title = title;
    node.url = std::move(url);
    node.dateAdded = std::move(added);
    node.source = chrome(u"Default"_s, u"Work"_s);
    return node;
}

BookmarkNode folder(const QString& title, QList<BookmarkNode> children, bool isBar = false)
{
    // A folder starts as a link without a url. Setting its children, even to an empty list, is
    // what makes it a folder.
    BookmarkNode node = link(title, std::nullopt);
    node.children = std::move(children);
    node.isBar = isBar;
    return node;
}

// The odd milliseconds show how each format drops the fraction: HTML writes 1714566896 and CSV
// ends in 12:34:56Z.
const qint64 may2024 = 1714566896789; // 2024-05-01T12:34:56.789Z

// One source's tree with the awkward cases: markup characters, line breaks, a combining mark after a
// quotation mark, empty folders, missing urls and dates, dates on both sides of 1970, deep nesting,
// and a top-level folder whose subfolder comes before its link.
QList<BookmarkNode> awkwardTree()
{
    // The subfolder stands before the link on purpose: HTML keeps this order, while Markdown
    // writes a folder's links first.
    BookmarkNode other =
        folder(u"Other"_s, {folder(u"Child"_s, {}), link(u"Late, link"_s, u"https://late.test/"_s, at(may2024))});
    other.dateAdded = at(may2024); // a folder's own date is never written
    return {
        folder(u"Bookmarks Bar"_s,
               {
                   link(u"A & <B> \"q\""_s, u"https://x.test/?a=1&b=<2>"_s, at(-1500)),
                   link(u"Line\r\nBreak"_s, std::nullopt),
                   link(u"Q\"\u0301 Caf\u00E9 \u2713"_s, u"https://caf\u00E9.test/\u2713"_s, QDateTime()),
                   folder(u"Empty"_s, {}),
                   folder(u"Sub [1]"_s,
                          {
                              link(u"[x] y"_s, u"https://y.test/a>b c<d"_s, at(900)),
                              folder(u"Deep"_s, {folder(u"Deeper"_s, {link(u"*z* #1 \\"_s, u"https://z.test/"_s)})}),
                          }),
               },
               true),
        other,
        link(u"Top"_s, u"https://top.test/"_s),
    };
}

// Compares the whole file, so indentation and line ends count as well.
TEST(BookmarkExport, HtmlOfAwkwardTree)
{
    // Dates become whole seconds, cut towards zero: -1500 ms gives -1 and 900 ms gives 0. An
    // absent or invalid date leaves ADD_DATE out, while a missing url still writes an empty HREF.
    // CR and LF each turn into a space, so "Line" and "Break" stand two spaces apart. An empty
    // folder keeps its list tags.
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
    // The depth of a folder decides its form: "Bookmarks Bar" at the first level gets ##, "Sub
    // [1]" at the second gets ###, and "Deep" and "Deeper" below become bold list items, indented
    // by two more spaces per level. In an address ">" becomes %3E, as it would end the angle
    // brackets early. Square brackets are escaped in a link's text but not in a heading.
    const QString expected = u"# Bookmarks\n"
                             u"\n"
                             u"## Bookmarks Bar\n"
                             u"\n"
                             u"- [A & <B> \"q\"](<https://x.test/?a=1&b=<2%3E>)\n"
                             u"- [Line\r\nBreak](<>)\n"
                             u"- [Q\"\u0301 Caf\u00E9 \u2713](<https://caf\u00E9.test/\u2713>)\n"
                             u"\n"
                             u"### Empty\n"
                             u"\n"
                             u"### Sub [1]\n"
                             u"\n"
                             u"- [\\[x\\] y](<https://y.test/a%3Eb c<d>)\n"
                             u"- **Deep**\n"
                             u"  - **Deeper**\n"
                             u"    - [*z* #1 \\](<https://z.test/>)\n"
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

TEST(BookmarkExport, CsvOfSeveralSources)
{
    // The comma in the profile's name forces quotes in the Profile column.
    const Source edge{Source::Kind::edge, u"Profile 1"_s, u"Work, Home"_s, {}};
    // A profile named like its browser adds nothing, so its Profile column stays empty.
    const Source chromeNamedChrome = chrome(u"Default"_s, u"Chrome"_s);
    // Each row carries another reason for quoting: quotation marks, CR with LF, a comma, CR alone,
    // LF alone, and a quotation mark followed by a combining accent, which must still be found and
    // doubled.
    const QList<Bookmark> flat{
        Bookmark(u"safari/1"_s, u"Say \"hi\""_s, u"https://a.test/"_s, u"Favourites"_s, u"safari/F"_s, at(may2024),
                 Source::safari()),
        Bookmark(u"chrome/Default/2"_s, u"Line\r\nBreak"_s, u"https://b.test/?x=1,2"_s, u"Bar \u203A Sub"_s,
                 std::nullopt, std::nullopt, chromeNamedChrome),
        Bookmark(u"edge/Profile 1/3"_s, u"Only\rCR"_s, QString(), QString(), std::nullopt, at(-1500), edge),
        Bookmark(u"chrome/P2/4"_s, u"Lf\nonly"_s, u"https://c.test/"_s, u"e\"\u0301"_s, std::nullopt, QDateTime(),
                 chrome(u"P2"_s, u"Personal"_s)),
    };
    // Rows end in CR LF, and breaks inside a quoted field stay as they were. The time -1500 ms is
    // half a second past 23:59:58 on the last day of 1969, and dropping the fraction gives :58,
    // where HTML's cut towards zero gives -1. An absent and an invalid date both leave the last
    // field empty.
    const QString expected = u"Browser,Profile,Folder,Title,URL,Added\r\n"
                             u"Safari,,Favourites,\"Say \"\"hi\"\"\",https://a.test/,2024-05-01T12:34:56Z\r\n"
                             u"Chrome,,Bar \u203A Sub,\"Line\r\nBreak\",\"https://b.test/?x=1,2\",\r\n"
                             u"Edge,\"Work, Home\",,\"Only\rCR\",,1969-12-31T23:59:58Z\r\n"
                             u"Chrome,Personal,\"e\"\"\u0301\",\"Lf\nonly\",https://c.test/,\r\n"_s;
    EXPECT_EQ(text(BookmarkExport(BookmarkExport::csv).render({}, flat)), text(expected));
}

// Fills only the argument that the format ignores. Content appearing in the output would mean that
// it read the wrong one.
TEST(BookmarkExport, EmptyInputsAndTheArgumentEachFormatReads)
{
    const QList<BookmarkNode> tree{link(u"T"_s, u"https://t.test/"_s)};
    const QList<Bookmark> flat{
        Bookmark(u"1"_s, u"F"_s, u"https://f.test/"_s, QString(), std::nullopt, std::nullopt, Source::safari())};
    const QString emptyHtml = u"<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                              u"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                              u"<TITLE>Bookmarks</TITLE>\n"
                              u"<H1>Bookmarks</H1>\n"
                              u"<DL><p>\n"
                              u"</DL><p>\n"_s;
    // With no nodes the outer list is still opened and closed, so the file stays a complete
    // bookmark file.
    EXPECT_EQ(text(BookmarkExport(BookmarkExport::html).render({}, flat)), text(emptyHtml));
    EXPECT_EQ(text(BookmarkExport(BookmarkExport::markdown).render({}, flat)), "# Bookmarks\n");
    // The header row is written even without bookmarks.
    EXPECT_EQ(text(BookmarkExport(BookmarkExport::csv).render(tree, {})), "Browser,Profile,Folder,Title,URL,Added\r\n");
}

TEST(BookmarkExport, ToolbarAttributeOnlyOnTopLevelBar)
{
    // An export of all sources wraps each source's tree in a folder titled with its label, so the bars
    // stand one level down and carry no attribute.
    const QList<BookmarkNode> allSources{
        folder(u"Chrome - Work"_s, {folder(u"Bookmarks Bar"_s, {link(u"a"_s, u"https://a.test/"_s)}, true)})};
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
    // The inner folder is marked as a bar, yet its H3 must be plain because it is not at the top
    // level.
    EXPECT_EQ(text(BookmarkExport(BookmarkExport::html).render(allSources, {})), text(expected));
}

TEST(BookmarkExport, FileNames)
{
    // A name is made of the browser, the profile's name and "Bookmarks". A profile named exactly
    // like the browser is left out, so "Chrome" gives "Chrome Bookmarks". A name that merely
    // begins with the browser's is kept whole, which gives "Edge Edge - Home Bookmarks".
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
    // The order matters beyond this test: OffersEachFormatsOwnFileType reads its prompts by
    // position in this list.
    const QList<BookmarkExport> all = BookmarkExport::allCases();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0], BookmarkExport::html);
    EXPECT_EQ(all[1], BookmarkExport::markdown);
    EXPECT_EQ(all[2], BookmarkExport::csv);
    for (BookmarkExport format : all) {
        EXPECT_EQ(BookmarkExport::fromRawValue(format.rawValue()), format);
        // With the same seed a format hashes as its raw value does.
        EXPECT_EQ(qHash(format, 7), qHash(format.rawValue(), 7));
    }
    EXPECT_EQ(text(BookmarkExport(BookmarkExport::html).rawValue()), "html");
    EXPECT_EQ(text(BookmarkExport(BookmarkExport::markdown).rawValue()), "markdown");
    EXPECT_EQ(text(BookmarkExport(BookmarkExport::csv).rawValue()), "csv");
    // Matching is exact: another case, a file extension, a leading space and an empty string are
    // all refused.
    for (const QString& other : {u"HTML"_s, u"md"_s, u" csv"_s, QString(), u"Markdown"_s})
        EXPECT_FALSE(BookmarkExport::fromRawValue(other).has_value()) << text(other);
}

// Records what save asked and answers with a path chosen in advance.
struct DialogLog {
    // Left empty, it plays a user who cancels the dialog.
    std::optional<QString> answer;
    QList<SavePrompt> prompts;
    QStringList errors;

    // Both callbacks write into this object, so it must outlive their use. The tests declare the
    // log before the scoped dialogs, which are therefore destroyed first.
    SaveDialogs dialogs()
    {
        return SaveDialogs{[this](const SavePrompt& prompt) {
                               prompts.append(prompt);
                               return answer;
                           },
                           [this](const QString& path, const QString& reason) {
                               // The reason's wording depends on the system, so it is only checked
                               // for being there, and the path alone is recorded.
                               EXPECT_FALSE(reason.isEmpty());
                               errors.append(path);
                           }};
    }
};

// A file that cannot be opened reads as empty, which fails any comparison with a real export.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(BookmarkExportSave, ReplacesTheChosenFileWholeAndReportsSuccess)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"Chrome Work Bookmarks.html"_s);
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file is far longer than the export. Writing over it without cutting it off would
        // leave a tail of x behind and fail the comparison below.
        old.write(QByteArray(100000, 'x'));
    }
    DialogLog log;
    log.answer = path;
    const ScopedSaveDialogs scoped(log.dialogs());
    const BookmarkExport format(BookmarkExport::html);

    EXPECT_TRUE(format.save(awkwardTree(), {}, u"Chrome Work Bookmarks"_s));

    // The file holds exactly the rendered text in UTF-8, with nothing put before or after it.
    EXPECT_EQ(contents(path), format.render(awkwardTree(), {}).toUtf8());
    // Hidden entries are listed too, so a temporary file left beside the target would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"Chrome Work Bookmarks.html"_s});
    ASSERT_EQ(log.prompts.size(), 1);
    // The suggested name goes to the dialog without a file extension; the type travels separately.
    EXPECT_EQ(text(log.prompts[0].suggestedName), "Chrome Work Bookmarks");
    EXPECT_EQ(text(log.prompts[0].mimeType), "text/html");
    EXPECT_TRUE(log.errors.isEmpty());
}

TEST(BookmarkExportSave, CancelWritesNothing)
{
    // No answer is set, so the dialog counts as cancelled: save() returns false after one prompt
    // and reports no error.
    DialogLog log;
    const ScopedSaveDialogs scoped(log.dialogs());
    EXPECT_FALSE(BookmarkExport(BookmarkExport::csv).save({}, {}, u"Bookmarks"_s));
    EXPECT_EQ(log.prompts.size(), 1);
    EXPECT_TRUE(log.errors.isEmpty());
}

TEST(BookmarkExportSave, FailedWriteIsShownOnceAndReportedAsFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"taken"_s));
    // Both fail for root too: a missing parent folder, and a path that is a folder.
    for (const QString& path : {dir.filePath(u"missing/Bookmarks.md"_s), dir.filePath(u"taken"_s)}) {
        // A new log for each path keeps the errors apart, so the comparison below also proves that
        // each failure is shown exactly once.
        DialogLog log;
        log.answer = path;
        const ScopedSaveDialogs scoped(log.dialogs());
        EXPECT_FALSE(BookmarkExport(BookmarkExport::markdown).save(awkwardTree(), {}, u"Bookmarks"_s)) << text(path);
        // The error names the path the user chose, not that of some temporary file.
        EXPECT_EQ(log.errors, QStringList{path});
    }
    // Neither failure leaves anything behind: the missing parent folder is not created, and no
    // partial file remains beside "taken" or, as checked next, inside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"taken"_s});
    EXPECT_TRUE(QDir(dir.filePath(u"taken"_s)).isEmpty());
}

TEST(BookmarkExportSave, OffersEachFormatsOwnFileType)
{
    // Without an answer each save stops after its prompt, which is all this test needs, and no
    // file is written.
    DialogLog log;
    const ScopedSaveDialogs scoped(log.dialogs());
    for (BookmarkExport format : BookmarkExport::allCases())
        format.save({}, {}, u"Bookmarks"_s);
    ASSERT_EQ(log.prompts.size(), 3);
    EXPECT_EQ(text(log.prompts[0].mimeType), "text/html");
    // Markdown's own type when the system knows one for ".md", plain text otherwise.
    const QString markdown = log.prompts[1].mimeType;
    // Which name the system uses for Markdown varies, so the test asks the type database whether
    // that type covers "md".
    const QMimeType type = QMimeDatabase().mimeTypeForName(markdown);
    EXPECT_TRUE(markdown == u"text/plain"_s || type.suffixes().contains(u"md"_s)) << text(markdown);
    EXPECT_EQ(text(log.prompts[2].mimeType), "text/csv");
}

// What a reader of the file sees: the folder and link tree that a standard HTML parser finds in it.
const char* const parseNetscapeFile = R"(
import json, sys
from html.parser import HTMLParser

class Reader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.root, self.stack, self.folder, self.entry, self.text = [], [], None, None, None
    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == 'dl':
            self.stack.append(self.folder['children'] if self.folder is not None else self.root)
            self.folder = None
        elif tag == 'h3':
            self.entry = {'children': [], 'bar': attrs.get('personal_toolbar_folder') == 'true'}
            self.text = ''
        elif tag == 'a':
            self.entry = {'url': attrs.get('href')}
            if 'add_date' in attrs:
                self.entry['add_date'] = attrs['add_date']
            self.text = ''
    def handle_data(self, data):
        if self.text is not None:
            self.text += data
    def handle_endtag(self, tag):
        if tag in ('h3', 'a') and self.entry is not None:
            self.entry['title'] = self.text
            self.stack[-1].append(self.entry)
            if tag == 'h3':
                self.folder = self.entry
            self.entry, self.text = None, None
        elif tag == 'dl':
            self.stack.pop()

reader = Reader()
with open(sys.argv[1], encoding='utf-8') as f:
    reader.feed(f.read())
reader.close()
print(json.dumps(reader.root))
)";

// Builds from the input the JSON that the Python reader should print for it. It repeats the rules
// of the HTML format on its own, without using the exporter, so a change of those rules must be
// made here as well. The depth starts at 1 for the top level.
QJsonArray expectedTree(const QList<BookmarkNode>& nodes, int depth)
{
    QJsonArray out;
    for (const BookmarkNode& node : nodes) {
        QString title = node.title;
        // Each character is replaced on its own, so CR LF becomes two spaces as in the file.
        title.replace(u'\r', u' ').replace(u'\n', u' ');
        QJsonObject entry{{u"title"_s, title}};
        // Tests whether children are set, not whether there are some: an empty folder must still
        // come back as a folder.
        if (node.children) {
            entry.insert(u"children"_s, expectedTree(*node.children, depth + 1));
            // The exporter marks a bar at the top level only, so a deeper one is expected to read
            // as false.
            entry.insert(u"bar"_s, depth == 1 && node.isBar);
        } else {
            entry.insert(u"url"_s, node.urlText());
            // The integer division cuts towards zero like the export, so -1500 gives "-1". The
            // value is text because the reader passes the attribute on unconverted.
            if (node.dateAdded && node.dateAdded->isValid())
                entry.insert(u"add_date"_s, QString::number(node.dateAdded->toMSecsSinceEpoch() / 1000));
        }
        out.append(entry);
    }
    return out;
}

TEST(BookmarkExportSave, HtmlFileParsesBackToTheSameTree)
{
    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"Bookmarks.html"_s);
    DialogLog log;
    log.answer = path;
    const ScopedSaveDialogs scoped(log.dialogs());
    ASSERT_TRUE(BookmarkExport(BookmarkExport::html).save(awkwardTree(), {}, u"Bookmarks"_s));

    QProcess process;
    // The script runs from memory and gets the file's path as its first argument. It remembers the
    // folder of the last H3 and lets the next DL open that folder's children, so a folder written
    // without its own list would misplace what follows.
    process.start(python, {u"-c"_s, QString::fromUtf8(parseNetscapeFile), path});
    // Also false when the process could not be started, so that case stops the test here too.
    ASSERT_TRUE(process.waitForFinished(30000));
    // A Python error shows up as its own message instead of as a puzzling empty tree.
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QJsonArray parsed = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    const QJsonArray expected = expectedTree(awkwardTree(), 1);
    // Keys within an object may come in any order, but the order of the entries in each list
    // counts, so a moved bookmark fails the test.
    EXPECT_EQ(parsed, expected) << QJsonDocument(parsed).toJson().toStdString() << "\nexpected\n"
                                << QJsonDocument(expected).toJson().toStdString();
}

} // namespace

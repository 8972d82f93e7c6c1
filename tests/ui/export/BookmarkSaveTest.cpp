/*
 * Runs BookmarkSave::save with the dialogs replaced: DialogLog answers with a path set in advance
 * and records the prompts and errors, and ScopedSaveDialogs puts its functions in place for one
 * scope. The tests compare what was asked, what was reported and what lies on disk. The settings
 * in a DialogLog carry the last export folder from one save to the next, so a new log starts
 * without one. The final test has Python parse the written HTML and compares the result with a
 * tree built from the nodes.
 */
#include "BookmarkTrees.h"
#include "TempHome.h"

#include "ui/export/BookmarkSave.h"
#include "ui/export/SaveDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
using namespace BookmarkTrees;

std::string text(const QString& value)
{
    return value.toStdString();
}

// Records what save asked and answers with a path chosen in advance.
struct DialogLog {
    // Declared before defaults, whose initializer needs this folder's path.
    QTemporaryDir store;
    Defaults defaults{store.filePath(u"settings.ini"_s)};
    // No value stands for a cancelled dialog, which is the state until a test sets a path.
    std::optional<QString> answer;
    QList<SavePrompt> prompts;
    QStringList errors;

    // The functions hold this, so the log must outlive the ScopedSaveDialogs made from them; the
    // tests declare it first. They read answer when called, so a test may change it after they are
    // in place.
    SaveDialogs dialogs()
    {
        return SaveDialogs{[this](const SavePrompt& prompt) {
                               prompts.append(prompt);
                               return answer;
                           },
                           [this](const QString& path, const QString& reason) {
                               // Checked here and not stored, so an error without a reason fails
                               // whichever test caused it.
                               EXPECT_FALSE(reason.isEmpty());
                               errors.append(path);
                           }};
    }
};

// A file that cannot be opened gives the same empty bytes as an empty file.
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
        // Long filler: if the new text were shorter and written over it without truncation, the
        // leftover bytes would fail the comparison below.
        old.write(QByteArray(100000, 'x'));
    }
    DialogLog log;
    log.answer = path;
    const ScopedSaveDialogs scoped(log.dialogs());
    const BookmarkExport format(BookmarkExport::html);

    EXPECT_TRUE(BookmarkSave::save(format, awkwardTree(), {}, u"Chrome Work Bookmarks"_s, log.defaults));

    EXPECT_EQ(contents(path), format.render(awkwardTree(), {}).toUtf8());
    // Hidden entries are listed too, so a temporary file left beside the export would fail the
    // test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"Chrome Work Bookmarks.html"_s});
    ASSERT_EQ(log.prompts.size(), 1);
    EXPECT_EQ(text(log.prompts[0].suggestedName), "Chrome Work Bookmarks");
    EXPECT_EQ(text(log.prompts[0].mimeType), "text/html");
    EXPECT_TRUE(log.errors.isEmpty());
}

TEST(BookmarkExportSave, TheDialogOpensInDocumentsThenInTheFolderOfTheLastExport)
{
    const TempHome home;
    const QString documents = home.mkpath(u"Documents"_s);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"exports"_s));
    DialogLog log;
    const ScopedSaveDialogs scoped(log.dialogs());
    const BookmarkExport csv(BookmarkExport::csv);

    // Cancelled: no folder to remember.
    EXPECT_FALSE(BookmarkSave::save(csv, {}, {}, u"Bookmarks"_s, log.defaults));
    // Takes effect although the dialogs are already in place, since they read answer at each call.
    log.answer = dir.filePath(u"exports/Bookmarks.csv"_s);
    EXPECT_TRUE(BookmarkSave::save(csv, {}, {}, u"Bookmarks"_s, log.defaults));
    EXPECT_TRUE(BookmarkSave::save(csv, {}, {}, u"Bookmarks"_s, log.defaults));
    // The second prompt comes before its own answer can be remembered, so it still shows
    // Documents; the third is the first to show exports.
    ASSERT_EQ(log.prompts.size(), 3);
    EXPECT_EQ(text(log.prompts[0].folder), text(documents));
    EXPECT_EQ(text(log.prompts[1].folder), text(documents));
    EXPECT_EQ(text(log.prompts[2].folder), text(dir.filePath(u"exports"_s)));

    // A folder that has gone since: Documents again.
    ASSERT_TRUE(QDir(dir.filePath(u"exports"_s)).removeRecursively());
    // The settings still name the removed folder, so startFolder has to notice that it no longer
    // exists.
    EXPECT_EQ(text(BookmarkSave::startFolder(log.defaults)), text(documents));
}

// Where the first dialog opens, in a home whose Documents folder is there or not, by its usual name or by
// the name the user's folder settings (user-dirs.dirs) give it.
TEST(BookmarkExportSave, WithoutADocumentsFolderTheDialogOpensInTheHomeFolder)
{
    struct Case {
        const char* name;
        QString documentsLine; // of user-dirs.dirs; none: no such file
        QString made;          // the folder made below the home folder; empty: none
        QString expected;      // below the home folder; empty: the home folder itself
    };
    // The third case has a Documents folder, but the settings name Papers, which was never made.
    // The home folder is expected, so falling back to the usual name would fail.
    const QList<Case> cases{
        {"no Documents", {}, {}, {}},
        {"Documents", {}, u"Documents"_s, u"Documents"_s},
        {"a named folder never made", uR"(XDG_DOCUMENTS_DIR="$HOME/Papers")"_s, u"Documents"_s, {}},
        {"a named folder", uR"(XDG_DOCUMENTS_DIR="$HOME/Papers")"_s, u"Papers"_s, u"Papers"_s},
    };
    for (const Case& c : cases) {
        // A new home and a new log for each case keep folders and remembered settings of one case
        // out of the next.
        const TempHome home;
        if (!c.documentsLine.isEmpty()) {
            QFile dirs(home.mkpath(u".config"_s) + u"/user-dirs.dirs"_s);
            ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
            dirs.write(c.documentsLine.toUtf8() + '\n');
        }
        if (!c.made.isEmpty())
            home.mkpath(c.made);
        DialogLog log;
        const ScopedSaveDialogs scoped(log.dialogs());
        EXPECT_FALSE(BookmarkSave::save(BookmarkExport(BookmarkExport::html), {}, {}, u"Bookmarks"_s, log.defaults));
        ASSERT_EQ(log.prompts.size(), 1) << c.name;
        const QString expected = c.expected.isEmpty() ? home.path() : home.path() + u'/' + c.expected;
        // Both sides are resolved first, because a temporary folder may be reached through a
        // symbolic link. A folder that does not exist resolves to an empty text, so its existence
        // is checked separately below.
        EXPECT_EQ(text(QDir(log.prompts[0].folder).canonicalPath()), text(QDir(expected).canonicalPath())) << c.name;
        EXPECT_TRUE(QFileInfo(log.prompts[0].folder).isDir()) << c.name << ": " << text(log.prompts[0].folder);
    }
}

TEST(BookmarkExportSave, CancelWritesNothing)
{
    // With answer unset, save returns false just as after a failed write; the empty error list is
    // what tells a cancel from a failure.
    DialogLog log;
    const ScopedSaveDialogs scoped(log.dialogs());
    EXPECT_FALSE(BookmarkSave::save(BookmarkExport(BookmarkExport::csv), {}, {}, u"Bookmarks"_s, log.defaults));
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
        // A new log for each path, so errors must hold exactly that path once.
        DialogLog log;
        log.answer = path;
        const ScopedSaveDialogs scoped(log.dialogs());
        EXPECT_FALSE(BookmarkSave::save(BookmarkExport(BookmarkExport::markdown), awkwardTree(), {}, u"Bookmarks"_s,
                                        log.defaults))
            << text(path);
        EXPECT_EQ(log.errors, QStringList{path});
    }
    // Also shows that the missing parent folder was not created and that no temporary file stayed
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"taken"_s});
    EXPECT_TRUE(QDir(dir.filePath(u"taken"_s)).isEmpty());
}

TEST(BookmarkExportSave, OffersEachFormatsOwnFileType)
{
    DialogLog log;
    const ScopedSaveDialogs scoped(log.dialogs());
    // Each save is cancelled, so nothing is written and only the prompts matter. They follow the
    // order of allCases: HTML, Markdown, CSV.
    for (BookmarkExport format : BookmarkExport::allCases())
        BookmarkSave::save(format, {}, {}, u"Bookmarks"_s, log.defaults);
    ASSERT_EQ(log.prompts.size(), 3);
    EXPECT_EQ(text(log.prompts[0].mimeType), "text/html");
    // Markdown's own type when the system knows one for ".md", plain text otherwise.
    const QString markdown = log.prompts[1].mimeType;
    const QMimeType type = QMimeDatabase().mimeTypeForName(markdown);
    // An unknown type name gives an invalid QMimeType without suffixes, so a made-up type fails
    // here.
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

// Builds the JSON that the Python script should print for these nodes, calling itself for each
// folder's children. The order of keys does not matter, as QJsonObject compares by key.
QJsonArray expectedTree(const QList<BookmarkNode>& nodes, int depth)
{
    QJsonArray out;
    for (const BookmarkNode& node : nodes) {
        QString title = node.title;
        // Each line break character becomes one space, so a title with "\r\n" is expected with two
        // spaces there.
        title.replace(u'\r', u' ').replace(u'\n', u' ');
        QJsonObject entry{{u"title"_s, title}};
        // The presence of children decides, not their number: an empty folder gets an empty array
        // and no url.
        if (node.children) {
            entry.insert(u"children"_s, expectedTree(*node.children, depth + 1));
            // The toolbar mark is expected at the top level only; a deeper node with isBar set
            // must come out as false.
            entry.insert(u"bar"_s, depth == 1 && node.isBar);
        } else {
            entry.insert(u"url"_s, node.urlText());
            // Whole seconds as text, because the script passes the attribute on as a string: 1500
            // ms gives "1". Without a valid date the key is left out, as the script adds it only
            // when the attribute exists.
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
    ASSERT_TRUE(
        BookmarkSave::save(BookmarkExport(BookmarkExport::html), awkwardTree(), {}, u"Bookmarks"_s, log.defaults));

    QProcess process;
    // After -c the path arrives as sys.argv[1]. The script keeps a stack of lists: a dl pushes the
    // children of the h3 closed just before it, or the root when there is none, finished entries
    // go into the top list, and the closing dl pops it.
    process.start(python, {u"-c"_s, QString::fromUtf8(parseNetscapeFile), path});
    // False also when Python could not be started, so the exit code is read only after a real run.
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QJsonArray parsed = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    // Depth starts at 1, the level at which a toolbar folder counts.
    const QJsonArray expected = expectedTree(awkwardTree(), 1);
    EXPECT_EQ(parsed, expected) << QJsonDocument(parsed).toJson().toStdString() << "\nexpected\n"
                                << QJsonDocument(expected).toJson().toStdString();
}

} // namespace

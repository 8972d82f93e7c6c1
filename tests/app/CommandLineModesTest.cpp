// Runs the pellory executable in its command-line modes over a home folder built here.
#include "ChromiumFixture.h"
#include "QtPrinters.h"
#include "SafariFixture.h"
#include "Sanitizers.h"
#include "TempHome.h"
#include "TestDatabase.h"

#include "app/CommandLineModes.h"

#include "library/Defaults.h"
#include "library/Library.h"
#include "platform/LocaleTimes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace ChromiumFixture;

// Gives a moment in January 2026, in UTC, as milliseconds since 1970. Day 1 at hour 10 is
// 1767261600000. The fixture rows use it so that the expected texts can be worked out by hand:
// unixMs(3, 10) prints as 1/3/26 10:00 AM.
qint64 unixMs(int day, int hour)
{
    return QDateTime(QDate(2026, 1, day), QTime(hour, 0), Qt::UTC).toMSecsSinceEpoch();
}

// Each test gets a fresh home with two Chrome profiles, one Edge profile and Safari, and then
// starts the real executable over it. A test that needs other data rewrites one profile's files
// before its first run, because the program reads them when it starts.
class CommandLineModesTest : public testing::Test {
protected:
    // The expected lines of many tests are computed from the rows written here, so a changed date,
    // visit count or title changes the results of the summary, search, site and top tests
    // together.
    void SetUp() override
    {
        // The key is the profile's folder and the entry its shown name. Output prints the name, as
        // in "Chrome · Work", while --source and the watcher's lines use the folder, as in
        // chrome/Default.
        QJsonObject chrome;
        chrome.insert(QStringLiteral("Default"), profileEntry(QStringLiteral("Work")));
        chrome.insert(QStringLiteral("Profile 2"), profileEntry(QStringLiteral("Home")));
        writeLocalState(Source::Kind::chrome, chrome);
        writeLocalState(Source::Kind::edge,
                        QJsonObject{{QStringLiteral("Default"), profileEntry(QStringLiteral("Main"))}});

        // One link sits directly on the bar and one in a subfolder, so a count that stopped at the
        // top level would give 1 instead of 2. The summary expects "2 bookmarks, 1 folders" for
        // the bar and no line for the empty Other folder.
        const Source work = source(Source::Kind::chrome, QStringLiteral("Default"), QStringLiteral("Work"));
        writeBookmarks(
            work,
            QJsonObject{
                {QStringLiteral("bookmark_bar"),
                 folder(
                     QStringLiteral("1"), QStringLiteral("Bookmarks bar"),
                     {link(QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("https://a.example/")),
                      folder(QStringLiteral("3"), QStringLiteral("Sub"),
                             {link(QStringLiteral("4"), QStringLiteral("B"), QStringLiteral("https://b.example/"))})})},
                {QStringLiteral("other"), folder(QStringLiteral("5"), QStringLiteral("Other"), {})},
            });
        historyPath_ = writeHistory(
            work, {
                      {1, QStringLiteral("https://www.example.com/one"), QStringLiteral("One"),
                       chromiumTime(unixMs(2, 10)), 5, 0},
                      {2, QStringLiteral("https://example.com:8080/two"), QStringLiteral("Two"),
                       chromiumTime(unixMs(3, 10)), 9, 0},
                      {3, QStringLiteral("https://other.org/"), std::nullopt, chromiumTime(unixMs(1, 10)), 1, 0},
                  });
        // This profile gets history but no bookmark file. The summary then shows 0 bookmarks
        // without a problem line, and the export tests rely on a missing file not counting as an
        // unreadable one.
        writeHistory(source(Source::Kind::chrome, QStringLiteral("Profile 2"), QStringLiteral("Home")),
                     {{1, QStringLiteral("https://example.com/home"), QStringLiteral("Home page"),
                       chromiumTime(unixMs(4, 10)), 2, 0}});
        // Edge is turned off further down. Its visit on 5 January is the newest and its count of 7
        // would come second in --top, so a program that ignored the setting would show this row
        // near the head of several lists.
        writeHistory(source(Source::Kind::edge, QStringLiteral("Default"), QStringLiteral("Main")),
                     {{1, QStringLiteral("https://example.com/edge"), QStringLiteral("Edge page"),
                       chromiumTime(unixMs(5, 10)), 7, 0}});

        using namespace SafariFixture;
        // Both fixture namespaces are visible from here on, and the argument picks the Safari
        // overload of this call. The history call below names its namespace outright.
        writeBookmarks(top(
            {list(QStringLiteral("U1"), QStringLiteral("BookmarksBar"),
                  {leaf(QStringLiteral("U2"), QStringLiteral("https://apple.example/"), QStringLiteral("Apple"))})}));
        // Safari counts seconds from the start of 2001, not 1970, so the difference between the
        // two is subtracted. 4 January 2026, 9:00 UTC is 1767517200 seconds after 1970, which
        // becomes 789210000.
        const double fourthOfJanuary = double(unixMs(4, 9)) / 1000 - 978307200;
        SafariFixture::writeHistory({{1, QStringLiteral("https://apple.example/store"), 3}},
                                    {{1, fourthOfJanuary, QStringLiteral("Store")}});

        // The setting must be in the file before a test starts the program. The entry has the form
        // browser/folder, so it is "edge/Default" although the profile is shown as "Main".
        Defaults(home_.path() + QStringLiteral("/.config/Pellory/Pellory.conf"))
            .setStringList("disabledProfiles", {QStringLiteral("edge/Default")});
    }

    // The result of one finished run. The status is the exit code, or -1 when the program crashed,
    // which can't be mistaken for the 0 and 1 the tests expect. The output is kept whole beside
    // its lines because line endings such as "\r\n" matter to the export tests.
    struct Run {
        int status;
        QStringList lines;
        QString output;
        QString errors;
    };

    // The program, or another that starts it; stdout goes to a pipe unless a file is given.
    static QProcess* start(const QStringList& arguments, const QString& outputFile = {},
                           const QString& program = QStringLiteral(PELLORY_BINARY),
                           const QString& locale = QStringLiteral("en_US.UTF-8"))
    {
        // The caller owns the process and puts it into a unique_ptr at once. Destroying a QProcess
        // kills a program that still runs, so a test that stops at a failed ASSERT leaves no
        // watcher behind.
        auto* process = new QProcess;
        // With a file given, nothing arrives on the pipe: such a caller can wait for the end and
        // read standard error, but not wait for output.
        if (!outputFile.isEmpty())
            process->setStandardOutputFile(outputFile);
        // This copies the test's environment as it is at this moment, so a variable set with
        // qputenv before the call, such as TMPDIR, reaches the program.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LC_ALL overrides LANG and the other LC_ variables, and with the zone fixed to UTC a
        // visit stored for 10:00 prints as 10:00. Without these two lines the expected dates would
        // depend on the machine that runs the tests.
        environment.insert(QStringLiteral("LC_ALL"), locale);
        environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        // The command-line modes have to work without a display. The platform variable goes as
        // well, since a value such as "offscreen" from the surroundings would hide an attempt to
        // open one.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process->setProcessEnvironment(environment);
        process->start(program, arguments);
        return process;
    }

    // Runs to the end and collects both output channels. It suits modes that finish by themselves;
    // the tests that watch or stop reading early use start() and handle the process directly.
    static Run run(const QStringList& arguments, const QString& program = QStringLiteral(PELLORY_BINARY),
                   const QString& locale = QStringLiteral("en_US.UTF-8"))
    {
        std::unique_ptr<QProcess> process(start(arguments, {}, program, locale));
        // An EXPECT and not an ASSERT, because an ASSERT returns without a value and so can't be
        // used in a function that returns one.
        EXPECT_TRUE(process->waitForFinished(60000));
        const QString output = QString::fromUtf8(process->readAllStandardOutput());
        QStringList lines = output.split(u'\n');
        // Text that ends in a newline splits into one empty piece too many: "a\nb\n" gives "a",
        // "b" and "". Dropping it makes the last entry the last printed line, which split()
        // depends on. Empty output gives an empty list.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return {process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1, lines, output,
                QString::fromUtf8(process->readAllStandardError())};
    }

    // The lines but the last, which carries a timing, and that last line with its figure blanked.
    static std::pair<QStringList, QString> split(const Run& run)
    {
        // Working on a copy leaves the run intact for failure messages. A run that printed nothing
        // gives an empty list and an empty last line instead of taking from an empty list.
        QStringList head = run.lines;
        QString last = head.isEmpty() ? QString() : head.takeLast();
        // Only a figure with two decimals at the very end is replaced, so "4 matches in 0.12s"
        // becomes "4 matches in Ns" and the count in front is still compared exactly.
        last.replace(QRegularExpression(QStringLiteral("\\d+\\.\\d\\ds$")), QStringLiteral("Ns"));
        return {head, last};
    }

    // Runs the program and checks that it succeeds and prints these lines, then this timed last line.
    static void expectPrinted(const QStringList& arguments, const QStringList& expectedLines,
                              const QString& expectedLast)
    {
        // Failures in here are reported at these lines whichever case was running, so callers that
        // loop over a table add a SCOPED_TRACE where the arguments alone would not tell the cases
        // apart. The whole output is printed on a mismatch.
        const Run result = run(arguments);
        EXPECT_EQ(result.status, 0);
        const auto [lines, last] = split(result);
        EXPECT_EQ(lines, expectedLines) << result.output.toStdString();
        EXPECT_EQ(last, expectedLast) << result.output.toStdString();
    }

    TempHome home_;
    QString historyPath_;
};

// Both modes are asked for and the summary is the one expected, although --export comes first.
// Sources appear in the order Safari, Chrome, Edge, and the disabled Edge profile is only named at
// the end, without counts.
TEST_F(CommandLineModesTest, Summary)
{
    const Run result = run({QStringLiteral("--export"), QStringLiteral("csv"), QStringLiteral("--summary")});
    EXPECT_EQ(result.status, 0);
    const auto [lines, last] = split(result);
    // Work's latest visit is the maximum over rows stored in the order 2, 3 and 1 January, so
    // neither the first nor the last row gives the right answer. The one-digit month and two-digit
    // year come from the en_US locale.
    EXPECT_EQ(lines,
              (QStringList{
                  QStringLiteral(
                      "Safari \u00B7 Safari: 1 bookmarks, 1 history URLs, latest visit 1/4/26 9:00 AM, 0 site icons"),
                  QStringLiteral("  Favorites: 1 bookmarks, 0 folders"),
                  QStringLiteral(
                      "Chrome \u00B7 Work: 2 bookmarks, 3 history URLs, latest visit 1/3/26 10:00 AM, 0 site icons"),
                  QStringLiteral("  Bookmarks bar: 2 bookmarks, 1 folders"),
                  QStringLiteral(
                      "Chrome \u00B7 Home: 0 bookmarks, 1 history URLs, latest visit 1/4/26 10:00 AM, 0 site icons"),
                  QStringLiteral("Turned off in Settings: Edge - Main"),
              }))
        << result.output.toStdString();
    EXPECT_EQ(last, QStringLiteral("Read in Ns"));
}

// Each of a profile's problems on a line of its own: the first after "  ! ", the next ones unindented.
TEST_F(CommandLineModesTest, SummaryPrintsEachProblemOnItsOwnLine)
{
    // Both files of one profile are spoiled, the second one replacing the valid history from
    // SetUp. The counts must drop to 0 and the run still succeed, since a damaged profile is
    // reported and not treated as a failure of the program.
    const Source home = source(Source::Kind::chrome, QStringLiteral("Profile 2"), QStringLiteral("Home"));
    const QString folder = profileFolder(home);
    writeFile(folder + QStringLiteral("/Bookmarks"), QByteArray("{ this is not JSON"));
    writeFile(folder + QStringLiteral("/History"), QByteArray("this is no database, just some text of some length"));

    const Run result = run({QStringLiteral("--summary")});
    EXPECT_EQ(result.status, 0);
    const qsizetype at = result.lines.indexOf(
        QStringLiteral("Chrome \u00B7 Home: 0 bookmarks, 0 history URLs, latest visit none, 0 site icons"));
    // indexOf gives -1 when the line is missing, and the lookups below would then read unrelated
    // lines. These two have to be ASSERTs so that the test stops before it indexes past the list.
    ASSERT_GE(at, 0) << result.output.toStdString();
    ASSERT_GT(result.lines.size(), at + 2) << result.output.toStdString();
    const QString first = result.lines.at(at + 1);
    const QString second = result.lines.at(at + 2);
    // Only the beginning is compared, because the reason after the colon comes from the parser.
    // The history line is compared whole, as its reason is SQLite's own fixed message.
    EXPECT_TRUE(first.startsWith(QStringLiteral("  ! Couldn't read ") + folder + QStringLiteral("/Bookmarks: ")))
        << result.output.toStdString();
    EXPECT_EQ(second, QStringLiteral("Couldn't read ") + folder + QStringLiteral("/History: file is not a database"))
        << result.output.toStdString();
    EXPECT_FALSE(result.output.contains(u'\u240A')) << result.output.toStdString();
}

// Refused access to Safari's folder: its problems and the line that says which folder to make readable.
// Root reads any folder, so as root the program runs as an unprivileged user over a home it owns.
TEST_F(CommandLineModesTest, SummarySaysWhichSafariFolderToMakeReadable)
{
    const QString safari = SafariFixture::folder();
    // Lies inside the home so that the recursive chown further down hands it over too. The program
    // then has a temporary folder it can write to even when it runs as the unprivileged user.
    const QString temporary = home_.mkpath(QStringLiteral("tmp"));
    QString program = QStringLiteral(PELLORY_BINARY);
    QStringList arguments{QStringLiteral("--summary")};
    QTemporaryDir binaries;
    if (::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            GTEST_SKIP() << "setpriv is not installed";
        // Where the unprivileged user can reach the program, and the home folder it reads.
        ASSERT_TRUE(binaries.isValid());
        // The binary may lie below folders the other user can't enter. The copy's folder needs the
        // chmod below as well, since QTemporaryDir creates it for its owner alone.
        const QString copy = binaries.filePath(QStringLiteral("pellory"));
        ASSERT_TRUE(QFile::copy(program, copy));
        ASSERT_EQ(::chmod(QFile::encodeName(binaries.path()).constData(), 0755), 0);
        ASSERT_EQ(QProcess::execute(QStringLiteral("chown"),
                                    {QStringLiteral("-R"), QStringLiteral("65534:65534"), home_.path()}),
                  0);
        // setpriv takes its own options first, then the program and that program's arguments, so
        // "--summary" has to stay last. It also insists on a decision about supplementary groups
        // when the group changes, and clearing them drops those of root.
        arguments = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"), copy} +
                    arguments;
        program = setpriv;
    }
    // Mode 0 shuts out the owner too, as long as the owner isn't root. It is set after the fixture
    // files are written and the owner changed, and lifted again before the checks, because a
    // failing ASSERT would leave the test with the folder still closed.
    ASSERT_EQ(::chmod(QFile::encodeName(safari).constData(), 0), 0);
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // Set in the test's own process, since start() passes that environment on. It has to come
    // before run().
    qputenv("TMPDIR", QFile::encodeName(temporary));
    const Run result = run(arguments, program);
    qputenv("TMPDIR", oldTmp);
    ::chmod(QFile::encodeName(safari).constData(), 0755);

    // Being refused Safari's files is no failure of the summary: the run exits with 0 and explains
    // the refusal in its text.
    EXPECT_EQ(result.status, 0) << result.output.toStdString();
    const qsizetype at = result.lines.indexOf(
        QStringLiteral("Safari \u00B7 Safari: 0 bookmarks, 0 history URLs, latest visit none, 0 site icons"));
    ASSERT_GE(at, 0) << result.output.toStdString();
    // The history's problem comes before that of the bookmarks, and only the first of a source's
    // problems carries the "  ! " mark. The two lines follow directly after Safari's counts.
    EXPECT_EQ(result.lines.mid(at + 1, 2),
              (QStringList{QStringLiteral("  ! Permission to read %1/History.db was denied.").arg(safari),
                           QStringLiteral("Permission to read %1/Bookmarks.plist was denied.").arg(safari)}))
        << result.output.toStdString();
    EXPECT_TRUE(result.lines.contains(
        QStringLiteral("Safari is blocked: make the folder %1 and its files readable.").arg(safari)))
        << result.output.toStdString();
}

// The summary's text for a snapshot: messages made safe one by one, and the line that says what lets the
// program read Safari's files naming the refused folder.
TEST(CommandLineSummary, ProblemLinesAndTheSafariLine)
{
    // Calls the text function in the test's own process on a snapshot filled by hand, so no files
    // are read and the messages can hold characters that are awkward to produce in a real path.
    Library::Snapshot snapshot;
    const Source safari = Source::safari();
    // The profiles found and the sources in use are the same here, and accordingly the expected
    // text has no "Turned off in Settings" line.
    snapshot.sources = snapshot.browserProfiles = {safari};
    snapshot.bookmarkTrees[safari.id()] = {};
    // The second message holds a newline, an escape sequence that would clear a terminal, and a
    // Unicode line separator. The first two characters must become visible symbols, 0x0A turning
    // into U+240A and 0x1B into U+241B, and the separator U+FFFD. The newline between the two
    // messages has to remain a real one.
    snapshot.problems[safari.id()] = {
        QStringLiteral("Permission to read /h/Library/Containers/com.apple.Safari/Data/Library/Safari/Bookmarks.plist "
                       "was denied."),
        QStringLiteral("Couldn't read /h/a\nb\x1b[2J/History.db: file is not a database\u2028"),
    };
    snapshot.safariBlocked = true;
    snapshot.safariRefusedFolder = QStringLiteral("/h/Library/Containers/com.apple.Safari/Data/Library/Safari");
    // The whole text is compared, its final newline included. The "Read in" line with the timing
    // is not part of what this function returns.
    EXPECT_EQ(CommandLineModes::summaryText(snapshot).toStdString(),
              QStringLiteral("Safari \u00B7 Safari: 0 bookmarks, 0 history URLs, latest visit none, 0 site icons\n"
                             "  ! Permission to read /h/Library/Containers/com.apple.Safari/Data/Library/Safari/"
                             "Bookmarks.plist was denied.\n"
                             "Couldn't read /h/a\u240Ab\u241B[2J/History.db: file is not a database\uFFFD\n"
                             "Safari is blocked: make the folder /h/Library/Containers/com.apple.Safari/Data/"
                             "Library/Safari and its files readable.\n")
                  .toStdString());
}

// Each source's counts and latest visit from rows of several sources in any order. A row counts for the
// source equal to its own in every field: one with a listed source's id but another name counts nowhere.
TEST(CommandLineSummary, CountsOfInterleavedSources)
{
    const Source work = source(Source::Kind::chrome, QStringLiteral("Default"), QStringLiteral("Work"));
    const Source home = source(Source::Kind::chrome, QStringLiteral("Profile 2"), QStringLiteral("Home"));
    const Source idle = source(Source::Kind::edge, QStringLiteral("Default"), QStringLiteral("Idle"));
    // Shares browser and folder with Work and differs in the name alone, so it would be mistaken
    // for Work by code that matched rows by id.
    const Source renamed = source(Source::Kind::chrome, QStringLiteral("Default"), QStringLiteral("Old name"));
    Library::Snapshot snapshot;
    snapshot.sources = snapshot.browserProfiles = {work, home, idle};
    // The day serves as the row's id and as its date, so a latest visit in the result points
    // straight to the row it came from.
    const auto visit = [](int day, const Source& owner) {
        return HistoryItem(QString::number(day), QStringLiteral("t"), QStringLiteral("https://a.test/"),
                           QDateTime(QDate(2026, 1, day), QTime(10, 0), Qt::UTC), 1, owner);
    };
    // Work owns days 3, 5 and 1, and Home owns 2, 7 and 4, so each has three rows with the latest
    // in the middle. The rows of the renamed source are the newest, days 9 and 8: counted by id,
    // they would give Work five rows and day 9.
    snapshot.history = {visit(3, work), visit(2, home), visit(9, renamed), visit(5, work),
                        visit(7, home), visit(1, work), visit(4, home),    visit(8, renamed)};
    const auto bookmark = [](const Source& owner) {
        return Bookmark(QStringLiteral("b"), QStringLiteral("t"), QStringLiteral("https://b.test/"), QString(),
                        std::nullopt, std::nullopt, owner);
    };
    // Home has three, Work two and the renamed source one. A bookmark of the renamed source must
    // not raise Work's count to three.
    snapshot.bookmarks = {bookmark(home), bookmark(work), bookmark(renamed),
                          bookmark(home), bookmark(work), bookmark(home)};
    // This test runs in the test's own process, where start() fixes neither locale nor time zone.
    // The expected date is therefore formatted for the local settings instead of being written
    // out.
    const auto shown = [](int day) {
        return LocaleTimes::numericDateTime(QDateTime(QDate(2026, 1, day), QTime(10, 0), Qt::UTC).toLocalTime(),
                                            QLocale::system());
    };
    // The lines follow the order of the snapshot's sources, not that of the rows. A source without
    // rows still gets its line, with "none" for the latest visit.
    EXPECT_EQ(CommandLineModes::summaryText(snapshot),
              QStringLiteral("Chrome \u00B7 Work: 2 bookmarks, 3 history URLs, latest visit ") + shown(5) +
                  QStringLiteral(", 0 site icons\n"
                                 "Chrome \u00B7 Home: 3 bookmarks, 3 history URLs, latest visit ") +
                  shown(7) +
                  QStringLiteral(", 0 site icons\n"
                                 "Edge \u00B7 Idle: 0 bookmarks, 0 history URLs, latest visit none, 0 site icons\n"));
}

// A search prints the hits per source in source order, then the pages from newest to oldest. --top
// sorts by visit count instead and prints count, profile, site and title. Store shows the
// difference: it comes second by date and third by count.
TEST_F(CommandLineModesTest, SearchSiteAndTop)
{
    // A search looks into addresses and ignores case, so "EXAMPLE" also finds apple.example, which
    // the site example.com leaves out: 4 matches against 3. A search without words lists the 5
    // pages. With --site after a search word nothing is expected, although three pages would
    // satisfy both conditions.
    struct Case {
        QStringList arguments;
        QStringList lines;
        const char16_t* last;
    } cases[] = {
        {{QStringLiteral("--search"), QStringLiteral("EXAMPLE")},
         {QStringLiteral("Safari \u00B7 Safari: 1"), QStringLiteral("Chrome \u00B7 Work: 2"),
          QStringLiteral("Chrome \u00B7 Home: 1"), QStringLiteral("  1/4/26 10:00 AM  Home page"),
          QStringLiteral("  1/4/26 9:00 AM  Store"), QStringLiteral("  1/3/26 10:00 AM  Two"),
          QStringLiteral("  1/2/26 10:00 AM  One")},
         u"4 matches in Ns"},
        {{QStringLiteral("--site"), QStringLiteral("example.com")},
         {QStringLiteral("Chrome \u00B7 Work: 2"), QStringLiteral("Chrome \u00B7 Home: 1"),
          QStringLiteral("  1/4/26 10:00 AM  Home page"), QStringLiteral("  1/3/26 10:00 AM  Two"),
          QStringLiteral("  1/2/26 10:00 AM  One")},
         u"3 matches in Ns"},
        // A site is read as the program writes site names, so capitals mean the same site.
        {{QStringLiteral("--site"), QStringLiteral("Example.com")},
         {QStringLiteral("Chrome \u00B7 Work: 2"), QStringLiteral("Chrome \u00B7 Home: 1"),
          QStringLiteral("  1/4/26 10:00 AM  Home page"), QStringLiteral("  1/3/26 10:00 AM  Two"),
          QStringLiteral("  1/2/26 10:00 AM  One")},
         u"3 matches in Ns"},
        {{QStringLiteral("--search"), QStringLiteral("example"), QStringLiteral("--site"),
          QStringLiteral("example.com")},
         {},
         u"0 matches in Ns"},
        {{QStringLiteral("--search")},
         {QStringLiteral("Safari \u00B7 Safari: 1"), QStringLiteral("Chrome \u00B7 Work: 3"),
          QStringLiteral("Chrome \u00B7 Home: 1"), QStringLiteral("  1/4/26 10:00 AM  Home page"),
          QStringLiteral("  1/4/26 9:00 AM  Store"), QStringLiteral("  1/3/26 10:00 AM  Two"),
          QStringLiteral("  1/2/26 10:00 AM  One"), QStringLiteral("  1/1/26 10:00 AM  https://other.org/")},
         u"5 matches in Ns"},
        {{QStringLiteral("--top")},
         {QStringLiteral("9  Work  example.com  Two"), QStringLiteral("5  Work  example.com  One"),
          QStringLiteral("3  Safari  apple.example  Store"), QStringLiteral("2  Home  example.com  Home page"),
          QStringLiteral("1  Work  other.org  https://other.org/")},
         u"5 URLs in Ns"},
    };
    for (const Case& c : cases) {
        expectPrinted(c.arguments, c.lines, QString::fromUtf16(c.last));
    }
}

TEST_F(CommandLineModesTest, InternationalSitesAreFoundByTheirNameWhicheverFormTheBrowserStored)
{
    // Chrome keeps hosts in their ASCII (punycode) form, Safari's file here in Unicode. The site name of
    // münchen.de is Unicode; that of a domain the platform shows no Unicode for stays punycode.
    writeHistory(source(Source::Kind::chrome, QStringLiteral("Profile 2"), QStringLiteral("Home")),
                 {
                     {1, QStringLiteral("https://xn--mnchen-3ya.de/rathaus"), QStringLiteral("Rathaus"),
                      chromiumTime(unixMs(6, 10)), 1, 0},
                     {2, QStringLiteral("https://www.xn--mnchen-3ya.de:8443/tor"), QStringLiteral("Tor"),
                      chromiumTime(unixMs(7, 10)), 1, 0},
                     {3, QStringLiteral("https://xn--mnchen-3ya.example/"), QStringLiteral("Ort"),
                      chromiumTime(unixMs(8, 10)), 1, 0},
                 });
    // The same shift to Safari's clock as in SetUp, here for 10:00 on the given day, so that the
    // rows of both browsers sort by day alone.
    const auto safariTime = [](int day) { return double(unixMs(day, 10)) / 1000 - 978307200; };
    SafariFixture::writeHistory(
        {{1, QStringLiteral("https://m\u00FCnchen.de/markt"), 1},
         {2, QStringLiteral("https://M\u00DCNCHEN.example/platz"), 1}},
        {{1, safariTime(9), QStringLiteral("Markt")}, {2, safariTime(10), QStringLiteral("Platz")}});

    // Days 9, 7 and 6 mix Safari's row with Chrome's two, so the order shows that the hits are
    // sorted across sources and not listed one browser after the other.
    const QStringList munich{QStringLiteral("Safari \u00B7 Safari: 1"), QStringLiteral("Chrome \u00B7 Home: 2"),
                             QStringLiteral("  1/9/26 10:00 AM  Markt"), QStringLiteral("  1/7/26 10:00 AM  Tor"),
                             QStringLiteral("  1/6/26 10:00 AM  Rathaus")};
    // The stored host has a capital Ü in Safari and is punycode in Chrome, yet both forms count as
    // one site. It ends in .example and must stay apart from the .de rows above.
    const QStringList example{QStringLiteral("Safari \u00B7 Safari: 1"), QStringLiteral("Chrome \u00B7 Home: 1"),
                              QStringLiteral("  1/10/26 10:00 AM  Platz"), QStringLiteral("  1/8/26 10:00 AM  Ort")};
    struct Case {
        QString site;
        QStringList lines;
        const char16_t* last;
    } cases[] = {
        {QStringLiteral("m\u00FCnchen.de"), munich, u"3 matches in Ns"},
        {QStringLiteral("xn--mnchen-3ya.de"), munich, u"3 matches in Ns"},
        {QStringLiteral("M\u00DCNCHEN.de"), munich, u"3 matches in Ns"},
        {QStringLiteral("www.m\u00FCnchen.de"), munich, u"3 matches in Ns"},
        {QStringLiteral("xn--mnchen-3ya.example"), example, u"2 matches in Ns"},
        {QStringLiteral("m\u00FCnchen.example"), example, u"2 matches in Ns"},
    };
    for (const Case& c : cases) {
        // Names the site in a failure message, as the checks themselves sit in a helper that the
        // six spellings share.
        SCOPED_TRACE(c.site.toStdString());
        expectPrinted(QStringList{QStringLiteral("--site"), c.site}, c.lines, QString::fromUtf16(c.last));
    }
    // The name the search takes is the one the most-visited list shows.
    EXPECT_TRUE(run({QStringLiteral("--top")}).lines.contains(QStringLiteral("1  Home  m\u00FCnchen.de  Tor")));
}

// Letters whose upper and lower case don't pair up one to one are the difficulty here: the Turkish
// dotted capital I, and the Greek sigma with its special form at the end of a word.
TEST_F(CommandLineModesTest, ATitleIsFoundByItsWordsAsWrittenOrInCapitals)
{
    writeHistory(
        source(Source::Kind::chrome, QStringLiteral("Profile 2"), QStringLiteral("Home")),
        {
            {1, QStringLiteral("https://gezi.example/1"), QStringLiteral("\u0130stanbul gezi rehberi"),
             chromiumTime(unixMs(6, 10)), 1, 0},
            {2, QStringLiteral("https://gezi.example/2"),
             QStringLiteral("\u039F\u03B4\u03C5\u03C3\u03C3\u03B5\u03C5\u03C2"), chromiumTime(unixMs(7, 10)), 1, 0},
        });
    // Words are passed as separate arguments. The second case names the first and third word of
    // the title with "gezi" left out, so the words are looked up one by one and not as a single
    // phrase.
    struct Case {
        QStringList words;
        QStringList lines;
        const char16_t* last;
    } cases[] = {
        {{QStringLiteral("\u0130stanbul")},
         {QStringLiteral("Chrome \u00B7 Home: 1"), QStringLiteral("  1/6/26 10:00 AM  \u0130stanbul gezi rehberi")},
         u"1 matches in Ns"},
        {{QStringLiteral("\u0130STANBUL"), QStringLiteral("REHBERI")},
         {QStringLiteral("Chrome \u00B7 Home: 1"), QStringLiteral("  1/6/26 10:00 AM  \u0130stanbul gezi rehberi")},
         u"1 matches in Ns"},
        // The capital of "i" is "I", so "İ" is another letter; and the dot counts as an accent does.
        {{QStringLiteral("istanbul")}, {}, u"0 matches in Ns"},
        // Both sigmas of Greek are one letter in capitals.
        {{QStringLiteral("\u039F\u0394\u03A5\u03A3\u03A3\u0395\u03A5\u03A3")},
         {QStringLiteral("Chrome \u00B7 Home: 1"),
          QStringLiteral("  1/7/26 10:00 AM  \u039F\u03B4\u03C5\u03C3\u03C3\u03B5\u03C5\u03C2")},
         u"1 matches in Ns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.join(u' ').toStdString());
        expectPrinted(QStringList{QStringLiteral("--search")} + c.words, c.lines, QString::fromUtf16(c.last));
    }
}

// An IPv6 address has many spellings. --top shows one of them, without brackets and port, and
// --site must accept that one as well as the others a user may copy from a browser.
TEST_F(CommandLineModesTest, SitesOfIPv6AddressesAreFoundByTheNameTheMostVisitedListShows)
{
    writeHistory(
        source(Source::Kind::chrome, QStringLiteral("Profile 2"), QStringLiteral("Home")),
        {
            {1, QStringLiteral("http://[::1]:8080/admin"), QStringLiteral("Admin"), chromiumTime(unixMs(6, 10)), 4, 0},
            {2, QStringLiteral("http://[2001:db8::1]/x"), QStringLiteral("Doc"), chromiumTime(unixMs(7, 10)), 3, 0},
            // Chrome writes an IPv4 address mapped into IPv6 in hexadecimal, Qt with dots.
            {3, QStringLiteral("http://[::ffff:102:304]/m"), QStringLiteral("Mapped"), chromiumTime(unixMs(8, 10)), 2,
             0},
            {4, QStringLiteral("http://[::2:3]/"), QStringLiteral("Two"), chromiumTime(unixMs(9, 10)), 1, 0},
        });
    // Only the presence of the four lines is checked, since the list also holds rows of the other
    // sources. The visit counts 4 to 1 are distinct, so each address can be told from the others
    // by its first figure.
    const QStringList top = split(run({QStringLiteral("--top")})).first;
    EXPECT_TRUE(top.contains(QStringLiteral("4  Home  ::1  Admin")));
    EXPECT_TRUE(top.contains(QStringLiteral("3  Home  2001:db8::1  Doc")));
    // The last two groups turn into four bytes: 0x0102 is 1.2 and 0x0304 is 3.4, so ::ffff:102:304
    // is shown as ::ffff:1.2.3.4. In the same way ::2:3 below becomes ::0.2.0.3.
    EXPECT_TRUE(top.contains(QStringLiteral("2  Home  ::ffff:1.2.3.4  Mapped")));
    EXPECT_TRUE(top.contains(QStringLiteral("1  Home  ::0.2.0.3  Two")));

    const QStringList admin{QStringLiteral("Chrome \u00B7 Home: 1"), QStringLiteral("  1/6/26 10:00 AM  Admin")};
    const QStringList doc{QStringLiteral("Chrome \u00B7 Home: 1"), QStringLiteral("  1/7/26 10:00 AM  Doc")};
    const QStringList mapped{QStringLiteral("Chrome \u00B7 Home: 1"), QStringLiteral("  1/8/26 10:00 AM  Mapped")};
    const QStringList two{QStringLiteral("Chrome \u00B7 Home: 1"), QStringLiteral("  1/9/26 10:00 AM  Two")};
    // Each address is tried in the form shown and in others: in brackets, with the zeros written
    // out, in capitals, or in hexadecimal instead of dots. As a page has a site of its own here, a
    // spelling must find exactly one match.
    struct Case {
        QString site;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("::1"), admin},
        {QStringLiteral("[::1]"), admin},
        {QStringLiteral("0:0:0:0:0:0:0:1"), admin},
        {QStringLiteral("2001:db8::1"), doc},
        {QStringLiteral("[2001:DB8::1]"), doc},
        {QStringLiteral("::ffff:1.2.3.4"), mapped},
        {QStringLiteral("::ffff:102:304"), mapped},
        {QStringLiteral("::0.2.0.3"), two},
        {QStringLiteral("::2:3"), two},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site.toStdString());
        expectPrinted(QStringList{QStringLiteral("--site"), c.site}, c.lines, QStringLiteral("1 matches in Ns"));
    }
}

// The C locales have no everyday date style of their own, so the year comes first and each part is
// padded: 2026-01-04 10:00 where en_US prints 1/4/26 10:00 AM.
TEST_F(CommandLineModesTest, DatesUnderTheCLocalesAreNumericWithHoursAndMinutes)
{
    for (const QString& locale : {QStringLiteral("C"), QStringLiteral("C.UTF-8")}) {
        const Run result =
            run({QStringLiteral("--site"), QStringLiteral("example.com")}, QStringLiteral(PELLORY_BINARY), locale);
        EXPECT_EQ(result.status, 0);
        const auto [lines, last] = split(result);
        EXPECT_EQ(lines,
                  (QStringList{QStringLiteral("Chrome \u00B7 Work: 2"), QStringLiteral("Chrome \u00B7 Home: 1"),
                               QStringLiteral("  2026-01-04 10:00  Home page"),
                               QStringLiteral("  2026-01-03 10:00  Two"), QStringLiteral("  2026-01-02 10:00  One")}))
            << locale.toStdString() << "\n"
            << result.output.toStdString();
    }
}

TEST_F(CommandLineModesTest, ExportAndItsFormats)
{
    // The source is named before the format here and after it in the markdown run below, so the
    // order of the two options must not matter. The link b.example shows that bookmarks in
    // subfolders are exported too.
    const Run one = run({QStringLiteral("--source"), QStringLiteral("chrome/Default"), QStringLiteral("--export"),
                         QStringLiteral("csv")});
    EXPECT_EQ(one.status, 0);
    EXPECT_TRUE(one.output.contains(QStringLiteral("https://a.example/")));
    EXPECT_TRUE(one.output.contains(QStringLiteral("https://b.example/")));
    EXPECT_FALSE(one.output.contains(QStringLiteral("apple.example")));
    // Checked on the raw output, because the CSV format ends its lines with a carriage return and
    // a newline.
    EXPECT_TRUE(one.output.contains(QStringLiteral("\r\n")));

    const Run all = run({QStringLiteral("--export"), QStringLiteral("html")});
    EXPECT_EQ(all.status, 0);
    EXPECT_TRUE(all.output.startsWith(QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>")));
    EXPECT_TRUE(all.output.contains(QStringLiteral("https://a.example/")));
    EXPECT_TRUE(all.output.contains(QStringLiteral("https://apple.example/")));

    // A source that doesn't exist is no error: the run succeeds and exports no bookmarks. This
    // differs from a source that exists but can't be read, which the next test covers.
    const Run nothing = run({QStringLiteral("--export"), QStringLiteral("markdown"), QStringLiteral("--source"),
                             QStringLiteral("chrome/Nobody")});
    EXPECT_EQ(nothing.status, 0);
    EXPECT_FALSE(nothing.output.contains(QStringLiteral("example")));

    // A missing format and one in capitals are both refused, so format names are case-sensitive.
    // The list of formats goes to standard output, and the exit code is 1.
    for (const QStringList& bad :
         {QStringList{QStringLiteral("--export")}, QStringList{QStringLiteral("--export"), QStringLiteral("HTML")}}) {
        const Run result = run(bad);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, QStringLiteral("Formats: html, markdown, csv\n"));
    }
}

// An export that misses bookmarks it could not read says so: each source is named on standard error with
// the problem line the summary shows, and the run fails when none of the exported sources could be read.
// What could be read is exported all the same; a profile without a bookmark file has none to miss.
TEST_F(CommandLineModesTest, AnExportNamesEachSourceWhoseBookmarksCouldNotBeRead)
{
    const QString workFolder =
        profileFolder(source(Source::Kind::chrome, QStringLiteral("Default"), QStringLiteral("Work")));
    const QString workMarks = workFolder + QStringLiteral("/Bookmarks");
    const QString homeMarks =
        profileFolder(source(Source::Kind::chrome, QStringLiteral("Profile 2"), QStringLiteral("Home"))) +
        QStringLiteral("/Bookmarks");
    const QString safariMarks = SafariFixture::folder() + QStringLiteral("/Bookmarks.plist");
    const QString work = QStringLiteral("Chrome \u00B7 Work");
    const QString home = QStringLiteral("Chrome \u00B7 Home");
    const QString safari = QStringLiteral("Safari \u00B7 Safari");
    const QStringList workOnly{QStringLiteral("--source"), QStringLiteral("chrome/Default")};
    // "broken" lists the files to spoil. "exported" and "missing" are pieces of text that standard
    // output must and must not contain, so a case can check that the readable rest still gets out.
    struct Case {
        const char* name;
        QStringList broken;
        QStringList arguments;
        // It is 1 only when none of the sources asked for could be read. Breaking Safari and Work
        // still gives 0, because Home has no bookmark file and so counts as read; breaking Home's
        // file as well gives 1.
        int status;
        QStringList unread; // the sources named on standard error, in source order
        QStringList exported, missing;
    } cases[] = {
        {"the source asked for",
         {workMarks},
         QStringList{QStringLiteral("--export"), QStringLiteral("csv")} + workOnly,
         1,
         {work},
         {QStringLiteral("Browser,Profile,Folder,Title,URL,Added\r\n")},
         {QStringLiteral("a.example")}},
        {"one of all",
         {workMarks},
         {QStringLiteral("--export"), QStringLiteral("html")},
         0,
         {work},
         {QStringLiteral("https://apple.example/")},
         {QStringLiteral("a.example")}},
        {"all",
         {safariMarks, workMarks, homeMarks},
         {QStringLiteral("--export"), QStringLiteral("markdown")},
         1,
         {safari, work, home},
         {},
         {QStringLiteral("example")}},
        {"one not asked for",
         {homeMarks},
         QStringList{QStringLiteral("--export"), QStringLiteral("csv")} + workOnly,
         0,
         {},
         {QStringLiteral("https://a.example/"), QStringLiteral("https://b.example/")},
         {}},
        {"none but a profile without a bookmark file",
         {safariMarks, workMarks},
         {QStringLiteral("--export"), QStringLiteral("html")},
         0,
         {safari, work},
         {},
         {QStringLiteral("example")}},
        {"the history alone",
         {workFolder + QStringLiteral("/History")},
         QStringList{QStringLiteral("--export"), QStringLiteral("csv")} + workOnly,
         0,
         {},
         {QStringLiteral("https://a.example/")},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What each broken file held, none for a file that was not there.
        QHash<QString, std::optional<QByteArray>> kept;
        for (const QString& path : c.broken) {
            QFile file(path);
            // A file that can't be opened is recorded as absent. That is the case for Home's
            // bookmarks, which SetUp doesn't write: they have to be removed afterwards, since an
            // empty file left behind would change the next cases.
            kept.insert(path, file.open(QIODevice::ReadOnly) ? std::optional(file.readAll()) : std::nullopt);
            writeFile(path, QByteArray("{ this is not JSON, nor a property list"));
        }
        const Run result = run(c.arguments);
        // The summary supplies the problem lines to compare with, so it has to run while the files
        // are still broken. Cases that expect no complaint skip this second run.
        const Run summary = c.unread.isEmpty() ? Run{} : run({QStringLiteral("--summary")});
        // Comes before the checks: an ASSERT below ends the whole test, and the next case needs
        // the files as SetUp left them.
        for (auto file = kept.cbegin(); file != kept.cend(); ++file) {
            if (file.value())
                writeFile(file.key(), *file.value());
            else
                QFile::remove(file.key());
        }

        EXPECT_EQ(result.status, c.status) << result.errors.toStdString();
        // Each source as the summary shows it: its problem on the line after its own.
        QString expected;
        for (const QString& name : c.unread) {
            // The colon and space after the name make sure that the line with the source's counts
            // is found, and not another line that merely begins with the name.
            const auto own = std::find_if(summary.lines.begin(), summary.lines.end(), [&](const QString& line) {
                return line.startsWith(name + QStringLiteral(": "));
            });
            ASSERT_NE(own, summary.lines.end()) << summary.output.toStdString();
            // The source's line may be the last one, and reading the line after it would then go
            // past the end. An empty text fails the next check instead.
            const QString problem = own + 1 == summary.lines.end() ? QString() : *(own + 1);
            EXPECT_TRUE(problem.startsWith(QStringLiteral("  ! Couldn't read ")) && problem.contains(u"/Bookmarks"))
                << summary.output.toStdString();
            // Two lines for each source: "Chrome · Work: bookmarks not exported", then the problem
            // exactly as the summary prints it, its "  ! " included.
            expected += name + QStringLiteral(": bookmarks not exported\n") + problem + u'\n';
        }
        // An exact comparison, so in cases with no unread source standard error must be empty. A
        // broken history file, or a broken source that was not asked for, may not be mentioned in
        // an export.
        EXPECT_EQ(result.errors, expected);
        for (const QString& text : c.exported)
            EXPECT_TRUE(result.output.contains(text)) << result.output.toStdString();
        for (const QString& text : c.missing)
            EXPECT_FALSE(result.output.contains(text)) << result.output.toStdString();
    }
}

// On Linux a write to /dev/full fails with "No space left on device". The three modes must notice
// it, report it on standard error and exit with 1, or a script would take a truncated export for a
// complete one.
TEST_F(CommandLineModesTest, OutputThatCannotBeWrittenFailsTheRun)
{
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--export"), QStringLiteral("html")}, QStringList{QStringLiteral("--summary")},
          QStringList{QStringLiteral("--top")}}) {
        std::unique_ptr<QProcess> process(start(arguments, QStringLiteral("/dev/full")));
        ASSERT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 1) << arguments.join(u' ').toStdString();
        EXPECT_EQ(QString::fromUtf8(process->readAllStandardError()),
                  QStringLiteral("Couldn't write to standard output: No space left on device\n"));
    }
}

// A reader such as head closes the pipe once it has enough. Unlike a full disk this is no error:
// the program must end with code 0, without a message and without being killed by the signal for a
// broken pipe.
TEST_F(CommandLineModesTest, AReaderThatStopsEarlyEndsTheRunQuietly)
{
    // More than a pipe holds, so that the program is still writing when the reader goes.
    QJsonArray many;
    // The addresses alone come to 73890 bytes, more than the 65536 a Linux pipe holds by default.
    // The ids start at 100 to stay clear of the folder's own id 1.
    for (int i = 0; i < 3000; ++i)
        many.append(link(QString::number(100 + i), QStringLiteral("Page %1").arg(i),
                         QStringLiteral("https://many.example/%1").arg(i)));
    writeBookmarks(
        source(Source::Kind::chrome, QStringLiteral("Profile 2"), QStringLiteral("Home")),
        QJsonObject{{QStringLiteral("bookmark_bar"), folder(QStringLiteral("1"), QStringLiteral("Bar"), many)}});

    std::unique_ptr<QProcess> process(start({QStringLiteral("--export"), QStringLiteral("html")}));
    ASSERT_TRUE(process->waitForReadyRead(30000));
    EXPECT_TRUE(process->readLine().startsWith("<!DOCTYPE"));
    // Closes the test's end of the pipe, so a later write of the program fails. The first line has
    // been read before that, which proves that the export was already under way.
    process->closeReadChannel(QProcess::StandardOutput);
    ASSERT_TRUE(process->waitForFinished(30000));
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 0);
    EXPECT_EQ(process->readAllStandardError(), QByteArray());
}

// Each case waits for the header, changes the history once and expects one line about it while the
// program is still running. A header printed before the watcher is ready, or a line held back in a
// buffer, makes it fail.
TEST_F(CommandLineModesTest, WatchPrintsEachBurstAtOnceIntoAPipe)
{
    // Many folders to watch before the profile's own: a watcher still being set up when the header
    // appears misses the change written as soon as the header is read.
    const QString chromeFolder = ChromiumFixture::dataFolder(Source::Kind::chrome);
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(QDir().mkdir(chromeFolder + QStringLiteral("/Cache %1").arg(i)));

    // "6.9" is cut to whole seconds, not rounded to 7. As milliseconds, 2147484 seconds are 353
    // more than a signed 32-bit number holds, and 4294968 seconds wrap around in 32 bits to a mere
    // 704 milliseconds, which would end the watch almost at once.
    struct Case {
        const char* seconds;
        const char16_t* header;
        bool endsSoon;
    } cases[] = {
        {"6.9", u"Watching for 6s\u2026\n", true},
        // Beyond a timer's range of milliseconds: once the timer never fired, once it fired too soon.
        {"2147484", u"Watching for 2147484s\u2026\n", false},
        {"4294968", u"Watching for 4294968s\u2026\n", false},
    };
    // Raised before each insert, so the new rows get the ids 11, 12 and 13. The cases share one
    // database that already holds 1 to 3, and a repeated id would be rejected.
    int row = 10;
    for (const Case& c : cases) {
        std::unique_ptr<QProcess> process(start({QStringLiteral("--watch"), QString::fromLatin1(c.seconds)}));
        ASSERT_TRUE(process->waitForReadyRead(30000));
        EXPECT_EQ(QString::fromUtf8(process->readLine()), QString::fromUtf16(c.header));

        TestDatabase(historyPath_)
            .exec(QStringLiteral("INSERT INTO urls(id, url, title, last_visit_time) VALUES (%1, 'https://n/', 'N', 1)")
                      .arg(++row));
        // The line must arrive while the watcher still runs: it is flushed, not buffered until exit.
        ASSERT_TRUE(process->waitForReadyRead(6000)) << c.seconds;
        // Together with the wait above this tells a flushed line from one that appeared only
        // because the program was ending and emptied its buffer.
        EXPECT_EQ(process->state(), QProcess::Running);
        const QString line = QString::fromUtf8(process->readLine());
        // The time is the moment of the change in en_US style with seconds, so only its shape can
        // be checked. The line must name chrome/Default alone, the one profile whose file was
        // touched.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,2}:\\d\\d:\\d\\d [AP]M  changed: chrome/Default\n$"))
                        .match(line)
                        .hasMatch())
            << line.toStdString();
        // The short watch has to end by itself with code 0. The other two would run for about 25
        // and 50 days, so they are killed and their exit code is not looked at.
        if (c.endsSoon) {
            ASSERT_TRUE(process->waitForFinished(15000));
            EXPECT_EQ(process->exitCode(), 0);
        } else {
            process->kill();
            process->waitForFinished(15000);
        }
        // The line read before must be the only one: a single insert may touch several files, yet
        // it is reported as one burst.
        EXPECT_EQ(process->readAllStandardOutput(), QByteArray());
        EXPECT_EQ(process->readAllStandardError(), QByteArray()) << c.seconds;
    }
}

// Lowers the limit of open files until the program can just start but gets no event stream. It
// must then say so and exit with 1 instead of waiting for changes it would never hear of.
TEST_F(CommandLineModesTest, WatchSaysSoWhenTheSystemGivesNoEventStream)
{
    if (builtWithSanitizers)
        GTEST_SKIP() << "the sanitizer runtime needs the descriptors this test uses up";
    // The fewest open files the program can start with leave none for the event stream.
    for (int files = 3; files < 32; ++files) {
        std::unique_ptr<QProcess> process(
            start({QStringLiteral("--nofile=%1").arg(files), QStringLiteral(PELLORY_BINARY), QStringLiteral("--watch"),
                   QStringLiteral("5")},
                  {}, QStringLiteral("prlimit")));
        ASSERT_TRUE(process->waitForFinished(30000));
        if (process->exitCode() == 127) // the loader could not open the libraries
            continue;
        // The first limit that lets the program start decides, and the test returns after it,
        // since larger limits might leave a descriptor for the stream. Empty standard output means
        // that no "Watching for" header was printed before the failure.
        EXPECT_EQ(process->exitCode(), 1);
        EXPECT_EQ(process->readAllStandardOutput(), QByteArray());
        EXPECT_TRUE(process->readAllStandardError().startsWith("Couldn't watch for changes: "));
        return;
    }
    FAIL() << "the program never started";
}

} // namespace

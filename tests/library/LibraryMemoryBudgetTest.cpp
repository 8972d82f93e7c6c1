// The memory a load may take is one budget for all its sources: a profile whose file would alone take
// more than the budget fails that part, naming the file, while the others read as usual; profiles of real
// size read in full however many there are, as long as together they fit. The budget is lowered so that
// the files stay small.
#include "ChromiumFixture.h"
#include "QtPrinters.h"
#include "TempHome.h"
#include "TestDatabase.h"

#include "library/Library.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QMutex>
#include <QRegularExpression>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace ChromiumFixture;

// Sixteen rows from a recursive query, for views that stand in for a browser's tables.
const char* const sixteenRows = "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 16) ";

class LibraryMemoryBudget : public testing::Test {
protected:
    void SetUp() override
    {
        pool.setMaxThreadCount(2);
        context.pool = &pool;
        context.pause = [](std::chrono::milliseconds) {};
        context.memoryBudget = qint64(8) << 20;
        writeLocalState(Source::Kind::chrome, {{QStringLiteral("Default"), profileEntry(QStringLiteral("Hostile"))},
                                               {QStringLiteral("Profile 1"), profileEntry(QStringLiteral("Normal"))}});
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        writeHistory(normal, {{1, QStringLiteral("https://news.example/"), QStringLiteral("News"),
                               chromiumTime(now - 1000), 2, 0}});
        writeBookmarks(normal,
                       {{QStringLiteral("bookmark_bar"), folder(QStringLiteral("1"), QStringLiteral("Bar"),
                                                                {link(QStringLiteral("2"), QStringLiteral("Docs"),
                                                                      QStringLiteral("https://docs.example/"))})}});
        writeFavicons(normal, {{7, QByteArray("png"), 32}}, {{QStringLiteral("https://docs.example/"), 7}});
    }

    // The hostile profile's file, a view over the query above (or JSON for the bookmarks), of about 16 MB.
    QString writeHostile(const QString& file, const QString& sql) const
    {
        const QString path = profileFolder(hostile) + u'/' + file;
        TestDatabase(path).exec(sql.arg(QLatin1StringView(sixteenRows)));
        return path;
    }

    void expectNormalReadFully(const Library::Snapshot& snapshot) const
    {
        const QString id = normal.id();
        EXPECT_FALSE(snapshot.problems.contains(id)) << qPrintable(snapshot.problems.value(id).join(u'\n'));
        qsizetype history = 0;
        for (const HistoryItem& item : snapshot.history)
            history += item.source.id() == id ? 1 : 0;
        EXPECT_EQ(history, 1);
        EXPECT_EQ(snapshot.bookmarkTrees.value(id).value(0).bookmarkCount(), 1);
        EXPECT_EQ(snapshot.sourceFavicons.value(id).size(), 1);
    }

    TempHome home;
    QThreadPool pool;
    Library::Context context;
    const Source hostile = source(Source::Kind::chrome, QStringLiteral("Default"), QStringLiteral("Hostile"));
    const Source normal = source(Source::Kind::chrome, QStringLiteral("Profile 1"), QStringLiteral("Normal"));
};

// The problem of a file that alone would take more than the whole budget of 8 MB.
void expectOverBudget(const QStringList& problems, const QString& path)
{
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems.first(),
              QStringLiteral("Couldn't read %1: reading it would take more than 8 MB of memory").arg(path));
}

TEST_F(LibraryMemoryBudget, AFileThatAlonePassesTheBudgetIsThatSourcesProblemAlone)
{
    const QString megabyteText = QStringLiteral("replace(hex(zeroblob(524288)), '0', 'x')");
    struct Case {
        const char* name;
        std::function<QString()> write; // the hostile file's path
    };
    const Case cases[] = {
        {"history of sixteen 1 MB titles",
         [&] {
             return writeHostile(QStringLiteral("History"),
                                 QStringLiteral("CREATE VIEW urls AS %1 SELECT i AS id, 'https://a.example/' || i AS "
                                                "url, ") +
                                     megabyteText +
                                     QStringLiteral(" AS title, 13300000000000000 + i AS last_visit_time, 1 AS "
                                                    "visit_count, 0 AS hidden FROM r"));
         }},
        {"bookmarks of a 3 MB title",
         [&] {
             writeBookmarks(hostile,
                            {{QStringLiteral("bookmark_bar"), folder(QStringLiteral("1"), QStringLiteral("Bar"),
                                                                     {link(QStringLiteral("2"), QString(3 << 20, u'x'),
                                                                           QStringLiteral("https://a.example/"))})}});
             return profileFolder(hostile) + QStringLiteral("/Bookmarks");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.write();

        const Library::Snapshot snapshot = Library::readAll({}, std::nullopt, {}, context).result();

        expectOverBudget(snapshot.problems.value(hostile.id()), path);
        expectNormalReadFully(snapshot);
        QFile::remove(path);
    }
}

// A profile larger than an equal share of the budget reads in full when the other profiles leave room.
TEST_F(LibraryMemoryBudget, AProfileLargerThanAnEqualShareReadsWhatTheOthersLeave)
{
    writeBookmarks(hostile, {{QStringLiteral("bookmark_bar"), folder(QStringLiteral("1"), QStringLiteral("Bar"),
                                                                     {link(QStringLiteral("2"), QString(600000, u'x'),
                                                                           QStringLiteral("https://a.example/"))})}});

    const Library::Snapshot snapshot = Library::readAll({}, std::nullopt, {}, context).result();

    EXPECT_FALSE(snapshot.problems.contains(hostile.id()))
        << qPrintable(snapshot.problems.value(hostile.id()).join(u'\n'));
    EXPECT_EQ(snapshot.bookmarkTrees.value(hostile.id()).value(0).bookmarkCount(), 1);
    expectNormalReadFully(snapshot);
}

TEST_F(LibraryMemoryBudget, IconsBeyondTheBudgetAreLeftOutOfThatSourceAlone)
{
    writeHostile(QStringLiteral("Favicons"),
                 QStringLiteral("CREATE VIEW favicon_bitmaps AS %1 SELECT i AS icon_id, zeroblob(600000) AS "
                                "image_data, 32 AS width FROM r; CREATE VIEW icon_mapping AS %1 SELECT "
                                "'https://site' || i || '.example/' AS page_url, i AS icon_id FROM r"));

    const Library::Snapshot snapshot = Library::readAll({}, std::nullopt, {}, context).result();

    // Icons are a nicety: a failed read of them keeps the previous ones (none here) and says nothing.
    EXPECT_TRUE(snapshot.sourceFavicons.contains(hostile.id()));
    EXPECT_TRUE(snapshot.sourceFavicons.value(hostile.id()).isEmpty());
    EXPECT_FALSE(snapshot.problems.contains(hostile.id()));
    expectNormalReadFully(snapshot);
}

TEST_F(LibraryMemoryBudget, ASearchLeavesOutOnlyTheSourceBeyondTheBudget)
{
    writeHostile(QStringLiteral("History"),
                 QStringLiteral("CREATE VIEW urls AS %1 SELECT i AS id, 'https://news.example/' || i AS url, "
                                "replace(hex(zeroblob(524288)), '0', 'x') AS title, 13300000000000000 + i AS "
                                "last_visit_time, 1 AS visit_count, 0 AS hidden FROM r"));

    const HistoryResults results =
        Library::history(HistoryQuery::matching(QStringLiteral("news")), {hostile, normal}, context).result();

    ASSERT_EQ(results.items.size(), 1);
    EXPECT_EQ(results.items.first().source.id(), normal.id());
}

// Homes of many profiles whose Bookmarks are shaped as Chrome writes them, at a scale of one to a hundred:
// the budget is 8 MB where the program's is 864 MB, and a profile's links cost about 1.7 KB each.
class RealSizedHomes : public testing::Test {
protected:
    void SetUp() override
    {
        context.pause = [](std::chrono::milliseconds) {};
    }

    // Profiles "Profile 0", "Profile 1", … of links[i] bookmarks each, in Chrome's order of the sources.
    QList<Source> writeProfiles(const QList<int>& links) const
    {
        QJsonObject infoCache;
        QList<Source> profiles;
        for (qsizetype i = 0; i < links.size(); ++i) {
            const QString folderName = QStringLiteral("Profile %1").arg(i);
            infoCache.insert(folderName, profileEntry(folderName));
            profiles.append(source(Source::Kind::chrome, folderName, folderName));
        }
        writeLocalState(Source::Kind::chrome, infoCache);
        for (qsizetype i = 0; i < links.size(); ++i) {
            QJsonArray folders;
            for (int first = 0; first < links.at(i); first += 50) {
                QJsonArray children;
                for (int n = first; n < std::min(first + 50, links.at(i)); ++n)
                    children.append(
                        link(QString::number(n + 1000),
                             QStringLiteral("Page %1 of the guide to everything worth reading again").arg(n),
                             QStringLiteral("https://site%1.example/articles/2024/guide/everything-worth-reading-"
                                            "again/page-%2?ref=bookmarks")
                                 .arg(n % 97)
                                 .arg(n)));
                folders.append(folder(QString::number(first + 10), QStringLiteral("Folder %1").arg(first), children));
            }
            writeBookmarks(profiles.at(i), {{QStringLiteral("bookmark_bar"),
                                             folder(QStringLiteral("1"), QStringLiteral("Bar"), folders)}});
        }
        return profiles;
    }

    // Reads every profile, counting the reads of each one's bookmarks.
    Library::Snapshot load(QThreadPool& pool, const Library::Snapshot& previous = {})
    {
        context.pool = &pool;
        context.readers.chromiumBookmarks = [this, real = LibraryReaders::real().chromiumBookmarks](const Source& s) {
            {
                const QMutexLocker lock(&mutex);
                ++bookmarkReads[s.id()];
            }
            return real(s);
        };
        return Library::readAll({}, std::nullopt, previous, context).result();
    }

    // Gives the profiles' Bookmarks files a time of an hour ago, as files that no browser writes now.
    static void age(const QList<Source>& profiles)
    {
        for (const Source& profile : profiles) {
            QFile file(profileFolder(profile) + QStringLiteral("/Bookmarks"));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(
                file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
    }

    TempHome home;
    Library::Context context;
    QMutex mutex;
    QHash<QString, int> bookmarkReads;
};

qsizetype bookmarksOf(const Library::Snapshot& snapshot, const Source& profile)
{
    qsizetype count = 0;
    for (const BookmarkNode& node : snapshot.bookmarkTrees.value(profile.id()))
        count += node.bookmarkCount();
    return count;
}

// However many profiles there are, each reads in full, and once, while they fit in the budget together;
// one large profile among many small ones as well.
TEST_F(RealSizedHomes, ProfilesThatFitTogetherReadInFullAndOnce)
{
    struct Case {
        const char* name;
        QList<int> links;
    };
    const Case cases[] = {
        {"twelve profiles of 300", QList<int>(12, 300)},
        {"one of 2,500 among nine of 60", {60, 60, 60, 2500, 60, 60, 60, 60, 60, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context.memoryBudget = qint64(8) << 20;
        bookmarkReads.clear();
        const QList<Source> profiles = writeProfiles(c.links);
        QThreadPool pool;
        pool.setMaxThreadCount(4);

        const Library::Snapshot snapshot = load(pool);

        for (qsizetype i = 0; i < profiles.size(); ++i) {
            SCOPED_TRACE(qPrintable(profiles.at(i).id()));
            EXPECT_FALSE(snapshot.problems.contains(profiles.at(i).id()))
                << qPrintable(snapshot.problems.value(profiles.at(i).id()).join(u'\n'));
            EXPECT_EQ(bookmarksOf(snapshot, profiles.at(i)), c.links.at(i));
            EXPECT_EQ(bookmarkReads.value(profiles.at(i).id()), 1);
        }
    }
}

// Profiles that need more than the budget together: the first ones in the sources' order read in full and
// the rest fail, the same ones from one load to the next, however many threads read them.
TEST_F(RealSizedHomes, WhichProfilesFailIsTheSameFromOneLoadToTheNext)
{
    context.memoryBudget = qint64(4) << 20;
    const QList<Source> profiles = writeProfiles(QList<int>(6, 700)); // about 1.2 MB each: three fit
    std::optional<QHash<QString, QStringList>> firstProblems;
    for (const int threads : {1, 3, 6, 6, 6}) {
        SCOPED_TRACE(threads);
        QThreadPool pool;
        pool.setMaxThreadCount(threads);

        const Library::Snapshot snapshot = load(pool);

        QStringList read;
        for (const Source& profile : profiles)
            if (bookmarksOf(snapshot, profile) == 700 && !snapshot.problems.contains(profile.id()))
                read.append(profile.id());
        EXPECT_EQ(read, (QStringList{profiles.at(0).id(), profiles.at(1).id(), profiles.at(2).id()}));
        for (qsizetype i = 3; i < profiles.size(); ++i) {
            const QStringList problems = snapshot.problems.value(profiles.at(i).id());
            ASSERT_EQ(problems.size(), 1);
            EXPECT_TRUE(problems.first().contains(u"MB of memory")) << qPrintable(problems.first());
        }
        // The same texts too, the room each was left included.
        if (!firstProblems)
            firstProblems = snapshot.problems;
        EXPECT_EQ(snapshot.problems, *firstProblems);
    }
}

// A reload counts the snapshot on show, which holds more than half the budget here; the bookmark files
// have not changed since, so their trees are kept as they are, counted once, and nothing fails. A file
// changed meanwhile is read again.
TEST_F(RealSizedHomes, AReloadKeepsTheTreesOfUnchangedFiles)
{
    context.memoryBudget = qint64(8) << 20;
    const QList<Source> profiles = writeProfiles({1500, 1500}); // about 2.5 MB each
    age(profiles);
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    const Library::Snapshot first = load(pool);
    ASSERT_TRUE(first.problems.isEmpty()) << qPrintable(first.problems.values().value(0).join(u'\n'));

    const Library::Snapshot again = load(pool, first);

    EXPECT_TRUE(again.problems.isEmpty()) << qPrintable(again.problems.values().value(0).join(u'\n'));
    for (const Source& profile : profiles) {
        EXPECT_EQ(bookmarksOf(again, profile), 1500);
        EXPECT_EQ(bookmarkReads.value(profile.id()), 1) << qPrintable(profile.id());
        EXPECT_EQ(again.memoryHeld.value(profile.id()), first.memoryHeld.value(profile.id()));
    }

    writeBookmarks(profiles.at(1),
                   {{QStringLiteral("bookmark_bar"), folder(QStringLiteral("1"), QStringLiteral("Bar"),
                                                            {link(QStringLiteral("2"), QStringLiteral("New"),
                                                                  QStringLiteral("https://new.example/"))})}});
    age({profiles.at(1)});
    const Library::Snapshot changed = load(pool, again);

    EXPECT_EQ(bookmarkReads.value(profiles.at(0).id()), 1);
    EXPECT_EQ(bookmarkReads.value(profiles.at(1).id()), 2);
    EXPECT_EQ(bookmarksOf(changed, profiles.at(1)), 1);
    EXPECT_TRUE(changed.problems.isEmpty()) << qPrintable(changed.problems.values().value(0).join(u'\n'));
}

} // namespace

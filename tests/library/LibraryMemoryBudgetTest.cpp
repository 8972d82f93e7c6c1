// The memory a load may take is shared out between its sources: a profile whose file would take more
// than its share fails that part, naming the file, while the other profile reads as usual. The budget is
// lowered so that the hostile files stay small.
#include "ChromiumFixture.h"
#include "TempHome.h"
#include "TestDatabase.h"

#include "library/Library.h"

#include <QDateTime>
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
        context.memoryBudget = qint64(8) << 20; // 4 MB for each of the two profiles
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

// The problem of a file beyond the share: read a second time, the hostile profile has what the other one
// left of the budget, which is less than the whole and more than half of it.
void expectOverShare(const QStringList& problems, const QString& path)
{
    ASSERT_EQ(problems.size(), 1);
    const QRegularExpression text(QRegularExpression::anchoredPattern(
        QStringLiteral("Couldn't read %1: reading it would take more than ([0-9.]+) MB of memory")
            .arg(QRegularExpression::escape(path))));
    const QRegularExpressionMatch match = text.match(problems.first());
    ASSERT_TRUE(match.hasMatch()) << qPrintable(problems.first());
    EXPECT_GT(match.captured(1).toDouble(), 4);
    EXPECT_LE(match.captured(1).toDouble(), 8);
}

TEST_F(LibraryMemoryBudget, AFileBeyondItsShareIsThatSourcesProblemAlone)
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
        {"bookmarks of a 1 MB title",
         [&] {
             writeBookmarks(hostile,
                            {{QStringLiteral("bookmark_bar"), folder(QStringLiteral("1"), QStringLiteral("Bar"),
                                                                     {link(QStringLiteral("2"), QString(1 << 20, u'x'),
                                                                           QStringLiteral("https://a.example/"))})}});
             return profileFolder(hostile) + QStringLiteral("/Bookmarks");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.write();

        const Library::Snapshot snapshot = Library::readAll({}, std::nullopt, {}, context).result();

        expectOverShare(snapshot.problems.value(hostile.id()), path);
        expectNormalReadFully(snapshot);
        QFile::remove(path);
    }
}

// A real profile larger than an equal share reads in full when the other profiles leave room for it.
TEST_F(LibraryMemoryBudget, AProfileLargerThanItsShareReadsWhatTheOthersLeave)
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

TEST_F(LibraryMemoryBudget, IconsBeyondTheirShareAreLeftOutOfThatSourceAlone)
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

TEST_F(LibraryMemoryBudget, ASearchGivesEachSourceItsShare)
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

} // namespace

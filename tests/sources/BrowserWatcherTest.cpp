/*
 * Checks how changed paths become the ids of browser profiles and when the watcher reports them.
 * Path mapping is tested on text alone; reporting is tested twice, first with batches the test
 * hands over itself and then with events from the file system. In both, the callback's results are
 * gathered in locals declared before the watcher, so they outlive it. Browser folders depend on
 * the home folder, so each test builds its TempHome before it asks for a path.
 */
#include "sources/BrowserWatcher.h"

#include "EventWait.h"
#include "TempHome.h"
#include "sources/ChromiumReader.h"
#include "sources/SafariReader.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

namespace {
// Hands the watcher batches the test chooses, as the system's stream would.
class ManualEvents : public FileEvents {
public:
    // The signal reaches the watcher within this call, which is why the test can look at the
    // callback's results right after it.
    void deliver(const QStringList& paths) { Q_EMIT changed(paths); }
};

// Asked anew at each use, because the answer changes with the temporary home of each test.
QString chrome()
{
    return ChromiumReader::folders().value(Source::Kind::chrome);
}

QString edge()
{
    return ChromiumReader::folders().value(Source::Kind::edge);
}

// Creates the folders on the way and adds to the file. One byte more per call changes the size
// even when two calls fall into the same tick of the clock.
void append(const QString& path, const QByteArray& data = QByteArrayLiteral("x"))
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append)) << qPrintable(path);
    file.write(data);
}

TEST(BrowserWatcher, MapsPathsToSources)
{
    TempHome home;
    const QString safari = SafariReader::folder();
    const QString profiles = SafariReader::profilesFolder();
    struct Case {
        QString path;
        std::optional<QString> id;
    };
    // A history or bookmarks file counts only directly inside a profile's folder, and of the
    // companion files only "-wal" does, not "-shm" or "-journal". The test creates none of these
    // files, so the answer has to come from the path.
    const Case cases[] = {
        {safari + QStringLiteral("/History.db-wal"), QStringLiteral("safari")},
        {safari + QStringLiteral("/History.db"), QStringLiteral("safari")},
        {safari + QStringLiteral("/Bookmarks.plist"), QStringLiteral("safari")},
        {profiles + QStringLiteral("/P/History.db"), QStringLiteral("safari/P")},
        {profiles + QStringLiteral("/P/Bookmarks.plist"), QStringLiteral("safari/P")},
        {chrome() + QStringLiteral("/Profile 1/History"), QStringLiteral("chrome/Profile 1")},
        {chrome() + QStringLiteral("/Default/Bookmarks"), QStringLiteral("chrome/Default")},
        {edge() + QStringLiteral("/Default/History-wal"), QStringLiteral("edge/Default")},
        // A folder that is no profile the owner knows is still reported by its name.
        {chrome() + QStringLiteral("/System Profile/History"), QStringLiteral("chrome/System Profile")},
        {safari + QStringLiteral("/History.db-shm"), std::nullopt},
        {safari + QStringLiteral("/History"), std::nullopt},
        {safari + QStringLiteral("/Favicon Cache/History.db"), std::nullopt},
        {profiles + QStringLiteral("/History.db"), std::nullopt},
        {chrome() + QStringLiteral("/Local State"), std::nullopt},
        {chrome() + QStringLiteral("/History"), std::nullopt},
        {chrome() + QStringLiteral("/Default/Favicons"), std::nullopt},
        {chrome() + QStringLiteral("/Default/History-journal"), std::nullopt},
        {chrome() + QStringLiteral("/Default/Bookmarks.plist"), std::nullopt},
        {chrome() + QStringLiteral("/Default/Sub/History"), std::nullopt},
        {home.path() + QStringLiteral("/Default/History"), std::nullopt},
        {QStringLiteral("History"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrowserWatcher::sourceID(c.path), c.id) << qPrintable(c.path);
}

TEST(BrowserWatcher, WatchesSafariThenTheChromiumRoots)
{
    TempHome home;
    const QStringList folders = BrowserWatcher::watchedFolders();
    // Four entries, with the two Safari ones first and both Chromium roots present, leave no room
    // for another; the order of the last two is left open.
    ASSERT_EQ(folders.size(), 4);
    EXPECT_EQ(folders.mid(0, 2), (QStringList{SafariReader::folder(), SafariReader::profilesFolder()}));
    EXPECT_TRUE(folders.contains(chrome()));
    EXPECT_TRUE(folders.contains(edge()));
}

TEST(BrowserWatcher, ReportsOnlyFilesWhoseStampMoved)
{
    TempHome home;
    const QString history = chrome() + QStringLiteral("/Default/History");
    const QString edgeHistory = edge() + QStringLiteral("/Profile 2/History");
    const QString bookmarks = SafariReader::folder() + QStringLiteral("/Bookmarks.plist");
    const QString profileHistory = SafariReader::profilesFolder() + QStringLiteral("/P/History.db");
    append(history);
    append(edgeHistory);
    append(bookmarks);
    append(profileHistory);

    auto stream = std::make_unique<ManualEvents>();
    // Taken before the stream is moved into the watcher, which owns it from then on; the pointer
    // is good only as long as the watcher lives.
    ManualEvents* events = stream.get();
    QList<QSet<QString>> calls;
    BrowserWatcher watcher([&](const QSet<QString>& ids) { calls.append(ids); }, std::move(stream));

    using Ids = std::optional<QSet<QString>>;
    // A step makes its change, then delivers its batch. An empty "reported" means that the
    // callback must not run at all, not that it gets an empty set.
    struct Step {
        const char* what;
        std::function<void()> change;
        QStringList batch;
        Ids reported;
    };
    // The order matters, since each step builds on the stamps left by those before. The first
    // event for a path is reported because no stamp is known yet; that is why the untouched Edge
    // file appears in the batch of two browsers. A missing file has a state of its own: reported
    // once, then quiet.
    const Step steps[] = {
        {"first event for an untouched file", [] {}, {history, history}, Ids{{QStringLiteral("chrome/Default")}}},
        {"same stamp again", [] {}, {history}, std::nullopt},
        {"file grew", [&] { append(history); }, {history, history}, Ids{{QStringLiteral("chrome/Default")}}},
        {"paths of no source", [&] { append(chrome() + QStringLiteral("/Local State")); },
         {chrome() + QStringLiteral("/Local State"), chrome() + QStringLiteral("/Default/Favicons")}, std::nullopt},
        {"two browsers in one batch", [&] { append(history); },
         {history, edgeHistory},
         Ids{{QStringLiteral("chrome/Default"), QStringLiteral("edge/Profile 2")}}},
        {"Safari's bookmarks with a profile present", [] {}, {bookmarks}, Ids{{QStringLiteral("safari")}}},
        {"file deleted", [&] { QFile::remove(profileHistory); }, {profileHistory},
         Ids{{QStringLiteral("safari/P")}}},
        {"deleted file again", [] {}, {profileHistory}, std::nullopt},
        {"empty batch", [] {}, {}, std::nullopt},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Cleared for each step, so that the count below covers this delivery alone.
        calls.clear();
        events->deliver(step.batch);
        if (step.reported) {
            ASSERT_EQ(calls.size(), 1);
            EXPECT_EQ(calls.first(), *step.reported);
        } else {
            EXPECT_TRUE(calls.isEmpty());
        }
    }
}

TEST(BrowserWatcher, ReportsChangedSourcesFromTheFileSystem)
{
    TempHome home;
    const QString history = chrome() + QStringLiteral("/Default/History");
    append(history);
    QSet<QString> reported;
    int calls = 0;
    BrowserWatcher watcher(
        [&](const QSet<QString>& ids) {
            // The system may split one change over several batches, so the ids are united instead
            // of compared call by call.
            reported.unite(ids);
            ++calls;
        },
        50ms);

    append(history);
    // The journal belongs to no source and must not add an id.
    append(history + QStringLiteral("-journal"));
    ASSERT_TRUE(EventWait::until([&] { return calls > 0; }));
    EXPECT_EQ(reported, QSet<QString>{QStringLiteral("chrome/Default")});

    // Folders that did not exist when the watcher started.
    reported.clear();
    append(edge() + QStringLiteral("/Profile 2/Bookmarks"));
    append(SafariReader::profilesFolder() + QStringLiteral("/P/History.db"));
    append(SafariReader::folder() + QStringLiteral("/History.db-wal"));
    const QSet<QString> expected{QStringLiteral("edge/Profile 2"), QStringLiteral("safari/P"),
                                 QStringLiteral("safari")};
    // The set only grows, so an id too many would keep it from ever equalling the expected one,
    // and the wait would fail.
    EXPECT_TRUE(EventWait::until([&] { return reported == expected; }))
        << qPrintable(QStringList(reported.values()).join(u','));
}
} // namespace

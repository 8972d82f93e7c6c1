// Decoded site icons: one decode per site and snapshot, a failed decode remembered until the next one.
#include "StoreHarness.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Encodes a plain square in memory; tests pass different sizes so that the decoded width tells
// which picture came back.
QByteArray png(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(LibraryFavicon, DecodesEachSiteOncePerSnapshot)
{
    QTemporaryDir icons;
    const QString iconFile = icons.filePath(QStringLiteral("0a1b2c"));
    // Only the path for now: the file is created later, after its decode has failed once.
    const QString missingFile = icons.filePath(QStringLiteral("missing"));
    {
        // The inner scope closes the file, which flushes its bytes to disk before the library
        // reads it.
        QFile file(iconFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png(8));
    }

    StoreHarness harness;
    const Source chrome = chromeSource(QStringLiteral("Default"));
    harness.browsers.chromiumProfiles = {chrome};
    // Two icons that decode, one from bytes and one from a file, and two that fail, for bad bytes
    // and for an absent file.
    harness.browsers.sources[chrome.id()].favicons = {
        {QStringLiteral("data.example"), Favicon::data(png(4))},
        {QStringLiteral("file.example"), Favicon::file(iconFile)},
        {QStringLiteral("junk.example"), Favicon::data("not an image")},
        {QStringLiteral("missing.example"), Favicon::file(missingFile)},
    };
    const std::unique_ptr<Library> library = harness.started();

    struct Case {
        const char* site;
        int size; // 0: no image
    };
    const Case cases[] = {
        {"data.example", 4}, {"file.example", 8}, {"junk.example", 0}, {"missing.example", 0}, {"none.example", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        const QImage image = library->favicon(QString::fromLatin1(c.site));
        EXPECT_EQ(image.isNull(), c.size == 0);
        // A null QImage has width 0, so this comparison also holds for the sites without an image.
        EXPECT_EQ(image.width(), c.size);
    }
    // Copies of a QImage share one cacheKey, while a separately decoded image gets its own, so
    // equal keys show that the decode was reused.
    EXPECT_EQ(library->favicon(QStringLiteral("data.example")).cacheKey(),
              library->favicon(QStringLiteral("data.example")).cacheKey())
        << "the second request gets the decoded image, not a new decode";

    // The missing file appears: the failed decode holds until a new snapshot is published.
    {
        QFile file(missingFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png(16));
    }
    EXPECT_TRUE(library->favicon(QStringLiteral("missing.example")).isNull());
    const qint64 before = library->favicon(QStringLiteral("data.example")).cacheKey();

    // Reloading this one source publishes generation 2, which drops both the remembered failure
    // and the decoded images: the missing icon now has width 16 and the other one a new key.
    library->load(QSet<QString>{chrome.id()});
    ASSERT_TRUE(StoreHarness::loaded(*library, 2));
    EXPECT_EQ(library->favicon(QStringLiteral("missing.example")).width(), 16);
    EXPECT_NE(library->favicon(QStringLiteral("data.example")).cacheKey(), before);
}

// Opening a FIFO for reading normally blocks until a writer opens it, so an icon path that leads
// to one could hang the calling thread.
TEST(LibraryFavicon, AnIconFileThatIsNoRegularFileGivesNoImageAtOnce)
{
    QTemporaryDir icons;
    const QString fifo = icons.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = icons.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));

    StoreHarness harness;
    const Source chrome = chromeSource(QStringLiteral("Default"));
    harness.browsers.chromiumProfiles = {chrome};
    harness.browsers.sources[chrome.id()].favicons = {
        {QStringLiteral("fifo.example"), Favicon::file(fifo)},
        {QStringLiteral("folder.example"), Favicon::file(folder)},
    };
    const std::unique_ptr<Library> library = harness.started();

    // Should the read block, a writer that comes and goes lets it end, and the test fails instead of hanging.
    std::mutex mutex;
    // The mutex guards done; rescued is read after the join, when the watchdog can no longer write
    // it.
    std::condition_variable finished;
    bool done = false;
    bool rescued = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        // The predicate form returns at once if done is already set, so a notification sent before
        // the wait began is not lost. It returns false only when five seconds pass without done.
        if (finished.wait_for(lock, std::chrono::seconds(5), [&] { return done; }))
            return;
        // Set before the rescue so that the test fails even though the read then ends. Opening
        // with O_NONBLOCK returns an error when nobody reads the FIFO, so the watchdog itself
        // cannot hang here.
        rescued = true;
        ::close(::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK));
    });
    const QImage fromFifo = library->favicon(QStringLiteral("fifo.example"));
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_one();
    // Joining comes before the checks and before the locals that the thread refers to go out of
    // scope.
    watchdog.join();
    EXPECT_FALSE(rescued) << "reading the icon blocked the GUI thread";
    EXPECT_TRUE(fromFifo.isNull());
    EXPECT_TRUE(library->favicon(QStringLiteral("folder.example")).isNull());
}

} // namespace

// Browser files replaced by things that are no files: each read must fail at once, never hang or
// read without end.
#include "ChromiumFixture.h"
#include "ReadFailure.h"
#include "SafariFixture.h"
#include "TempHome.h"

#include "sources/ChromiumReader.h"
#include "sources/SafariReader.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace ChromiumFixture;

enum class Stand { fifo, zeroDevice, folder };

void putInPlace(const QString& path, Stand stand)
{
    QDir().mkpath(QFileInfo(path).path());
    switch (stand) {
    case Stand::fifo: ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); break;
    case Stand::zeroDevice: ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); break;
    case Stand::folder: ASSERT_TRUE(QDir().mkpath(path)); break;
    }
}

TEST(HostileFiles, ReadsFailAtOnce)
{
    for (const Stand stand : {Stand::fifo, Stand::zeroDevice, Stand::folder}) {
        const TempHome home;
        QJsonObject cache;
        cache.insert(QStringLiteral("Default"), profileEntry(QStringLiteral("Me")));
        writeLocalState(Source::Kind::chrome, cache);
        const Source profile = source(Source::Kind::chrome, QStringLiteral("Default"), QStringLiteral("Me"));
        putInPlace(profileFolder(profile) + QStringLiteral("/History"), stand);
        putInPlace(profileFolder(profile) + QStringLiteral("/Bookmarks"), stand);
        putInPlace(SafariFixture::folder() + QStringLiteral("/Bookmarks.plist"), stand);
        putInPlace(SafariFixture::folder() + QStringLiteral("/History.db"), stand);

        EXPECT_EQ(readErrorOf([&] { ChromiumReader::history(profile, HistoryQuery::recent()); }).which(),
                  ReadError::Case::unreadable);
        EXPECT_EQ(readErrorOf([&] { ChromiumReader::bookmarks(profile); }).which(), ReadError::Case::unreadable);
        EXPECT_EQ(readErrorOf([&] { SafariReader::bookmarks(Source::safari()); }).which(), ReadError::Case::unreadable);
        EXPECT_EQ(readErrorOf([&] { SafariReader::history(Source::safari(), HistoryQuery::recent()); }).which(),
                  ReadError::Case::unreadable);
    }
}

TEST(HostileFiles, ALocalStateThatIsNoFileListsNoProfiles)
{
    for (const Stand stand : {Stand::fifo, Stand::zeroDevice}) {
        const TempHome home;
        QDir().mkpath(dataFolder(Source::Kind::chrome) + QStringLiteral("/Default"));
        putInPlace(dataFolder(Source::Kind::chrome) + QStringLiteral("/Local State"), stand);
        EXPECT_TRUE(ChromiumReader::profiles().isEmpty());
    }
}

} // namespace

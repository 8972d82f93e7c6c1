/*
 * Checks removeTree and readFile against real files in a temporary folder that the fixture makes
 * anew for each test. The removal tests plant links to a second folder and look whether its file
 * survives; one of them uses the hook to swap a folder while the walk is under way. The reading
 * tests compare the errno value and the bytes handed back, because the bound has to hold both for
 * a size known beforehand and for one that shows only while reading.
 */
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Returns void because ASSERT_TRUE compiles only in a function that does.
void touch(const QString& path, const QByteArray& data = QByteArrayLiteral("x"))
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(data);
}

class FileSystemTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // The hook is set through a static call and outlives the test, while the lambda below refers
    // to locals of one loop pass. Left in place, it would run with dangling references at the next
    // removeTree.
    void TearDown() override { FileSystem::setBeforeDescendHook({}); }
    QString path(const QString& relative) const { return dir_.path() + u'/' + relative; }

    QTemporaryDir dir_;
};

TEST_F(FileSystemTest, RemoveTreeNeverFollowsAFolderSwappedForALink)
{
    // Someone who can write inside the tree swaps one of its folders for a link to a precious folder
    // at the moment the walk is about to enter it: the link goes, the precious folder is untouched.
    struct Case {
        const char* swapped; // relative to the tree
        bool treeGoes;
    };
    for (const Case c : {Case{"tree/a", true}, Case{"tree/a/b", true}, Case{"tree", false}}) {
        SCOPED_TRACE(c.swapped);
        QTemporaryDir precious;
        touch(precious.path() + QStringLiteral("/keep"));
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("tree/a/b"))));
        touch(path(QStringLiteral("tree/a/b/file")));
        touch(path(QStringLiteral("tree/top")));
        const QString target = path(QString::fromLatin1(c.swapped));
        int swaps = 0;
        FileSystem::setBeforeDescendHook([&](const QString& folder) {
            if (folder != target)
                return;
            // The rename has to come first: a link cannot be made at a path that is still taken.
            ++swaps;
            ASSERT_TRUE(QDir().rename(folder, path(QStringLiteral("aside"))));
            ASSERT_TRUE(QFile::link(precious.path(), folder));
        });

        FileSystem::removeTree(path(QStringLiteral("tree")));

        // Without this count the test would also pass if the hook never met the target folder.
        EXPECT_EQ(swaps, 1);
        EXPECT_TRUE(QFileInfo::exists(precious.path() + QStringLiteral("/keep")));
        // exists() follows links, so a swapped root still counts as present, by way of the
        // precious folder.
        EXPECT_EQ(QFileInfo::exists(path(QStringLiteral("tree"))), !c.treeGoes);
        // Clears what the pass leaves behind: QDir::rename does not replace an existing "aside",
        // so the next swap would fail.
        QDir(path(QStringLiteral("aside"))).removeRecursively();
        QFile::remove(path(QStringLiteral("tree")));
    }
}

TEST_F(FileSystemTest, RemoveTreeRemovesNestedFoldersAndLeavesLinkTargets)
{
    QTemporaryDir precious;
    touch(precious.path() + QStringLiteral("/keep"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("tree/a/b/c"))));
    touch(path(QStringLiteral("tree/a/b/c/file")));
    ASSERT_TRUE(QFile::link(precious.path(), path(QStringLiteral("tree/a/link"))));
    ASSERT_TRUE(QFile::link(precious.path(), path(QStringLiteral("toplink"))));

    FileSystem::removeTree(path(QStringLiteral("tree")));
    FileSystem::removeTree(path(QStringLiteral("toplink")));

    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("tree"))));
    // isSymLink looks at the link itself, where exists() would answer for its target.
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("toplink"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(precious.path() + QStringLiteral("/keep")));
}

TEST_F(FileSystemTest, ReadFileRefusesWhatIsTooLargeBeforeReadingIt)
{
    // A sparse file of 1 TB takes no room on disk; reserving its size would end the program.
    const QString huge = path(QStringLiteral("huge"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(1) << 40));
    }
    touch(path(QStringLiteral("small")), QByteArrayLiteral("0123456789"));
    struct Case {
        const char* name;
        qint64 maxSize;
        int error;
        QByteArray bytes;
    };
    // "small" holds 10 bytes: a bound of 9 refuses it and a bound of 10 reads it whole, so the
    // bound is inclusive.
    for (const Case& c : {Case{"huge", qint64(1) << 30, EFBIG, {}}, Case{"small", 9, EFBIG, {}},
                          Case{"small", 10, 0, QByteArrayLiteral("0123456789")}, Case{"missing", 10, ENOENT, {}}}) {
        SCOPED_TRACE(c.name);
        // Old content must not survive a failure: the failing cases expect empty bytes.
        QByteArray bytes = QByteArrayLiteral("old");
        EXPECT_EQ(FileSystem::readFile(path(QString::fromLatin1(c.name)), c.maxSize, bytes), c.error);
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST_F(FileSystemTest, ReadFileStopsAtTheBoundWhenTheSizeIsNotKnownInAdvance)
{
    // Files under /proc report a size of 0 and still have bytes.
    QByteArray bytes;
    EXPECT_EQ(FileSystem::readFile(QStringLiteral("/proc/self/maps"), 8, bytes), EFBIG);
    EXPECT_EQ(FileSystem::readFile(QStringLiteral("/proc/self/maps"), 1 << 24, bytes), 0);
    EXPECT_FALSE(bytes.isEmpty());
}

} // namespace

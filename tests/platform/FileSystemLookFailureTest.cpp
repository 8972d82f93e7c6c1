// A look at an open file (fstat) that fails must report the system's own reason, not one made up for
// files of the wrong kind. The test binary puts its own fstat before the C library's to make it fail.
#include "platform/FileSystem.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <sys/stat.h>

namespace {
std::atomic<int> failLooksWith{0};
}

extern "C" int fstat(int fd, struct stat* info) noexcept
{
    if (const int error = failLooksWith.load()) {
        errno = error;
        return -1;
    }
    using Real = int (*)(int, struct stat*);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fstat"));
    return real(fd, info);
}

namespace {

TEST(FileSystemLookFailure, ReportsTheSystemsOwnError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("History"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("bytes");
    }
    QByteArray bytes;
    failLooksWith = EIO;
    errno = 0;
    const bool opened = FileSystem::openForReading(path).isOpen();
    const int openError = errno;
    const int readError = FileSystem::readFile(path, 1024, bytes);
    const int copyError = FileSystem::copyFile(path, dir.filePath(QStringLiteral("copy")));
    failLooksWith = 0;

    EXPECT_FALSE(opened);
    EXPECT_EQ(openError, EIO);
    EXPECT_EQ(readError, EIO);
    EXPECT_EQ(copyError, EIO);
    // The same calls succeed again once the system answers.
    EXPECT_EQ(FileSystem::readFile(path, 1024, bytes), 0);
    EXPECT_EQ(bytes, QByteArrayLiteral("bytes"));
}

} // namespace

/*
 * Makes files with holes and measures them. holesWorkIn uses the other two functions on a probe
 * file, which it removes again.
 */
#include "SparseFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool SparseFiles::holesWorkIn(const QString& folder)
{
    const QString probe = folder + QStringLiteral("/.hole-probe");
    // A file of 1 MiB whose only data is 4096 bytes at 512 KiB.
    write(probe, 1 << 20, {{1 << 19, QByteArray(4096, 'x')}});
    const int fd = ::open(QFile::encodeName(probe).constData(), O_RDONLY | O_CLOEXEC);
    // File systems that do not track holes report data at 0 and the first hole at the end of the
    // file, so both answers differ there.
    const bool told = fd >= 0 && ::lseek(fd, 0, SEEK_DATA) == off_t(1) << 19 && ::lseek(fd, 0, SEEK_HOLE) == 0;
    if (fd >= 0)
        ::close(fd);
    const bool kept = room(probe) < (1 << 19);
    QFile::remove(probe);
    return told && kept;
}

void SparseFiles::write(const QString& path, qint64 size, const QList<QPair<qint64, QByteArray>>& pieces)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << qPrintable(path);
    for (const auto& [offset, bytes] : pieces) {
        ASSERT_TRUE(file.seek(offset));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    ASSERT_TRUE(file.resize(size));
}

qint64 SparseFiles::room(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // st_blocks counts units of 512 bytes, whatever the file system's own block size.
    return qint64(info.st_blocks) * 512;
}

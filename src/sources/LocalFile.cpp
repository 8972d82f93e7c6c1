#include "sources/LocalFile.h"

#include "sources/FileDescriptor.h"
#include "sources/ReadError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
[[noreturn]] void fail(int error, const QString& path)
{
    throw ReadError::wrap(PlatformError::posix(error), path);
}
} // namespace

bool LocalFile::exists(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return true;
    return errno != ENOENT && errno != ENOTDIR;
}

QByteArray LocalFile::readAll(const QString& path)
{
    const FileDescriptor file = FileDescriptor::openForReading(path);
    if (!file.isOpen())
        fail(errno, path);
    QByteArray bytes;
    struct stat info {};
    if (::fstat(file.get(), &info) == 0 && info.st_size > 0)
        bytes.reserve(qsizetype(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n == 0)
            return bytes;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, path);
        }
        bytes.append(buffer, qsizetype(n));
    }
}

bool LocalFile::isFolderName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar());
}

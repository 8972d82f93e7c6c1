#include "platform/FileSystem.h"
#include "platform/linux/ReadChunks.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

FileDescriptor FileSystem::openForReading(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NOATIME is granted only for files we own; O_NONBLOCK lets a FIFO fail at once.
    constexpr int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    FileDescriptor file(::open(name.constData(), flags | O_NOATIME));
    if (!file.isOpen() && errno == EPERM)
        file = FileDescriptor(::open(name.constData(), flags));
    if (!file.isOpen())
        return file;
    struct stat info {};
    int error = 0;
    if (::fstat(file.get(), &info) != 0)
        error = errno; // a failed look at the file says why itself
    else if (!S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    if (error != 0) {
        file.close();
        errno = error;
        return file;
    }
    // Regular files never block; later reads behave as usual.
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    return file;
}

int FileSystem::readFile(const QString& path, qint64 maxSize, QByteArray& bytes)
{
    bytes.clear();
    const FileDescriptor file = openForReading(path);
    if (!file.isOpen())
        return errno;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return errno;
    if (info.st_size > maxSize)
        return EFBIG;
    try {
        if (info.st_size > 0)
            bytes.reserve(qsizetype(info.st_size));
        const int error = readChunks(file.get(), [&](const char* chunk, ssize_t n) {
            if (bytes.size() + n > maxSize)
                return EFBIG;
            bytes.append(chunk, qsizetype(n));
            return 0;
        });
        if (error != 0)
            bytes.clear();
        return error;
    } catch (const std::bad_alloc&) {
        bytes = QByteArray();
        return ENOMEM;
    }
}

namespace {

// Makes each missing folder of path, the last one included, with mode 0700; one that exists already is
// left as it is. 0 or an errno value.
int makeMissingFolders(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) == 0)
        return 0;
    int error = errno;
    if (error == ENOENT) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return error;
        error = makeMissingFolders(parent);
        if (error != 0)
            return error;
        if (::mkdir(name.constData(), 0700) == 0)
            return 0;
        error = errno;
    }
    if (error != EEXIST)
        return error;
    // Made meanwhile by someone else, or there all along: fine as long as it is a folder.
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

} // namespace

int FileSystem::makePrivateFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) == 0)
        return 0;
    if (errno != ENOENT)
        return errno;
    // The folder it goes into (the temporary folder, say) does not exist yet.
    const QString parent = QFileInfo(path).path();
    if (parent == path)
        return ENOENT;
    if (const int error = makeMissingFolders(parent); error != 0)
        return error;
    return ::mkdir(name.constData(), 0700) == 0 ? 0 : errno;
}

bool FileSystem::isOwnFolder(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid();
}

QString FileSystem::stamp(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // Nanoseconds as well as seconds: a database page rewritten twice within one second keeps its size. The
    // file's number tells a file replaced by another (written aside, then renamed over it) of the same size.
    return QString::number(qint64(info.st_size)) + u' ' + QString::number(qint64(info.st_mtim.tv_sec)) + u'.' +
           QString::number(qint64(info.st_mtim.tv_nsec)) + u' ' + QString::number(quint64(info.st_ino));
}

bool FileSystem::mayExist(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return true;
    return errno != ENOENT && errno != ENOTDIR;
}

bool FileSystem::processIsRunning(qint64 pid)
{
    if (pid <= 0 || pid != qint64(pid_t(pid)))
        return false;
    // kill(pid, 0) answers without sending; EPERM means the process runs under another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

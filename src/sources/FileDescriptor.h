#pragma once
// An open POSIX file descriptor, closed when it goes, and the one way browser files are opened.

#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Closes now and returns 0 or the errno of the close (a write error can surface only here).
    int close()
    {
        const int result = fd_ >= 0 && ::close(fd_) != 0 ? errno : 0;
        fd_ = -1;
        return result;
    }
    void reset() { close(); }

    // Opens a browser's file for reading. O_NOATIME keeps even its access time as it was, where the
    // system lets us ask for that (we own the file); errno tells why when the result is not open.
    static FileDescriptor openForReading(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOATIME);
        if (fd < 0 && errno == EPERM)
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        return FileDescriptor(fd);
    }

private:
    int fd_;
};

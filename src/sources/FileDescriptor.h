#pragma once
// An open POSIX file descriptor, closed when it goes, and the one way browser files are opened.

#include <QFile>
#include <QString>

#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }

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

    // Opens a browser's regular file for reading. O_NOATIME keeps even its access time as it was, where
    // the system lets us ask for that (we own the file). O_NONBLOCK lets a FIFO put in a file's place
    // fail at once instead of hanging the read; anything but a regular file (a FIFO, a device such as
    // /dev/zero, a folder) is refused. errno tells why when the result is not open.
    static FileDescriptor openForReading(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        constexpr int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
        FileDescriptor file(::open(name.constData(), flags | O_NOATIME));
        if (!file.isOpen() && errno == EPERM)
            file.fd_ = ::open(name.constData(), flags);
        if (!file.isOpen())
            return file;
        struct stat info {};
        if (::fstat(file.fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
            file.close();
            errno = error;
            return file;
        }
        // Regular files never block; later reads behave as usual.
        ::fcntl(file.fd_, F_SETFL, ::fcntl(file.fd_, F_GETFL) & ~O_NONBLOCK);
        return file;
    }

private:
    int fd_;
};

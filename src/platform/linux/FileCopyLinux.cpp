// File copies that keep holes: the file system is asked where the source's data lies (SEEK_DATA,
// SEEK_HOLE) and only that data is copied, to the same offsets; the size is set at the end, so that a
// file of gigabytes that holds kilobytes costs kilobytes in the temporary folder, as `cp` does it.
#include "platform/FileSystem.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Deadline = std::optional<std::chrono::steady_clock::time_point>;

thread_local std::function<void()> copyStepHook;

// The most that one step of the kernel's copy moves: the deadline is looked at every few milliseconds.
constexpr off_t stepSize = off_t(8) << 20;

// Errors of writing the copy, as told apart from errors of reading the source.
bool isTargetError(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EROFS;
}

class ExtentCopy {
public:
    ExtentCopy(int in, int out, Deadline deadline) : in_(in), out_(out), deadline_(deadline) {}

    // Copies every stretch of data, then sets the copy's size; 0 or an errno value.
    int run()
    {
        off_t position = 0;
        for (;;) {
            off_t data = 0;
            off_t end = 0;
            if (const int error = nextData(position, data, end))
                return error;
            if (data == end)
                break;
            for (position = data; position < end;) {
                off_t moved = 0;
                if (const int error = step(position, std::min(end - position, stepSize), moved))
                    return error;
                if (moved == 0)
                    break; // the file shrank while copying; what was read is the copy
                position += moved;
            }
        }
        // The source may have grown or shrunk meanwhile: the copy takes its size as it is now, and
        // a hole at the end is that size alone.
        struct stat info {};
        if (::fstat(in_, &info) != 0)
            return errno;
        if (::ftruncate(out_, info.st_size) != 0) {
            atTarget = true;
            return errno;
        }
        return 0;
    }

    bool atTarget = false;

private:
    // The next stretch of data at or after position, as [data, end); data == end when none is left.
    int nextData(off_t position, off_t& data, off_t& end) const
    {
        data = ::lseek(in_, position, SEEK_DATA);
        if (data < 0 && errno == ENXIO) {
            data = end = position; // a hole, or nothing, up to the end
            return 0;
        }
        if (data < 0 && errno == EINVAL) {
            // A file system that cannot tell holes apart: what is left is all data.
            struct stat info {};
            if (::fstat(in_, &info) != 0)
                return errno;
            data = position;
            end = std::max(position, off_t(info.st_size));
            return 0;
        }
        if (data < 0)
            return errno;
        end = ::lseek(in_, data, SEEK_HOLE);
        return end < 0 ? errno : 0;
    }

    // Copies up to length bytes at offset at into the same offset of the copy; moved is 0 at the end.
    int step(off_t at, off_t length, off_t& moved)
    {
        if (copyStepHook)
            copyStepHook();
        if (deadline_ && std::chrono::steady_clock::now() >= *deadline_)
            return ETIMEDOUT;
        if (kernel_) {
            // copy_file_range lets the kernel (or the file system) move the bytes.
            off_t from = at;
            off_t to = at;
            for (;;) {
                const ssize_t n = ::copy_file_range(in_, &from, out_, &to, size_t(length), 0);
                if (n >= 0) {
                    kernelMoved_ = true;
                    moved = n;
                    return 0;
                }
                if (errno == EINTR)
                    continue;
                if (!kernelMoved_ && (errno == ENOSYS || errno == EXDEV || errno == EOPNOTSUPP || errno == EINVAL))
                    break; // not here: the ordinary way takes over for the whole file
                atTarget = isTargetError(errno);
                return errno;
            }
            kernel_ = false;
        }
        return plainStep(at, length, moved);
    }

    int plainStep(off_t at, off_t length, off_t& moved)
    {
        char buffer[1 << 16];
        ssize_t n;
        do
            n = ::pread(in_, buffer, size_t(std::min(length, off_t(sizeof buffer))), at);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return errno;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::pwrite(out_, buffer + done, size_t(n - done), at + done);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                atTarget = true;
                return errno;
            }
            done += w;
        }
        moved = n;
        return 0;
    }

    int in_;
    int out_;
    Deadline deadline_;
    bool kernel_ = true;       // copy_file_range is worth a try
    bool kernelMoved_ = false; // and has already worked on this file
};

} // namespace

int FileSystem::copyFile(const QString& source, const QString& target, bool* atTarget, Deadline deadline)
{
    bool targetSide = false;
    const int error = [&] {
        const FileDescriptor in = openForReading(source);
        if (!in.isOpen())
            return errno;
        targetSide = true;
        FileDescriptor out(
            ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.isOpen())
            return errno;
        // A clone shares the source's blocks, holes included, until either file is written.
        if (::ioctl(out.get(), FICLONE, in.get()) == 0)
            return out.close();
        ExtentCopy copy(in.get(), out.get(), deadline);
        if (const int result = copy.run()) {
            targetSide = copy.atTarget;
            return result;
        }
        return out.close();
    }();
    if (atTarget)
        *atTarget = error != 0 && targetSide;
    return error;
}

void FileSystem::setCopyStepHook(std::function<void()> hook)
{
    copyStepHook = std::move(hook);
}

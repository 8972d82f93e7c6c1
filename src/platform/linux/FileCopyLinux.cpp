#include "platform/FileSystem.h"
#include "platform/linux/ReadChunks.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Errors of writing the copy, as told apart from errors of reading the source.
bool isTargetError(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EROFS;
}

int plainCopy(int in, int out, bool& atTarget)
{
    return readChunks(in, [out, &atTarget](const char* bytes, ssize_t n) {
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, bytes + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                atTarget = true;
                return errno;
            }
            done += w;
        }
        return 0;
    });
}

// copy_file_range lets the kernel (or the file system) move the bytes; 0 when it copied everything,
// -1 when it is unsupported here and a plain copy should take over, else an errno value.
int kernelCopy(int in, int out, off_t size, bool& atTarget)
{
    off_t done = 0;
    while (done < size) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(size - done), 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (done == 0 && (errno == ENOSYS || errno == EXDEV || errno == EOPNOTSUPP || errno == EINVAL))
                return -1;
            atTarget = isTargetError(errno);
            return errno;
        }
        if (n == 0)
            break; // the file shrank while copying; what was read is the copy
        done += n;
    }
    // The file may have grown meanwhile: copy what is left the ordinary way.
    return plainCopy(in, out, atTarget);
}

} // namespace

int FileSystem::copyFile(const QString& source, const QString& target, bool* atTarget)
{
    bool targetSide = false;
    const int error = [&] {
        const FileDescriptor in = openForReading(source);
        if (!in.isOpen())
            return errno;
        struct stat info {};
        if (::fstat(in.get(), &info) != 0)
            return errno;
        targetSide = true;
        FileDescriptor out(
            ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.isOpen())
            return errno;
        if (::ioctl(out.get(), FICLONE, in.get()) == 0)
            return out.close();
        targetSide = false;
        int result = kernelCopy(in.get(), out.get(), info.st_size, targetSide);
        if (result == -1)
            result = plainCopy(in.get(), out.get(), targetSide);
        if (result != 0)
            return result;
        targetSide = true;
        return out.close();
    }();
    if (atTarget)
        *atTarget = error != 0 && targetSide;
    return error;
}

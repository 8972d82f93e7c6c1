/*
 * Closes the descriptor at most once and returns the errno of a failure.
 */
#include "platform/FileDescriptor.h"

#include <cerrno>
#include <unistd.h>

int FileDescriptor::close()
{
    const int result = fd_ >= 0 && ::close(fd_) != 0 ? errno : 0;
    // Cleared even after a failed close, since the number may already belong to another file.
    fd_ = -1;
    return result;
}

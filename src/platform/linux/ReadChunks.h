#pragma once
// The one read loop of the file primitives: reads a descriptor to its end in chunks.

#include <cerrno>
#include <unistd.h>

// Hands each chunk to take(bytes, size), which returns 0 to go on or an errno value to stop with.
// Returns 0 at the end of the file, or the errno value of the read or of take.
template <typename Take> int readChunks(int fd, Take take)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (const int error = take(static_cast<const char*>(buffer), n))
            return error;
    }
}

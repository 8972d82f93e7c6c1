/*
 * Keeps one state for the whole process, which leaves open at the first failed write or flush and
 * never goes back. Both report through fail, and finish turns the state into the exit status.
 */
#include "platform/StandardOutput.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {
StandardOutput::State current = StandardOutput::State::open;
int failure = 0;

bool fail(int error)
{
    current = error == EPIPE ? StandardOutput::State::closed : StandardOutput::State::failed;
    failure = error;
    return false;
}
} // namespace

void StandardOutput::prepare()
{
    // With the signal ignored, a write to a broken pipe returns EPIPE, which fail needs to see.
    std::signal(SIGPIPE, SIG_IGN);
}

bool StandardOutput::write(QByteArrayView bytes)
{
    if (current != State::open)
        return false;
    // Cleared so that a stale value is not taken for the cause; a failure that sets none counts as
    // EIO.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
        return fail(errno != 0 ? errno : EIO);
    return true;
}

bool StandardOutput::flush()
{
    if (current != State::open)
        return false;
    errno = 0;
    if (std::fflush(stdout) != 0)
        return fail(errno != 0 ? errno : EIO);
    return true;
}

StandardOutput::State StandardOutput::state()
{
    return current;
}

int StandardOutput::finish(int status)
{
    // Buffered bytes may fail only now, so the flush must come before the state is looked at.
    flush();
    if (current != State::failed)
        return status;
    std::fprintf(stderr, "Couldn't write to standard output: %s\n", std::strerror(failure));
    return 1;
}

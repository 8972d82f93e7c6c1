#include "platform/EndSignals.h"

#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include <thread>

void EndSignals::install(std::function<void()> beforeEnd)
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, signal);
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0)
        return;
    std::thread([signals, beforeEnd = std::move(beforeEnd)] {
        int signal = 0;
        while (sigwait(&signals, &signal) != 0) {
        }
        if (beforeEnd)
            beforeEnd();
        // The other threads may be anywhere: nothing of theirs (static destructors, buffers) runs.
        std::_Exit(128 + signal);
    }).detach();
}

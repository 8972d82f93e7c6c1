#pragma once
// What a library waits for, how it tells the time, where it reads and what watches the browsers' files.
// The defaults are the real ones; tests shorten the waits and replace the clock, readers and watcher.

#include "library/LibraryContext.h"

#include "sources/BrowserWatcher.h"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

struct LibraryOptions {
    using Clock = std::function<QDateTime()>;
    using MakeWatcher = std::function<std::unique_ptr<BrowserWatcher>(BrowserWatcher::OnChange)>;

    // The quiet period after the first change report of a burst, before the reported sources are read.
    std::chrono::milliseconds debounce{5000};
    // How long the watcher gathers the file events of a burst.
    std::chrono::milliseconds watcherLatency = BrowserWatcher::defaultLatency;
    // The time a finished load is stamped with.
    Clock clock = &QDateTime::currentDateTime;
    // Readers, retry pause and pool of every load and search.
    LibraryContext context;
    // The watcher the library starts; none given: a BrowserWatcher over the real folders with watcherLatency.
    MakeWatcher makeWatcher;
    // Removes the database copies left by earlier processes; runs once, in the background, at the start.
    std::function<void()> removeLeftovers;
};

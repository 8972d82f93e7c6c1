#pragma once
// A Library over fake readers, a temporary settings file, a clock the test sets and a silent watcher
// whose change callback the test calls itself. Configure the fake browsers, then make the library.

#include "FakeBrowsers.h"

#include "library/Defaults.h"
#include "library/Library.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <memory>

class StoreHarness {
public:
    StoreHarness();

    FakeBrowsers browsers;
    // What the library's clock answers.
    QDateTime now;
    std::chrono::milliseconds debounce{60};
    // How long started() waits for the first load before it reports a test failure.
    std::chrono::milliseconds firstLoadTimeout{10000};
    // What the silent watcher's event stream says went wrong; empty: nothing.
    QString watcherFailure;
    // The watcher's change callback, set once the library has started.
    BrowserWatcher::OnChange report;
    std::shared_ptr<std::atomic<int>> leftoverRemovals = std::make_shared<std::atomic<int>>(0);

    Defaults defaults() const { return Defaults(settingsFile()); }
    QString settingsFile() const;
    // A library over the fake browsers as they are configured now.
    std::unique_ptr<Library> make();
    // make, start and wait for the first load; a first load that does not end fails the test.
    std::unique_ptr<Library> started();

    // Runs the event loop until the library has published generation and is idle.
    [[nodiscard]] static bool loaded(const Library& library, qint64 generation,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    QTemporaryDir dir_;
    QThreadPool pool_;
};

// Each signal of the library as it fires, with the value it announces (e.g. "generation=2").
class SignalLog {
public:
    explicit SignalLog(Library& library);
    QStringList entries;
};

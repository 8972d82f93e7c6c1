/*
 * Builds a Library whose surroundings are under the test's control: make() fills the options from
 * the harness's members, started() also runs the first load, and loaded() waits for a given
 * generation. The clock and the watcher factory keep a pointer to the harness, so the harness must
 * outlive the libraries it makes. SignalLog records the library's signals in the order in which
 * they arrive.
 */
#include "StoreHarness.h"

#include "EventWait.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {
// A stream that never reports; it may say that it could not start.
class SilentEvents : public FileEvents {
public:
    explicit SilentEvents(QString failure) : failure_(std::move(failure)) {}
    QString failure() const override { return failure_; }

private:
    QString failure_;
};
} // namespace

StoreHarness::StoreHarness() : now(QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc()))
{
    pool_.setMaxThreadCount(3);
}

QString StoreHarness::settingsFile() const
{
    return dir_.filePath(QStringLiteral("settings.ini"));
}

std::unique_ptr<Library> StoreHarness::make()
{
    Library::Options options;
    options.debounce = debounce;
    // Reads the member at each call, so a test can move the time while the library runs.
    options.clock = [this] { return now; };
    options.context = browsers.context(&pool_);
    options.makeWatcher = [this](BrowserWatcher::OnChange onChange) {
        // The library's callback is kept here and the watcher gets an empty one. A change
        // therefore reaches the library when the test calls report, not from the file system.
        report = std::move(onChange);
        return std::make_unique<BrowserWatcher>(BrowserWatcher::OnChange(),
                                                std::make_unique<SilentEvents>(watcherFailure));
    };
    // Captures the shared counter rather than the harness, and copies of the options add to the
    // same number.
    options.removeLeftovers = [removals = leftoverRemovals] { ++*removals; };
    return std::make_unique<Library>(defaults(), std::move(options));
}

std::unique_ptr<Library> StoreHarness::started()
{
    std::unique_ptr<Library> library = make();
    library->start();
    // Records a failure without stopping, so the caller still receives a library.
    if (!loaded(*library, 1, firstLoadTimeout))
        ADD_FAILURE() << "the first load did not end with generation 1 (now " << library->generation() << ")";
    return library;
}

bool StoreHarness::loaded(const Library& library, qint64 generation, std::chrono::milliseconds timeout)
{
    // Waiting for at least the generation ends the wait at once when the library has gone too far;
    // the exact comparison then fails. Waiting for 2 and finding 3 gives false without using up
    // the timeout.
    return EventWait::until([&] { return library.generation() >= generation && !library.isLoading(); }, timeout) &&
           library.generation() == generation;
}

SignalLog::SignalLog(Library& library)
{
    // The lambdas write into this log, so it must live as long as the library can still emit
    // signals.
    Library* l = &library;
    QObject::connect(l, &Library::snapshotChanged, l, [this] { entries.append(QStringLiteral("snapshot")); });
    QObject::connect(l, &Library::isLoadingChanged, l, [this, l] {
        // The value is read when the signal fires, so the entry shows the state that listeners see
        // at that moment.
        entries.append(l->isLoading() ? QStringLiteral("isLoading=true") : QStringLiteral("isLoading=false"));
    });
    QObject::connect(l, &Library::lastLoadedChanged, l, [this] { entries.append(QStringLiteral("lastLoaded")); });
    QObject::connect(l, &Library::generationChanged, l,
                     [this, l] { entries.append(QStringLiteral("generation=%1").arg(l->generation())); });
    QObject::connect(l, &Library::menuRecentChanged, l, [this] { entries.append(QStringLiteral("menuRecent")); });
    QObject::connect(l, &Library::menuUpdatedChanged, l, [this] { entries.append(QStringLiteral("menuUpdated")); });
    QObject::connect(l, &Library::disabledProfilesChanged, l,
                     [this] { entries.append(QStringLiteral("disabledProfiles")); });
    QObject::connect(l, &Library::sourceOrderChanged, l, [this] { entries.append(QStringLiteral("sourceOrder")); });
}

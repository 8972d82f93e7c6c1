#include "library/Library.h"

#include "library/LibraryKeys.h"
#include "library/MenuTracker.h"

#include "sources/BrowserWatcher.h"
#include "sources/SQLiteSnapshot.h"

#include <QDebug>
#include <QPointer>
#include <QtConcurrent/qtconcurrenttask.h>

Library::Library(QObject* parent) : Library(Defaults(), Options(), parent) {}

Library::Library(Defaults defaults, Options options, QObject* parent)
    : QObject(parent), defaults_(std::move(defaults)), options_(std::move(options)),
      sourceOrder_(defaults_.stringList(LibraryKeys::sourceOrder)), disabledProfiles_(storedDisabledProfiles(defaults_))
{
    debounce_.setSingleShot(true);
    // A coarse timer could serve a burst before its quiet period is over.
    debounce_.setTimerType(Qt::PreciseTimer);
    debounce_.setInterval(options_.debounce);
    connect(&debounce_, &QTimer::timeout, this, [this] { load(QSet<QString>()); });
}

Library::~Library() = default;

void Library::start()
{
    std::function<void()> removeLeftovers =
        options_.removeLeftovers ? options_.removeLeftovers : std::function<void()>(&SQLiteSnapshot::removeLeftovers);
    // Clean-up of earlier processes' copies matters less than anything the windows wait for.
    QtConcurrent::task(std::move(removeLeftovers)).withPriority(-1).spawn(QtConcurrent::FutureResult::Ignore);

    loadLater();

    BrowserWatcher::OnChange onChange = [self = QPointer<Library>(this)](const QSet<QString>& ids) {
        if (self)
            self->filesChanged(ids);
    };
    if (options_.makeWatcher)
        watcher_ = options_.makeWatcher(std::move(onChange));
    else
        watcher_ = std::make_unique<BrowserWatcher>(std::move(onChange), options_.watcherLatency);
    // The windows go on without live reloads.
    if (const QString failure = watcher_ ? watcher_->failure() : QString(); !failure.isEmpty())
        qWarning().noquote() << "Changes to the browsers' files will not be noticed:" << failure;

    menuTracker_ = new MenuTracker(this);
    connect(menuTracker_, &MenuTracker::trackingBegan, this, [this] { menuIsOpen_ = true; });
    connect(menuTracker_, &MenuTracker::trackingEnded, this, &Library::menuTrackingEnded);
}

void Library::loadLater()
{
    // The load starts once the event loop is free again, never inside the caller.
    QMetaObject::invokeMethod(
        this, [this] { load(); }, Qt::QueuedConnection);
}

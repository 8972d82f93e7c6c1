#include "library/Library.h"

#include <QCoro/QCoroFuture>
#include <QPointer>

QCoro::Task<> Library::load(std::optional<QSet<QString>> only)
{
    if (only)
        pendingIDs_.unite(*only);
    else
        pendingAll_ = true;
    // The running loop looks at the pending requests again after its pass.
    if (isLoading_)
        co_return;
    assign(isLoading_, true, &Library::isLoadingChanged);

    const QPointer<Library> self(this);
    while (pendingAll_ || !pendingIDs_.isEmpty()) {
        std::optional<QSet<QString>> pass;
        if (!pendingAll_)
            pass = pendingIDs_;
        pendingAll_ = false;
        pendingIDs_.clear();
        // The only suspension of the loop: requests arriving meanwhile land in the pending state.
        Snapshot next = co_await readAll(disabledProfiles_, std::move(pass), snapshot_, options_.context);
        if (!self)
            co_return;
        publish(std::move(next));
    }

    assign(lastLoaded_, options_.clock(), &Library::lastLoadedChanged);
    assign(isLoading_, false, &Library::isLoadingChanged);
    refreshMenu();
}

void Library::publish(Snapshot next)
{
    snapshot_ = std::move(next);
    // Every decoded icon belongs to the snapshot that is current.
    faviconImages_.clear();
    ++generation_;
    Q_EMIT snapshotChanged();
    Q_EMIT generationChanged();
}

void Library::filesChanged(const QSet<QString>& ids)
{
    const QSet<QString> fresh = ids - disabledProfiles_;
    if (fresh.isEmpty())
        return;
    pendingIDs_.unite(fresh);
    // The first report of a burst opens the quiet period; later ones only add their ids.
    if (!debounce_.isActive())
        debounce_.start();
}

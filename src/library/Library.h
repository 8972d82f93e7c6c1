#pragma once
// The library of every browser profile. The static operations read the enabled profiles into one
// snapshot, search their history and tell which profiles the user switched off; they keep no state, may
// run on any thread and hand their results back as values. One Library object, living on the GUI thread,
// is the store the windows observe: it owns the current snapshot, serves load requests one load at a
// time, reloads changed profiles after a quiet period, keeps the user's order and switched-off profiles,
// and keeps the recent visits shown in the tray menu.
//
// Where each part of it is:
//   Library.cpp                  construction; start: the first load, the watcher, the menus
//   LibraryLoadLoop.cpp          load: the loop that serves load requests one at a time; publish;
//                                the change reports and their quiet period
//   LibraryReadAll.cpp           allProfiles and readAll: every source read into one new snapshot;
//                                the static bookmarkTree of a snapshot
//   LibraryRead.h/.cpp           LibraryRead: what reading (or reusing) one source gave
//   LibraryHistorySearch.cpp     history: one search over many sources at once
//   LibraryOrder.cpp             the user's order, switching profiles on and off, and what the windows
//                                ask of the current snapshot in that order (a source, a tree, a search)
//   LibraryDisabledProfiles.cpp  storedDisabledProfiles: the switched-off profiles as stored
//   LibraryFavicons.cpp          favicon: a site's icon decoded from the snapshot
//   LibraryMenuRecents.cpp       the tray menu's recent visits, held still while a menu is open
//   LibrarySnapshot.h            the value one load produces
//   LibraryContext.h/.cpp        the readers, the retry pause and the pool a read uses
//   LibraryOptions.h             the waits, clock and watcher a library is made with
//   LibraryKeys.h                the user-defaults keys of the user's choices

#include "library/Defaults.h"
#include "library/LibraryContext.h"
#include "library/LibraryOptions.h"
#include "library/LibraryRead.h"
#include "library/LibrarySnapshot.h"

#include "sources/BookmarkNode.h"
#include "sources/HistoryItem.h"
#include "sources/HistoryQuery.h"
#include "sources/Source.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

class BrowserWatcher;
class MenuTracker;

// Every property is read and written on the GUI thread only; each NOTIFY signal fires when the value
// changed, the snapshot's on every publish.
class Library : public QObject {
    Q_OBJECT
    Q_PROPERTY(LibrarySnapshot snapshot READ snapshot NOTIFY snapshotChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QDateTime lastLoaded READ lastLoaded NOTIFY lastLoadedChanged)
    Q_PROPERTY(qint64 generation READ generation NOTIFY generationChanged)
    Q_PROPERTY(QList<HistoryItem> menuRecent READ menuRecent NOTIFY menuRecentChanged)
    Q_PROPERTY(QDateTime menuUpdated READ menuUpdated NOTIFY menuUpdatedChanged)
    Q_PROPERTY(QSet<QString> disabledProfiles READ disabledProfiles NOTIFY disabledProfilesChanged)
    Q_PROPERTY(QStringList sourceOrder READ sourceOrder NOTIFY sourceOrderChanged)

public:
    using Snapshot = LibrarySnapshot;
    using Read = LibraryRead;
    using Readers = LibraryReaders;
    using Context = LibraryContext;
    using Options = LibraryOptions;

    // The most recent visits the tray menu lists.
    static constexpr qsizetype menuRecentLimit = 10;

    // Over the application's own settings and the real readers, clock and waits. Starts nothing.
    explicit Library(QObject* parent = nullptr);
    // Over the given settings and options (tests: a temporary INI file, short waits, fake readers).
    explicit Library(Defaults defaults, Options options = {}, QObject* parent = nullptr);
    ~Library() override;

    // Once, right after construction: removes leftover database copies in the background, queues the
    // first full load (it runs once the event loop is free), starts the watcher and follows the menus.
    void start();

    // Records a request to read the sources with these ids again (none: everything) and, unless a load
    // already runs, runs loads until nothing is pending; a request made meanwhile is served by that loop.
    QCoro::Task<> load(std::optional<QSet<QString>> only = std::nullopt);

    // A history search in the enabled sources, in the user's order; with sourceID, in that one only.
    QFuture<HistoryResults> queryHistory(const HistoryQuery& query, const std::optional<QString>& sourceID) const;

    // The enabled sources in the user's order: the one list the windows show sources from.
    QList<Source> orderedSources() const;
    // Every profile found, enabled or not, in the user's order.
    QList<Source> orderedProfiles() const;
    // Moves the profiles at the positions from (of orderedProfiles) before the one at position to, as a
    // list's drag does, and keeps the new order.
    void moveProfiles(const QSet<int>& from, int to);
    // Switches one profile on or off, keeps the choice and reloads everything (shortly, not in the call).
    void setEnabled(bool on, const Source& source);
    // The enabled source with that id.
    std::optional<Source> source(const std::optional<QString>& id) const;
    // The site's icon from the current snapshot, decoded once per snapshot; a null image when there is
    // none or it cannot be decoded.
    QImage favicon(const QString& site) const;
    // The tree of the source with that id, or, with none, one folder per source in the user's order.
    QList<BookmarkNode> bookmarkTree(const std::optional<QString>& id) const;

    const Snapshot& snapshot() const { return snapshot_; }
    bool isLoading() const { return isLoading_; }
    // Null until the first load loop has ended.
    QDateTime lastLoaded() const { return lastLoaded_; }
    // The number of snapshots published so far.
    qint64 generation() const { return generation_; }
    // The newest visits of the snapshot, newest first; unchanged while a menu is open.
    QList<HistoryItem> menuRecent() const { return menuRecent_; }
    // lastLoaded when menuRecent was last brought up to date; null until then.
    QDateTime menuUpdated() const { return menuUpdated_; }
    QSet<QString> disabledProfiles() const { return disabledProfiles_; }
    QStringList sourceOrder() const { return sourceOrder_; }

    // Safari's profiles (knownSafari, or listed afresh when none is given), then Chrome's, then Edge's.
    static QList<Source> allProfiles(const std::optional<QList<Source>>& knownSafari,
                                     const Readers& readers = Readers::real());

    // Reads every profile not in skipping into a new snapshot, all at once on the context's pool. With
    // only, the sources not listed there and unchanged since previous are copied from previous.
    static QFuture<Snapshot> readAll(QSet<QString> skipping, std::optional<QSet<QString>> only, Snapshot previous,
                                     Context context = {});

    // One history search in every given source at once. Sources that fail contribute nothing.
    static QFuture<HistoryResults> history(HistoryQuery query, QList<Source> sources, Context context = {});

    // The tree of the source with that id, or, with none, one folder per source that has bookmarks.
    static QList<BookmarkNode> bookmarkTree(const std::optional<QString>& id, const Snapshot& snapshot);

    // The ids of the profiles the user switched off, as the user defaults hold them.
    static QSet<QString> storedDisabledProfiles(const Defaults& defaults = Defaults());

Q_SIGNALS:
    void snapshotChanged();
    void isLoadingChanged();
    void lastLoadedChanged();
    void generationChanged();
    void menuRecentChanged();
    void menuUpdatedChanged();
    void disabledProfilesChanged();
    void sourceOrderChanged();

private:
    // Stores value and tells the observers, unless it equals what the field holds.
    template <typename T> void assign(T& field, T value, void (Library::*changed)())
    {
        if (field == value)
            return;
        field = std::move(value);
        Q_EMIT(this->*changed)();
    }

    QList<Source> ordered(const QList<Source>& sources) const;
    void publish(Snapshot next);
    void filesChanged(const QSet<QString>& ids);
    void loadLater();
    void menuTrackingEnded();
    void refreshMenu();

    Defaults defaults_;
    Options options_;

    Snapshot snapshot_;
    bool isLoading_ = false;
    QDateTime lastLoaded_;
    qint64 generation_ = 0;
    QSet<QString> pendingIDs_;
    bool pendingAll_ = false;
    std::unique_ptr<BrowserWatcher> watcher_;
    // Runs while the quiet period after a change report lasts.
    QTimer debounce_;
    QList<HistoryItem> menuRecent_;
    QDateTime menuUpdated_;
    MenuTracker* menuTracker_ = nullptr;
    bool menuIsOpen_ = false;
    // Decoded icons of the current snapshot by site; a null image records a failed decode.
    mutable QHash<QString, QImage> faviconImages_;
    QStringList sourceOrder_;
    QSet<QString> disabledProfiles_;
};

/*
 * Builds a Library over bookmark trees held in memory. The reader lambdas and this object share
 * one mutex-guarded Shared, so reads on the pool and changes from the test meet the same trees.
 * The constructor loads once and waits for generation 1; reload swaps a tree, loads again and
 * waits for the next generation. The static helpers make sources and nodes whose ids start with
 * the source id, which is also the key of a profile's tree.
 */
#include "BookmarkLibrary.h"

#include "EventWait.h"

#include <QMutexLocker>

using namespace Qt::StringLiterals;

BookmarkLibrary::BookmarkLibrary(const QList<std::pair<QString, QList<BookmarkNode>>>& profiles)
{
    pool_.setMaxThreadCount(2);
    // Filled without the lock, because the readers that share this data are only made below.
    for (const auto& [profile, tree] : profiles) {
        shared_->sources.append(chrome(profile));
        shared_->trees.insert(chrome(profile).id(), tree);
    }
    Library::Options options;
    options.context.pool = &pool_;
    options.context.pause = [](std::chrono::milliseconds) {};
    Library::Readers& readers = options.context.readers;
    readers.safariProfiles = [] { return QList<Source>(); };
    readers.chromiumProfiles = [shared = shared_] {
        QMutexLocker lock(&shared->mutex);
        return shared->sources;
    };
    readers.chromiumBookmarks = [shared = shared_](const Source& source) {
        QMutexLocker lock(&shared->mutex);
        return shared->trees.value(source.id());
    };
    readers.chromiumHistory = [](const Source&, const HistoryQuery&) { return QList<HistoryItem>(); };
    readers.safariBookmarks = [](const Source&) { return QList<BookmarkNode>(); };
    readers.safariHistory = readers.chromiumHistory;
    readers.chromiumFavicons = [](const Source&) { return QHash<QString, Favicon>(); };
    readers.safariFavicons = [] { return QHash<QString, Favicon>(); };
    library_ = std::make_unique<Library>(Defaults(dir_.filePath(u"settings.ini"_s)), std::move(options));
    library_->load();
    loaded(1);
}

BookmarkLibrary::~BookmarkLibrary()
{
    EventWait::until([this] { return !library_->isLoading(); });
    // The library holds a plain pointer to pool_, so it goes before the pool is drained.
    library_.reset();
    pool_.waitForDone();
}

Source BookmarkLibrary::source(const QString& profile) const
{
    return chrome(profile);
}

bool BookmarkLibrary::reload(const QString& profile, QList<BookmarkNode> tree)
{
    {
        // The lock ends with this block: the readers started by load need the same mutex.
        QMutexLocker lock(&shared_->mutex);
        shared_->trees.insert(chrome(profile).id(), std::move(tree));
    }
    // Taken before load, so a quick publication is not missed: at generation 1 the wait is for 2
    // or later.
    const qint64 next = library_->generation() + 1;
    library_->load();
    return loaded(next);
}

bool BookmarkLibrary::loaded(qint64 generation)
{
    return EventWait::until([&] { return library_->generation() >= generation && !library_->isLoading(); });
}

Source BookmarkLibrary::chrome(const QString& profile)
{
    return Source{Source::Kind::chrome, profile, profile, Source::SafariBookmarks::allExcept()};
}

BookmarkNode BookmarkLibrary::link(const QString& profile, const QString& id, const QString& title, const QString& url,
                                   std::optional<QDateTime> added)
{
    BookmarkNode node;
    node.source = chrome(profile);
    node.id = node.source.id() + u'/' + id;
    node.title = title;
    node.url = url;
    node.dateAdded = std::move(added);
    return node;
}

BookmarkNode BookmarkLibrary::folder(const QString& profile, const QString& id, const QString& title,
                                     QList<BookmarkNode> children)
{
    BookmarkNode node = link(profile, id, title, QString());
    // link stored an empty text as url; a folder has none at all, and its children are set even
    // when the list is empty.
    node.url.reset();
    node.children = std::move(children);
    return node;
}

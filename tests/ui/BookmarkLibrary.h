#pragma once
// A library whose Chrome profiles hold the bookmark trees a test gives, read through stand-in readers on a
// small pool, with settings in a temporary file and no watcher. Change a tree, reload, and the library
// publishes a new snapshot as after an edit in the browser.

#include "library/Library.h"

#include "sources/BookmarkNode.h"
#include "sources/Source.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QTemporaryDir>
#include <QThreadPool>

#include <memory>
#include <optional>

class BookmarkLibrary {
public:
    // Chrome profiles named after their folder; trees by profile folder name, in this order.
    explicit BookmarkLibrary(const QList<std::pair<QString, QList<BookmarkNode>>>& profiles);
    ~BookmarkLibrary();

    Library& library() { return *library_; }
    Source source(const QString& profile) const;
    // Replaces the tree of a profile and waits for the library to publish it.
    bool reload(const QString& profile, QList<BookmarkNode> tree);

    static Source chrome(const QString& profile);
    static BookmarkNode link(const QString& profile, const QString& id, const QString& title, const QString& url,
                             std::optional<QDateTime> added = {});
    static BookmarkNode folder(const QString& profile, const QString& id, const QString& title,
                               QList<BookmarkNode> children);

private:
    struct Shared {
        QMutex mutex;
        QList<Source> sources;
        QHash<QString, QList<BookmarkNode>> trees;
    };
    bool loaded(qint64 generation);

    QTemporaryDir dir_;
    QThreadPool pool_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::unique_ptr<Library> library_;
};

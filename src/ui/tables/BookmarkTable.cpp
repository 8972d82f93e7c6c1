#include "ui/tables/BookmarkTable.h"

#include "ui/rows/SiteGroups.h"

#include "library/Library.h"

#include <QCoro/QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

BookmarkTable::Order BookmarkTable::initialOrder()
{
    return {{BookmarkColumn::folder, SortOrder::forward}, {BookmarkColumn::title, SortOrder::forward}};
}

BookmarkTable::BookmarkTable(const Library& library, Inputs inputs, Options options, QObject* parent)
    : QObject(parent), library_(library), inputs_(std::move(inputs)), options_(std::move(options))
{
    connect(&library_, &Library::snapshotChanged, this, &BookmarkTable::restart);
    // Once the owner has connected to the table: a run can publish without ever waiting.
    QMetaObject::invokeMethod(this, &BookmarkTable::restart, Qt::QueuedConnection);
}

void BookmarkTable::setInputs(Inputs inputs)
{
    inputs_ = std::move(inputs);
    restart();
}

void BookmarkTable::setOrder(Order order)
{
    if (order == order_)
        return;
    order_ = std::move(order);
    Q_EMIT orderChanged();
    restart();
}

void BookmarkTable::sortBy(BookmarkColumn column)
{
    setOrder(clickedColumn(order_, column));
}

QList<BookmarkColumn> BookmarkTable::columns() const
{
    QList<BookmarkColumn> columns = {BookmarkColumn::title, BookmarkColumn::url, BookmarkColumn::folder,
                                     BookmarkColumn::dateAdded};
    if (!inputs_.sourceID)
        columns.append(BookmarkColumn::source);
    return columns;
}

BookmarkTable::Key BookmarkTable::key() const
{
    return {inputs_.sourceID, inputs_.search, inputs_.site, inputs_.grouping, order_, library_.generation()};
}

void BookmarkTable::restart()
{
    Key next = key();
    if (running_ == next)
        return;
    running_ = next;
    refresh(std::move(next), token_.next());
}

namespace {
// Not a coroutine: GCC 12 frees a coroutine's locals twice when a lambda's init-capture moves them.
QFuture<QList<RowGroup<Bookmark>>> siteGroupsOnPool(QThreadPool* pool, QList<Bookmark> rows)
{
    return QtConcurrent::run(pool ? pool : QThreadPool::globalInstance(), [rows = std::move(rows)] {
        return siteGroups<Bookmark>(rows, [](const Bookmark& bookmark) { return bookmark.site; });
    });
}
} // namespace

SharedRankedRows<Bookmark> BookmarkTable::listFor(const Key& key)
{
    Key list{key.sourceID, QString(), key.site, Grouping::none, {}, key.generation};
    if (list_ && listOf_ == list)
        return list_;
    // Every source and no site: the snapshot's own list, shared rather than copied row by row.
    QList<Bookmark> bookmarks = library_.snapshot().bookmarks;
    if (key.sourceID || key.site) {
        bookmarks.removeIf([&key](const Bookmark& bookmark) {
            return (key.sourceID && bookmark.source.id() != *key.sourceID) || (key.site && bookmark.site != *key.site);
        });
    }
    list_ = std::make_shared<const RankedRows<Bookmark>>(std::move(bookmarks));
    listOf_ = std::move(list);
    return list_;
}

QCoro::Task<> BookmarkTable::refresh(Key key, TaskToken::Ticket ticket)
{
    // Built before it is awaited: no temporary of the call has to live across the suspension.
    QCoro::Task<std::optional<QList<Bookmark>>> refining = refine<Bookmark>(
        listFor(key), key.search, key.order, [](const Bookmark& bookmark) { return QStringView(bookmark.searchKey); },
        ticket, options_.refine);
    std::optional<QList<Bookmark>> refined = co_await std::move(refining);
    // A stale run touches nothing: the table may be gone by now.
    if (!refined)
        co_return;

    // Sections by site on the pool too, so that a search over many bookmarks never holds up the window.
    QList<RowGroup<Bookmark>> groups;
    if (key.grouping == Grouping::site) {
        QFuture<QList<RowGroup<Bookmark>>> grouping = siteGroupsOnPool(options_.refine.pool, *refined);
        groups = co_await grouping;
        if (ticket.isStale())
            co_return;
    }

    const Key list = key.listIdentity();
    const bool newList = shownList_ != list;
    if (newList) {
        shownList_ = list;
        ++tableID_;
    }
    rows_ = std::move(*refined);
    groups_ = std::move(groups);
    Q_EMIT published(newList);
    Q_EMIT rowCountChanged(rows_.size());
}

QList<Bookmark> BookmarkTable::chosen(const QSet<QString>& ids) const
{
    QList<Bookmark> out;
    if (ids.isEmpty())
        return out;
    for (const Bookmark& bookmark : rows_)
        if (ids.contains(bookmark.id))
            out.append(bookmark);
    return out;
}

BookmarkTable::MenuArguments BookmarkTable::menuArguments(const QSet<QString>& ids) const
{
    const QList<Bookmark> rows = chosen(ids);
    MenuArguments arguments;
    QList<Source> sources;
    for (const Bookmark& bookmark : rows) {
        arguments.items.append({bookmark.url, bookmark.source});
        sources.append(bookmark.source);
    }
    arguments.editTarget = EditTarget::make(sources, rows.size() == 1 ? rows.first().folderID : std::nullopt);
    return arguments;
}

void BookmarkTable::open(const QSet<QString>& ids) const
{
    for (const Bookmark& bookmark : chosen(ids))
        options_.open(bookmark.url, bookmark.source);
}

/*
 * Turns Safari's files into the program's own types: sources from the profile database, bookmark
 * trees from a property list, and history items from a database per profile. The Source values
 * made by profiles() carry the profile id and bookmark choice that bookmarks() and history() later
 * act on. Databases are queried through a short-lived SQLiteSnapshot, while the bookmark file is
 * parsed into a tree that TreeBuilder converts node by node. What bookmarks() and history() gather
 * is charged to a ReadBudget::Use as it grows, so a charge that finds no room ends the read with a
 * ReadError.
 */
#include "sources/SafariReader.h"

#include "platform/Paths.h"
#include "sources/LocalFile.h"
#include "sources/PropertyList.h"
#include "sources/ReadBudget.h"
#include "sources/ReadError.h"
#include "sources/ReferenceDate.h"
#include "sources/SQLiteSnapshot.h"

#include <QHash>
#include <QSet>
#include <QUuid>

namespace {

using SafariBookmarks = Source::SafariBookmarks;
// The room reserved, per byte of Bookmarks.plist, for the nodes built from it while it is parsed.
constexpr qint64 nodesCost = 200; // percent of the file's size

QString container()
{
    return Paths::safariContainerFolder();
}

// Looked up with the title itself as fallback, so a root folder not listed here keeps the title it
// has in the file.
const QHash<QString, QString>& rootNames()
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("BookmarksBar"), QStringLiteral("Favorites")},
        {QStringLiteral("BookmarksMenu"), QStringLiteral("Bookmarks Menu")},
    };
    return names;
}

// profiles() reads these columns by position (0 title, 1 server_id, 2 extra_attributes), so their
// order must not change alone. The default profile is left out because profiles() adds it itself,
// as "Personal".
const QString profilesStatement = QStringLiteral("SELECT title, server_id, extra_attributes FROM bookmarks\n"
                                                 "WHERE subtype = 2 AND deleted = 0 AND server_id != 'DefaultProfile'\n"
                                                 "ORDER BY order_index");

// What the parser's tree holds per node besides its texts (its own node, its value and their allocations).
constexpr qint64 plistNodeCost = 192;

// The favourites folder a profile row names in its "extra_attributes", if any.
std::optional<QString> customFavoritesFolder(const std::optional<QByteArray>& extraAttributes)
{
    if (!extraAttributes)
        return std::nullopt;
    // A few hundred bytes in a real profile; a small binary list could still expand to gigabytes.
    const ReadBudget attributesBudget(qint64(16) << 20);
    // Made after attributesBudget, so that the charges below count against those 16 MB and not
    // against a whole budget of its own.
    ReadBudget::Use budget;
    try {
        // At 192 bytes a node, about 87,000 nodes fill the 16 MB even before their bytes are
        // added. The path stays empty since the error never leaves this function.
        const auto list = PropertyList::parse(*extraAttributes, nullptr, [&](const PropertyListBounds::Size& size) {
            budget.charge(size.nodes * plistNodeCost + size.bytes, QString());
        });
        if (!list)
            return std::nullopt;
        return list->root().value("CustomFavoritesFolderServerID").text();
    } catch (const ReadError&) {
        // A list too large to hold counts as naming no folder: the profile is still listed, only
        // without bookmarks.
        return std::nullopt;
    }
}

std::optional<QString> serverID(const PropertyNode& d)
{
    return d.value("Sync").value("ServerID").text();
}

// Folders nested deeper than this are taken for a damaged file and left out: walking them would use up the
// stack long before the property-list parser gives up on such a file.
constexpr int maxDepth = 1000;

// Depth-first, pre-order: the first dictionary of the tree whose server id is id.
PropertyNode find(const PropertyNode& d, const QString& id, int depth = 0)
{
    // A node without a server id never matches, as an empty optional differs from any string, even
    // an empty one.
    if (serverID(d) == id)
        return d;
    // With top at depth 0, nodes at depth 1000 are still compared but their children are not
    // visited.
    if (depth >= maxDepth)
        return {};
    const QList<PropertyNode> children = d.value("Children").dictionaries();
    for (const PropertyNode& child : children) {
        const PropertyNode found = find(child, id, depth + 1);
        if (!found.isNull())
            return found;
    }
    return {};
}

// Converts parser nodes to BookmarkNode, charging each to the caller's budget. It holds references
// only, so the source, set, budget and path must outlive it.
class TreeBuilder {
public:
    TreeBuilder(const Source& source, const QSet<QString>& excluded, ReadBudget::Use& budget, const QString& path)
        : source_(source), excluded_(excluded), budget_(budget), path_(path)
    {
    }

    // Returns nothing for a node to be left out, and the caller then skips it without failing the
    // rest. isRoot holds only for the node a caller starts from; the recursion passes false.
    std::optional<BookmarkNode> node(const PropertyNode& d, bool isRoot, int depth = 0) const
    {
        if (depth > maxDepth)
            return std::nullopt;
        // Tested first, so that an excluded folder takes its whole subtree with it.
        if (const auto server = serverID(d); server && excluded_.contains(*server))
            return std::nullopt;
        const std::optional<QString> type = d.value("WebBookmarkType").text();
        if (!type)
            return std::nullopt;

        BookmarkNode n;
        const std::optional<QString> uuid = d.value("WebBookmarkUUID").text();
        // Without a UUID in the file the id is random, so such a node gets a different one at each
        // read.
        n.id =
            QStringLiteral("safari/") + (uuid ? *uuid : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        n.source = source_;
        if (*type == u"WebBookmarkTypeLeaf") {
            n.url = d.value("URLString").text();
            if (!n.url)
                return std::nullopt;
            // An untitled bookmark shows its address instead.
            n.title = d.value("URIDictionary").value("title").text().value_or(*n.url);
            budget_.charge(BookmarkNode::cost(n.title, *n.url), path_);
            n.dateAdded = d.value("dateAdded").date();
            return n;
        }
        if (*type == u"WebBookmarkTypeList") {
            const QString title = d.value("Title").text().value_or(QString());
            // The folder is charged before its children are built, so a tree too large for the
            // budget stops on the way down.
            budget_.charge(BookmarkNode::cost(title, {}), path_);
            QList<BookmarkNode> children;
            const QList<PropertyNode> elements = d.value("Children").dictionaries();
            for (const PropertyNode& element : elements)
                if (auto child = node(element, false, depth + 1))
                    children.append(std::move(*child));
            n.children = std::move(children);
            n.title = isRoot ? rootNames().value(title, title) : title;
            // Compares the title from the file, not the displayed "Favorites"; a nested folder
            // titled "BookmarksBar" is neither renamed nor marked.
            n.isBar = isRoot && title == u"BookmarksBar";
            return n;
        }
        return std::nullopt;
    }

private:
    const Source& source_;
    const QSet<QString>& excluded_;
    ReadBudget::Use& budget_;
    const QString& path_;
};

// Finds the folder at whatever level it lies and builds it as a root, its depth counted from 0
// again. The result holds one folder or, when it is missing or has no bookmarks, none.
QList<BookmarkNode> favoritesFolder(const PropertyNode& top, const QString& id, const TreeBuilder& builder)
{
    const PropertyNode folder = find(top, id);
    if (folder.isNull())
        return {};
    std::optional<BookmarkNode> n = builder.node(folder, true);
    if (!n)
        return {};
    // Set by hand, since node() marks only a root titled "BookmarksBar" and a profile's folder may
    // bear another title.
    n->isBar = true;
    if (n->bookmarkCount() < 1)
        return {};
    return {*n};
}

// Skips the reading list at the top level only, while node() drops excluded folders at every level
// it reaches. Top-level folders without bookmarks go too; empty folders nested in a kept one stay.
QList<BookmarkNode> allExcept(const PropertyNode& top, const TreeBuilder& builder)
{
    QList<BookmarkNode> out;
    const QList<PropertyNode> children = top.value("Children").dictionaries();
    for (const PropertyNode& child : children) {
        if (child.value("Title").text() == u"com.apple.ReadingList")
            continue;
        if (auto n = builder.node(child, true); n && n->bookmarkCount() >= 1)
            out.append(std::move(*n));
    }
    return out;
}

// The conditions test single visits before grouping, and SQLite takes v.title from the row that
// gives max(visit_time). If only a visit at 100 matches and a later one at 200 does not, the item
// shows the title and time of 100, yet its full visit_count. "WHERE 1" keeps the statement valid
// when no condition is added; 4 and 5 in ORDER BY are column positions, so equal counts fall back
// to the latest visit.
QString historyStatement(const HistoryQuery& query)
{
    return QStringLiteral("SELECT i.id, i.url, v.title, max(v.visit_time), i.visit_count\n"
                          "FROM history_items i JOIN history_visits v ON v.history_item = i.id\n"
                          "WHERE 1") +
           query.conditions(QStringLiteral("(i.url || ' ' || ifnull(v.title, ''))"), QStringLiteral("i.url")) +
           QStringLiteral("\nGROUP BY i.id\nORDER BY ") +
           (query.order == HistoryQuery::Order::mostVisited ? QStringLiteral("5 DESC, ") : QString()) +
           QStringLiteral("4 DESC\nLIMIT ") + QString::number(query.limit);
}

} // namespace

QString SafariReader::folder()
{
    return Paths::safariFolder();
}

QString SafariReader::profilesFolder()
{
    return container() + QStringLiteral("/Profiles");
}

QList<Source> SafariReader::profiles()
{
    QList<Source> rows;
    QSet<QString> claimed;
    try {
        SQLiteSnapshot snapshot(container() + QStringLiteral("/SafariTabs.db"));
        snapshot.query(profilesStatement, {}, [&](const SQLiteSnapshot::Row& row) {
            const std::optional<QString> title = row.text(0);
            const std::optional<QString> server = row.text(1);
            if (!server || !title || title->isEmpty())
                return;
            SafariBookmarks bookmarks = SafariBookmarks::none();
            // "Favorites Bar" stands for no folder of the profile's own, so the profile keeps
            // none() and bookmarks() returns nothing for it.
            if (const auto favorites = customFavoritesFolder(row.blob(2));
                favorites && *favorites != u"Favorites Bar") {
                bookmarks = SafariBookmarks::folder(*favorites);
                claimed.insert(*favorites);
            }
            rows.append(Source{Source::Kind::safari, *server, *title, std::move(bookmarks)});
        });
    } catch (const ReadError&) {
        // No profile database, or none we can read: the rows met so far still count.
    }
    if (rows.isEmpty())
        return {Source::safari()};
    // Built only after the query, when claimed is complete: folders that belong to other profiles
    // must not show up under "Personal" as well.
    rows.prepend(Source{Source::Kind::safari, std::nullopt, QStringLiteral("Personal"),
                        SafariBookmarks::allExcept(std::move(claimed))});
    return rows;
}

QList<BookmarkNode> SafariReader::bookmarks(const Source& source)
{
    const SafariBookmarks& wanted = source.safariBookmarks;
    if (wanted.which == SafariBookmarks::Case::none)
        return {};
    const QString path = folder() + QStringLiteral("/Bookmarks.plist");
    ReadBudget::Use budget;
    QList<BookmarkNode> result;
    // Declared outside the block because the tree's charge is released only after the block has
    // destroyed the tree.
    qint64 tree = 0;
    {
        QString problem;
        std::optional<PropertyList> list;
        {
            const QByteArray bytes = LocalFile::readAll(path, budget, 100, nodesCost);
            list = PropertyList::parse(bytes, &problem, [&](const PropertyListBounds::Size& size) {
                // For example, 20,000 nodes with 800,000 bytes give 4,640,000. The same figure
                // must be released later, hence the variable.
                tree = size.nodes * plistNodeCost + size.bytes;
                budget.charge(tree, path);
            });
            budget.release(bytes.size()); // the parser's tree holds copies of what it needs
        }
        if (!list)
            throw ReadError::unreadable(path, problem);
        const PropertyNode top = list->root();
        if (!top.isDictionary())
            throw ReadError::unreadable(path, QStringLiteral("not a dictionary"));
        if (wanted.which == SafariBookmarks::Case::folder) {
            const QSet<QString> nothingExcluded;
            result = favoritesFolder(top, wanted.folderID, TreeBuilder(source, nothingExcluded, budget, path));
        } else {
            result = allExcept(top, TreeBuilder(source, wanted.excluded, budget, path));
        }
    }
    // The parser's tree is gone: only the nodes stay.
    budget.release(tree);
    return result;
}

QList<HistoryItem> SafariReader::history(const Source& source, const HistoryQuery& query)
{
    QString path;
    if (source.profile) {
        // A profile without a database gives an empty result, whereas the default source's missing
        // one makes the snapshot throw.
        path = profilesFolder() + u'/' + *source.profile + QStringLiteral("/History.db");
        // The id comes from Safari's database: one that could lead out of the profiles folder names none.
        if (!LocalFile::isFolderName(*source.profile) || !LocalFile::exists(path))
            return {};
    } else {
        path = folder() + QStringLiteral("/History.db");
    }

    QList<HistoryItem> items;
    // Row ids are unique only within one database, so the source's id goes in front.
    const QString idPrefix = source.id() + u'/';
    {
        SQLiteSnapshot snapshot(path);
        ReadBudget::Use budget;
        snapshot.query(historyStatement(query), query.patterns(), [&](const SQLiteSnapshot::Row& row) {
            QString title = row.text(2).value_or(QString());
            QString url = row.text(1).value_or(QString());
            // Charged before the append, which moves title and url away and would leave nothing to
            // measure.
            budget.charge(HistoryItem::cost(title, url), path);
            // A visit time outside the range of dates leaves an invalid QDateTime, but the item is
            // kept.
            items.append(HistoryItem(idPrefix + QString::number(row.int64(0)), std::move(title), std::move(url),
                                     ReferenceDate::fromSeconds(row.doubleValue(3)).value_or(QDateTime()), row.int64(4),
                                     source));
        });
    }
    return items;
}

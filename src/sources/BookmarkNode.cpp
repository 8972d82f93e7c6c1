#include "sources/BookmarkNode.h"

#include "sources/Hashing.h"

int BookmarkNode::bookmarkCount() const
{
    if (!children)
        return 1;
    int count = 0;
    for (const BookmarkNode& child : *children)
        count += child.bookmarkCount();
    return count;
}

QList<Bookmark> BookmarkNode::flattened(const QStringList& path, const std::optional<QString>& folderID) const
{
    QList<Bookmark> out;
    QStringList workingPath = path;
    flattenInto(out, workingPath, folderID);
    return out;
}

void BookmarkNode::flattenInto(QList<Bookmark>& out, QStringList& path, const std::optional<QString>& folderID) const
{
    if (!children) {
        out.append(Bookmark(id, title, urlText(), path.join(QStringLiteral(" \u203A ")), folderID, dateAdded, source));
        return;
    }
    path.append(title);
    const std::optional<QString> ownID = id;
    for (const BookmarkNode& child : *children)
        child.flattenInto(out, path, ownID);
    path.removeLast();
}

qint64 BookmarkNode::cost(const QString& title, const QString& url)
{
    // Measured: a file of 100,000 bookmarks with one-letter titles takes about 1.8 KB a bookmark.
    constexpr qint64 fixedPart = 2048;
    // The texts of the node and of its flat form are shared; the rows built from them later are not.
    return fixedPart + 2 * (title.size() + url.size()) * qint64(sizeof(QChar));
}

size_t qHash(const BookmarkNode& node, size_t seed) noexcept
{
    seed = qHashMulti(seed, node.id, node.title);
    seed = hashOptional(node.url, seed);
    seed = hashOptional(node.dateAdded, seed);
    seed = qHash(node.source, seed);
    seed = qHash(node.children.has_value(), seed);
    if (node.children)
        for (const BookmarkNode& child : *node.children)
            seed = qHash(child, seed);
    return qHash(node.isBar, seed);
}

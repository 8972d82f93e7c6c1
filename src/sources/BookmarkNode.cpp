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
    out.reserve(bookmarkCount());
    flattenInto(out, path, folderID);
    return out;
}

void BookmarkNode::flattenInto(QList<Bookmark>& out, const QStringList& path,
                               const std::optional<QString>& folderID) const
{
    if (!children) {
        out.append(Bookmark(id, title, urlText(), path.join(QStringLiteral(" \u203A ")), folderID, dateAdded, source));
        return;
    }
    QStringList inside = path;
    inside.append(title);
    // The folder's path is written once and shared by its links.
    const QString folder = inside.join(QStringLiteral(" \u203A "));
    const std::optional<QString> ownID = id;
    for (const BookmarkNode& child : *children) {
        if (child.children)
            child.flattenInto(out, inside, ownID);
        else
            out.append(Bookmark(child.id, child.title, child.urlText(), folder, ownID, child.dateAdded, child.source));
    }
}

qint64 BookmarkNode::cost(const QString& title, const QString& url)
{
    // Measured on files as Chrome writes them: the node, its flat form, their ids, search key and site
    // take about 1 KB besides the texts.
    constexpr qint64 fixedPart = 1024;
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

/*
 * Builds BookmarkNode values in memory, with no browser file behind them. link() fills in a node,
 * folder() turns a link without a url into a parent, and awkwardTree() nests the two into one
 * fixed list. Since both go through link(), the whole tree carries the same chrome source.
 */
#include "BookmarkTrees.h"

using namespace Qt::StringLiterals;

namespace BookmarkTrees {

Source chrome(const QString& profile, const QString& name)
{
    return Source{Source::Kind::chrome, profile, name, Source::SafariBookmarks::allExcept()};
}

QDateTime at(qint64 msecsSince1970)
{
    return QDateTime::fromMSecsSinceEpoch(msecsSince1970, Qt::UTC);
}

BookmarkNode link(const QString& title, std::optional<QString> url, std::optional<QDateTime> added)
{
    BookmarkNode node;
    // The id depends on the title alone, so nodes with equal titles share an id; "Top" gives
    // "chrome/Default/Top".
    node.id = u"chrome/Default/"_s + title;
    node.title = title;
    node.url = std::move(url);
    node.dateAdded = std::move(added);
    node.source = chrome(u"Default"_s, u"Work"_s);
    return node;
}

BookmarkNode folder(const QString& title, QList<BookmarkNode> children, bool isBar)
{
    // Starting from a link gives the folder its id and source, with url and dateAdded left unset.
    BookmarkNode node = link(title, std::nullopt);
    node.children = std::move(children);
    node.isBar = isBar;
    return node;
}

QList<BookmarkNode> awkwardTree()
{
    // Built ahead of the list because folder() takes no date and this node needs one set
    // afterwards.
    BookmarkNode other =
        folder(u"Other"_s, {folder(u"Child"_s, {}), link(u"Late, link"_s, u"https://late.test/"_s, at(may2024))});
    other.dateAdded = at(may2024); // a folder's own date is never written
    return {
        folder(u"Bookmarks Bar"_s,
               {
                   link(u"A & <B> \"q\""_s, u"https://x.test/?a=1&b=<2>"_s, at(-1500)),
                   link(u"Line\r\nBreak"_s, std::nullopt),
                   link(u"Q\"\u0301 Caf\u00E9 \u2713"_s, u"https://caf\u00E9.test/\u2713"_s, QDateTime()),
                   folder(u"Empty"_s, {}),
                   folder(u"Sub [1]"_s,
                          {
                              link(u"[x] y"_s, u"https://y.test/a>b c<d"_s, at(900)),
                              folder(u"Deep"_s, {folder(u"Deeper"_s, {link(u"*z* #1 \\"_s, u"https://z.test/"_s)})}),
                          }),
               },
               true),
        other,
        link(u"Top"_s, u"https://top.test/"_s),
    };
}

} // namespace BookmarkTrees

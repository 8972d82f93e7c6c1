#include "sources/Bookmark.h"

#include "sources/CaseFold.h"
#include "sources/Hashing.h"
#include "sources/Site.h"

Bookmark::Bookmark(QString id_, QString title_, QString url_, QString folder_, std::optional<QString> folderID_,
                   std::optional<QDateTime> dateAdded_, Source source_)
    : id(std::move(id_)), title(std::move(title_)), url(std::move(url_)), folder(std::move(folder_)),
      folderID(std::move(folderID_)), dateAdded(std::move(dateAdded_)), source(std::move(source_))
{
    searchKey = CaseFold::folded(title + u'\n' + url + u'\n' + folder);
    site = Site::name(url).value_or(QString());
}

size_t qHash(const Bookmark& bookmark, size_t seed) noexcept
{
    seed = qHashMulti(seed, bookmark.id, bookmark.title, bookmark.url, bookmark.folder);
    seed = hashOptional(bookmark.folderID, seed);
    seed = hashOptional(bookmark.dateAdded, seed);
    return qHashMulti(seed, bookmark.source, bookmark.searchKey, bookmark.site);
}

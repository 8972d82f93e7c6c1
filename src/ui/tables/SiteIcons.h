#pragma once
// The site icons a table shows, made once per site from the library's current snapshot; cleared when
// the snapshot is replaced.

#include <QHash>
#include <QIcon>
#include <QString>

class Library;

class SiteIcons {
public:
    explicit SiteIcons(const Library& library) : library_(library) {}

    // The site's favicon, or the globe for no site or a site without one.
    QIcon icon(const QString& site) const;
    // The icon of the URL's site.
    QIcon iconOfURL(const QString& url) const;
    void clear() { icons_.clear(); }

private:
    const Library& library_;
    mutable QHash<QString, QIcon> icons_;
};

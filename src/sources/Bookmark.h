#pragma once
// One bookmark in flat form, as the tables and the exports list it.

#include "sources/Source.h"

#include <QDateTime>
#include <QString>

#include <optional>

class Bookmark {
public:
    Bookmark() = default;
    Bookmark(QString id, QString title, QString url, QString folder, std::optional<QString> folderID,
             std::optional<QDateTime> dateAdded, Source source);

    QString id;
    QString title;
    QString url;
    QString folder;
    std::optional<QString> folderID;
    std::optional<QDateTime> dateAdded;
    Source source;
    QString searchKey;
    QString site;

    bool operator==(const Bookmark&) const = default;
};

size_t qHash(const Bookmark& bookmark, size_t seed = 0) noexcept;

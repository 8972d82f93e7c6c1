#pragma once
// One node of a bookmark tree: a link (no children) or a folder (children, possibly none).

#include "sources/Bookmark.h"
#include "sources/Source.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class BookmarkNode {
public:
    QString id;
    QString title;
    std::optional<QString> url;
    std::optional<QDateTime> dateAdded;
    Source source;
    std::optional<QList<BookmarkNode>> children;
    bool isBar = false;

    QString urlText() const { return url.value_or(QString()); }
    int bookmarkCount() const;
    QList<Bookmark> flattened(const QStringList& path = {}, const std::optional<QString>& folderID = {}) const;

    bool operator==(const BookmarkNode&) const = default;

    // About what a node of these texts holds in memory, its flat form in the library included. Readers
    // charge it as they build the tree (ReadBudget), so that a file of many tiny nodes is bounded too.
    static qint64 cost(const QString& title, const QString& url);

private:
    void flattenInto(QList<Bookmark>& out, const QStringList& path, const std::optional<QString>& folderID) const;
};

size_t qHash(const BookmarkNode& node, size_t seed = 0) noexcept;

#pragma once
// One browser profile as a data source: the key every other part uses to tell profiles apart.

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

class Source {
public:
    enum class Kind { safari, chrome, edge };

    // Which of Safari's bookmarks belong to a source.
    struct SafariBookmarks {
        enum class Case { allExcept, folder, none };
        Case which = Case::allExcept;
        QSet<QString> excluded; // allExcept: server ids of folders claimed by profiles
        QString folderID;       // folder: the server id of the profile's own folder

        static SafariBookmarks allExcept(QSet<QString> ids = {}) { return {Case::allExcept, std::move(ids), {}}; }
        static SafariBookmarks folder(QString id) { return {Case::folder, {}, std::move(id)}; }
        static SafariBookmarks none() { return {Case::none, {}, {}}; }

        bool operator==(const SafariBookmarks&) const = default;
    };

    Kind kind = Kind::safari;
    std::optional<QString> profile;
    QString name;
    SafariBookmarks safariBookmarks;

    QString id() const;
    QString label() const;

    static Source safari();

    bool operator==(const Source&) const = default;
};

QString rawValue(Source::Kind kind);
std::optional<Source::Kind> kindFromRawValue(const QString& raw);
QString displayName(Source::Kind kind);
QString bundleID(Source::Kind kind);

size_t qHash(Source::Kind kind, size_t seed = 0) noexcept;
size_t qHash(const Source::SafariBookmarks& value, size_t seed = 0) noexcept;
size_t qHash(const Source& source, size_t seed = 0) noexcept;

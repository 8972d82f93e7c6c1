#include "sources/FaviconReader.h"

#include "sources/ChromiumReader.h"
#include "sources/LocalFile.h"
#include "sources/ReadBudget.h"
#include "sources/SQLiteSnapshot.h"
#include "sources/SafariReader.h"
#include "sources/Site.h"

#include <QCryptographicHash>

namespace {

struct ChosenBitmap {
    QByteArray bytes;
    qint64 width = 0;
};

// Prefer the narrowest bitmap of at least 32 pixels; below that size, the widest. Ties keep the first.
bool isBetter(qint64 candidate, qint64 chosen)
{
    if (chosen < 32)
        return candidate > chosen;
    return candidate >= 32 && candidate < chosen;
}

// What one entry of a result holds besides its icon's bytes: the site's name, a file path and the hash's own.
qint64 entryCost(const QString& key, const QString& path = {})
{
    constexpr qint64 fixedPart = 128;
    return fixedPart + (key.size() + path.size()) * qint64(sizeof(QChar));
}

} // namespace

QHash<QString, Favicon> FaviconReader::safari()
{
    const QString cache = SafariReader::folder() + QStringLiteral("/Favicon Cache");
    const QString database = cache + QStringLiteral("/favicons.db");
    if (!LocalFile::exists(database))
        return {};

    QHash<QString, Favicon> result;
    SQLiteSnapshot snapshot(database);
    ReadBudget::Use budget;
    const QString iconFolder = cache + QStringLiteral("/favicons/");
    snapshot.query(QStringLiteral("SELECT p.url, p.uuid FROM page_url p JOIN icon_info i ON i.uuid = p.uuid\n"
                                  "ORDER BY i.timestamp"),
                   {}, [&](const SQLiteSnapshot::Row& row) {
                       const std::optional<QString> url = row.text(0);
                       const std::optional<QString> uuid = row.text(1);
                       if (!url || !uuid)
                           return;
                       const std::optional<QString> key = Site::name(*url);
                       if (!key)
                           return;
                       const QByteArray digest =
                           QCryptographicHash::hash(uuid->toUtf8(), QCryptographicHash::Md5).toHex().toUpper();
                       const QString path = iconFolder + QString::fromLatin1(digest);
                       if (!result.contains(*key))
                           budget.charge(entryCost(*key, path), database);
                       // Rows come oldest icon first, so the newest icon of a site is the one kept.
                       result.insert(*key, Favicon::file(path));
                   });
    return result;
}

QHash<QString, Favicon> FaviconReader::chromium(const Source& source)
{
    const QString database = ChromiumReader::folder(source) + QStringLiteral("/Favicons");
    if (!LocalFile::exists(database))
        return {};

    SQLiteSnapshot snapshot(database);
    ReadBudget::Use budget;
    // Only the chosen bitmap of each icon is kept, however many sizes the database holds; only it is charged.
    QHash<qint64, ChosenBitmap> chosen;
    snapshot.query(QStringLiteral("SELECT icon_id, image_data, width FROM favicon_bitmaps"), {},
                   [&](const SQLiteSnapshot::Row& row) {
                       std::optional<QByteArray> bytes = row.blob(1);
                       if (!bytes)
                           return;
                       const qint64 id = row.int64(0);
                       const qint64 width = row.int64(2);
                       const auto it = chosen.find(id);
                       if (it == chosen.end()) {
                           budget.charge(entryCost({}) + bytes->size(), database);
                           chosen.insert(id, ChosenBitmap{std::move(*bytes), width});
                       } else if (isBetter(width, it->width)) {
                           budget.charge(bytes->size() - it->bytes.size(), database);
                           *it = ChosenBitmap{std::move(*bytes), width};
                       }
                   });

    QHash<QString, Favicon> result;
    snapshot.query(QStringLiteral("SELECT page_url, icon_id FROM icon_mapping"), {},
                   [&](const SQLiteSnapshot::Row& row) {
                       const std::optional<QString> url = row.text(0);
                       if (!url)
                           return;
                       const std::optional<QString> key = Site::name(*url);
                       if (!key)
                           return;
                       const auto it = chosen.constFind(row.int64(1));
                       if (it == chosen.constEnd())
                           return;
                       if (!result.contains(*key))
                           budget.charge(entryCost(*key), database);
                       // QByteArray shares its bytes, so sites of one icon hold one copy.
                       result.insert(*key, Favicon::data(it->bytes));
                   });
    return result;
}

#include "sources/ChromiumReader.h"

#include "platform/FreeMemory.h"
#include "platform/Paths.h"
#include "platform/StackThread.h"
#include "sources/LocalFile.h"
#include "sources/ReadBudget.h"
#include "sources/ReadError.h"
#include "sources/SQLiteSnapshot.h"

#include <QCollator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <new>
#include <optional>

namespace {

const QString defaultProfile = QStringLiteral("Default");
// What a byte of a bookmark file costs while it is parsed: the text, then the parsed document (measured
// on files as Chrome writes them). The nodes built from it are charged on their own, and room for them is
// reserved as the file is read, as much as real files were measured to need, so that profiles parsed at
// once each find room for their nodes.
constexpr qint64 textCost = 100;     // percent of the file's size
constexpr qint64 documentCost = 175; // measured: 172
constexpr qint64 nodesCost = 300;    // measured: 285
constexpr qsizetype parseStack = qsizetype(1) << 20;
constexpr qint64 largeFile = qint64(8) << 20;

std::optional<QString> dataFolder(Source::Kind kind)
{
    switch (kind) {
    case Source::Kind::chrome: return Paths::chromeDataFolder();
    case Source::Kind::edge: return Paths::edgeDataFolder();
    case Source::Kind::safari: break;
    }
    return std::nullopt;
}

// Chromium counts microseconds since 1601-01-01 UTC; 0 (and anything below 1) means "never". Counted in
// whole numbers and cut to the millisecond (the finest unit QDateTime keeps) toward the earlier instant,
// so that the time never passes into the next second: a time rounded up would export one second late.
QDateTime chromiumTime(qint64 microseconds)
{
    constexpr qint64 unixEpochMicroseconds = 11644473600LL * 1000000;
    const qint64 sinceUnix = microseconds - unixEpochMicroseconds; // microseconds >= 1: cannot overflow
    qint64 milliseconds = sinceUnix / 1000;
    if (sinceUnix % 1000 < 0)
        --milliseconds;
    return QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc());
}

// A decimal signed 64-bit integer with an optional sign and nothing else around it (no blanks).
std::optional<qint64> strictInteger(const QString& text)
{
    const qsizetype digitsFrom = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
    if (text.size() == digitsFrom)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<QString> textOf(const QJsonObject& object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QString> displayName(const std::optional<QJsonObject>& entry, Source::Kind kind)
{
    if (!entry)
        return std::nullopt;
    if (kind == Source::Kind::edge) {
        const QJsonValue defaultName = entry->value(QLatin1StringView("is_using_default_name"));
        const QJsonValue accountType = entry->value(QLatin1StringView("edge_account_type"));
        if (defaultName.isBool() && defaultName.toBool() && accountType.isDouble() && accountType.toDouble() == 1.0)
            return QStringLiteral("Personal");
    }
    return textOf(*entry, QLatin1StringView("name"));
}

QCollator folderNameCollator()
{
    // The C locale's collation ignores numeric mode, so it stands in with a locale that has one.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QList<Source> profilesOf(Source::Kind kind)
{
    const std::optional<QString> folder = dataFolder(kind);
    if (!folder)
        return {};
    QJsonDocument document;
    try {
        document = QJsonDocument::fromJson(LocalFile::readAll(*folder + QStringLiteral("/Local State")));
    } catch (const ReadError&) {
        return {};
    } catch (const std::bad_alloc&) {
        return {}; // listing profiles never fails, not even for a file too large to parse
    }
    const QJsonValue profile = document.object().value(QLatin1StringView("profile"));
    const QJsonValue infoCache = profile.toObject().value(QLatin1StringView("info_cache"));
    if (!document.isObject() || !profile.isObject() || !infoCache.isObject())
        return {};

    QList<Source> sources;
    const QJsonObject cache = infoCache.toObject();
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        const QString key = it.key();
        // A key that is no plain folder name could lead out of the data folder.
        if (!LocalFile::isFolderName(key) || !LocalFile::exists(*folder + u'/' + key))
            continue;
        std::optional<QJsonObject> entry;
        if (it.value().isObject())
            entry = it.value().toObject();
        const QString name = displayName(entry, kind).value_or(key);
        sources.append(Source{kind, key, name, Source::SafariBookmarks::allExcept()});
    }

    const QCollator collator = folderNameCollator();
    std::stable_sort(sources.begin(), sources.end(), [&collator](const Source& a, const Source& b) {
        const QString& left = *a.profile;
        const QString& right = *b.profile;
        if (left == defaultProfile || right == defaultProfile)
            return left == defaultProfile && right != defaultProfile;
        return collator.compare(left, right) < 0;
    });
    return sources;
}

struct NodeBuilding {
    const Source& source;
    QString idPrefix;
    ReadBudget::Use& budget;
    const QString& path;
};

std::optional<BookmarkNode> node(const QJsonObject& object, const NodeBuilding& building)
{
    const Source& source = building.source;
    const QString& idPrefix = building.idPrefix;
    const std::optional<QString> type = textOf(object, QLatin1StringView("type"));
    if (!type)
        return std::nullopt;
    const bool isLink = *type == QLatin1StringView("url");
    if (!isLink && *type != QLatin1StringView("folder"))
        return std::nullopt;

    BookmarkNode result;
    const std::optional<QString> ownID = textOf(object, QLatin1StringView("id"));
    result.id = idPrefix + (ownID ? *ownID : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const QString name = textOf(object, QLatin1StringView("name")).value_or(QString());
    result.source = source;

    if (isLink) {
        const QString url = textOf(object, QLatin1StringView("url")).value_or(QString());
        building.budget.charge(BookmarkNode::cost(name, url), building.path);
        result.title = name.isEmpty() ? url : name;
        result.url = url;
        if (const std::optional<QString> added = textOf(object, QLatin1StringView("date_added"))) {
            const std::optional<qint64> microseconds = strictInteger(*added);
            if (microseconds && *microseconds >= 1)
                result.dateAdded = chromiumTime(*microseconds);
        }
        return result;
    }

    building.budget.charge(BookmarkNode::cost(name, {}), building.path);
    result.title = name;
    QList<BookmarkNode> children;
    const QJsonValue childrenValue = object.value(QLatin1StringView("children"));
    const QJsonArray array = childrenValue.toArray();
    // One element that is no object spoils the whole array.
    const bool allObjects = std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return v.isObject(); });
    if (childrenValue.isArray() && allObjects) {
        for (const QJsonValue& child : array) {
            if (std::optional<BookmarkNode> built = node(child.toObject(), building))
                children.append(std::move(*built));
        }
    }
    result.children = std::move(children);
    return result;
}

} // namespace

const QHash<Source::Kind, QString>& ChromiumReader::folders()
{
    // Rebuilt on each call from the current home folder, which tests and users may point elsewhere;
    // one copy per thread keeps the returned reference safe from other threads' calls.
    thread_local QHash<Source::Kind, QString> map;
    map.clear();
    for (const Source::Kind kind : {Source::Kind::chrome, Source::Kind::edge})
        map.insert(kind, *dataFolder(kind));
    return map;
}

QString ChromiumReader::folder(const Source& source)
{
    return dataFolder(source.kind).value_or(QString()) + u'/' + source.profile.value_or(QString());
}

QList<Source> ChromiumReader::profiles()
{
    return profilesOf(Source::Kind::chrome) + profilesOf(Source::Kind::edge);
}

QList<BookmarkNode> ChromiumReader::bookmarks(const Source& source)
{
    const QString path = folder(source) + QStringLiteral("/Bookmarks");
    if (!LocalFile::exists(path))
        return {};
    ReadBudget::Use budget;
    QList<BookmarkNode> result;
    qint64 size = 0;
    {
        QJsonDocument document;
        {
            // The text goes as soon as it is parsed, before the nodes are built from the document.
            const QByteArray bytes = LocalFile::readAll(path, budget, textCost + documentCost, nodesCost);
            size = bytes.size();
            QJsonParseError parseError{};
            // Parsed on a thread of its own, so that the document's many small blocks come from an arena
            // apart from the nodes': once the document goes, its memory goes back to the system whole
            // instead of staying behind as holes between the nodes.
            StackThread::run(parseStack, [&] { document = QJsonDocument::fromJson(bytes, &parseError); });
            if (parseError.error != QJsonParseError::NoError)
                throw ReadError::wrap(PlatformError{PlatformError::Domain::other, int(parseError.error),
                                                    parseError.errorString(), nullptr},
                                      path);
        }
        budget.release(LocalFile::costOf(size, textCost));

        const QJsonObject roots = document.object().value(QLatin1StringView("roots")).toObject();
        const NodeBuilding building{source, source.id() + u'/', budget, path};
        for (const QLatin1StringView key :
             {QLatin1StringView("bookmark_bar"), QLatin1StringView("other"), QLatin1StringView("synced")}) {
            const QJsonValue root = roots.value(key);
            if (!root.isObject())
                continue;
            std::optional<BookmarkNode> built = node(root.toObject(), building);
            if (!built)
                continue;
            built->isBar = key == QLatin1StringView("bookmark_bar");
            if (built->bookmarkCount() > 0)
                result.append(std::move(*built));
        }
    }
    // The document is gone: only the nodes stay. What it took is worth handing back to the system at once
    // only when it was large; a small one's room is soon taken again.
    if (size >= largeFile)
        FreeMemory::giveBack();
    budget.release(LocalFile::costOf(size, documentCost));
    return result;
}

QList<HistoryItem> ChromiumReader::history(const Source& source, const HistoryQuery& query)
{
    const QString path = folder(source) + QStringLiteral("/History");
    if (!LocalFile::exists(path))
        return {};
    SQLiteSnapshot snapshot(path);

    QString sql = QStringLiteral("SELECT id, url, title, last_visit_time, visit_count FROM urls\nWHERE hidden = 0");
    sql += query.conditions(QStringLiteral("(url || ' ' || ifnull(title, ''))"), QStringLiteral("url"));
    sql += QStringLiteral("\nORDER BY ");
    if (query.order == HistoryQuery::Order::mostVisited)
        sql += QStringLiteral("visit_count DESC, ");
    sql += QStringLiteral("last_visit_time DESC\nLIMIT ") + QString::number(query.limit);

    const QString idPrefix = source.id() + u'/';
    QList<HistoryItem> items;
    items.reserve(std::clamp(query.limit, 0, 1000));
    ReadBudget::Use budget;
    snapshot.query(sql, query.patterns(), [&](const SQLiteSnapshot::Row& row) {
        const qint64 lastVisit = row.int64(3);
        // A URL never visited (or with a broken time) has nothing to show for "last visit".
        if (lastVisit < 1)
            return;
        QString title = row.text(2).value_or(QString());
        QString url = row.text(1).value_or(QString());
        budget.charge(HistoryItem::cost(title, url), path);
        items.append(HistoryItem(idPrefix + QString::number(row.int64(0)), std::move(title), std::move(url),
                                 chromiumTime(lastVisit), row.int64(4), source));
    });
    return items;
}

/*
 * Turns link titles, URLs and dates into what a table cell shows, by role where there is one. Text
 * in a cell is put on one line while its tooltip keeps the original; a role without an answer gets
 * an empty variant.
 */
#include "ui/LinkCells.h"

#include "ui/SiteIcon.h"
#include "ui/Symbols.h"

#include "library/Library.h"

#include "sources/Site.h"

#include <QBrush>
#include <QLocale>
#include <QRegularExpression>

namespace LinkCells {

QString oneLine(QString text)
{
    // A run of breaks becomes a single space: "a\r\nb" gives "a b".
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]+"));
    return text.replace(lineBreaks, QStringLiteral(" "));
}

QVariant title(const QString& title, const QString& url, const Library& library, int role)
{
    switch (role) {
    case Qt::DisplayRole: return oneLine(title);
    case Qt::ToolTipRole: return title;
    case Qt::DecorationRole: {
        const std::optional<QString> site = Site::name(url);
        // A URL without a site name gets the icon made from an empty image.
        return SiteIcon{site ? library.favicon(*site) : QImage()}.icon();
    }
    default: return {};
    }
}

QVariant url(const QString& url, int role)
{
    switch (role) {
    case Qt::DisplayRole: return oneLine(url);
    case Qt::ToolTipRole: return url;
    case Qt::ForegroundRole: return QBrush(Symbols::color(Symbols::Tone::secondary));
    default: return {};
    }
}

QString dateAdded(const std::optional<QDateTime>& date)
{
    if (!date)
        return {};
    // The fields in the order the locale's short date puts them.
    const QLocale locale;
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype d = shortFormat.indexOf(u'd'), m = shortFormat.indexOf(u'M'), y = shortFormat.indexOf(u'y');
    // "M/d/yy" has M at 0, d at 2 and y at 5, so this default stays; "dd/MM/yyyy" puts d first and
    // "yyyy-MM-dd" puts y first. A field not found gives -1.
    QString format = QStringLiteral("MMM d, yyyy");
    if (y >= 0 && y < m && y < d)
        format = QStringLiteral("yyyy MMM d");
    else if (d >= 0 && d < m)
        format = QStringLiteral("d MMM yyyy");
    return locale.toString(date->toLocalTime().date(), format);
}

} // namespace LinkCells

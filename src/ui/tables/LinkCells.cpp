/*
 * Maps link texts and dates to cell values. Display text passes through oneLine(), while tooltips
 * keep the original with its line breaks. Roles that are not handled yield an invalid QVariant.
 */
#include "ui/tables/LinkCells.h"

#include "ui/Symbols.h"

#include <QBrush>
#include <QLocale>
#include <QRegularExpression>

namespace LinkCells {

QString oneLine(QString text)
{
    // A run of breaks becomes a single blank, so "a\r\nb" turns into "a b".
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]+"));
    return text.replace(lineBreaks, QStringLiteral(" "));
}

QVariant title(const QString& title, int role)
{
    switch (role) {
    case Qt::DisplayRole: return oneLine(title);
    case Qt::ToolTipRole: return title;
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
    // Only the positions count: "M/d/yy" has M at 0 and d at 2 and keeps the default, "dd.MM.yy"
    // has d before M, and "yyyy-MM-dd" has y before both.
    const qsizetype d = shortFormat.indexOf(u'd'), m = shortFormat.indexOf(u'M'), y = shortFormat.indexOf(u'y');
    QString format = QStringLiteral("MMM d, yyyy");
    if (y >= 0 && y < m && y < d)
        format = QStringLiteral("yyyy MMM d");
    else if (d >= 0 && d < m)
        format = QStringLiteral("d MMM yyyy");
    // Converted to local time first, because near midnight the UTC date can be a different day.
    return locale.toString(date->toLocalTime().date(), format);
}

} // namespace LinkCells

/*
 * Turns history rows into cell values, choosing by column first and by role second. Titles, URLs
 * and sources are delegated to LinkCells and SourceLabel, while dates and counts are formatted
 * here. Date cells use locale_, which rowsReplaced() renews, so a changed default locale shows up
 * when the rows are next replaced.
 */
#include "ui/tables/HistoryModel.h"

#include "ui/LocaleNumbers.h"
#include "ui/tables/LinkCells.h"
#include "ui/tables/SourceLabel.h"

#include "library/Library.h"
#include "platform/LocaleTimes.h"

#include <QRegularExpression>

HistoryModel::HistoryModel(HistoryTable& table, Library& library, QObject* parent)
    : LinkRowsModel(table, library, &HistoryModel::spec, parent)
{
}

ColumnSpec HistoryModel::spec(HistoryColumn column)
{
    switch (column) {
    case HistoryColumn::title: return {QStringLiteral("title"), tr("Title"), 160, 320, false, true};
    case HistoryColumn::url: return {QStringLiteral("url"), tr("URL"), 160, 320, true};
    case HistoryColumn::lastVisit: return {QStringLiteral("lastVisited"), tr("Last Visited"), 120, 150, true};
    case HistoryColumn::visitCount: return {QStringLiteral("visits"), tr("Visits"), 44, 56, true};
    case HistoryColumn::source: return {QStringLiteral("source"), tr("Source"), 90, 150, true};
    }
    // Reached only by a value outside the enumerators. Without a default label, compilers can
    // still warn when a new column has no case.
    return {};
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The range test has to precede at(), which requires a valid index. The alignment matches that
    // of the count cells in rowData().
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section >= 0 && section < columns_.size() &&
        columns_.at(section) == HistoryColumn::visitCount)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return LinkRowsModel::headerData(section, orientation, role);
}

QString HistoryModel::lastVisitedText(const QDateTime& when, const QLocale& locale)
{
    // The locale's long date without the weekday, its month abbreviated, then its short time.
    QString date = locale.dateFormat(QLocale::LongFormat);
    // The weekday goes together with the punctuation beside it, wherever it stands: "dddd, MMMM d,
    // yyyy" becomes "MMMM d, yyyy", and "d MMMM yyyy, dddd" becomes "d MMMM yyyy".
    static const QRegularExpression weekday(QStringLiteral("dddd[,.]?\\s*|[,.]?\\s*dddd"));
    date.remove(weekday);
    date.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(when, date.trimmed() + u' ' + LocaleTimes::shortTimeFormat(locale));
}

QVariant HistoryModel::rowData(qsizetype position, int column, int role) const
{
    const HistoryItem& item = shown_.at(position);
    switch (columns_.at(column)) {
    case HistoryColumn::title:
        // The icon is answered here because LinkCells::title() knows only the text and tooltip
        // roles.
        if (role == Qt::DecorationRole)
            return icons_.icon(item.site);
        return LinkCells::title(item.title, role);
    case HistoryColumn::url: return LinkCells::url(item.url, role);
    case HistoryColumn::lastVisit:
        if (role == Qt::DisplayRole)
            return lastVisitedText(item.lastVisit, locale_);
        break;
    case HistoryColumn::visitCount:
        if (role == Qt::DisplayRole)
            return LocaleNumbers::format(item.visitCount);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case HistoryColumn::source: return SourceLabel{item.source}.data(role);
    }
    return {};
}

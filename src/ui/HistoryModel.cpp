/*
 * Feeds the history view from what its table last published. Each published signal leads to
 * update(), which flattens the sections into shown_ and swaps rows, sections, columns and locale
 * together; rowData() and sectionData() then answer from those copies, not from the table. Cells
 * are looked up by position in shown_, headings by their index in sections_.
 */
#include "ui/HistoryModel.h"

#include "ui/GroupHeader.h"
#include "ui/LinkCells.h"
#include "ui/LocaleNumbers.h"
#include "ui/SectionedRows.h"
#include "ui/SourceLabel.h"

#include "library/Library.h"

#include <QRegularExpression>

HistoryModel::HistoryModel(HistoryTable& table, Library& library, QObject* parent)
    : SectionedModel(static_cast<int>(table.columns().size()), parent), table_(table), columns_(table.columns()),
      icons_(library)
{
    connect(&table_, &HistoryTable::published, this, &HistoryModel::update);
    // The table may have published before this model existed, so its present rows are taken at
    // once.
    update(true);
}

ColumnSpec HistoryModel::spec(HistoryColumn column)
{
    switch (column) {
    case HistoryColumn::title: return {QStringLiteral("title"), tr("Title"), 160, 320, false};
    case HistoryColumn::url: return {QStringLiteral("url"), tr("URL"), 160, 320, true};
    case HistoryColumn::lastVisit: return {QStringLiteral("lastVisited"), tr("Last Visited"), 120, 150, true};
    case HistoryColumn::visitCount: return {QStringLiteral("visits"), tr("Visits"), 44, 56, true};
    case HistoryColumn::source: return {QStringLiteral("source"), tr("Source"), 90, 150, true};
    }
    return {};
}

QList<ColumnSpec> HistoryModel::columnSpecs() const
{
    return columnSpecsOf(columns_, &HistoryModel::spec);
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return {};
    if (role == Qt::DisplayRole)
        return spec(columns_.at(section)).header;
    // Matches the alignment of the count cells in rowData().
    if (role == Qt::TextAlignmentRole && columns_.at(section) == HistoryColumn::visitCount)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

void HistoryModel::update(bool newList)
{
    SectionedRows<HistoryItem> rows(table_.rows(), table_.groups());
    // Compared with columns_ before the swap: a changed column set counts as a new list even when
    // newList is false.
    const QList<HistoryColumn> columns = table_.columns();
    replace(
        std::move(rows.shape), newList || columns != columns_,
        [&] {
            // The swap happens inside the callable, so until replace() runs it the old rows,
            // sections and columns still fit together.
            shown_ = std::move(rows.shown);
            sections_ = table_.groups();
            columns_ = columns;
            locale_ = QLocale();
            // Icons come from the snapshot, which a publication may have replaced.
            icons_.clear();
        },
        static_cast<int>(columns.size()));
}

QString HistoryModel::lastVisitedText(const QDateTime& when, const QLocale& locale)
{
    // The locale's long date without the weekday, its month abbreviated, then its short time.
    QString date = locale.dateFormat(QLocale::LongFormat);
    // The first alternative takes a weekday with what follows it, the second takes one at the end
    // with what precedes it: "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy", and "d MMMM yyyy, dddd"
    // becomes "d MMMM yyyy".
    static const QRegularExpression weekday(QStringLiteral("dddd[,.]?\\s*|[,.]?\\s*dddd"));
    date.remove(weekday);
    date.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(when, date.trimmed() + u' ' + locale.timeFormat(QLocale::ShortFormat));
}

QVariant HistoryModel::rowData(qsizetype position, int column, int role) const
{
    const HistoryItem& item = shown_.at(position);
    switch (columns_.at(column)) {
    case HistoryColumn::title:
        // Answered ahead of LinkCells::title() so that the icon comes from the cache in icons_.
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

QVariant HistoryModel::sectionData(qsizetype section, int column, int role) const
{
    // A heading has content in its first column alone.
    if (column != 0)
        return {};
    const RowGroup<HistoryItem>& group = sections_.at(section);
    // The header's icon is the site's, taken from the cache the rows use.
    if (role == Qt::DecorationRole)
        return group.site ? QVariant(icons_.icon(*group.site)) : QVariant();
    // The image stays empty because the decoration role has been answered above.
    return GroupHeader{group.title, group.site, QImage()}.data(role);
}

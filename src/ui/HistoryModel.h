#pragma once
// The item model of the history table: the published rows of a HistoryTable, flat or in sections,
// with the cells of its columns (favicon and title, dimmed URL, last visit and visit count in the
// user's locale, the source with its browser's icon).

#include "ui/ColumnSpec.h"
#include "ui/HistoryTable.h"
#include "ui/SectionedModel.h"
#include "ui/SiteIcons.h"

#include <QIcon>
#include <QLocale>

class Library;

class HistoryModel : public SectionedModel {
    Q_OBJECT

public:
    HistoryModel(HistoryTable& table, Library& library, QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QList<HistoryColumn>& columns() const { return columns_; }
    QList<ColumnSpec> columnSpecs() const;
    // The rows in the order shown: section after section.
    const QList<HistoryItem>& shownRows() const { return shown_; }

    static ColumnSpec spec(HistoryColumn column);
    // Year, abbreviated month, day, hour and minute, arranged as the locale arranges a date and a time.
    static QString lastVisitedText(const QDateTime& when, const QLocale& locale = QLocale());

protected:
    QVariant rowData(qsizetype position, int column, int role) const override;
    QVariant sectionData(qsizetype section, int column, int role) const override;

private:
    void update(bool newList);

    HistoryTable& table_;
    QList<HistoryColumn> columns_;
    QList<HistoryItem> shown_;
    QList<RowGroup<HistoryItem>> sections_;
    QLocale locale_;
    SiteIcons icons_;
};

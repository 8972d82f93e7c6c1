#pragma once
// The item model of the history table: the published rows of a HistoryTable, flat or in sections,
// with the cells of its columns (favicon and title, dimmed URL, last visit and visit count in the
// user's locale, the source with its browser's icon).

#include "ui/tables/HistoryTable.h"
#include "ui/tables/LinkRowsModel.h"

#include <QLocale>

class HistoryModel : public LinkRowsModel<HistoryTable, HistoryItem, HistoryColumn> {
    Q_OBJECT

public:
    HistoryModel(HistoryTable& table, Library& library, QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static ColumnSpec spec(HistoryColumn column);
    // Year, abbreviated month, day, hour and minute, arranged as the locale arranges a date and a time.
    static QString lastVisitedText(const QDateTime& when, const QLocale& locale = QLocale());

protected:
    QVariant rowData(qsizetype position, int column, int role) const override;
    void rowsReplaced() override { locale_ = QLocale(); }

private:
    QLocale locale_;
};

#pragma once
// The history table as the main window embeds it: Recent History (of every source or one) or Most
// Visited, for the window's search text, site filter and grouping. It reports the number of rows shown
// and whether a source's row limit may have cut them off, for the window's subtitle; its context menu's
// "Show Only" entry calls the window back through onlySite.

#include "ui/tables/HistoryModel.h"
#include "ui/tables/HistoryTable.h"

#include "library/Defaults.h"

#include <QWidget>

#include <functional>

class ColumnHeader;
class Library;
class SectionedTableView;

class HistoryView : public QWidget {
    Q_OBJECT

public:
    // defaults: where the column layout is kept (the application's own settings in the program).
    HistoryView(Library& library, HistoryTable::Mode mode, HistoryTable::Inputs inputs, Defaults defaults = Defaults(),
                HistoryTable::Options options = {}, QWidget* parent = nullptr);
    ~HistoryView() override;

    // The window's source, search text (as typed), site filter and grouping.
    void setInputs(HistoryTable::Inputs inputs);
    void setOnlySite(std::function<void(const QString& site)> onlySite) { onlySite_ = std::move(onlySite); }

    HistoryTable& table() { return table_; }
    HistoryModel& model() { return *model_; }
    SectionedTableView& view() { return *view_; }
    ColumnHeader& header() { return *header_; }

Q_SIGNALS:
    void rowCountChanged(qsizetype count);
    void isCappedChanged(bool capped);

private:
    void showMenu(const QSet<QString>& ids, const QPoint& globalPosition);
    void showSortIndicator();
    void published(bool newList);

    HistoryTable table_;
    HistoryModel* model_;
    SectionedTableView* view_;
    ColumnHeader* header_;
    QList<HistoryColumn> headerColumns_;
    std::function<void(const QString& site)> onlySite_;
};

#pragma once
// The flat bookmark table as the main window embeds it: the bookmarks of every source or one, for the
// window's search text, site filter and grouping. It reports the number of rows shown for the window's
// subtitle; its context menu's "Show Only" entry calls the window back through onlySite.

#include "ui/tables/BookmarkModel.h"
#include "ui/tables/BookmarkTable.h"

#include "library/Defaults.h"

#include <QWidget>

#include <functional>

class ColumnHeader;
class Library;
class SectionedTableView;

class BookmarkTableView : public QWidget {
    Q_OBJECT

public:
    // defaults: where the column layout is kept (the application's own settings in the program).
    BookmarkTableView(const Library& library, BookmarkTable::Inputs inputs, Defaults defaults = Defaults(),
                      BookmarkTable::Options options = {}, QWidget* parent = nullptr);
    ~BookmarkTableView() override;

    // Another pane, search text (as typed), site filter or grouping: the order, selection and columns stay.
    void setInputs(BookmarkTable::Inputs inputs);
    void setOnlySite(std::function<void(const QString& site)> onlySite) { onlySite_ = std::move(onlySite); }

    BookmarkTable& table() { return table_; }
    BookmarkModel& model() { return *model_; }
    SectionedTableView& view() { return *view_; }
    ColumnHeader& header() { return *header_; }

Q_SIGNALS:
    void rowCountChanged(qsizetype count);

private:
    void showMenu(const QSet<QString>& ids, const QPoint& globalPosition);
    void showSortIndicator();
    void published(bool newList);

    BookmarkTable table_;
    BookmarkModel* model_;
    SectionedTableView* view_;
    ColumnHeader* header_;
    QList<BookmarkColumn> headerColumns_;
    std::function<void(const QString& site)> onlySite_;
};

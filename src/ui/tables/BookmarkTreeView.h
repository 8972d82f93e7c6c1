#pragma once
// The bookmark tree as the main window embeds it: the folders of one source, or one folder per source,
// opened and closed by the user and kept so by id across reloads and re-sorts. It reports the number of
// links for the window's subtitle; its context menu's "Show Only" entry calls the window back through
// onlySite.

#include "ui/tables/BookmarkTree.h"
#include "ui/tables/BookmarkTreeModel.h"

#include "library/Defaults.h"

#include <QWidget>

#include <functional>

class ColumnHeader;
class Library;
class SectionedTableView;

class BookmarkTreeView : public QWidget {
    Q_OBJECT

public:
    // defaults: where the column layout is kept (the application's own settings in the program).
    BookmarkTreeView(const Library& library, std::optional<QString> sourceID, Defaults defaults = Defaults(),
                     BookmarkTree::Options options = {}, QWidget* parent = nullptr);
    ~BookmarkTreeView() override;

    // Another bookmark pane: the order, selection, open folders and columns stay.
    void setSourceID(std::optional<QString> sourceID);
    void setOnlySite(std::function<void(const QString& site)> onlySite) { onlySite_ = std::move(onlySite); }

    BookmarkTree& tree() { return tree_; }
    BookmarkTreeModel& model() { return *model_; }
    SectionedTableView& view() { return *view_; }
    ColumnHeader& header() { return *header_; }

Q_SIGNALS:
    void rowCountChanged(qsizetype count);

private:
    void showMenu(const QSet<QString>& ids, const QPoint& globalPosition);
    void showSortIndicator();
    // Opens and closes every folder as the tree's state says.
    void applyExpansion(const QModelIndex& parent = {});
    void expansionChanged(const QModelIndex& index, bool open);

    BookmarkTree tree_;
    BookmarkTreeModel* model_;
    SectionedTableView* view_;
    ColumnHeader* header_;
    std::function<void(const QString& site)> onlySite_;
    bool applying_ = false;
};

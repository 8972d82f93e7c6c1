#pragma once
// The main window's toolbar: Group By (the pane's groupings, one chosen), Reload (its symbol turns
// while a reload started here runs), Export Bookmarks (bookmark panes only) and the search field.

#include "ui/window/ContentView.h"

#include <QToolBar>
#include <QVariantAnimation>

class QActionGroup;
class QLineEdit;
class QMenu;
class QToolButton;

class MainToolbar : public QToolBar {
    Q_OBJECT

public:
    MainToolbar(ContentView& view, QWidget* parent = nullptr);

    // Brings every item in line with the view's state.
    void render();

    QLineEdit* searchField() const { return search_; }
    QAction* groupByAction() const { return groupBy_; }
    QMenu* groupByMenu() const { return groupByMenu_; }
    QAction* reloadAction() const { return reload_; }
    QAction* exportAction() const { return export_; }
    // Whether the reload symbol is turning.
    bool isTurning() const { return turning_.state() == QAbstractAnimation::Running; }

private:
    void turnTo(qreal degrees);

    ContentView& view_;
    QAction* groupBy_ = nullptr;
    QToolButton* groupByButton_ = nullptr;
    QMenu* groupByMenu_ = nullptr;
    QList<ContentView::GroupingChoice> shownChoices_;
    std::optional<Grouping> shownGrouping_;
    QAction* reload_ = nullptr;
    QIcon reloadIcon_;
    QVariantAnimation turning_;
    QAction* export_ = nullptr;
    QLineEdit* search_ = nullptr;
};

#pragma once
// The sidebar: one header per section (never selectable) over rows with symbols, one row selected at
// most. Renders ContentView's sections and reports the user's choice; a bookmarks row offers the export.

#include "ui/window/ContentView.h"

#include <QListWidget>
#include <QMenu>

#include <memory>

class Sidebar : public QListWidget {
    Q_OBJECT

public:
    explicit Sidebar(QWidget* parent = nullptr);

    // Shows the sections (rebuilt only when they changed) with the pane selected, or none.
    void show(const QList<ContentView::SidebarSection>& sections, const std::optional<Pane>& pane);
    // The row that selects the pane, or nullptr.
    QListWidgetItem* itemFor(const Pane& pane) const;

    // The context menu of a row: "Export Bookmarks…" on a bookmarks row, none on the others.
    std::unique_ptr<QMenu> menuFor(const QListWidgetItem* item);

    QSize sizeHint() const override;
    // Whether a section header's text does not fit the sidebar's width (it then shows as a tooltip).
    bool isCutShort(const QListWidgetItem* header) const;

protected:
    bool viewportEvent(QEvent* event) override;

Q_SIGNALS:
    // The user selected a row, or cleared the selection (none).
    void paneChosen(const std::optional<Pane>& pane);
    // "Export Bookmarks…" of a bookmarks row: its source, none for all.
    void exportRequested(const std::optional<QString>& sourceID);

private:
    void selectionChanged();
    void showMenu(const QPoint& position);
    const ContentView::SidebarRow* rowOf(const QListWidgetItem* item) const;

    QList<ContentView::SidebarSection> sections_;
    QList<ContentView::SidebarRow> rows_;
    bool rendering_ = false;
};

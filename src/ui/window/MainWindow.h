#pragma once
// The main window: the sidebar of panes beside the detail area (strips on top, then the pane's table
// or the placeholder), the toolbar with the search field, the title, and the subtitle in the status bar.
// It renders ContentView and forwards the user's input to it; size, place and the sidebar's width are
// kept across runs.

#include "ui/export/ExportSheet.h"
#include "ui/window/ContentView.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class FullDiskAccessBanner;
class MainToolbar;
class QLabel;
class QSplitter;
class QVBoxLayout;
class SettingsPages;
class Sidebar;
class SiteFilterBar;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Over the application's own settings and this system's settings pages.
    explicit MainWindow(Library& library, QWidget* parent = nullptr);
    // Over the given settings (tests: a temporary INI file) and settings pages.
    MainWindow(Library& library, Defaults defaults, std::unique_ptr<SettingsPages> pages, QWidget* parent = nullptr);
    ~MainWindow() override;

    ContentView& contentView() { return view_; }
    // The export command this window offers to the application's menu; none while there is nothing to export.
    std::optional<ExportAction> exportAction() const { return exportAction_; }

    Sidebar* sidebar() const { return sidebar_; }
    MainToolbar* toolbar() const { return toolbar_; }
    // The pane's table, or the placeholder.
    QWidget* detailContent() const { return content_; }
    ExportSheet* exportSheet() const { return sheet_; }

Q_SIGNALS:
    void exportActionChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    void showDetail(const ContentView::Detail& detail);
    QWidget* historyView(const ContentView::Detail& detail);
    QWidget* bookmarkTree(const ContentView::Detail& detail);
    QWidget* bookmarkTable(const ContentView::Detail& detail);
    void showStrips();
    void showExportSheet();
    void restorePlace();
    void keepPlace();

    ContentView view_;
    std::unique_ptr<SettingsPages> pages_;
    QSplitter* splitter_ = nullptr;
    Sidebar* sidebar_ = nullptr;
    MainToolbar* toolbar_ = nullptr;
    QVBoxLayout* detailLayout_ = nullptr;
    FullDiskAccessBanner* banner_ = nullptr;
    SiteFilterBar* filterBar_ = nullptr;
    QWidget* content_ = nullptr;
    std::optional<ContentView::Detail> shownDetail_;
    QLabel* subtitle_ = nullptr;
    QPointer<ExportSheet> sheet_;
    std::optional<ExportAction> exportAction_;
    bool wasShown_ = false;
};

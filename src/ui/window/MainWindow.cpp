/*
 * Assembles the window from sidebar, toolbar, strips and one detail widget, and keeps them in line
 * with its ContentView. Input flows from the children into view_, which answers with changed;
 * render() then pushes the title, subtitle, sidebar, toolbar, strips and detail out again. Row
 * counts go the other way, from the current table into view_. The export sheet follows a signal of
 * its own, exportingChanged. Geometry and splitter state are read once at construction and written
 * on hiding and destruction, provided the window was shown.
 */
#include "ui/window/MainWindow.h"

#include "ui/export/ExportSheet.h"
#include "ui/tables/BookmarkTableView.h"
#include "ui/tables/BookmarkTreeView.h"
#include "ui/tables/HistoryView.h"
#include "ui/window/DetailPlaceholder.h"
#include "ui/window/FullDiskAccessBanner.h"
#include "ui/window/MainToolbar.h"
#include "ui/window/Sidebar.h"
#include "ui/window/SiteFilterBar.h"

#include "library/Library.h"
#include "platform/SettingsPages.h"

#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
const QLatin1StringView geometryKey{"mainWindow.geometry"};
const QLatin1StringView splitterKey{"mainWindow.splitter"};
} // namespace

MainWindow::MainWindow(Library& library, QWidget* parent)
    : MainWindow(library, Defaults(), SettingsPages::create(), parent)
{
}

// Takes ownership of the pages, which must not be null because the banner receives them as a
// reference.
MainWindow::MainWindow(Library& library, Defaults defaults, std::unique_ptr<SettingsPages> pages, QWidget* parent)
    : QMainWindow(parent), view_(library, std::move(defaults)), pages_(std::move(pages))
{
    setObjectName(QStringLiteral("mainWindow"));
    setMinimumSize(820, 480);
    setUnifiedTitleAndToolBarOnMac(true);

    toolbar_ = new MainToolbar(view_, this);
    addToolBar(toolbar_);
    // The toolbar stays: hiding it would leave no way to the search field but Ctrl+F.
    toolbar_->toggleViewAction()->setEnabled(false);
    // Turns off QMainWindow's built-in menu, which lists the toolbars to show or hide.
    setContextMenuPolicy(Qt::NoContextMenu);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("split"));
    splitter_->setChildrenCollapsible(false);
    sidebar_ = new Sidebar(splitter_);
    auto* detail = new QWidget(splitter_);
    detail->setObjectName(QStringLiteral("detail"));
    detailLayout_ = new QVBoxLayout(detail);
    detailLayout_->setContentsMargins(0, 0, 0, 0);
    detailLayout_->setSpacing(0);
    banner_ = new FullDiskAccessBanner(library, *pages_, detail);
    detailLayout_->addWidget(banner_);
    filterBar_ = new SiteFilterBar(detail);
    detailLayout_->addWidget(filterBar_);
    splitter_->addWidget(sidebar_);
    splitter_->addWidget(detail);
    splitter_->setStretchFactor(0, 0);
    // Extra width goes to the detail side: widening from 1240 to 1440 leaves the sidebar at about
    // 220 and gives the detail the other 200.
    splitter_->setStretchFactor(1, 1);
    setCentralWidget(splitter_);

    subtitle_ = new QLabel(this);
    subtitle_->setObjectName(QStringLiteral("subtitle"));
    subtitle_->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(subtitle_, 1);

    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        toolbar_->searchField()->setFocus(Qt::ShortcutFocusReason);
        // Selecting the old text lets the next keystroke replace it.
        toolbar_->searchField()->selectAll();
    });

    // Ctrl+W closes the window, as every window of the desktop does.
    auto* close = new QShortcut(QKeySequence::Close, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    // Reload answers the desktop's refresh key (F5) too. The menu bar's Reload holds Ctrl+R; a second
    // shortcut with the same keys would make both ambiguous, so that binding is left to the menu.
    for (const QKeySequence& keys : QKeySequence::keyBindings(QKeySequence::Refresh)) {
        if (keys == QKeySequence(Qt::CTRL | Qt::Key_R))
            continue;
        auto* refresh = new QShortcut(keys, this);
        connect(refresh, &QShortcut::activated, toolbar_->reloadAction(), &QAction::trigger);
    }

    connect(sidebar_, &Sidebar::paneChosen, &view_, &ContentView::setPane);
    connect(sidebar_, &Sidebar::exportRequested, this,
            [this](const std::optional<QString>& id) { view_.setExporting(ExportRequest{id}); });
    connect(filterBar_, &SiteFilterBar::clear, &view_, &ContentView::clearSite);
    connect(&view_, &ContentView::changed, this, &MainWindow::render);
    connect(&view_, &ContentView::exportingChanged, this, &MainWindow::showExportSheet);

    // Wide enough for every column of the history table beside the sidebar.
    resize(1240, 720);
    splitter_->setSizes({220, 1020});
    // Runs after the default sizes so that a stored place overrides them, and before the first
    // render; with nothing stored the defaults stand.
    restorePlace();
    render();
}

MainWindow::~MainWindow()
{
    // Covers a window destroyed without being hidden first; view_ and the splitter still exist at
    // this point.
    keepPlace();
}

void MainWindow::render()
{
    setWindowTitle(view_.title());
    subtitle_->setText(view_.subtitle());
    sidebar_->show(view_.sidebar(), view_.pane());
    toolbar_->render();
    showStrips();
    showDetail(view_.detail());

    const std::optional<ExportAction> action = view_.exportAction();
    // Signals only a real change, so listeners are not called for each render.
    if (action != exportAction_) {
        exportAction_ = action;
        Q_EMIT exportActionChanged();
    }
}

void MainWindow::showStrips()
{
    // The refused folder can differ from one snapshot to the next, so the hint is taken again
    // before the banner appears.
    if (view_.showsBanner())
        banner_->showHint();
    banner_->setVisible(view_.showsBanner());
    const std::optional<QString> site = view_.site();
    if (site)
        filterBar_->show(*site, view_.library().favicon(*site));
    else
        filterBar_->hide();
}

// Either hands new inputs to the current table or replaces it. Another source in recent history
// keeps the widget; going from recent history to most visited builds a new one, although both are
// a HistoryView, because the mode is given at construction.
void MainWindow::showDetail(const ContentView::Detail& detail)
{
    if (shownDetail_ == detail)
        return;
    using Kind = ContentView::Detail::Kind;
    const bool sameTable = shownDetail_ && shownDetail_->kind == detail.kind;
    // Stored before anything below can write to view_, so a render set off by such a write finds
    // an equal detail and returns early.
    shownDetail_ = detail;
    // The same table keeps its order, selection and place; only its inputs change.
    if (sameTable) {
        if (auto* history = qobject_cast<HistoryView*>(content_)) {
            history->setInputs({detail.sourceID, detail.search, detail.site, detail.grouping});
            return;
        }
        if (auto* tree = qobject_cast<BookmarkTreeView*>(content_)) {
            tree->setSourceID(detail.sourceID);
            return;
        }
        if (auto* table = qobject_cast<BookmarkTableView*>(content_)) {
            table->setInputs({detail.sourceID, detail.search, detail.site, detail.grouping});
            return;
        }
    }
    // A new table has counted nothing yet; the tree counts at once.
    view_.setRowCount(std::nullopt);
    // The count has to be cleared before the switch: bookmarkTree() writes the tree's count while
    // building, and clearing afterwards would erase it.
    QWidget* next = nullptr;
    switch (detail.kind) {
    case Kind::placeholder:
        next = new DetailPlaceholder(QStringLiteral("sidebar.left"), tr("Pick something in the sidebar"));
        break;
    case Kind::recentHistory:
    case Kind::mostVisited: next = historyView(detail); break;
    case Kind::bookmarkTree: next = bookmarkTree(detail); break;
    case Kind::bookmarkTable: next = bookmarkTable(detail); break;
    }
    if (content_) {
        detailLayout_->removeWidget(content_);
        // Deletion waits for the event loop because the change can start inside the old table, for
        // example when its link menu calls onlySite(), and that call still has to return through
        // it.
        content_->deleteLater();
    }
    content_ = next;
    detailLayout_->addWidget(content_, 1);
}

QWidget* MainWindow::historyView(const ContentView::Detail& detail)
{
    const HistoryTable::Mode mode = detail.kind == ContentView::Detail::Kind::mostVisited
                                        ? HistoryTable::Mode::mostVisited
                                        : HistoryTable::Mode::recent;
    auto* view = new HistoryView(view_.library(), mode, {detail.sourceID, detail.search, detail.site, detail.grouping},
                                 view_.defaults().sameStore());
    view->setOnlySite([this](const QString& site) { view_.onlySite(site); });
    // Every publish writes the count and the capped flag, also values equal to the last table's; queued,
    // since the table emits before it has updated both.
    HistoryTable* table = &view->table();
    // With the table as context, calls still queued when it is destroyed are dropped instead of
    // using a dead pointer.
    connect(
        table, &HistoryTable::published, table,
        [this, table] {
            view_.setRowCount(static_cast<int>(table->rowCount()));
            view_.setIsCapped(table->isCapped());
        },
        Qt::QueuedConnection);
    return view;
}

QWidget* MainWindow::bookmarkTree(const ContentView::Detail& detail)
{
    auto* view = new BookmarkTreeView(view_.library(), detail.sourceID, view_.defaults().sameStore());
    view->setOnlySite([this](const QString& site) { view_.onlySite(site); });
    connect(view, &BookmarkTreeView::rowCountChanged, this,
            [this](qsizetype count) { view_.setRowCount(static_cast<int>(count)); });
    // The tree has counted its links already.
    view_.setRowCount(view->tree().rowCount());
    return view;
}

QWidget* MainWindow::bookmarkTable(const ContentView::Detail& detail)
{
    auto* view = new BookmarkTableView(view_.library(), {detail.sourceID, detail.search, detail.site, detail.grouping},
                                       view_.defaults().sameStore());
    view->setOnlySite([this](const QString& site) { view_.onlySite(site); });
    // Until this signal arrives the count stays empty, as showDetail() left it.
    connect(view, &BookmarkTableView::rowCountChanged, this,
            [this](qsizetype count) { view_.setRowCount(static_cast<int>(count)); });
    return view;
}

// Brings the sheet in line with view_.exporting(). When the user closes the sheet, finished clears
// the request, which leads back here with none, and the branch below lets go of the sheet. A
// repeated signal for the same request leaves the open sheet alone.
void MainWindow::showExportSheet()
{
    const std::optional<ExportRequest> request = view_.exporting();
    if (sheet_) {
        // A sheet presented for another request replaces the open one; no request closes it.
        if (request && sheet_->property("requestID").toString() == request->id())
            return;
        // Must come before close(): closing emits finished, whose handler would clear the new
        // request that is about to be shown.
        sheet_->disconnect(this);
        sheet_->close();
        sheet_->deleteLater();
        sheet_ = nullptr;
    }
    if (!request)
        return;
    sheet_ = new ExportSheet(view_.library(), view_.defaults(), request->sourceID, this);
    // Marks the sheet with its request, for the comparison at the next call.
    sheet_->setProperty("requestID", request->id());
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet_, &QDialog::finished, this, [this] { view_.setExporting(std::nullopt); });
    sheet_->open();
}

void MainWindow::showEvent(QShowEvent* event)
{
    wasShown_ = true;
    QMainWindow::showEvent(event);
}

void MainWindow::hideEvent(QHideEvent* event)
{
    // Closing the window hides it, so the place is stored then and does not depend on the
    // destructor.
    keepPlace();
    QMainWindow::hideEvent(event);
}

// Both states are binary and the defaults are read as strings, hence the Base64 text. Qt's restore
// functions reject data they do not recognise.
void MainWindow::restorePlace()
{
    if (const std::optional<QString> geometry = view_.defaults().string(geometryKey))
        restoreGeometry(QByteArray::fromBase64(geometry->toLatin1()));
    if (const std::optional<QString> sizes = view_.defaults().string(splitterKey))
        splitter_->restoreState(QByteArray::fromBase64(sizes->toLatin1()));
}

void MainWindow::keepPlace()
{
    // Only a window that was on screen has a place worth keeping.
    if (!wasShown_)
        return;
    // Overwrites the last stored place, so hiding and then destroying the window simply stores it
    // twice.
    view_.defaults().setString(geometryKey, QString::fromLatin1(saveGeometry().toBase64()));
    view_.defaults().setString(splitterKey, QString::fromLatin1(splitter_->saveState().toBase64()));
}

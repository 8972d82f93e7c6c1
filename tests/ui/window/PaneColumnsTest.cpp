// The main window at its default size, over profiles with enough rows for a vertical scroll bar: in every
// pane and grouping the columns end within the viewport, beside the scroll bar, and nothing scrolls
// sideways.
#include "EventWait.h"
#include "RecordingSettingsPages.h"
#include "WindowLibrary.h"

#include "ui/tables/SectionedTableView.h"
#include "ui/window/MainWindow.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// 120 links over twelve sites, half of them in a folder and half at the top of the tree, and 150 visits.
StubProfile manyRows(const Source& source)
{
    QList<BookmarkNode> folder;
    QList<BookmarkNode> tree;
    for (int i = 0; i < 120; ++i) {
        // Ids run from 100 to 219, clear of the folder's "1". The remainder spreads the links
        // evenly, so each of the twelve sites gets ten, five of them in the folder: i = 61 becomes
        // id 161 at site1.example/page/61, at the top of the tree.
        BookmarkNode link = WindowLibrary::link(source, QString::number(100 + i), u"Link %1"_s.arg(i),
                                                u"https://site%1.example/page/%2"_s.arg(i % 12).arg(i));
        (i < 60 ? folder : tree).append(std::move(link));
    }
    // Done after the loop, once the folder's list is full. The tree then has 61 top-level entries,
    // the folder first.
    tree.prepend(WindowLibrary::folder(source, u"1"_s, u"Bar"_s, folder));
    return {source, tree, WindowLibrary::visits(source, 150, u"news.example"_s)};
}

// Text for a failure message: widths of the visible columns from left to right as shown, for
// example "viewport 580, columns 300 280, sideways 0".
std::string columns(const SectionedTableView& view)
{
    const QHeaderView* header = view.header();
    std::string out = "viewport " + std::to_string(view.viewport()->width()) + ", columns";
    for (int visual = 0; visual < header->count(); ++visual) {
        // The header's size and hidden calls take logical indexes, so the on-screen position is
        // translated first.
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            out += ' ' + std::to_string(header->sectionSize(logical));
    }
    return out + ", sideways " + std::to_string(view.horizontalScrollBar()->maximum());
}

// Finds the right edge of the furthest visible column; as it takes a maximum, column order does
// not matter. Columns at 0 and 300 with widths 300 and 280 end at 580, which fits a viewport of
// 580 but not one of 579.
bool fits(const SectionedTableView& view)
{
    const QHeaderView* header = view.header();
    int end = 0;
    for (int logical = 0; logical < header->count(); ++logical)
        if (!header->isSectionHidden(logical))
            end = std::max(end, header->sectionViewportPosition(logical) + header->sectionSize(logical));
    // Section positions shift with sideways scrolling, so a scrolled table could end inside the
    // viewport; requiring a scroll range of 0 rules that out.
    return view.horizontalScrollBar()->maximum() == 0 && end <= view.viewport()->width();
}

TEST(PaneColumns, AtTheDefaultSizeEveryTableEndsBesideItsVerticalScrollBar)
{
    // Declared before the window so that it is destroyed after it.
    WindowLibrary stubs({manyRows(workProfile), manyRows(homeProfile)});
    MainWindow window(stubs.library(), stubs.defaults(), std::make_unique<RecordingSettingsPages>(false));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(stubs.start());

    struct Case {
        Pane pane;
        Grouping grouping;
    };
    // All cases share one window, so each starts from the state the previous one left.
    const Case cases[] = {
        {Pane::history(), Grouping::day},
        {Pane::history(), Grouping::site},
        {Pane::history(), Grouping::none},
        {Pane::history(workProfile.id()), Grouping::day},
        {Pane::mostVisited(), Grouping::none},
        {Pane::mostVisited(), Grouping::site},
        {Pane::bookmarks(), Grouping::none}, // the folder tree
        {Pane::bookmarks(), Grouping::site},
        {Pane::bookmarks(workProfile.id()), Grouping::none},
        {Pane::bookmarks(workProfile.id()), Grouping::site},
    };
    for (const Case& c : cases) {
        window.contentView().setPane(c.pane);
        window.contentView().setPaneGrouping(c.grouping);
        const std::string name = text(window.windowTitle()) + " by " + text(rawValue(c.grouping));
        // Looked up again on each call, so no pointer is kept to a table that a pane change may
        // have replaced.
        const auto view = [&] { return window.detailContent()->findChild<SectionedTableView*>(); };
        // Measuring waits for the scroll bar, which takes its width from the viewport. This is an
        // assertion because the lines below dereference the view.
        ASSERT_TRUE(EventWait::until([&] { return view() && view()->verticalScrollBar()->isVisible(); })) << name;
        // Columns get two seconds to settle. A misfit is reported with its measurements and the
        // remaining cases still run.
        EXPECT_TRUE(EventWait::until([&] { return fits(*view()); }, std::chrono::seconds(2)))
            << name << ": " << columns(*view());
    }
}

} // namespace

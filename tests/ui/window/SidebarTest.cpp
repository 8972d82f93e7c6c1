// The sidebar as a screen reader and a keyboard user meet it: rows that say whose they are, section
// headers too long for the width shown whole as a tooltip, and a visible mark where the focus is.
#include "ui/window/Sidebar.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString longHeader = u"Chrome - A profile whose name is far too long for any sidebar"_s;

// One header short enough for the sidebar and one too long. The last field of a row is its spoken
// name; "Recent History" leaves it empty and is expected to be announced by its shown text.
QList<ContentView::SidebarSection> sections()
{
    using Row = ContentView::SidebarRow;
    return {{u"Library"_s, {Row{u"Recent History"_s, u"clock"_s, Pane::history(), false, false, {}}}},
            {longHeader,
             {Row{u"History"_s, u"clock"_s, Pane::history(u"chrome/Work"_s), false, false, u"Chrome - Work History"_s},
              Row{u"Bookmarks"_s, u"bookmark"_s, Pane::bookmarks(u"chrome/Work"_s), true, true,
                  u"Chrome - Work Bookmarks"_s}}}};
}

class SidebarTest : public testing::Test {
protected:
    // A failed assertion here makes GoogleTest skip the test body, so the tests can rely on an
    // active window, without which no widget reports focus.
    void SetUp() override
    {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(other);
        layout->addWidget(sidebar);
        // The width is fixed so that the layout cannot widen the sidebar until the long header
        // fits.
        sidebar->setFixedWidth(200);
        // The pane passed second is in the list, and the focus test needs a current row to
        // photograph.
        sidebar->show(sections(), Pane::history(u"chrome/Work"_s));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Matches the text shown, not the spoken name; gives null when nothing matches and the first
    // item when several do.
    QListWidgetItem* itemWithText(const QString& text) const
    {
        const QList<QListWidgetItem*> found = sidebar->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Must stay above the two pointers: members are initialised in this order, and both widgets
    // take the window as parent, which also deletes them.
    QWidget window;
    QLineEdit* other = new QLineEdit(&window);
    Sidebar* sidebar = new Sidebar(&window);
};

TEST_F(SidebarTest, ASourcesRowsSayWhoseTheyAreWhileShowingTheirOwnText)
{
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(sidebar);
    ASSERT_NE(list, nullptr);
    // Names are gathered first and checked by content, so neither the order of rows nor extra
    // children such as headers matter.
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i)
        names.append(list->child(i)->text(QAccessible::Name));
    EXPECT_TRUE(names.contains(u"Chrome - Work History"_s)) << names.join(u" | "_s).toStdString();
    EXPECT_TRUE(names.contains(u"Chrome - Work Bookmarks"_s));
    EXPECT_TRUE(names.contains(u"Recent History"_s));
    // The spoken name must not leak into the display: the row announced as "Chrome - Work History"
    // still reads "History".
    EXPECT_EQ(sidebar->itemFor(Pane::history(u"chrome/Work"_s))->text(), u"History"_s);
}

TEST_F(SidebarTest, AHeaderCutShortShowsItsWholeTextAsATooltip)
{
    QListWidgetItem* cut = itemWithText(longHeader);
    QListWidgetItem* whole = itemWithText(u"Library"_s);
    ASSERT_TRUE(cut && whole);
    EXPECT_TRUE(sidebar->isCutShort(cut));
    EXPECT_FALSE(sidebar->isCutShort(whole));

    // Item rectangles are in viewport coordinates, so the event goes to the viewport and the
    // global position is mapped from there.
    const QPoint at = sidebar->visualItemRect(cut).center();
    QHelpEvent help(QEvent::ToolTip, at, sidebar->viewport()->mapToGlobal(at));
    QApplication::sendEvent(sidebar->viewport(), &help);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text(), longHeader);

    // Depends on the tooltip still being up from the step above: asking over a header that fits
    // must take it down. With none showing, the last check would pass without proving anything.
    const QPoint shortAt = sidebar->visualItemRect(whole).center();
    QHelpEvent none(QEvent::ToolTip, shortAt, sidebar->viewport()->mapToGlobal(shortAt));
    QApplication::sendEvent(sidebar->viewport(), &none);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
}

TEST_F(SidebarTest, TheRowWithTheKeyboardFocusLooksDifferent)
{
    QListWidgetItem* current = sidebar->currentItem();
    ASSERT_NE(current, nullptr);
    // Grabs just the current row, so a change elsewhere in the sidebar, or in the line edit,
    // cannot make the pictures differ.
    const auto rowImage = [&] {
        return sidebar->viewport()->grab(sidebar->visualItemRect(current)).toImage();
    };
    // Focus that came without a Tab (the window opened, a dialog closed): the styles mark nothing then.
    other->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
    // Taken only once the line edit really has the focus. The window stays active and the row
    // stays current for both pictures, leaving focus as the difference between them.
    const QImage elsewhere = rowImage();
    sidebar->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar->hasFocus(); }));
    EXPECT_NE(rowImage(), elsewhere);
}

} // namespace

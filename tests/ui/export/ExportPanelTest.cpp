// The export sheet: its choices and counts, the kept format, what an export hands to the save, and the
// dialog staying open until a file was written.
#include "EventWait.h"
#include "WindowLibrary.h"

#include "ui/export/ExportPanel.h"
#include "ui/export/ExportSheet.h"
#include "ui/export/SaveDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const Source& work = workProfile;
const Source& home = homeProfile;
const Source empty = WindowLibrary::chrome(u"Profile 2"_s, u"Empty"_s);

// Ids, titles and URLs come from the index alone, so the lists made for two sources repeat them
// and differ only in the source given to each link.
QList<BookmarkNode> links(const Source& source, int count)
{
    QList<BookmarkNode> out;
    for (int i = 0; i < count; ++i)
        out.append(
            WindowLibrary::link(source, QString::number(i), u"Link %1"_s.arg(i), u"https://a.example/%1"_s.arg(i)));
    return out;
}

// Answers the save dialog with a path chosen in advance (none: cancelled) and records the names it was offered.
struct SaveLog {
    std::optional<QString> answer;
    QStringList names;
    // The first function captures this and reads answer at each call, so the log must outlive the
    // dialogs, while a test may still change answer after installing them. The second function
    // ignores the write error, so no box opens in these tests.
    SaveDialogs dialogs()
    {
        return {[this](const SavePrompt& prompt) {
                    names.append(prompt.suggestedName);
                    return answer;
                },
                [](const QString&, const QString&) {}};
    }
};

QString contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class ExportPanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Choice texts group their digits by the default locale, and expected texts such as
        // "1,236" rely on the English grouping.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Same id as work, another name: counted in no row, exported with work.
        Source renamed = work;
        renamed.name = u"Work (old name)"_s;
        // Work exports 1,234 links, these 1,233 and the renamed one, but its row counts only
        // 1,233. With the two links of home, all browsers together come to 1,236.
        QList<BookmarkNode> workTree = links(work, 1233);
        workTree.append(WindowLibrary::link(renamed, u"x"_s, u"Renamed"_s, u"https://b.example/"_s));
        // The profiles stand as home at 0, empty at 1 and work at 2. The empty one holds a folder
        // but no link, so it must get no choice.
        stubs = std::make_unique<WindowLibrary>(QList<StubProfile>{
            {home, links(home, 2)}, {empty, {WindowLibrary::folder(empty, u"f"_s, u"Empty"_s, {})}}, {work, workTree}});
        ASSERT_TRUE(stubs->start());
        defaults = std::make_unique<Defaults>(stubs->defaults());
    }
    // The default locale belongs to the whole process, so it is set to C again for the tests that
    // run later.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    std::unique_ptr<WindowLibrary> stubs;
    std::unique_ptr<Defaults> defaults;
};

TEST_F(ExportPanelTest, ChoicesCountEverySourceWithBookmarksInTheUsersOrder)
{
    // Moves work from position 2 to the front, which is why Work comes before Home in the expected
    // text.
    stubs->library().moveProfiles({2}, 0);
    const ExportPanel panel(stubs->library(), *defaults, std::nullopt);
    QStringList shown;
    for (const ExportPanel::Choice& choice : panel.choices())
        shown.append(choice.text + u'=' + choice.sourceID.value_or(u"none"_s));
    EXPECT_EQ(text(shown.join(u" | ")), "All Browsers (1,236)=none | Chrome - Work (1,233)=chrome/Profile 1 | "
                                        "Chrome - Home (2)=chrome/Default");
}

TEST_F(ExportPanelTest, FormatIsKeptAtOnceAndReadsAsHtmlWhenUnknown)
{
    // Every panel here is a new temporary, so a format can pass from one to the next only through
    // the defaults. Nothing is stored yet, hence html.
    EXPECT_EQ(ExportPanel(stubs->library(), *defaults, std::nullopt).format(), BookmarkExport::html);
    ExportPanel(stubs->library(), *defaults, std::nullopt).setFormat(BookmarkExport::markdown);
    EXPECT_EQ(stubs->defaults().string("export.format"), u"markdown"_s);
    EXPECT_EQ(ExportPanel(stubs->library(), *defaults, work.id()).format(), BookmarkExport::markdown);
    // Only the capital letter differs from the stored form, so the name must match exactly or the
    // format falls back to html.
    defaults->setString("export.format", u"Markdown"_s);
    EXPECT_EQ(ExportPanel(stubs->library(), *defaults, std::nullopt).format(), BookmarkExport::html);
}

TEST_F(ExportPanelTest, ExportWritesTheChosenSourcesBookmarksUnderItsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SaveLog log;
    const ScopedSaveDialogs scoped(log.dialogs());
    struct Case {
        std::optional<QString> sourceID;
        BookmarkExport format;
        std::string name;
        qsizetype flatCount;
    };
    const Case cases[] = {
        {std::nullopt, BookmarkExport::html, "Bookmarks", 1236},
        {work.id(), BookmarkExport::csv, "Chrome Work Bookmarks", 1234},
        {home.id(), BookmarkExport::markdown, "Chrome Home Bookmarks", 2},
    };
    for (const Case& c : cases) {
        // The answer has no extension and is read back as it stands, so the export must write to
        // exactly the path that the dialog returned.
        log.answer = dir.filePath(QString::fromStdString(c.name));
        ExportPanel panel(stubs->library(), *defaults, std::nullopt);
        panel.setSourceID(c.sourceID);
        panel.setFormat(c.format);
        ASSERT_EQ(panel.flat().size(), c.flatCount) << c.name;
        ASSERT_TRUE(panel.exportNow()) << c.name;
        EXPECT_EQ(text(log.names.last()), c.name);
        // The expected text comes from the format's own renderer, so this checks which tree and
        // links were written and not the look of the format.
        EXPECT_EQ(contents(*log.answer), c.format.render(stubs->library().bookmarkTree(c.sourceID), panel.flat()))
            << c.name;
    }

    log.answer.reset();
    EXPECT_FALSE(ExportPanel(stubs->library(), *defaults, std::nullopt).exportNow());
}

TEST_F(ExportPanelTest, SheetStaysOpenUntilAFileIsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SaveLog log;
    const ScopedSaveDialogs scoped(log.dialogs());
    QWidget window;
    window.show();

    auto* sheet = new ExportSheet(stubs->library(), *defaults, home.id(), &window);
    sheet->open();
    auto* from = sheet->findChild<QComboBox*>(u"from"_s);
    ASSERT_TRUE(from);
    EXPECT_EQ(text(from->currentText()), "Chrome - Home (2)");
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    auto* exportButton = sheet->findChild<QPushButton*>(u"export"_s);
    ASSERT_TRUE(exportButton);
    EXPECT_TRUE(exportButton->isDefault());

    sheet->findChild<QRadioButton*>(u"csv"_s)->click();
    EXPECT_EQ(defaults->string("export.format"), u"csv"_s);

    // No answer is set yet, so this save counts as cancelled: the name was offered, but the sheet
    // must stay open.
    exportButton->click();
    EXPECT_EQ(log.names, QStringList{u"Chrome Home Bookmarks"_s});
    EXPECT_TRUE(sheet->isVisible());

    // Another source chosen in the picker is what gets written.
    from->setCurrentIndex(from->findText(u"Chrome - Work (1,233)"_s));
    // QComboBox emits activated only when the user picks an entry. Setting the index from code
    // does not, so the signal is sent by hand.
    Q_EMIT from->activated(from->currentIndex());
    log.answer = dir.filePath(u"out.csv"_s);
    exportButton->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(text(log.names.last()), "Chrome Work Bookmarks");
    // One line feed for each of the 1,234 links of work, the renamed one included, and one for a
    // further line.
    EXPECT_EQ(contents(dir.filePath(u"out.csv"_s)).count(u'\n'), 1235);
}

TEST_F(ExportPanelTest, EscapeCancelsAndTheNextSheetKeepsTheFormat)
{
    QWidget window;
    window.show();
    ExportSheet sheet(stubs->library(), *defaults, std::nullopt, &window);
    sheet.open();
    ASSERT_TRUE(EventWait::until([&] { return sheet.isVisible(); }));
    EXPECT_EQ(text(sheet.findChild<QComboBox*>(u"from"_s)->currentText()), "All Browsers (1,236)");
    sheet.findChild<QRadioButton*>(u"markdown"_s)->click();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&sheet, &escape);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Rejected);

    // The sheet before was rejected, yet its format is selected here: the click on the radio
    // button stored it, not the closing of the sheet.
    ExportSheet next(stubs->library(), *defaults, std::nullopt, &window);
    EXPECT_TRUE(next.findChild<QRadioButton*>(u"markdown"_s)->isChecked());
}

TEST_F(ExportPanelTest, SheetFollowsTheLibrary)
{
    QWidget window;
    ExportSheet sheet(stubs->library(), *defaults, work.id(), &window);
    auto* from = sheet.findChild<QComboBox*>(u"from"_s);
    // Only home remains after the reload, now with three links. The sheet was never opened, so it
    // has to follow the library without being shown.
    ASSERT_TRUE(stubs->reload({{home, links(home, 3)}}));
    // The chosen source is gone: all browsers is chosen, and written.
    EXPECT_EQ(text(from->currentText()), "All Browsers (3)");
    EXPECT_EQ(from->count(), 2);
    EXPECT_EQ(sheet.panel().sourceID(), std::nullopt);
}

} // namespace

/*
 * Drives the standard save dialogs and the scoped override. A standard dialog keeps its caller
 * waiting, so each test arms whenModalOpens first; its timer fires while the dialog is open and
 * fills in, accepts or rejects it, and only then does the call under test return. The override
 * test opens no window, as its functions answer at once.
 */
#include "ui/SaveDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

// Waits for the modal window of type T that the code under test opens, then hands it to answer.
template <typename T> void whenModalOpens(std::function<void(T*)> answer)
{
    auto* poll = new QTimer(qApp);
    // Shared because the lambda is not mutable and could not change a counter of its own.
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, answer] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before answer runs, so an answer that enters an event loop is not started a
            // second time.
            poll->deleteLater();
            poll->stop();
            answer(window);
        } else if (++*tries > 500) {
            // The 501st miss at 10 ms each gives up, after about five seconds.
            poll->deleteLater();
            poll->stop();
            ADD_FAILURE() << "no modal window opened";
        }
    });
    poll->start(10);
}

TEST(SaveDialogs, FileDialogSuggestsTheNameWithTheTypesExtension)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString suggested;
    whenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
        suggested = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        dialog->setDirectory(dir.path());
        dialog->selectFile(u"Notes"_s);          // typed without an extension
        // accept is protected in QFileDialog but public in QDialog; the virtual call still reaches
        // the file dialog's version.
        static_cast<QDialog*>(dialog)->accept(); // runs the file dialog's own checks
    });
    const std::optional<QString> path = SaveDialogs::standard().choosePath({u"Chrome Work Bookmarks"_s, u"text/csv"_s});
    // The prompt carries no extension; ".csv" follows from its MIME type.
    EXPECT_EQ(suggested.toStdString(), "Chrome Work Bookmarks.csv");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(QFileInfo(*path).absoluteFilePath().toStdString(),
              QDir(dir.path()).absoluteFilePath(u"Notes.csv"_s).toStdString());
}

TEST(SaveDialogs, CancelledFileDialogChoosesNothing)
{
    whenModalOpens<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(SaveDialogs::standard().choosePath({u"Bookmarks"_s, u"text/html"_s}).has_value());
}

TEST(SaveDialogs, ErrorBoxNamesTheFileAndTheReason)
{
    QString shown;
    QString reason;
    whenModalOpens<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        reason = box->informativeText();
        box->accept();
    });
    SaveDialogs::standard().showWriteError(u"/nowhere/Bookmarks.html"_s, u"No such file or directory"_s);
    EXPECT_TRUE(shown.contains(u"Bookmarks.html"_s)) << shown.toStdString();
    EXPECT_EQ(reason.toStdString(), "No such file or directory");
}

TEST(SaveDialogs, OverrideIsUndoneWhenItGoes)
{
    int asked = 0;
    {
        const ScopedSaveDialogs outer(
            SaveDialogs{[&](const SavePrompt&) { return ++asked, std::optional<QString>(u"outer"_s); }, {}});
        {
            const ScopedSaveDialogs inner(
                SaveDialogs{[](const SavePrompt&) { return std::optional<QString>(u"inner"_s); }, {}});
            EXPECT_EQ(SaveDialogs::current().choosePath({}).value_or(QString()).toStdString(), "inner");
        }
        EXPECT_EQ(SaveDialogs::current().choosePath({}).value_or(QString()).toStdString(), "outer");
    }
    // The choice made under inner never reached the outer function, so only the later one counts.
    EXPECT_EQ(asked, 1);
}

} // namespace

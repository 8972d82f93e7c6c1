/*
 * Runs the standard save dialogs for real and answers them from inside their own modal loops.
 * Because such a call blocks until its window closes, a test first arms whenModalOpens, then makes
 * the call, and checks the result once it returns. The timer behind that helper fires while the
 * modal loop runs, and the answer it calls fills locals of the test by reference. The other tests
 * cover nested overrides of the current dialogs, and the helper's own timeout when the wrong kind
 * of window opens.
 */
#include "ui/export/SaveDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

// Waits for the modal window of type T that the code under test opens, then hands it to answer. When
// none appears in time the test fails, and every dialog still open is closed, so that the code under
// test returns from its modal loop instead of hanging the test.
template <typename T>
void whenModalOpens(std::function<void(T*)> answer, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    // The timer lives on the heap because this function returns before the modal window opens. The
    // lambda copies what it needs for the same reason.
    auto* poll = new QTimer(qApp);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, waited, timeout, answer] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopping comes before the answer, since an answer that runs an event loop of its own
            // would let the timer fire again. The timer owns the running lambda, so it is deleted
            // later and not on the spot.
            poll->deleteLater();
            poll->stop();
            answer(window);
        } else if (waited.hasExpired(timeout.count())) {
            poll->deleteLater();
            poll->stop();
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className() << " opened";
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
                    dialog->reject();
        }
    });
    poll->start(10);
}

TEST(SaveDialogs, FileDialogSuggestsTheNameWithTheTypesExtension)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString suggested;
    QString openedIn;
    whenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
        suggested = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        openedIn = dialog->directory().absolutePath();
        // Leaves the start directory, so the returned path shows that the user's choice counts and
        // not the suggestion.
        dialog->setDirectory(dir.path());
        dialog->selectFile(u"Notes"_s);          // typed without an extension
        // QFileDialog::accept is protected, but QDialog's is public and virtual, so the call
        // through the base class still reaches it.
        static_cast<QDialog*>(dialog)->accept(); // runs the file dialog's own checks
    });
    QTemporaryDir start;
    const std::optional<QString> path =
        SaveDialogs::standard().choosePath({u"Chrome Work Bookmarks"_s, u"text/csv"_s, start.path()});
    EXPECT_EQ(suggested.toStdString(), "Chrome Work Bookmarks.csv");
    EXPECT_EQ(openedIn.toStdString(), QDir(start.path()).absolutePath().toStdString());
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
            // The inner override answers alone and leaves asked at 0, so the final count of 1
            // comes from the call made after it is gone.
            EXPECT_EQ(SaveDialogs::current().choosePath({}).value_or(QString()).toStdString(), "inner");
        }
        EXPECT_EQ(SaveDialogs::current().choosePath({}).value_or(QString()).toStdString(), "outer");
    }
    EXPECT_EQ(asked, 1);
}

TEST(SaveDialogs, AWaitForADialogThatDoesNotOpenFailsAtOnce)
{
    testing::TestPartResultArray failures;
    std::optional<QString> path;
    {
        // Catches the failure that the timeout is meant to report, which would otherwise fail this
        // test. The timer fires on this thread, so intercepting the current thread is enough.
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        whenModalOpens<QMessageBox>([](QMessageBox*) { ADD_FAILURE() << "answered the wrong window"; },
                                    std::chrono::milliseconds(300));
        // A file dialog opens instead of the awaited box: the wait must end it.
        path = SaveDialogs::standard().choosePath({u"Bookmarks"_s, u"text/html"_s});
    }
    EXPECT_FALSE(path.has_value());
    // These checks stand outside the reporter's scope, because a failed check inside it would be
    // captured instead of reported.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("no modal QMessageBox opened"),
              std::string::npos);
}

} // namespace

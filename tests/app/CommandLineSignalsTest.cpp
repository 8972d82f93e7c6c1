// A command-line run asked to end while it reads removes its private copies before it ends.
#include "ChromiumFixture.h"
#include "EventWait.h"
#include "TempHome.h"
#include "TestDatabase.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace ChromiumFixture;
using namespace std::chrono_literals;

// Each run must catch the signal, delete its copy and then exit by itself, because a process
// killed outright could do no cleanup.
TEST(CommandLineSignals, EndingSignalsRemoveTheLiveCopiesAndExitWith128PlusTheSignal)
{
    // A History whose urls table never ends keeps the run inside its query, its copy in place.
    const TempHome home;
    const Source profile = writeOneProfile(Source::Kind::chrome, QStringLiteral("Default"), QStringLiteral("Me"));
    TestDatabase(profileFolder(profile) + QStringLiteral("/History"))
        .exec(QStringLiteral("CREATE VIEW urls AS WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r) "
                             "SELECT i AS id, 'https://a.example/' AS url, 't' AS title, i AS last_visit_time, "
                             "1 AS visit_count, 0 AS hidden FROM r"));

    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        // A fresh folder for each signal keeps one run's leftovers from passing for the next run's
        // copy.
        QTemporaryDir copies;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), copies.path());
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(PELLORY_BINARY), {QStringLiteral("--summary")});
        ASSERT_TRUE(process.waitForStarted());

        const QDir folder(copies.path());
        // True once a copy folder holds its History file; the folder alone could appear before the
        // file does.
        const auto copied = [&] {
            const QStringList live = folder.entryList({QStringLiteral("Pellory-*")}, QDir::Dirs);
            return !live.isEmpty() && QFileInfo::exists(folder.filePath(live.first() + QStringLiteral("/History")));
        };
        // A signal sent before the copy exists would leave nothing to remove, and the last check
        // would pass without proving anything.
        ASSERT_TRUE(EventWait::until(copied, 60s));
        ::kill(pid_t(process.processId()), signal);
        // The query has no end of its own, so finishing within the minute comes from the signal.
        ASSERT_TRUE(process.waitForFinished(60000));

        // QProcess reports CrashExit for a process that a signal killed, so this tells a handled
        // signal from an unhandled one.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // SIGTERM is 15, for example, so its run has to exit with 143.
        EXPECT_EQ(process.exitCode(), 128 + signal);
        EXPECT_EQ(folder.entryList({QStringLiteral("Pellory-*")}, QDir::AllEntries), QStringList());
    }
}

} // namespace

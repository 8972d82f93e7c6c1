// The human-readable modes show what a web page put in its title without letting it drive the
// terminal; an export keeps the title as it is.
#include "app/TerminalText.h"

#include "ChromiumFixture.h"
#include "QtPrinters.h"
#include "TempHome.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using namespace ChromiumFixture;

TEST(TerminalText, ControlsAndBidiOverridesBecomeVisible)
{
    struct Case {
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("plain t\u00EFtle \u05D0 \U0001F600"), QStringLiteral("plain t\u00EFtle \u05D0 \U0001F600")},
        {QStringLiteral("a\tb"), QStringLiteral("a\tb")},
        {QStringLiteral("\x1b]0;owned\x07x"), QStringLiteral("\u241B]0;owned\u2407x")},
        {QStringLiteral("one\rtwo\nthree"), QStringLiteral("one\u240Dtwo\u240Athree")},
        {QString(QChar(0)) + QStringLiteral("nul"), QStringLiteral("\u2400nul")},
        {QStringLiteral("del\x7f"), QStringLiteral("del\u2421")},
        {QStringLiteral("c1\u009B31m\u0085"), QStringLiteral("c1\uFFFD31m\uFFFD")},
        {QStringLiteral("gpj.\u202Eexe \u202A\u202B\u202C\u202D \u2066\u2067\u2068\u2069"),
         QStringLiteral("gpj.\uFFFDexe \uFFFD\uFFFD\uFFFD\uFFFD \uFFFD\uFFFD\uFFFD\uFFFD")},
        // Some terminals break the line at these separators.
        {QStringLiteral("line\u2028para\u2029end"), QStringLiteral("line\uFFFDpara\uFFFDend")},
        // Marks that only hint a direction change nothing that follows them and stay.
        {QStringLiteral("\u200E\u200F"), QStringLiteral("\u200E\u200F")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerminalText::visible(c.text), c.shown) << c.text.toUtf8().toHex().constData();
}

TEST(TerminalText, SearchShowsTitlesSafelyAndExportKeepsThemAsTheyAre)
{
    const TempHome home;
    const Source profile =
        writeOneProfile(Source::Kind::chrome, QStringLiteral("Default"), QStringLiteral("Me\x1b[2J"));
    // (The fixture's database binds texts up to a zero character; the unit cases above cover that one.)
    const QString title = QStringLiteral("Evil\x1b]0;owned\x07\r\u009B\u202Etxt.exe");
    writeHistory(profile, {{1, QStringLiteral("https://evil.example/"), title, chromiumTime(1767261600000), 1, 0}});
    writeBookmarks(profile,
                   QJsonObject{{QStringLiteral("bookmark_bar"),
                                folder(QStringLiteral("1"), QStringLiteral("Bar"),
                                       {link(QStringLiteral("2"), title, QStringLiteral("https://evil.example/"))})}});

    const auto run = [](const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(PELLORY_BINARY), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0);
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    struct Case {
        QStringList arguments;
        QString shown;
    };
    const QString evil = QStringLiteral("Evil\u241B]0;owned\u2407\u240D\uFFFD\uFFFDtxt.exe");
    const Case cases[] = {
        {{QStringLiteral("--search"), QStringLiteral("evil")}, evil},
        {{QStringLiteral("--site"), QStringLiteral("evil.example")}, evil},
        {{QStringLiteral("--top")}, evil},
        {{QStringLiteral("--summary")}, QStringLiteral("Me\u241B[2J")}, // the profile's name; it lists no titles
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const QString shown = run(c.arguments);
        EXPECT_TRUE(shown.contains(c.shown)) << shown.toStdString();
        // Nothing in any line is left for the terminal to act on.
        for (const QString& line : shown.split(u'\n'))
            EXPECT_EQ(TerminalText::visible(line), line);
    }
    EXPECT_TRUE(run({QStringLiteral("--export"), QStringLiteral("csv")}).contains(title));
}

} // namespace

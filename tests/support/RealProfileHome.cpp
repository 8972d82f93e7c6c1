/*
 * Fills the current home folder with browser files from the test data. write first records the
 * Chromium profiles in each browser's local state, then copies the databases into the folders that
 * the fixtures give for the same sources. Have a temporary home in place before calling it, since
 * existing files at the targets are replaced.
 */
#include "RealProfileHome.h"

#include "ChromiumFixture.h"
#include "SafariFixture.h"

#include <QDir>
#include <QFile>

namespace {

// Takes from relative to the test data folder and to as a full path.
void copy(const QString& from, const QString& to)
{
    // QFile::copy neither creates missing folders nor overwrites an existing file, so both are
    // dealt with first.
    QDir().mkpath(QFileInfo(to).path());
    QFile::remove(to);
    QFile::copy(QStringLiteral(PELLORY_TEST_DATA "/") + from, to);
    // Data files come read-only from some checkouts; the home's copies are ordinary files.
    QFile(to).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

void RealProfileHome::write()
{
    using ChromiumFixture::profileEntry;
    // The folder and profile names here repeat those in the source functions below; change them
    // together, or the sources no longer describe the profiles written.
    ChromiumFixture::writeLocalState(Source::Kind::chrome,
                                     {{QStringLiteral("Default"), profileEntry(QStringLiteral("Personal"))},
                                      {QStringLiteral("Profile 1"), profileEntry(QStringLiteral("Work"))}});
    ChromiumFixture::writeLocalState(Source::Kind::edge,
                                     {{QStringLiteral("Default"), profileEntry(QStringLiteral("Home"))}});
    const QString personal = ChromiumFixture::profileFolder(chromePersonal());
    copy(QStringLiteral("chromium/plaso/History"), personal + QStringLiteral("/History"));
    copy(QStringLiteral("chromium/Bookmarks"), personal + QStringLiteral("/Bookmarks"));
    copy(QStringLiteral("chromium/hindsight-60/History"),
         ChromiumFixture::profileFolder(chromeWork()) + QStringLiteral("/History"));
    copy(QStringLiteral("chromium/hindsight-01/History"),
         ChromiumFixture::profileFolder(edgeHome()) + QStringLiteral("/History"));
    // folder() creates Safari's folder and writes no bookmarks into it.
    copy(QStringLiteral("safari/History.db"), SafariFixture::folder() + QStringLiteral("/History.db"));
}

Source RealProfileHome::chromePersonal()
{
    return ChromiumFixture::source(Source::Kind::chrome, QStringLiteral("Default"), QStringLiteral("Personal"));
}

Source RealProfileHome::chromeWork()
{
    return ChromiumFixture::source(Source::Kind::chrome, QStringLiteral("Profile 1"), QStringLiteral("Work"));
}

Source RealProfileHome::edgeHome()
{
    return ChromiumFixture::source(Source::Kind::edge, QStringLiteral("Default"), QStringLiteral("Home"));
}

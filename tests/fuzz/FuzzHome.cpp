/*
 * Sets up the temporary home and fills it with input files, aborting when either fails.
 */
#include "FuzzHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

FuzzHome::FuzzHome()
{
    if (!dir_.isValid()) {
        std::fprintf(stderr, "no temporary folder for the fuzz target's home\n");
        std::abort();
    }
    qputenv("HOME", QFile::encodeName(dir_.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/.config")));
}

void FuzzHome::write(const QString& path, const QByteArray& bytes)
{
    // The result goes unchecked because a missing folder makes the open below fail.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Truncating drops the tail of a longer earlier input.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

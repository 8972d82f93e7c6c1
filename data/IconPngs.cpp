// Writes the program's icon as PNG files for the icon theme, from the same drawing as the tray icon:
// FOLDER/NxN/apps/pellory.png for each size asked.
// Usage: pellory-icon-pngs FOLDER SIZE...
#include "ui/shell/TrayIconImage.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        const QString apps = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        if (size <= 0 || !QDir().mkpath(apps) ||
            !TrayIconImage::draw(size).save(apps + QStringLiteral("/pellory.png"))) {
            std::fprintf(stderr, "%s: could not write the %s pixel icon\n", argv[0], argv[i]);
            return 1;
        }
    }
    return 0;
}

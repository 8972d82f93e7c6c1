#pragma once
// A one-size icon theme made in a temporary folder and put in place for the lifetime of the object:
// each named icon is a 16 by 16 square of one colour. Without names it stands for a machine that has
// no icon theme at all.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include <map>

class IconTheme {
public:
    explicit IconTheme(const std::map<QString, QColor>& icons = {})
        : oldName_(QIcon::themeName()), oldPaths_(QIcon::themeSearchPaths()), oldFallback_(QIcon::fallbackThemeName())
    {
        const QString theme = dir_.path() + QStringLiteral("/pellory-test");
        QDir().mkpath(theme + QStringLiteral("/16x16/apps"));
        QFile index(theme + QStringLiteral("/index.theme"));
        if (index.open(QIODevice::WriteOnly))
            index.write("[Icon Theme]\nName=Test\nDirectories=16x16/apps\n\n[16x16/apps]\nSize=16\nType=Fixed\n");
        index.close();
        for (const auto& [name, color] : icons) {
            QImage image(16, 16, QImage::Format_ARGB32);
            image.fill(color);
            image.save(theme + QStringLiteral("/16x16/apps/") + name + QStringLiteral(".png"));
        }
        QIcon::setThemeSearchPaths({dir_.path()});
        QIcon::setFallbackThemeName(QStringLiteral("pellory-test"));
        QIcon::setThemeName(QStringLiteral("pellory-test"));
    }
    ~IconTheme()
    {
        QIcon::setThemeSearchPaths(oldPaths_);
        QIcon::setFallbackThemeName(oldFallback_);
        QIcon::setThemeName(oldName_);
    }
    IconTheme(const IconTheme&) = delete;
    IconTheme& operator=(const IconTheme&) = delete;

private:
    QTemporaryDir dir_;
    QString oldName_;
    QStringList oldPaths_;
    QString oldFallback_;
};

// What an icon shows at 16 by 16.
inline QImage rendered(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

inline int visiblePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 40;
    return count;
}

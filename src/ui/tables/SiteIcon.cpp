#include "ui/tables/SiteIcon.h"

#include "ui/Symbols.h"

#include <QPixmap>

using namespace Qt::StringLiterals;

QIcon SiteIcon::icon() const
{
    if (image.isNull())
        return Symbols::icon(u"globe"_s, Symbols::Tone::secondary);
    // Favicons come in every size and shape; each is stretched into the square, smoothly, also for
    // screens at twice the density.
    QIcon icon;
    for (const int size : {side, 2 * side})
        icon.addPixmap(QPixmap::fromImage(image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    return icon;
}

#pragma once
// A site's favicon at 16 by 16, or a globe when the site has none.

#include <QIcon>
#include <QImage>

struct SiteIcon {
    QImage image; // the site's decoded favicon; a null image when there is none

    static constexpr int side = 16;

    QIcon icon() const;
};

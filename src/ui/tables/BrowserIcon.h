#pragma once
// A source's browser as a 16 by 16 icon: the browser's application icon when it is installed, else a
// symbol ("safari" for Safari, "globe" for Chrome and Edge).

#include "sources/Source.h"

#include <QIcon>

struct BrowserIcon {
    Source source;

    static constexpr int side = 16;

    QIcon icon() const;
};

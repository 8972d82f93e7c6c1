#pragma once
// The tray icon: our own drawing of a steering wheel, white on a blue disc with a dark rim, so that
// it reads on light and dark panels alike.

#include <QIcon>
#include <QImage>

namespace TrayIconImage {
// The drawing at size by size pixels, transparent around the disc.
QImage draw(int size);
// Every size panels commonly ask for.
QIcon icon();
} // namespace TrayIconImage

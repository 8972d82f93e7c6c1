/*
 * Paints the icon in layers, each over the last: disc, ring, spokes, hub. Lengths are fractions of
 * the requested size, so one routine serves every size, and the QIcon is filled with a fresh
 * drawing per size instead of one scaled picture.
 */
#include "ui/shell/TrayIconImage.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <numbers>

QImage TrayIconImage::draw(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const qreal s = size;
    const QPointF centre(s / 2, s / 2);
    // The disc, with a rim that stays visible on a white panel.
    painter.setPen(QPen(QColor(16, 42, 92), std::max(1.0, s / 24)));
    painter.setBrush(QColor(38, 104, 214));
    // Half the pen falls outside the radius: at 16 pixels 7.36 + 0.5 = 7.86, still inside the 8
    // available.
    painter.drawEllipse(centre, s * 0.46, s * 0.46);

    // The wheel: a rim, a hub and three spokes, in white.
    const qreal stroke = std::max(1.5, s / 10);
    painter.setPen(QPen(Qt::white, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const qreal rim = s * 0.30;
    painter.drawEllipse(centre, rim, rim);
    // y grows downwards, so 90 degrees points straight down and 210 and 330 point to the upper
    // left and upper right.
    for (const double degrees : {90.0, 210.0, 330.0}) {
        const double radians = degrees * std::numbers::pi / 180;
        painter.drawLine(centre, centre + QPointF(std::cos(radians) * rim, std::sin(radians) * rim));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, s * 0.09, s * 0.09);
    return image;
}

QIcon TrayIconImage::icon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(draw(size)));
    return icon;
}

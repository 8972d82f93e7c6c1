/*
 * Keeps its size-hint height when the area grows, and paints background, bottom line and then the
 * frame, which the fill would otherwise cover.
 */
#include "ui/window/DetailStrip.h"

#include <QPainter>

DetailStrip::DetailStrip(QWidget* parent) : QFrame(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void DetailStrip::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
    QFrame::paintEvent(event);
}

/*
 * Lays out an icon, a text and a button in one line. show() fills the first two and makes the
 * strip visible, and the button only emits clear(), leaving it to the receiver to lift the filter
 * and hide the strip.
 */
#include "ui/window/SiteFilterBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

SiteFilterBar::SiteFilterBar(QWidget* parent) : DetailStrip(parent)
{
    setObjectName(QStringLiteral("siteFilterBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(8);
    icon_ = new QLabel(this);
    icon_->setFixedSize(16, 16);
    icon_->setScaledContents(true);
    layout->addWidget(icon_);
    text_ = new QLabel(this);
    // Markup characters in a site's name appear as they are.
    text_->setTextFormat(Qt::PlainText);
    layout->addWidget(text_);
    layout->addStretch(1);
    auto* showAll = new QPushButton(tr("Show All Sites"), this);
    showAll->setObjectName(QStringLiteral("showAllSites"));
    layout->addWidget(showAll);
    connect(showAll, &QPushButton::clicked, this, &SiteFilterBar::clear);
}

void SiteFilterBar::show(const QString& site, const QImage& image)
{
    text_->setText(tr("Only %1").arg(site));
    icon_->setVisible(!image.isNull());
    if (!image.isNull()) {
        const qreal ratio = devicePixelRatioF();
        // Scaled to device pixels: at a ratio of 2 the image becomes 32 by 32 and still covers 16
        // by 16 on screen.
        QImage scaled = image.scaled(QSize(16, 16) * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        icon_->setPixmap(QPixmap::fromImage(scaled));
    }
    setVisible(true);
}

QString SiteFilterBar::text() const
{
    return text_->text();
}

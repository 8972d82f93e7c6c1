#pragma once
// The strip shown while the window is restricted to one site: names the site and lifts the restriction.

#include "ui/window/DetailStrip.h"

#include <QImage>

class QLabel;

class SiteFilterBar : public DetailStrip {
    Q_OBJECT

public:
    explicit SiteFilterBar(QWidget* parent = nullptr);

    // The site of the filter and its favicon (a null image: none, and no room kept for it).
    void show(const QString& site, const QImage& image);
    QString text() const;

Q_SIGNALS:
    // "Show All Sites" was pressed.
    void clear();

private:
    QLabel* icon_ = nullptr;
    QLabel* text_ = nullptr;
};

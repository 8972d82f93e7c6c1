#pragma once
// The look the strips above the detail area share: a bar background and a divider along the bottom.

#include <QFrame>

class DetailStrip : public QFrame {
    Q_OBJECT

public:
    explicit DetailStrip(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

#pragma once
// What the detail area shows when nothing is selected: a symbol and one line of text, centred.

#include <QWidget>

class DetailPlaceholder : public QWidget {
    Q_OBJECT

public:
    DetailPlaceholder(const QString& symbol, const QString& title, QWidget* parent = nullptr);
    QString title() const { return title_; }

private:
    QString title_;
};

/*
 * Builds a centred column, the symbol above a bold caption between two equal stretches, and keeps
 * the title so that callers can read it back.
 */
#include "ui/window/DetailPlaceholder.h"

#include "ui/Symbols.h"

#include <QLabel>
#include <QVBoxLayout>

DetailPlaceholder::DetailPlaceholder(const QString& symbol, const QString& title, QWidget* parent)
    : QWidget(parent), title_(title)
{
    setObjectName(QStringLiteral("placeholder"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto* image = new QLabel(this);
    image->setPixmap(Symbols::icon(symbol, Symbols::Tone::tertiary).pixmap(QSize(48, 48), devicePixelRatioF()));
    image->setAlignment(Qt::AlignHCenter);
    layout->addWidget(image);
    auto* text = new QLabel(title, this);
    text->setAlignment(Qt::AlignHCenter);
    QFont font = text->font();
    // Scales the label's own point size, so a 10 pt default gives 14 pt and a larger desktop font
    // enlarges the caption too.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    text->setFont(font);
    text->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(text);
    layout->addStretch(1);
}

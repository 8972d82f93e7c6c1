/*
 * Gathers a source's text, icon and colour behind data(), so that a model can pass a cell's role
 * straight on; roles it does not serve give an invalid QVariant.
 */
#include "ui/tables/SourceLabel.h"

#include "ui/Symbols.h"
#include "ui/tables/BrowserIcon.h"

#include <QBrush>
#include <QRegularExpression>

QString SourceLabel::text() const
{
    // A run of breaks, such as a carriage return with its line feed, becomes a single blank.
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]+"));
    return source.label().replace(lineBreaks, QStringLiteral(" "));
}

QIcon SourceLabel::icon() const
{
    return BrowserIcon{source}.icon();
}

QVariant SourceLabel::data(int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return text();
    case Qt::DecorationRole: return icon();
    case Qt::ForegroundRole: return QBrush(Symbols::color(Symbols::Tone::secondary));
    default: return {};
    }
}

/*
 * Turns column layouts into compact JSON and back, and keeps them in Defaults. Decoding is all or
 * nothing: one malformed column rejects the whole layout, and load then returns the default one.
 * Whatever encode leaves out, decode must accept as absent, which applies to the width alone.
 */
#include "ui/rows/ColumnLayout.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace {

// These names are part of the stored data: renaming "shown" or "position" makes saved layouts
// undecodable, and renaming "width" loses the saved widths.
const QString shownField = QStringLiteral("shown");
const QString widthField = QStringLiteral("width");
const QString positionField = QStringLiteral("position");

// A whole number from 0 up to what an int holds.
std::optional<int> count(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // JSON numbers arrive as doubles. The range is checked before the cast, which is undefined for
    // values an int cannot hold; 120 passes, while -1 and 120.5 do not.
    if (number < 0 || number > std::numeric_limits<int>::max() || std::floor(number) != number)
        return std::nullopt;
    return static_cast<int>(number);
}

std::optional<ColumnState> decodeColumn(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    ColumnState state;
    const QJsonValue shown = object.value(shownField);
    if (!shown.isBool())
        return std::nullopt;
    state.shown = shown.toBool();
    const std::optional<int> position = count(object.value(positionField));
    if (!position)
        return std::nullopt;
    state.position = *position;
    // A missing width means the ideal one, but a width that is present and invalid, even null,
    // rejects the column.
    if (object.contains(widthField)) {
        state.width = count(object.value(widthField));
        if (!state.width)
            return std::nullopt;
    }
    return state;
}

} // namespace

namespace ColumnLayout {

QByteArray encode(const ColumnCustomization& columns)
{
    QJsonObject object;
    for (auto column = columns.columns.cbegin(); column != columns.columns.cend(); ++column) {
        // A shown first column 120 wide becomes {"position":0,"shown":true,"width":120}.
        QJsonObject state{{shownField, column->shown}, {positionField, column->position}};
        if (column->width)
            state.insert(widthField, *column->width);
        object.insert(column.key(), state);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// An empty JSON object decodes to an empty layout, whereas empty data is a parse error and gives
// none.
std::optional<ColumnCustomization> decode(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    ColumnCustomization columns;
    const QJsonObject object = document.object();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        const std::optional<ColumnState> state = decodeColumn(entry.value());
        if (!state)
            return std::nullopt;
        columns.columns.insert(entry.key(), *state);
    }
    return columns;
}

ColumnCustomization load(const QString& key, const Defaults& defaults)
{
    const std::optional<QByteArray> data = defaults.bytes(key);
    if (!data)
        return {};
    return decode(*data).value_or(ColumnCustomization{});
}

void save(const ColumnCustomization& columns, const QString& key, Defaults& defaults)
{
    defaults.setBytes(key, encode(columns));
}

void save(const ColumnCustomization& columns, const QString& key)
{
    Defaults defaults;
    save(columns, key, defaults);
}

} // namespace ColumnLayout

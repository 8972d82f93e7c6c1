/*
 * Translates between two addresses of a row: the row-and-parent index Qt uses, and a flat position
 * counted over all sections, by which rowData() and the row ids are looked up. The internal id
 * tells the two levels apart, and starts_ holds each section's first position so that the
 * translation works both ways. New shapes come in through replace(), which rebuilds the lookup
 * tables with install() and either resets the model or carries persistent indexes over by id.
 */
#include "ui/tables/SectionedModel.h"

#include <QFont>

namespace {

// A child row carries its section's number plus one; top-level items (sections, or the rows of a flat
// list) carry zero.
constexpr quintptr topLevel = 0;

} // namespace

SectionedModel::SectionedModel(int columns, QObject* parent) : QAbstractItemModel(parent), columns_(columns) {}

QModelIndex SectionedModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= columns_)
        return {};
    if (!parent.isValid()) {
        const qsizetype count = hasSections() ? shape_.sections.size() : shape_.rowIDs.size();
        return row < count ? createIndex(row, column, topLevel) : QModelIndex();
    }
    // Children hang off column 0 of a section only. rowCount() follows the same rule, and the two
    // have to agree.
    if (!isSection(parent) || parent.column() != 0)
        return {};
    if (row >= shape_.sections.at(parent.row()).count)
        return {};
    return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

// Undoes the numbering of index(): a child with internal id 3 belongs to section 2, and its parent
// is that section's column 0.
QModelIndex SectionedModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == topLevel)
        return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, topLevel);
}

int SectionedModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(hasSections() ? shape_.sections.size() : shape_.rowIDs.size());
    if (isSection(parent) && parent.column() == 0)
        return static_cast<int>(shape_.sections.at(parent.row()).count);
    return 0;
}

int SectionedModel::columnCount(const QModelIndex&) const
{
    return columns_;
}

QVariant SectionedModel::data(const QModelIndex& index, int role) const
{
    // Turns away indexes of another model or beyond the current rows before their numbers are used
    // as list positions.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (isSection(index)) {
        QVariant value = sectionData(index.row(), index.column(), role);
        if (role == Qt::FontRole && !value.isValid()) {
            // Section headers stand out from their rows.
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return value;
    }
    const qsizetype at = position(index);
    if (role == rowIDRole)
        return shape_.rowIDs.at(at);
    return rowData(at, index.column(), role);
}

Qt::ItemFlags SectionedModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without the selectable flag a header never enters the selection; SectionedTableView also
    // tells headers from rows by it.
    if (isSection(index))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool SectionedModel::isSection(const QModelIndex& index) const
{
    return index.isValid() && index.internalId() == topLevel && hasSections();
}

// With sections of 3 and 2 rows starts_ is {0, 3}, so row 1 of section 1 is at position 3 + 1 = 4.
qsizetype SectionedModel::position(const QModelIndex& index) const
{
    if (!index.isValid() || isSection(index))
        return -1;
    if (index.internalId() == topLevel)
        return index.row();
    return sectionStart(static_cast<qsizetype>(index.internalId() - 1)) + index.row();
}

QModelIndex SectionedModel::indexOfPosition(qsizetype position, int column) const
{
    if (position < 0 || position >= shape_.rowIDs.size())
        return {};
    if (!hasSections())
        return index(static_cast<int>(position), column);
    // Finds the first section that starts after the position; the one before it holds the row.
    // With starts_ {0, 3, 3}, where section 1 is empty, position 3 gives 3 - 1 = 2, so empty
    // sections are passed over.
    const auto after = std::upper_bound(starts_.cbegin(), starts_.cend(), position);
    const qsizetype section = (after - starts_.cbegin()) - 1;
    return createIndex(static_cast<int>(position - starts_.at(section)), column, static_cast<quintptr>(section) + 1);
}

QModelIndex SectionedModel::indexOfSection(qsizetype section) const
{
    if (!hasSections() || section < 0 || section >= shape_.sections.size())
        return {};
    return index(static_cast<int>(section), 0);
}

// Expects the section counts to add up to the number of row ids, as SectionedRows builds them.
// Should an id occur twice, the lookup tables keep its last place.
void SectionedModel::install(Shape shape)
{
    shape_ = std::move(shape);
    starts_.clear();
    sectionPositions_.clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < shape_.sections.size(); ++i) {
        starts_.append(start);
        sectionPositions_.insert(shape_.sections.at(i).id, i);
        start += shape_.sections.at(i).count;
    }
    rowPositions_.clear();
    rowPositions_.reserve(shape_.rowIDs.size());
    for (qsizetype i = 0; i < shape_.rowIDs.size(); ++i)
        rowPositions_.insert(shape_.rowIDs.at(i), i);
}

void SectionedModel::replace(Shape shape, bool newList, const std::function<void()>& swap, int columns)
{
    if (newList || (columns >= 0 && columns != columns_)) {
        beginResetModel();
        // The column count may change only between the reset signals, as the layout signals do not
        // announce new columns. The default of -1 keeps the present count.
        if (columns >= 0)
            columns_ = columns;
        swap();
        install(std::move(shape));
        endResetModel();
        return;
    }

    Q_EMIT layoutAboutToBeChanged();
    // The ids behind the persistent indexes have to be read while the old shape is still
    // installed; after the swap the same row numbers may mean other rows.
    const QModelIndexList before = persistentIndexList();
    struct Place {
        bool section = false;
        QString id;
        int column = 0;
    };
    QList<Place> places;
    places.reserve(before.size());
    for (const QModelIndex& index : before) {
        if (isSection(index))
            places.append({true, shape_.sections.at(index.row()).id, index.column()});
        else
            places.append({false, shape_.rowIDs.value(position(index)), index.column()});
    }
    swap();
    install(std::move(shape));
    QModelIndexList after;
    after.reserve(before.size());
    for (const Place& place : places) {
        if (place.section) {
            // An id that is gone from the new shape yields -1 and so an invalid index, which drops
            // that row from the selection.
            const qsizetype section = sectionPositions_.value(place.id, -1);
            after.append(section < 0 ? QModelIndex() : index(static_cast<int>(section), place.column));
        } else {
            after.append(indexOfPosition(rowPositions_.value(place.id, -1), place.column));
        }
    }
    // Both lists run in parallel, one new index for each old one, and must be handed over before
    // layoutChanged lets the views look again.
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

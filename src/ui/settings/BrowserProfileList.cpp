/*
 * Presents the library's profile order as a flat list model and passes the user's edits back to
 * the library. Switching, dragging and keyboard moves never touch profiles_ themselves: they call
 * the library, whose signals lead to refresh, which takes over the new order. Row numbers
 * therefore hold only until the next refresh, and both drag data and moves are checked against the
 * current row count.
 */
#include "ui/settings/BrowserProfileList.h"

#include "library/Library.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QSet>

BrowserProfileList::BrowserProfileList(Library& library, QObject* parent)
    : QAbstractListModel(parent), library_(library), profiles_(library.orderedProfiles())
{
    connect(&library_, &Library::sourceOrderChanged, this, &BrowserProfileList::refresh);
    connect(&library_, &Library::disabledProfilesChanged, this, &BrowserProfileList::refresh);
    connect(&library_, &Library::snapshotChanged, this, &BrowserProfileList::refresh);
}

bool BrowserProfileList::isMainSafari(const Source& source)
{
    return source.kind == Source::Kind::safari && !source.profile;
}

// A changed list resets the whole model, which also clears a view's current index; a caller that
// wants to keep a row current has to set it again.
void BrowserProfileList::refresh()
{
    QList<Source> next = library_.orderedProfiles();
    if (next == profiles_) {
        // Only the switches can have changed; the rows and a drag in progress stay.
        if (!profiles_.isEmpty())
            Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
        return;
    }
    beginResetModel();
    profiles_ = std::move(next);
    endResetModel();
}

int BrowserProfileList::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so only the invisible root has a count.
    return parent.isValid() ? 0 : int(profiles_.size());
}

QVariant BrowserProfileList::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Source& source = profiles_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return source.label();
    case Qt::CheckStateRole:
        // The main Safari source counts as on even if its id is among the disabled ones.
        return isMainSafari(source) || !library_.disabledProfiles().contains(source.id()) ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
        if (isMainSafari(source))
            return tr("Holds Safari's main bookmarks, so it's always on.");
        return source.profile.value_or(QString());
    default: return {};
    }
}

bool BrowserProfileList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // A copy, because a library signal during setEnabled can run refresh and replace profiles_,
    // which would leave a reference dangling.
    const Source source = profiles_.at(index.row());
    if (isMainSafari(source))
        return false;
    // Only Checked switches on; a partial check counts as off. The view learns of the change from
    // refresh, not from here.
    library_.setEnabled(value.value<Qt::CheckState>() == Qt::Checked, source);
    return true;
}

Qt::ItemFlags BrowserProfileList::flags(const QModelIndex& index) const
{
    // The invalid index stands for the space between and below rows. Only it takes drops, so the
    // view offers places between rows rather than on them.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (!isMainSafari(profiles_.at(index.row())))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// Qt's default supportedDragActions returns this too, so drags out of the list are moves as well.
Qt::DropActions BrowserProfileList::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList BrowserProfileList::mimeTypes() const
{
    return {rowsMimeType};
}

// Writes the row numbers one after another as qint32, with no count in front; dropMimeData reads
// until the data ends. The caller owns the returned object.
QMimeData* BrowserProfileList::mimeData(const QModelIndexList& indexes) const
{
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    for (const QModelIndex& index : indexes)
        if (index.isValid())
            stream << qint32(index.row());
    auto* data = new QMimeData;
    data->setData(rowsMimeType, encoded);
    return data;
}

// With five rows, moving row 2 down gives to = 3 and asks the library for place 4, since row 2
// still counts in the old order; moving it up asks for place 1. The result is the row's final
// place, 3 or 1.
std::optional<int> BrowserProfileList::moveProfile(int row, int by)
{
    const int to = row + by;
    if (row < 0 || row >= rowCount() || to < 0 || to >= rowCount() || by == 0)
        return std::nullopt;
    // The library moves rows before a place in the order as it was: one further down when moving down.
    library_.moveProfiles({row}, by > 0 ? to + 1 : to);
    return to;
}

bool BrowserProfileList::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                      const QModelIndex& parent)
{
    if (action != Qt::MoveAction || !data || !data->hasFormat(rowsMimeType))
        return false;
    // Dropped onto a row rather than between two: before that row.
    int to = row;
    // A drop on empty space has neither a row nor a parent and goes to the end.
    if (to < 0)
        to = parent.isValid() ? parent.row() : rowCount();
    // A set, so a row listed twice is moved once; numbers outside the current list are skipped.
    QSet<int> from;
    QDataStream stream(data->data(rowsMimeType));
    while (!stream.atEnd()) {
        qint32 moved = -1;
        stream >> moved;
        if (moved >= 0 && moved < rowCount())
            from.insert(moved);
    }
    // A place equal to rowCount() is valid and means after the last row.
    if (from.isEmpty() || to > rowCount())
        return false;
    library_.moveProfiles(from, to);
    // The rows have been moved by the library; nothing for the view to remove.
    return false;
}

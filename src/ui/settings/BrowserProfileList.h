#pragma once
// The Browser Profiles tab's list: every profile found, enabled or not, in the user's order, each with
// a switch. Dragging rows hands the move to the library, which keeps the order without reloading;
// a switch turns its profile on or off (and the library reloads). The main Safari source holds
// Safari's main bookmarks, so its switch stays on and cannot be changed. The keyboard moves a row
// up or down one place at a time, stored as a drag is.

#include "sources/Source.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>

class Library;

class BrowserProfileList final : public QAbstractListModel {
    Q_OBJECT

public:
    // The drag's payload: the dragged rows, between views of this list only.
    static inline const QString rowsMimeType = QStringLiteral("application/x-pellory-profile-rows");

    explicit BrowserProfileList(Library& library, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // Moves the dragged rows before row (the end when row is -1); the list follows the library.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // Moves one row up (by -1) or down (by 1) through the library, as a drag of that row would; the
    // row's new place, or none when it is already at that end.
    std::optional<int> moveProfile(int row, int by);

    const QList<Source>& profiles() const { return profiles_; }
    // The source that cannot be switched off here.
    static bool isMainSafari(const Source& source);

private:
    void refresh();

    Library& library_;
    QList<Source> profiles_;
};

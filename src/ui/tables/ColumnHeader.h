#pragma once
// Wires a table's header to its column layout: applies the stored layout when the table is made, saves
// it again after every change the user makes (resize, move, hide or show), offers a context menu with
// one checkable entry per column (columns that cannot be hidden stay checked and disabled), keeps each
// column at its minimum width, gives the filling column (Title) the width the others leave (at least its
// ideal width less the room of a shown vertical scroll bar) until the user sizes it, and turns header
// clicks into sort requests while the indicator shows the leading sort column. The header never sorts
// anything itself.

#include "ui/rows/ColumnLayout.h"
#include "ui/rows/ColumnSpec.h"
#include "ui/rows/SortComparator.h"

#include "library/Defaults.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QObject>

class QHeaderView;
class QMenu;

class ColumnHeader : public QObject {
    Q_OBJECT

public:
    // The header's model must have the columns in the order of specs.
    ColumnHeader(QHeaderView* header, QList<ColumnSpec> specs, QString layoutKey, Defaults defaults,
                 QObject* parent = nullptr);

    // The layout on screen, as it would be saved.
    ColumnCustomization layout() const;
    void apply(const ColumnCustomization& layout);
    // The columns anew (after the model's columns changed), with the stored layout.
    void setColumns(QList<ColumnSpec> specs);

    // Shows the sort indicator on that column (none: no indicator).
    void showSortIndicator(int logicalColumn, SortOrder order);

    // The menu of shown columns, as the header's context menu offers it.
    void fillMenu(QMenu& menu);

Q_SIGNALS:
    // A click on a column's header.
    void sortRequested(int logicalColumn);
    void layoutSaved();

private:
    void save();
    void resized(int logical, int oldSize, int newSize);
    void setShown(int logical, bool shown);
    void showMenu(const QPoint& position);
    void replacing();
    void replaced();
    // The filling column takes the spare width, unless the user has sized it.
    void fit();
    // The width a shown vertical scroll bar of the header's view takes from the viewport.
    int verticalBarRoom() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    int fillColumn() const;

    QHeaderView* header_;
    QList<ColumnSpec> specs_;
    QString layoutKey_;
    Defaults defaults_;
    // The last width of each column while shown, for the columns hidden now.
    QHash<int, int> widths_;
    bool applying_ = false;
    // From the moment the model starts to change until the header's layout is put back.
    bool replacing_ = false;
    // Whether the filling column has a width the user gave it (then kept like any other).
    bool fillSized_ = false;
    bool fitting_ = false;
    // The layout last applied or saved: the one the header shows once the model stands again.
    ColumnCustomization shown_;
};

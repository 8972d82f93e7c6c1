#pragma once
// Keeps a table's selection as a set of row ids that outlives the rows on screen: a row the user selects or
// deselects goes in or out of the set, ids of rows not shown stay in it, and when the model is reset (a new
// list) every shown row whose id is in the set is selected again.

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class QAbstractItemView;
class QItemSelection;
class QModelIndex;

class RowSelection : public QObject {
    Q_OBJECT

public:
    using Get = std::function<const QSet<QString>&()>;
    using Set = std::function<void(QSet<QString>)>;

    // The view's model must already be set; idRole is the role that gives a row's id (none for sections).
    RowSelection(QAbstractItemView* view, int idRole, Get get, Set set, QObject* parent = nullptr);

    // Selects every shown row whose id is in the set.
    void restore();

private:
    void changed(const QItemSelection& selected, const QItemSelection& deselected);
    void selectIn(const QModelIndex& parent, const QSet<QString>& ids, QItemSelection& into) const;

    QAbstractItemView* view_;
    int idRole_;
    Get get_;
    Set set_;
    bool restoring_ = false;
};

#pragma once
// The tree view the flat tables use over a SectionedModel: sections span the columns and stay
// expanded, several rows can be selected, and Return or a double click asks for the primary action.
// Both the primary action and the context menu act on the clicked row alone when it is not selected,
// else on the whole selection; they receive the row ids. The copy shortcut copies the selected rows.

#include <QSet>
#include <QString>
#include <QTreeView>

class SectionedTableView : public QTreeView {
    Q_OBJECT

public:
    explicit SectionedTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // The ids of the selected rows.
    QSet<QString> selectedIDs() const;

Q_SIGNALS:
    void primaryAction(const QSet<QString>& ids);
    void menuRequested(const QSet<QString>& ids, const QPoint& globalPosition);
    // The copy shortcut, for the selected rows.
    void copyRequested(const QSet<QString>& ids);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The clicked row alone unless it is selected, then the whole selection.
    QSet<QString> idsFor(const QModelIndex& clicked) const;
    void showSections();
};

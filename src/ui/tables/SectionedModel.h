#pragma once
// An item model of rows that may be split into sections: without sections a flat list; with them, one
// top-level row per section (spanning the columns in the view) holding that section's rows as children.
// Subclasses serve the cells. A new list resets the model (the view starts at the top); the same list
// with other rows, another order or other sections moves the persistent indexes (selection, current
// row, expanded sections) to where their row id or section id went, so that the view keeps its place.

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class SectionedModel : public QAbstractItemModel {
    Q_OBJECT

public:
    // The row id of a row (not of a section).
    static constexpr int rowIDRole = Qt::UserRole + 1;

    struct Section {
        QString id;
        qsizetype count = 0;
    };
    // The sections (none: a flat list) and every row's id in the order shown, section after section.
    struct Shape {
        QList<Section> sections;
        QStringList rowIDs;
    };

    explicit SectionedModel(int columns, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool hasSections() const { return !shape_.sections.isEmpty(); }
    bool isSection(const QModelIndex& index) const;
    // The row's place in the order shown (over every section); -1 for a section or an invalid index.
    qsizetype position(const QModelIndex& index) const;
    QModelIndex indexOfPosition(qsizetype position, int column = 0) const;
    QModelIndex indexOfSection(qsizetype section) const;

protected:
    // Installs a new shape; swap, called in between, installs the rows the subclass serves. With newList,
    // or a new column count, the model is reset; otherwise the layout changes and indexes follow ids.
    void replace(Shape shape, bool newList, const std::function<void()>& swap, int columns = -1);

    virtual QVariant rowData(qsizetype position, int column, int role) const = 0;
    virtual QVariant sectionData(qsizetype section, int column, int role) const = 0;

private:
    void install(Shape shape);
    qsizetype sectionStart(qsizetype section) const { return starts_.at(section); }

    int columns_;
    Shape shape_;
    QList<qsizetype> starts_;
    QHash<QString, qsizetype> rowPositions_;
    QHash<QString, qsizetype> sectionPositions_;
};

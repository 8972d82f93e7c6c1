#pragma once
// Draws a Browser Profiles row as the handle to drag it by, the profile's label, and its switch at the
// far end; a click on the switch turns the profile on or off. A row that cannot be switched shows its
// switch greyed.

#include <QIcon>
#include <QStyledItemDelegate>

class ProfileRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    ProfileRowDelegate(QIcon handle, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where the row's switch is drawn.
    QRect switchRect(const QStyleOptionViewItem& option) const;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    QIcon handle_;
};

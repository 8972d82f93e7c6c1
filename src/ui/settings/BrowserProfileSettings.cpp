#include "ui/settings/BrowserProfileSettings.h"

#include "ui/Symbols.h"
#include "ui/settings/BrowserProfileList.h"
#include "ui/settings/ProfileRowDelegate.h"

#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

BrowserProfileSettings::BrowserProfileSettings(Library& library, QWidget* parent)
    : QWidget(parent), model_(new BrowserProfileList(library, this)), list_(new QListView(this))
{
    list_->setObjectName(QStringLiteral("profiles"));
    list_->setModel(model_);
    list_->setItemDelegate(
        new ProfileRowDelegate(Symbols::icon(QStringLiteral("line.3.horizontal"), Symbols::Tone::tertiary), list_));
    list_->setFixedHeight(360);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setDragEnabled(true);
    list_->setAcceptDrops(true);
    list_->setDropIndicatorShown(true);
    list_->setDragDropMode(QAbstractItemView::DragDrop);
    list_->setDefaultDropAction(Qt::MoveAction);
    list_->setDragDropOverwriteMode(false);

    auto* note = new QLabel(tr("Drag profiles to change their order in the sidebar. Pellory only reads the "
                               "profiles that are on, and new ones are on automatically."),
                            this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    QPalette secondary = note->palette();
    secondary.setColor(QPalette::WindowText, secondary.color(QPalette::PlaceholderText));
    note->setPalette(secondary);
    QFont callout = note->font();
    callout.setPointSizeF(callout.pointSizeF() * 0.92);
    note->setFont(callout);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->addWidget(list_);
    layout->addWidget(note);
    layout->addStretch();
}

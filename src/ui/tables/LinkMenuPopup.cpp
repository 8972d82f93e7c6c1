/*
 * Renders the links' entries into a heap-allocated menu and pops it up without waiting for a
 * choice.
 */
#include "ui/tables/LinkMenuPopup.h"

#include <QMenu>

namespace LinkMenuPopup {

void show(LinkMenu links, QWidget* parent, const QPoint& globalPosition)
{
    if (!links.onlySite)
        links.onlySite = [](const QString&) {};
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    links.addTo(*menu);
    // A menu that is never shown never closes, so WA_DeleteOnClose would not free it.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(globalPosition);
}

} // namespace LinkMenuPopup

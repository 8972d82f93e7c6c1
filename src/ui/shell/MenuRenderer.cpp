#include "ui/shell/MenuRenderer.h"

#include <QMenu>

namespace {
// A menu reads "&" as the mark of a mnemonic and a tab as the start of the shortcut column: a page
// title shows as it is written.
QString literal(QString text)
{
    text.replace(u'&', QStringLiteral("&&"));
    text.replace(u'\t', u' ');
    return text;
}
} // namespace

void MenuRenderer::fill(QMenu& menu, const QList<MenuEntry>& entries, const Choose& choose, const VisitIcon& visitIcon)
{
    // The entry being carried out may be what asked for the new content (Reload sets the library
    // loading, a closing menu lets the library catch up): its action and menu must outlive that call,
    // so the old ones go once control is back in the event loop. Submenus are children, not actions.
    const QList<QMenu*> submenus = menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    for (QAction* action : menu.actions()) {
        menu.removeAction(action);
        if (action->parent() == &menu)
            action->deleteLater();
    }
    for (QMenu* submenu : submenus) {
        submenu->setParent(nullptr);
        submenu->deleteLater();
    }

    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::separator: menu.addSeparator(); break;
        case MenuEntry::Kind::submenu: {
            auto* submenu = new QMenu(literal(entry.text), &menu);
            fill(*submenu, entry.children, choose, visitIcon);
            menu.addMenu(submenu)->setEnabled(entry.enabled);
            break;
        }
        case MenuEntry::Kind::text:
        case MenuEntry::Kind::button: {
            QAction* action = menu.addAction(literal(entry.text));
            action->setShortcut(entry.shortcut);
            action->setEnabled(entry.enabled && entry.kind == MenuEntry::Kind::button);
            if (!entry.toolTip.isEmpty()) {
                action->setToolTip(entry.toolTip);
                menu.setToolTipsVisible(true);
            }
            if (entry.visit && visitIcon)
                action->setIcon(visitIcon(entry.visit->source));
            if (entry.kind == MenuEntry::Kind::button)
                QObject::connect(action, &QAction::triggered, &menu, [choose, entry] { choose(entry); });
            break;
        }
        }
    }
}

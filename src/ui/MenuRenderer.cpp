#include "ui/MenuRenderer.h"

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
    // Submenus belong to the menu as children, not as actions, so clear() alone would keep them.
    const QList<QMenu*> submenus = menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    menu.clear();
    for (QMenu* submenu : submenus) {
        // Later, since one of its actions may be what is being carried out right now.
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
            if (entry.visit && visitIcon)
                action->setIcon(visitIcon(entry.visit->source));
            if (entry.kind == MenuEntry::Kind::button)
                QObject::connect(action, &QAction::triggered, &menu, [choose, entry] { choose(entry); });
            break;
        }
        }
    }
}

/*
 * Builds menu entries as plain values, each factory changing only the fields its kind needs, and
 * compares them in depth.
 */
#include "ui/shell/MenuEntry.h"

MenuEntry MenuEntry::button(QString text, Action action, QKeySequence shortcut)
{
    MenuEntry entry;
    entry.text = std::move(text);
    entry.action = action;
    entry.shortcut = std::move(shortcut);
    return entry;
}

MenuEntry MenuEntry::submenu(QString text, QList<MenuEntry> children)
{
    MenuEntry entry;
    entry.kind = Kind::submenu;
    entry.text = std::move(text);
    entry.children = std::move(children);
    return entry;
}

MenuEntry MenuEntry::separator()
{
    MenuEntry entry;
    entry.kind = Kind::separator;
    return entry;
}

MenuEntry MenuEntry::greyed(QString text)
{
    MenuEntry entry;
    entry.kind = Kind::text;
    entry.text = std::move(text);
    entry.enabled = false;
    return entry;
}

bool MenuEntry::operator==(const MenuEntry& other) const
{
    // A field added to the struct has to be added here too, or entries that differ only in it
    // compare equal. The size check also keeps the index into the other list in range below.
    if (kind != other.kind || text != other.text || shortcut != other.shortcut || action != other.action ||
        enabled != other.enabled || visit != other.visit || toolTip != other.toolTip ||
        children.size() != other.children.size())
        return false;
    // Recurses through this same operator, so nested submenus are compared at every depth, in
    // order.
    for (qsizetype i = 0; i < children.size(); ++i)
        if (!(children[i] == other.children[i]))
            return false;
    return true;
}

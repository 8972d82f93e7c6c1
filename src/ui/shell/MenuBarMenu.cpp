#include "ui/shell/MenuBarMenu.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace {

QString text(const char* source)
{
    return QCoreApplication::translate("MenuBarMenu", source);
}

// The title's user-visible characters (extended grapheme clusters), each as its own text.
QStringList graphemes(const QString& title)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, title);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        out.append(title.mid(start, end - start));
        start = end;
    }
    return out;
}

// A space of category Zs or a tab; line breaks are kept.
bool isBlank(const QString& grapheme)
{
    return grapheme.size() == 1 && (grapheme.front().category() == QChar::Separator_Space || grapheme.front() == u'\t');
}

QList<MenuEntry> recentlyVisited(const MenuBarMenu::State& state)
{
    QList<MenuEntry> entries;
    if (state.menuRecent.isEmpty())
        entries.append(MenuEntry::greyed(state.menuUpdated.isNull() ? text("Reading…") : text("No history")));
    for (const HistoryItem& item : state.menuRecent) {
        MenuEntry entry = MenuEntry::button(MenuBarMenu::shortenedTitle(item.title), MenuEntry::Action::openVisit);
        entry.visit = item;
        // One page visited in two browsers has the same title and the same globe twice: the address
        // and the source tell them apart.
        entry.toolTip = item.url + u'\n' + item.source.label();
        entry.enabled = !state.canOpen || state.canOpen(item.source);
        entries.append(entry);
    }
    return entries;
}

// The time of day in the locale's short style, hours and minutes only: some locales' short style
// carries the seconds too.
QString shortTime(const QDateTime& moment, const QLocale& locale)
{
    static const QRegularExpression seconds(QStringLiteral("[:.]?s+"));
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(seconds);
    return locale.toString(moment.toLocalTime().time(), format);
}

} // namespace

QList<MenuEntry> MenuBarMenu::items(const State& state, const QLocale& locale)
{
    using Action = MenuEntry::Action;
    QList<MenuEntry> entries{
        MenuEntry::button(text("Open Pellory"), Action::openMainWindow, QKeySequence(Qt::CTRL | Qt::Key_O)),
        MenuEntry::submenu(text("Recently Visited"), recentlyVisited(state)),
        MenuEntry::separator(),
    };
    if (!state.menuUpdated.isNull())
        entries.append(MenuEntry::greyed(text("Updated at %1").arg(shortTime(state.menuUpdated, locale))));
    entries.append(MenuEntry::button(text("Reload"), Action::reload, QKeySequence(Qt::CTRL | Qt::Key_R)));
    entries.append(MenuEntry::button(text("Settings…"), Action::openSettings, QKeySequence(Qt::CTRL | Qt::Key_Comma)));
    entries.append(MenuEntry::separator());
    if (state.updatesAvailable)
        entries.append(MenuEntry::button(state.updateIsWaiting ? text("Update Available…") : text("Check for Updates…"),
                                         Action::checkForUpdates));
    entries.append(MenuEntry::button(text("Quit Pellory"), Action::quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));
    return entries;
}

QString MenuBarMenu::shortenedTitle(const QString& title)
{
    QStringList characters = graphemes(title);
    if (characters.size() < 61)
        return title;
    characters = characters.first(58);
    while (!characters.isEmpty() && isBlank(characters.front()))
        characters.removeFirst();
    while (!characters.isEmpty() && isBlank(characters.back()))
        characters.removeLast();
    return characters.join(QString()) + u'…';
}

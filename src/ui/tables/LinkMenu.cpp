/*
 * Builds the context menu for link rows as a plain list of entries, which addTo() then turns into
 * menu actions. entries() runs from the edit and history entries through opening and copying to
 * the site filter, leaving out parts whose data is absent. Each action captures copies of what it
 * uses, so it does not depend on the LinkMenu still existing when it is triggered.
 */
#include "ui/tables/LinkMenu.h"

#include "sources/Opener.h"
#include "sources/Site.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include <algorithm>

namespace {

LinkMenuEntry entry(QString text, bool enabled, std::function<void()> action)
{
    return {std::move(text), enabled, false, std::move(action)};
}

} // namespace

QList<LinkMenuEntry> LinkMenu::entries() const
{
    const bool safariInstalled = Opener::isInstalled(Source::Kind::safari);
    // Only Safari sources depend on an installation check here; a source of any other kind counts
    // as openable.
    const auto canOpen = [&](const Source& source) { return source.kind != Source::Kind::safari || safariInstalled; };

    QList<LinkMenuEntry> list;
    if (editTarget) {
        const EditTarget target = *editTarget;
        list.append(entry(tr("Edit %1 Bookmarks").arg(displayName(target.source.kind)), canOpen(target.source),
                          [target] { Opener::editBookmarks(target.source, target.folderID); }));
        // The divider waits for links to follow, so a menu with the edit entry alone does not end
        // in a separator.
        if (!items.isEmpty())
            list.append(LinkMenuEntry::divider());
    }
    if (historySource) {
        const Source source = *historySource;
        list.append(entry(tr("Show %1 History").arg(displayName(source.kind)), canOpen(source),
                          [source] { Opener::openHistory(source); }));
        list.append(LinkMenuEntry::divider());
    }
    if (items.isEmpty())
        return list;

    const QList<LinkItem> links = items;
    QStringList urls;
    for (const LinkItem& item : links)
        urls.append(item.url);

    // Offered only when neither entry above is. History rows from two sources, for example, have
    // no historySource and get "Open in Original Browsers".
    if (!editTarget && !historySource) {
        const QString text =
            links.size() == 1 ? tr("Open in %1").arg(links.first().source.name) : tr("Open in Original Browsers");
        // One link that can be opened is enough to enable the entry for the whole selection.
        const bool enabled =
            std::any_of(links.cbegin(), links.cend(), [&](const LinkItem& item) { return canOpen(item.source); });
        list.append(entry(text, enabled, [links] {
            for (const LinkItem& item : links)
                Opener::open(item.url, item.source);
        }));
        list.append(LinkMenuEntry::divider());
    }
    for (const Source::Kind kind : {Source::Kind::safari, Source::Kind::chrome, Source::Kind::edge}) {
        const bool installed = kind == Source::Kind::safari ? safariInstalled : Opener::isInstalled(kind);
        // A missing Chrome or Edge is left out of the menu, while a missing Safari stays visible
        // but disabled.
        if (!installed && kind != Source::Kind::safari)
            continue;
        const QString bundle = bundleID(kind);
        // All URLs go to the chosen browser in one call, whatever source each came from.
        list.append(
            entry(tr("Open in %1").arg(displayName(kind)), installed, [urls, bundle] { Opener::open(urls, bundle); }));
    }
    list.append(LinkMenuEntry::divider());
    const QString copyText = links.size() == 1 ? tr("Copy URL") : tr("Copy %1 URLs").arg(links.size());
    list.append(entry(copyText, true, [links] { copy(links); }));

    if (const std::optional<QString> site = oneSite(links)) {
        list.append(LinkMenuEntry::divider());
        // A lambda cannot capture a member by itself, only through this, so the callback is copied
        // into a local first.
        const std::function<void(const QString&)> restrict = onlySite;
        list.append(entry(tr("Show Only %1").arg(*site), true, [restrict, site = *site] {
            // Calling an empty std::function throws, so the entry does nothing when no callback
            // was set.
            if (restrict)
                restrict(site);
        }));
    }
    return list;
}

void LinkMenu::addTo(QMenu& menu) const
{
    for (const LinkMenuEntry& item : entries()) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(item.text);
        action->setEnabled(item.enabled);
        // The menu is the context object, so the connection ends with it. The function is copied
        // because the list of entries lasts only for this loop.
        QObject::connect(action, &QAction::triggered, &menu, [run = item.action] {
            if (run)
                run();
        });
    }
}

void LinkMenu::copy(const QList<LinkItem>& items)
{
    // Folders alone have no copy entry in their menu; their copy shortcut leaves the clipboard alone too.
    if (items.isEmpty())
        return;
    QStringList urls;
    for (const LinkItem& item : items)
        urls.append(item.url);
    copy(urls);
}

void LinkMenu::copy(const QStringList& urls)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // One URL per line, without a line break after the last.
    clipboard->setText(urls.join(u'\n'));
}

// A single link without a site name makes the whole answer empty, and so does an empty list, for
// which the loop never runs.
std::optional<QString> LinkMenu::oneSite(const QList<LinkItem>& items)
{
    std::optional<QString> shared;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const std::optional<QString> site = Site::name(items[i].url);
        if (!site)
            return std::nullopt;
        // The first link sets shared or has already returned, so from the second on it can be
        // dereferenced.
        if (i == 0)
            shared = site;
        else if (*site != *shared)
            return std::nullopt;
    }
    return shared;
}

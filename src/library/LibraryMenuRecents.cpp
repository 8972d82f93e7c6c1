#include "library/Library.h"

#include <algorithm>

void Library::menuTrackingEnded()
{
    menuIsOpen_ = false;
    refreshMenu();
}

void Library::refreshMenu()
{
    // A menu on screen keeps the rows it was opened with; the list catches up when it closes.
    if (menuIsOpen_)
        return;
    QList<HistoryItem> recent = snapshot_.history;
    // Stable: visits of one moment keep the snapshot's order, earlier sources first.
    std::stable_sort(recent.begin(), recent.end(),
                     [](const HistoryItem& a, const HistoryItem& b) { return a.lastVisit > b.lastVisit; });
    if (recent.size() > menuRecentLimit)
        recent.resize(menuRecentLimit);
    assign(menuRecent_, std::move(recent), &Library::menuRecentChanged);
    assign(menuUpdated_, lastLoaded_, &Library::menuUpdatedChanged);
}

#pragma once
// Sections of visits by the day of their last visit: "Today", "Yesterday", "Earlier This Week",
// "Last Week", "Earlier This Month", then one per month. Weeks begin on the locale's first day of week.

#include "ui/rows/RowGroup.h"

#include "sources/HistoryItem.h"

#include <QDateTime>
#include <QList>
#include <QLocale>

// The rows keep the order given within each section; the sections are latest first when newestFirst.
QList<RowGroup<HistoryItem>> dayGroups(const QList<HistoryItem>& items, bool newestFirst, const QDateTime& now,
                                       const QLocale& locale = QLocale());

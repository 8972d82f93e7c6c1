#pragma once
// Searches of many words, which every history reader must answer: SQLite refuses an expression nested
// 1000 deep, and a plain chain of 1200 word conditions would be one.

#include "sources/HistoryQuery.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace ManyWords {

// The rows a reader's database holds for the searches, all on the site "many.example": the title of
// the older one holds every word, that of the newer one all of them but one.
struct Titles {
    QString every;
    QString allButOne;
};
Titles titles();

// Runs the searches through the reader (a query in, the ids of the items out) and checks their ids:
// everyID and allButOneID are the rows with those titles.
void expectSearches(const std::function<QStringList(const HistoryQuery&)>& search, const QString& everyID,
                    const QString& allButOneID);

} // namespace ManyWords

/*
 * Turns search text into a needle (trimmed, then case-folded), splits it into words and tests them
 * against a row's key, after a timed wait.
 */
#include "ui/rows/Refine.h"

#include "sources/CaseFold.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

QCoro::Task<> pauseFor(std::chrono::milliseconds duration)
{
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(duration);
    // The timer lives in the coroutine frame, so it outlasts the suspension.
    co_await &timer;
}

namespace {

bool isTrimmed(QChar c)
{
    // Tab is a control character, outside Separator_Space, so it needs its own test.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString trimmedSearch(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text.at(begin)))
        ++begin;
    // Stopping at begin makes three blanks give begin = end = 3, an empty result.
    while (end > begin && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString searchNeedle(const QString& search)
{
    return CaseFold::folded(trimmedSearch(search));
}

QStringList searchWords(const QString& needle)
{
    return needle.split(u' ', Qt::SkipEmptyParts);
}

bool containsAll(QStringView key, const QStringList& words)
{
    // Matching is case-sensitive, so key must already be folded; an empty list matches every key.
    for (const QString& word : words) {
        if (!key.contains(word))
            return false;
    }
    return true;
}

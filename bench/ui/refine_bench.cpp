// One keystroke in a table of 50,000 bookmarks: two search words and a stable sort by folder, then title.
// The baseline, in the same run, is a bare loop that only tests whether each bookmark's search key holds
// both words. Compare the filter step with the loop (goal: within 2x) and look at the whole keystroke
// (goal: under 50 ms; the first sort of a new list ranks its texts and may take longer).

#include "ui/rows/Refine.h"
#include "ui/rows/RowColumns.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

const QStringList words =
    QStringLiteral("about account active analysis answer apple archive article autumn backup balance "
                   "basket battery beach bicycle blog board budget build calendar camera career chapter "
                   "chart cheese city class climate cloud coffee college community compare concert "
                   "cooking course credit dashboard data design developer diary dinner discount download "
                   "editor energy engine event family festival finance flight football forum garden "
                   "guide health history holiday hotel house ideas install invoice island journal "
                   "kitchen language laptop learning library lesson market meeting menu mobile mountain "
                   "movie music news notes office paper park photo planning plant podcast python recipe "
                   "release report review river school science server shop software spring station "
                   "summer support team tennis theatre ticket travel tutorial update video weather "
                   "winter workshop")
        .split(u' ');
const QStringList domains = QStringLiteral("github.com docs.python.org en.wikipedia.org news.ycombinator.com "
                                           "www.bbc.co.uk stackoverflow.com www.youtube.com medium.com "
                                           "developer.mozilla.org www.reddit.com www.nytimes.com arxiv.org")
                                .split(u' ');
const QString separator = QStringLiteral(" \u203a ");

QList<Bookmark> makeBookmarks(int count)
{
    QRandomGenerator random(20240611);
    const auto pick = [&](const QStringList& from) { return from.at(random.bounded(from.size())); };
    QStringList folders;
    for (int i = 0; i < 400; ++i) {
        QStringList path{QStringLiteral("Bookmarks bar")};
        for (int depth = random.bounded(1, 4); depth > 0; --depth) {
            QString name = pick(words);
            name[0] = name[0].toUpper();
            path.append(name);
        }
        folders.append(path.join(separator));
    }
    const Source source{Source::Kind::chrome, QStringLiteral("Default"), QStringLiteral("Person 1"), {}};
    QList<Bookmark> bookmarks;
    bookmarks.reserve(count);
    for (int i = 0; i < count; ++i) {
        QStringList title;
        for (int n = random.bounded(3, 9); n > 0; --n)
            title.append(pick(words));
        title[0][0] = title[0][0].toUpper();
        const QString url = QStringLiteral("https://%1/%2/%3-%4").arg(pick(domains), pick(words), pick(words)).arg(i);
        bookmarks.append(Bookmark(QStringLiteral("chrome/Default/%1").arg(i), title.join(u' '), url, pick(folders),
                                  std::nullopt, std::nullopt, source));
    }
    return bookmarks;
}

const QList<Bookmark>& bookmarks()
{
    static const QList<Bookmark> all = makeBookmarks(50'000);
    return all;
}

// Two words that, together, hold for about one bookmark in sixteen.
const QString search = QStringLiteral("Garden guide");
const QStringList needleWords{QStringLiteral("garden"), QStringLiteral("guide")};

QStringView searchKey(const Bookmark& bookmark)
{
    return bookmark.searchKey;
}

const RowOrder<Bookmark> folderThenTitle{{BookmarkColumn::folder, SortOrder::forward},
                                         {BookmarkColumn::title, SortOrder::forward}};

void BM_BareContainsLoop(benchmark::State& state)
{
    const QList<Bookmark>& rows = bookmarks();
    for (auto _ : state) {
        qsizetype passing = 0;
        for (const Bookmark& row : rows) {
            if (row.searchKey.contains(needleWords[0]) && row.searchKey.contains(needleWords[1]))
                ++passing;
        }
        benchmark::DoNotOptimize(passing);
    }
}
BENCHMARK(BM_BareContainsLoop)->Unit(benchmark::kMillisecond);

void BM_FilterStep(benchmark::State& state)
{
    const QList<Bookmark>& rows = bookmarks();
    const QString needle = searchNeedle(search);
    qsizetype passing = 0;
    for (auto _ : state) {
        const QList<Bookmark> result = filteredAndSorted<Bookmark>(rows, needle, {}, searchKey);
        passing = result.size();
        benchmark::DoNotOptimize(passing);
    }
    state.counters["rows"] = static_cast<double>(passing);
}
BENCHMARK(BM_FilterStep)->Unit(benchmark::kMillisecond);

// The whole keystroke after its pause: trim and fold case, filter and sort on the pool, back on this thread.
// Like a table, the keystrokes share one ranked list, whose texts the list's first sort (untimed, as when a
// table opens) ranked; newList makes each keystroke the first sort of a new list instead.
void keystroke(benchmark::State& state, const QString& text, bool newList = false)
{
    TaskToken token;
    RefineOptions options;
    options.pause = [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; };
    const auto ranked = [] { return std::make_shared<const RankedRows<Bookmark>>(bookmarks()); };
    SharedRankedRows<Bookmark> list = ranked();
    QCoro::waitFor(refine<Bookmark>(list, QString(), folderThenTitle, searchKey, token.next(), options));
    qsizetype passing = 0;
    for (auto _ : state) {
        if (newList) {
            state.PauseTiming();
            list = ranked();
            state.ResumeTiming();
        }
        const auto result =
            QCoro::waitFor(refine<Bookmark>(list, text, folderThenTitle, searchKey, token.next(), options));
        passing = result ? result->size() : -1;
    }
    state.counters["rows"] = static_cast<double>(passing);
}

void BM_WholeKeystroke(benchmark::State& state)
{
    keystroke(state, search);
}
BENCHMARK(BM_WholeKeystroke)->Unit(benchmark::kMillisecond);

// The worst keystroke: one letter that nearly every bookmark holds, so nearly all of them are sorted.
void BM_WholeKeystrokeOneLetter(benchmark::State& state)
{
    keystroke(state, QStringLiteral("e"));
}
BENCHMARK(BM_WholeKeystrokeOneLetter)->Unit(benchmark::kMillisecond);

// The same keystrokes as the first sorts of a new list (after a reload): the one letter ranks the whole
// list's texts, the two words only those of the rows that pass.
void BM_WholeKeystrokeOfANewList(benchmark::State& state)
{
    keystroke(state, search, true);
}
BENCHMARK(BM_WholeKeystrokeOfANewList)->Unit(benchmark::kMillisecond);

void BM_WholeKeystrokeOneLetterOfANewList(benchmark::State& state)
{
    keystroke(state, QStringLiteral("e"), true);
}
BENCHMARK(BM_WholeKeystrokeOneLetterOfANewList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bookmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

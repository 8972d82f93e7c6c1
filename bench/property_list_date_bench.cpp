// Reading the dates of a large bookmark file: the full-range reading through the node's binary form
// against libplist's own 32-bit getter as the baseline, over the same parsed nodes.
#include "sources/PropertyList.h"

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <vector>

namespace {

constexpr int dateCount = 10000;

// Owns one libplist tree through root; the entries of dates are borrowed pointers into that tree,
// so they stay valid only as long as root does.
struct Nodes {
    plist_t root = nullptr;
    std::vector<plist_t> dates;

    Nodes()
    {
        root = plist_new_array();
        for (int i = 0; i < dateCount; ++i) {
            plist_t dict = plist_new_dict();
            // Each date is a quarter second past a whole one, and the largest, 600009999 seconds,
            // still fits the 32-bit getter, so both benchmarks can read every node.
            plist_dict_set_item(dict, "dateAdded", plist_new_date(600000000 + i, 250000));
            plist_array_append_item(root, dict);
        }
        for (uint32_t i = 0; i < plist_array_get_size(root); ++i)
            dates.push_back(plist_dict_get_item(plist_array_get_item(root, i), "dateAdded"));
    }
    // Freeing the root frees the dictionaries and their dates too; a copied Nodes would free the
    // same tree twice, hence the deleted copies.
    ~Nodes() { plist_free(root); }
    Nodes(const Nodes&) = delete;
    Nodes& operator=(const Nodes&) = delete;
};

const Nodes& nodes()
{
    // Built on the first call and then shared, so both benchmarks read the same nodes.
    static const Nodes built;
    return built;
}

void BM_DateFullRange(benchmark::State& state)
{
    for (auto _ : state)
        for (plist_t node : nodes().dates)
            benchmark::DoNotOptimize(PropertyNode(node).date());
    // One iteration reads all 10000 dates, so the reported rate is per date.
    state.SetItemsProcessed(state.iterations() * dateCount);
}
BENCHMARK(BM_DateFullRange);

void BM_DateThirtyTwoBitGetter(benchmark::State& state)
{
    for (auto _ : state) {
        for (plist_t node : nodes().dates) {
            int32_t seconds = 0;
            int32_t microseconds = 0;
            plist_get_date_val(node, &seconds, &microseconds);
            benchmark::DoNotOptimize(seconds);
            benchmark::DoNotOptimize(microseconds);
        }
    }
    state.SetItemsProcessed(state.iterations() * dateCount);
}
BENCHMARK(BM_DateThirtyTwoBitGetter);

} // namespace

BENCHMARK_MAIN();

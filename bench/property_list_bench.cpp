// Times the property-list parser on the slowest shapes that its pre-check still admits, each just within
// one bound: the parse, freeing included, is what a read of Safari's bookmarks or of a profile row waits
// for (it runs on a thread of its own, so the wall-clock time is the one to read). What the pre-check
// alone takes is timed on the same bytes.

#include "PlistShapes.h"

#include "sources/PropertyList.h"
#include "sources/PropertyListBounds.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace PlistShapes;

constexpr int maxNodes = int(PropertyListBounds::maxNodes);

struct Shape {
    const char* name;
    QByteArray (*make)();
};

const Shape shapes[] = {
    // Binary: depths in total at their bound, as a wide end or as a bare chain; every element there may
    // be at one level; the most text there may be, as copies of one.
    {"binary/wide-end-100-deep", [] { return binaryChain(100, 999900); }},
    {"binary/chain-14142-deep", [] { return binaryChain(14142); }},
    {"binary/flat-4M", [] { return binaryChain(1, maxNodes - 2); }},
    {"binary/copied-text-512MB",
     [] {
         constexpr int textBytes = 128 << 10;
         const int copies = int(PropertyListBounds::maxBytes / textBytes);
         return binary({array(QList<quint32>(copies, 1)), text(QByteArray(textBytes, 'x'))});
     }},
    // XML (the plist element counts): every element there may be, flat, in dictionaries of the most keys, or below the deepest chain.
    {"xml/flat-4M", [] { return xml("<array>" + QByteArray("<true/>").repeated(maxNodes - 2) + "</array>"); }},
    {"xml/dictionaries-of-10000-keys",
     [] {
         const int dictionaries = (maxNodes - 2) / (2 * int(PropertyListBounds::maxKeys) + 1);
         return xml("<array>" + xmlDictionary(int(PropertyListBounds::maxKeys)).repeated(dictionaries) + "</array>");
     }},
    {"xml/deepest-chain-over-4M",
     [] {
         const int depth = PropertyListBounds::maxDepth - 1;
         return xml(QByteArray("<array>").repeated(depth) + QByteArray("<true/>").repeated(maxNodes - depth - 1) +
                    QByteArray("</array>").repeated(depth));
     }},
};

void parse(benchmark::State& state, const Shape& shape)
{
    const QByteArray bytes = shape.make();
    if (const auto problem = PropertyListBounds::problem(bytes)) {
        std::fprintf(stderr, "%s is refused: %s\n", shape.name, qPrintable(*problem));
        std::exit(1);
    }
    for (auto _ : state) {
        auto list = PropertyList::parse(bytes);
        if (!list)
            state.SkipWithError("not parsed");
        benchmark::DoNotOptimize(list);
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

void precheck(benchmark::State& state, const Shape& shape)
{
    const QByteArray bytes = shape.make();
    for (auto _ : state)
        benchmark::DoNotOptimize(PropertyListBounds::problem(bytes));
}

} // namespace

int main(int argc, char** argv)
{
    for (const Shape& shape : shapes) {
        benchmark::RegisterBenchmark((std::string("parse/") + shape.name).c_str(), parse, shape)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
        benchmark::RegisterBenchmark((std::string("precheck/") + shape.name).c_str(), precheck, shape)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

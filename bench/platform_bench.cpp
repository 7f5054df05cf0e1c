#include "support/refusal_text.h"
#include "records/KeyedArchiver.h"
#include "records/KeyedUnarchiver.h"
#include "support/peak_memory.h"
#include "support/shared_structure_archives.h"

#include <benchmark/benchmark.h>

using namespace quorvel;

namespace {

// Reads a whole archive as a document does; the time should grow linearly with its size.
void readArchive(benchmark::State& state, const QByteArray& bytes)
{
    for (auto _ : state) {
        auto roots = test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(bytes));
        if (!roots)
            state.SkipWithError("the archive was refused");
        benchmark::DoNotOptimize(roots);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// An array holding the same string n times: one object, n references.
void BM_readSharedReferences(benchmark::State& state)
{
    Array array;
    for (int64_t i = 0; i < state.range(0); ++i)
        array.append(QStringLiteral("oil"));
    readArchive(state, test::valueOrEmpty(KeyedArchiver::archivedDataWithRootKeys({{"root", array}})));
}

// An array of n distinct strings: n objects.
void BM_readDistinctObjects(benchmark::State& state)
{
    Array array;
    for (int64_t i = 0; i < state.range(0); ++i)
        array.append(QString::number(i));
    readArchive(state, test::valueOrEmpty(KeyedArchiver::archivedDataWithRootKeys({{"root", array}})));
}

// A dictionary of n keys, each holding its own number.
void BM_readDictionary(benchmark::State& state)
{
    Dictionary dict;
    for (int64_t i = 0; i < state.range(0); ++i)
        dict.setValue(QString::number(i), i);
    readArchive(state, test::valueOrEmpty(KeyedArchiver::archivedDataWithRootKeys({{"root", dict}})));
}

// An archive of n root keys.
void BM_readRootKeys(benchmark::State& state)
{
    KeyedArchiver::RootList roots;
    for (int64_t i = 0; i < state.range(0); ++i)
        roots.append({QString::number(i), i});
    readArchive(state, test::valueOrEmpty(KeyedArchiver::archivedDataWithRootKeys(roots)));
}

void sizes(benchmark::internal::Benchmark* benchmark, int64_t largest)
{
    for (int64_t n : {1000, 10000, 50000, 100000, 1000000})
        if (n <= largest)
            benchmark->Arg(n);
    benchmark->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

void upToAMillion(benchmark::internal::Benchmark* benchmark) { sizes(benchmark, 1000000); }

// Writing a dictionary of many keys takes libplist quadratic time, which
// would swamp the set-up of the larger sizes.
void upToAHundredThousand(benchmark::internal::Benchmark* benchmark) { sizes(benchmark, 100000); }

// Crafted archives of about range(0) MB in which 64 objects reach one structure: a list of
// references (refused: the objects have no class) or an object's dictionary (read; of 20 MB
// its keys' text shared 64 times is beyond what the structural check lets be read). Each
// structure walked once per object would make the time grow 64-fold.
void BM_readStructureSharedBy64Objects(benchmark::State& state, bool list)
{
    constexpr quint64 kObjects = 64;
    const quint64 megabytes = quint64(state.range(0));
    const QByteArray bytes = list ? test::listSharedByObjects(kObjects, megabytes << 20)
                                  : test::dictionarySharedByObjects(kObjects, megabytes * 60'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(bytes)));
    state.counters["bytes"] = double(bytes.size());
}

// Crafted archives of about range(0) MB whose array objects share one list of references, or
// whose dictionary objects share their lists of keys and values: read, they would build far
// more objects than the reader allows, and are refused. Run each alone (--benchmark_filter):
// the peak of the resident memory is the process's. Counters: the file's bytes and how far the
// resident memory rose while it was read.
void readSharedLists(benchmark::State& state, const QByteArray& bytes)
{
    const std::optional<qint64> rise =
        test::peakRiseDuring([&] { benchmark::DoNotOptimize(test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(bytes))); });
    for (auto _ : state)
        benchmark::DoNotOptimize(test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(bytes)));
    state.counters["bytes"] = double(bytes.size());
    state.counters["peakRiseMB"] = rise ? double(*rise) / (1 << 20) : -1;
}

void BM_readArraysSharingOneList(benchmark::State& state)
{
    readSharedLists(state, test::arraysSharingOneList(64, quint64(state.range(0)) << 20));
}

void BM_readDictionariesSharingTheirLists(benchmark::State& state)
{
    readSharedLists(state, test::dictionariesSharingTheirLists(64, quint64(state.range(0)) * 36'000));
}

}  // namespace

BENCHMARK(BM_readArraysSharingOneList)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_readDictionariesSharingTheirLists)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_readStructureSharedBy64Objects, list, true)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_readStructureSharedBy64Objects, dictionary, false)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_readSharedReferences)->Apply(upToAMillion);
BENCHMARK(BM_readDistinctObjects)->Apply(upToAMillion);
BENCHMARK(BM_readDictionary)->Apply(upToAHundredThousand);
BENCHMARK(BM_readRootKeys)->Apply(upToAHundredThousand);

/*
 * Measures the cost of QVEnum names and pooled QVRefVector boxes with Google Benchmark, pairing
 * the name lookup and the box with a standard-library or heap baseline. Setup runs before each
 * timed loop, so only the loop body counts, and DoNotOptimize keeps the compiler from dropping
 * results nobody reads.
 */
#include "runtime/containers/QVRefVector.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
std::vector<std::string> MakeNames(int inCount)
{
    std::vector<std::string> names;
    for (int i = 0; i < inCount; ++i)
        names.push_back("QV_BENCH_NAME_" + std::to_string(i));
    return names;
}

// Interning an already registered name: one hash lookup under the table lock.
void BM_EnumLookupExisting(benchmark::State& state)
{
    const auto names = MakeNames(350);
    // Registers every name up front, so the timed loop finds existing entries and never times a
    // first insertion.
    for (const auto& name : names)
        QVEnum registered(name.c_str());
    size_t i = 0;
    for (auto _ : state)
    {
        // The index wraps, so with 350 names iteration 350 is back at name 0.
        QVEnum name(names[i++ % names.size()].c_str());
        benchmark::DoNotOptimize(name);
    }
}
BENCHMARK(BM_EnumLookupExisting);

// Baseline: the same lookups in a plain unlocked hash map.
void BM_PlainMapLookup(benchmark::State& state)
{
    const auto names = MakeNames(350);
    // The keys are views into the strings of names, which must therefore outlive the map and stay
    // unmodified.
    std::unordered_map<std::string_view, int> map;
    for (size_t i = 0; i < names.size(); ++i)
        map.emplace(names[i], static_cast<int>(i));
    size_t i = 0;
    for (auto _ : state)
    {
        auto found = map.find(names[i++ % names.size()]);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PlainMapLookup);

void BM_EnumGetString(benchmark::State& state)
{
    const QVEnum name("QV_BENCH_GET_STRING");
    for (auto _ : state)
        benchmark::DoNotOptimize(name.GetString().c_str());
}
BENCHMARK(BM_EnumGetString);

void BM_EnumCompare(benchmark::State& state)
{
    // Two different names, so this times the unequal case.
    const QVEnum a("QV_BENCH_A");
    const QVEnum b("QV_BENCH_B");
    for (auto _ : state)
        benchmark::DoNotOptimize(a == b);
}
BENCHMARK(BM_EnumCompare);

// Pooled take and return of a vector box (locked pool), against a plain new/delete.
void BM_PooledVectorBox(benchmark::State& state)
{
    for (auto _ : state)
    {
        QVSmartReference<QVRefVector> box(QVRefVector::TakeFromPool());
        benchmark::DoNotOptimize(box.Get());
    }
}
// Runs with 1, 2 and 4 threads, which shows the cost of contention on the pool.
BENCHMARK(BM_PooledVectorBox)->ThreadRange(1, 4);

void BM_HeapVectorBox(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto* box = new QVRefVector();
        benchmark::DoNotOptimize(box);
        delete box;
    }
}
BENCHMARK(BM_HeapVectorBox)->ThreadRange(1, 4);
} // namespace

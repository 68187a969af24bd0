#include "content/qvon/QVONParser.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/containers/QVSmartReference.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <string>
#include <vector>

// Encoding and decoding a save-game-shaped table of about 10 MB, beside a plain copy of the
// same number of bytes in the same run, and beside a copy of a buffer far larger than the
// caches (the speed of memory itself). The first decode of a process, whose pools and heap are
// still empty, is timed in a fresh process started for it. The table holds what stored entities hold: names,
// identifiers, positions, directions, numbers, flags, nested component tables and small arrays.

namespace
{
constexpr int kEntities = 40000;

QVSmartReference<QVSLTable> MakeSaveTable()
{
    QVSmartReference<QVSLTable> root(QVSLTable::TakeFromPool());
    root->SetInt("Version", 7);
    root->SetString("Scene", QVString("Bench System"));
    QVSmartReference<QVTable> entities = root->SetTable("Entities", nullptr);
    QVSLTable* list = entities->AsSLTable();
    for (int i = 0; i < kEntities; ++i)
    {
        QVSLTable* entity = QVSLTable::TakeFromPool();
        list->SetAtom(QVSLAtom::MakeIDValue(static_cast<uint32_t>(1000 + i)), QVSLAtom(entity));
        entity->SetString("EntityType", QVString(i % 3 == 0 ? "Actor" : (i % 3 == 1 ? "Projectile" : "Decoration")));
        entity->SetID("ID", QVID(static_cast<uint32_t>(1000 + i)));
        entity->SetPreciseVector("Position", QVPreciseVector(i * 10.5, -i * 0.25, 12345678.0 + i));
        entity->SetVector("Forward", QVVector(0.0f, 1.0f, 0.0f));
        entity->SetVector("Velocity", QVVector(i * 0.1f, 0.0f, -9.8f));
        entity->SetFloat("Health", 100.0f - static_cast<float>(i % 100));
        entity->SetUInt("Flags", static_cast<uint32_t>(i * 2654435761u));
        entity->SetBool("Active", i % 2 == 0);
        entity->SetInt("LODLevel", i % 8);
        QVSmartReference<QVTable> components = entity->SetTable("Components", nullptr);
        components->SetFloat("Energy", 50.0f);
        components->SetFloat("EnergyMax", 75.0f);
        components->SetString("Weapon", QVString("Laser"));
        QVSmartReference<QVTable> inventory = entity->SetTable("Inventory", nullptr);
        for (int slot = 0; slot < 4; ++slot)
            inventory->SetAtom(QVSLAtom::MakeNumber(slot), QVSLAtom::MakeNumber(i + slot));
    }
    return root;
}

const QVSLTable& GetSaveTable()
{
    static QVSmartReference<QVSLTable> table = MakeSaveTable();
    return *table;
}

const std::vector<char>& GetEncoding()
{
    static const std::vector<char> bytes = [] {
        QVONParser parser;
        parser.Write(GetSaveTable());
        QVArray<char> encoding;
        parser.AppendEncoding(encoding);
        return std::vector<char>(encoding.begin(), encoding.end());
    }();
    return bytes;
}

void BM_Memcpy(benchmark::State& state)
{
    const std::vector<char>& source = GetEncoding();
    std::vector<char> target(source.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// A copy of 256 MB, far beyond the caches: what moving bytes through memory costs.
void BM_MemcpyOutOfCache(benchmark::State& state)
{
    constexpr size_t kBytes = size_t{256} << 20;
    std::vector<char> source(kBytes, 1);
    std::vector<char> target(kBytes, 0);
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), kBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_MemcpyOutOfCache)->Unit(benchmark::kMillisecond);

void BM_QVONEncode(benchmark::State& state)
{
    const QVSLTable& table = GetSaveTable();
    const size_t size = GetEncoding().size();
    QVONParser parser;
    for (auto _ : state)
    {
        parser.Write(table);
        benchmark::DoNotOptimize(parser.GetData().GetItems());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    state.counters["MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_QVONEncode)->Unit(benchmark::kMillisecond);

void BM_QVONDecode(benchmark::State& state)
{
    const std::vector<char>& bytes = GetEncoding();
    QVONParser parser;
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    // One decode first fills the table and vector pools, as a running game has them.
    parser.Read(QVONReadState(bytes.data(), static_cast<int32_t>(bytes.size()), "Bench"), *table);
    table->Clear();
    for (auto _ : state)
    {
        const QVONReadState result =
            parser.Read(QVONReadState(bytes.data(), static_cast<int32_t>(bytes.size()), "Bench"), *table);
        benchmark::DoNotOptimize(result.mPosition);
        // Emptying the table returns the nested tables and vector boxes to their pools, as a
        // loaded game's tables go back after it is built; not part of the decode.
        state.PauseTiming();
        table->Clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_QVONDecode)->Unit(benchmark::kMillisecond);

// Run in the child process of BM_QVONFirstDecode only: builds the encoding (the save table
// stays alive, as a game's state does), decodes it once into a new table and prints the
// decode's processor time (page faults included) in nanoseconds to standard output.
void BM_QVONFirstDecodeChild(benchmark::State& state)
{
    const std::vector<char>& bytes = GetEncoding();
    QVONParser parser;
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    const auto now = [] {
        timespec time{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
        return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
    };
    const long long start = now();
    parser.Read(QVONReadState(bytes.data(), static_cast<int32_t>(bytes.size()), "Bench"), *table);
    std::printf("first_decode_ns=%lld\n", now() - start);
    std::fflush(stdout);
    std::_Exit(0);
    for (auto _ : state)
    {
    }
}
// Registered only in the child.
const bool gFirstDecodeChild = std::getenv("QV_BENCH_FIRST_DECODE") &&
                               benchmark::RegisterBenchmark("BM_QVONFirstDecodeChild", BM_QVONFirstDecodeChild);

// The first decode of a fresh process (empty pools, a heap that has not grown yet): this
// executable is started again to run BM_QVONFirstDecodeChild, each iteration a new process.
void BM_QVONFirstDecode(benchmark::State& state)
{
    const std::string command =
        "QV_BENCH_FIRST_DECODE=1 /proc/" + std::to_string(getpid()) + "/exe --benchmark_filter=BM_QVONFirstDecodeChild";
    for (auto _ : state)
    {
        FILE* child = popen(command.c_str(), "r");
        long long nanoseconds = -1;
        char line[256];
        while (child && std::fgets(line, sizeof(line), child))
            std::sscanf(line, "first_decode_ns=%lld", &nanoseconds);
        if (!child || pclose(child) != 0 || nanoseconds < 0)
        {
            state.SkipWithError("the child process gave no time");
            break;
        }
        state.SetIterationTime(static_cast<double>(nanoseconds) * 1e-9);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(GetEncoding().size()));
}
BENCHMARK(BM_QVONFirstDecode)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
} // namespace

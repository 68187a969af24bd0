#include "QVSLBenchMemory.h"
#include "rules/parser/core/QVSLParseSession.h"
#include "rules/parser/definitions/QVSLFileParser.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// One chunk of a production-rule file with every block form and a few expressions.
const char* const kChunk = R"(-- corridor productions
const MaxDepth = 3 -- deepest level
const Sizes = {1, 2, 4}
const Names = {1: "a", 2: "b"}
concept Room
property Lit

rule Deeper(a, b)
    b > a
    b * 2 <= (a + 1) * (a - 1)
end

rule Start()
    let Deeper(MaxDepth, 1)
    variable d = MaxDepth + 1
    Deeper(d, Lit(d) / 2)
end

production Corridor(len)
    concept Piece, Door
    priority 2
    weight 0.5
    len > 1
    produce Corridor(len - 1)
end
)";

std::string FileOfChunks(int64_t inChunks)
{
    std::string text;
    for (int64_t i = 0; i < inChunks; ++i)
        text += kChunk;
    return text;
}

// A rule whose variable is initialised with an expression nested inDepth parentheses deep.
std::string NestedFile(int64_t inDepth)
{
    const std::string open(static_cast<size_t>(inDepth), '(');
    const std::string close(static_cast<size_t>(inDepth), ')');
    return "rule R(x)\n    variable v = " + open + "x + 1" + close + " * 2\n    v > " + open + "x" + close + "\nend\n";
}

void ParseText(benchmark::State& ioState, const std::string& inText, bool inMemoise)
{
    int32_t nodes = 0;
    size_t peak = 0;
    size_t tree = 0;
    for (auto _ : ioState)
    {
        const size_t before = QVSLBenchMemory::GetCurrentBytes();
        QVSLBenchMemory::ResetPeak();
        {
            QVSLParseSession session(inMemoise);
            QVSLFileParser root;
            const bool accepted = session.Run(root, inText.c_str());
            if (!accepted)
                ioState.SkipWithError("text rejected");
            benchmark::DoNotOptimize(accepted);
            nodes = session.GetLastRunStoredCount();
            tree = QVSLBenchMemory::GetCurrentBytes() - before;
        }
        peak = QVSLBenchMemory::GetPeakBytes() - before;
    }
    const double bytes = static_cast<double>(inText.size());
    ioState.SetBytesProcessed(static_cast<int64_t>(ioState.iterations()) * static_cast<int64_t>(inText.size()));
    // Finished nodes kept by the memo: a measure of the work that timing noise does not blur.
    if (inMemoise)
        ioState.counters["nodes"] = nodes;
    // Heap at its highest during the parse, and the finished tree, per byte of source.
    ioState.counters["peak/B"] = static_cast<double>(peak) / bytes;
    ioState.counters["tree/B"] = static_cast<double>(tree) / bytes;
    ioState.counters["KB"] = bytes / 1024.0;
}

// Parse time against nesting depth: with the memo each level adds a constant amount of work.
void BM_ParseNestedMemo(benchmark::State& ioState)
{
    ParseText(ioState, NestedFile(ioState.range(0)), true);
    ioState.SetComplexityN(ioState.range(0));
}
BENCHMARK(BM_ParseNestedMemo)
    ->RangeMultiplier(2)
    ->Range(1, 128)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// Baseline: every alternative re-parsed without memory, so each level multiplies the work.
void BM_ParseNestedPlain(benchmark::State& ioState)
{
    ParseText(ioState, NestedFile(ioState.range(0)), false);
}
BENCHMARK(BM_ParseNestedPlain)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

// Parse time against file size (chunks of about 30 lines, 430 bytes): from 1 KB to 1 MB, the
// time per byte (bytes_per_second) should stay flat.
void BM_ParseFileMemo(benchmark::State& ioState)
{
    ParseText(ioState, FileOfChunks(ioState.range(0)), true);
    ioState.SetComplexityN(ioState.range(0));
}
BENCHMARK(BM_ParseFileMemo)
    ->Arg(3)
    ->Arg(24)
    ->Arg(256)
    ->Arg(2440)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Baseline: the same files without the memo (the chunk's parentheses make it costly).
void BM_ParseFilePlain(benchmark::State& ioState)
{
    ParseText(ioState, FileOfChunks(ioState.range(0)), false);
}
BENCHMARK(BM_ParseFilePlain)->RangeMultiplier(4)->Range(1, 16)->Unit(benchmark::kMillisecond);
} // namespace

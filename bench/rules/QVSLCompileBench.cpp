// Compiling rule files: a file of rules with three to five parameters, parsed, compiled into
// definitions and prepared into every variant, against the parse of the same text alone. The
// generation context compiles its rule files at start, so this is start-up time.
//
// Preparation compiles all 2^n variants of each rule and plans each body by a depth-first search
// over statement orders; the search remembers the sets of placed statements known to fail, so a
// body that cannot be planned costs up to 2^k sets for k statements instead of k! orders. The
// last benchmark shows that case on one rule, for scale.

#include "rules/parser/core/QVSLParseSession.h"
#include "rules/parser/definitions/QVSLFileParser.h"
#include "rules/program/QVSL.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
std::string Parameters(int inCount)
{
    std::string text;
    for (int i = 0; i < inCount; ++i)
        text += (i > 0 ? ", a" : "a") + std::to_string(i);
    return text;
}

// A file shaped like the game's rule files: fact rules of three to five parameters, inRules
// rules over them (arithmetic, comparisons, properties, calls of earlier rules of the same
// size), and productions that make concepts, assert facts and call one another.
std::string RuleFile(int inRules)
{
    std::string text = "-- generated for the compile benchmark\n"
                       "const Scale = 2\n"
                       "const Loot = {\"Crate\": 3, \"Locker\": 1}\n"
                       "property Size\n\n";
    for (int count = 3; count <= 5; ++count)
        text += "rule Fact" + std::to_string(count) + "(" + Parameters(count) + ")\nend\n\n";
    text += "rule HasLoot(room, item)\nend\n\n";
    for (int i = 0; i < inRules; ++i)
    {
        const int count = 3 + i % 3;
        const std::string head = Parameters(count);
        text += "rule Rule" + std::to_string(i) + "(" + head + ")\n";
        text += "    variable t = a0 + a1 * Scale\n";
        text += "    Fact" + std::to_string(count) + "(" + head + ")\n";
        text += "    t > 1\n";
        text += "    Size(a2) <= a0 - 1\n";
        if (i >= 3)
            text += "    Rule" + std::to_string(i - 3) + "(" + head + ")\n";
        text += "end\n\n";
    }
    for (int i = 0; i < inRules / 3; ++i)
    {
        const std::string name = "Room" + std::to_string(i);
        text += "production " + name +
                "(a0, a1, a2)\n"
                "    concept Chest, Shelf\n"
                "    weight " +
                std::to_string(1 + i % 4) +
                "\n"
                "    Fact3(a0, a1, a2)\n"
                "    let HasLoot(a0, Chest)\n"
                "    let Size(Chest, a1)\n";
        if (i > 0)
            text += "    produce Room" + std::to_string(i - 1) + "(Shelf, a1, a2)\n";
        text += "end\n\n";
    }
    return text;
}

// Parse, compile and prepare every variant.
void BM_CompileRuleFile(benchmark::State& ioState)
{
    const std::string text = RuleFile(static_cast<int>(ioState.range(0)));
    for (auto _ : ioState)
    {
        QVSL program;
        if (!program.ParseText(text.c_str()))
            ioState.SkipWithError("the benchmark file did not compile");
        program.PrepareNewRules();
        benchmark::DoNotOptimize(program.GetUserEntryPoints().GetCount());
    }
    ioState.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_CompileRuleFile)->Arg(30)->Arg(90)->Unit(benchmark::kMillisecond);

// Baseline: the parse of the same text alone.
void BM_ParseRuleFile(benchmark::State& ioState)
{
    const std::string text = RuleFile(static_cast<int>(ioState.range(0)));
    for (auto _ : ioState)
    {
        QVSLFileParser parser;
        QVSLParseSession session;
        benchmark::DoNotOptimize(session.Run(parser, text.c_str()));
    }
}
BENCHMARK(BM_ParseRuleFile)->Arg(30)->Arg(90)->Unit(benchmark::kMillisecond);

// One five-parameter rule of inStatements facts over its first four parameters and one test of
// the fifth that only variant 0 of its rule can run. In the 16 variants where the fifth parameter
// is free no order works, and the search goes through the sets of placed facts before the
// variant fails (silently: only variant 0 reports, and it compiles).
void BM_PlannerWorstCase(benchmark::State& ioState)
{
    std::string text = "rule Fact(x)\nend\n\nrule Stuck(" + Parameters(5) + ")\n";
    for (int i = 0; i < ioState.range(0); ++i)
        text += "    Fact(a" + std::to_string(i % 4) + ")\n";
    text += "    a4 < 1\nend\n";
    for (auto _ : ioState)
    {
        QVSL program;
        program.ParseText(text.c_str());
        program.PrepareNewRules();
        benchmark::DoNotOptimize(program.GetUserEntryPoints().GetCount());
    }
}
BENCHMARK(BM_PlannerWorstCase)->DenseRange(3, 7)->Unit(benchmark::kMillisecond);
} // namespace

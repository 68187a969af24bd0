// Rule evaluation against plain C++ doing the same work: join queries over stored facts, a
// production that grows pass after pass, and the compilation of every variant of a program.

#include "rules/evaluation/stack/QVSLStack.h"
#include "rules/program/QVSLRuleProgram.h"
#include "rules/program/QVSLUserRule.h"
#include "rules/program/QVSLUserRuleDef.h"
#include "runtime/math/QVRandom.h"

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
QVArray<QVSLStackRef> Refs(std::initializer_list<QVSLStackRef> inReferences)
{
    QVArray<QVSLStackRef> references;
    for (const QVSLStackRef& reference : inReferences)
        references.Add(reference);
    return references;
}

QVArray<QVSLAtom> Atoms(std::initializer_list<QVSLAtom> inAtoms)
{
    QVArray<QVSLAtom> atoms;
    for (const QVSLAtom& atom : inAtoms)
        atoms.Add(atom);
    return atoms;
}

QVSLStackRef Param(int32_t inIndex)
{
    return QVSLStackRef{QVSL_REF_PARAMETER, inIndex};
}

// A random graph of inEdges edges over inEdges / 3 nodes (about three edges out of each node),
// the same for every run.
std::vector<std::pair<int, int>> MakeGraph(int inEdges)
{
    const int nodes = inEdges / 3;
    QVRandom random(91);
    std::vector<std::pair<int, int>> edges;
    for (int i = 0; i < inEdges; ++i)
        edges.emplace_back(random.NextInt(0, nodes - 1), random.NextInt(0, nodes - 1));
    return edges;
}

// Edge(a, b) facts and Hop2(a, c): Edge(a, b), Edge(b, c) and Hop3(a, d): Hop2(a, c), Edge(c, d).
struct GraphProgram
{
    QVSLRuleProgram mProgram;

    explicit GraphProgram(const std::vector<std::pair<int, int>>& inEdges)
    {
        const QVSLSourceSpan span{};
        QVSLUserRule* edge = mProgram.AddUserRule(QVEnum("Edge"), 2);
        edge->AddDefinition(span);
        QVSLUserRule* hop2 = mProgram.AddUserRule(QVEnum("Hop2"), 2);
        QVSLUserRuleDef* two = hop2->AddDefinition(span);
        const QVSLStackRef b = two->AddVariable(QVEnum("b"));
        two->AddRuleReference(edge, Refs({Param(0), b}), span);
        two->AddRuleReference(edge, Refs({b, Param(1)}), span);
        QVSLUserRule* hop3 = mProgram.AddUserRule(QVEnum("Hop3"), 2);
        QVSLUserRuleDef* three = hop3->AddDefinition(span);
        const QVSLStackRef c = three->AddVariable(QVEnum("c"));
        three->AddRuleReference(hop2, Refs({Param(0), c}), span);
        three->AddRuleReference(edge, Refs({c, Param(1)}), span);
        for (const auto& [from, to] : inEdges)
            mProgram.AddFact(edge, Atoms({QVSLAtom::MakeNumber(from), QVSLAtom::MakeNumber(to)}));
    }
};

void BM_Hop3Query_Rules(benchmark::State& ioState)
{
    const std::vector<std::pair<int, int>> edges = MakeGraph(static_cast<int>(ioState.range(0)));
    GraphProgram graph(edges);
    int64_t solutions = 0;
    for (auto _ : ioState)
    {
        solutions = 0;
        // Every node as the start, the end free.
        for (int start = 0; start < static_cast<int>(edges.size()) / 3; ++start)
        {
            graph.mProgram.Query("Hop3", Atoms({QVSLAtom::MakeNumber(start), QVSLAtom()}),
                                 [&](const QVSLStack&) { ++solutions; });
        }
        benchmark::DoNotOptimize(solutions);
    }
    ioState.counters["solutions"] = static_cast<double>(solutions);
}
BENCHMARK(BM_Hop3Query_Rules)->Arg(300)->Arg(900)->Unit(benchmark::kMicrosecond);

// The same answers from an adjacency walk over the same edge list (scanned linearly, as the
// stored facts are).
void BM_Hop3Query_Baseline(benchmark::State& ioState)
{
    const std::vector<std::pair<int, int>> edges = MakeGraph(static_cast<int>(ioState.range(0)));
    int64_t solutions = 0;
    for (auto _ : ioState)
    {
        solutions = 0;
        for (int start = 0; start < static_cast<int>(edges.size()) / 3; ++start)
        {
            for (const auto& e1 : edges)
            {
                if (e1.first != start)
                    continue;
                for (const auto& e2 : edges)
                {
                    if (e2.first != e1.second)
                        continue;
                    for (const auto& e3 : edges)
                        solutions += e3.first == e2.second ? 1 : 0;
                }
            }
        }
        benchmark::DoNotOptimize(solutions);
    }
    ioState.counters["solutions"] = static_cast<double>(solutions);
}
BENCHMARK(BM_Hop3Query_Baseline)->Arg(300)->Arg(900)->Unit(benchmark::kMicrosecond);

// The same answers with an index on each hop's bound argument, as hand-written C++ would keep
// the edges: the targets of each source node in a hash map, in insertion order. The index is
// built once, outside the timing, as the stored facts are.
void BM_Hop3Query_IndexedBaseline(benchmark::State& ioState)
{
    const std::vector<std::pair<int, int>> edges = MakeGraph(static_cast<int>(ioState.range(0)));
    std::unordered_map<int, std::vector<int>> targets;
    for (const auto& [from, to] : edges)
        targets[from].push_back(to);
    const std::vector<int> none;
    const auto next = [&](int inNode) -> const std::vector<int>& {
        const auto found = targets.find(inNode);
        return found == targets.end() ? none : found->second;
    };
    int64_t solutions = 0;
    for (auto _ : ioState)
    {
        solutions = 0;
        int64_t sum = 0;
        for (int start = 0; start < static_cast<int>(edges.size()) / 3; ++start)
        {
            for (const int b : next(start))
            {
                for (const int c : next(b))
                {
                    // Each answer is read, as the query's callback reads it.
                    for (const int d : next(c))
                    {
                        ++solutions;
                        sum += d;
                    }
                }
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(solutions);
    }
    ioState.counters["solutions"] = static_cast<double>(solutions);
}
BENCHMARK(BM_Hop3Query_IndexedBaseline)->Arg(300)->Arg(900)->Unit(benchmark::kMicrosecond);

// Grow(n): while n < depth, Level(n) and Grow(n + 1); one production per pass.
void BM_ProductionChain(benchmark::State& ioState)
{
    const double depth = static_cast<double>(ioState.range(0));
    QVSLRuleProgram program;
    const QVSLSourceSpan span{};
    QVSLUserRule* level = program.AddUserRule(QVEnum("Level"), 1);
    level->AddDefinition(span);
    QVSLUserRule* grow = program.AddProduction(QVEnum("Grow"), 1);
    QVSLUserRuleDef* body = grow->AddDefinition(span);
    const QVSLStackRef next = body->AddVariable(QVEnum("m"));
    const QVSLStackRef limit = body->AddLocalAtom(QVSLAtom::MakeNumber(depth));
    const QVSLStackRef one = body->AddLocalAtom(QVSLAtom::MakeNumber(1));
    body->AddRuleReference(program.FindRule(QVEnum("_less"), 2), Refs({Param(0), limit}), span);
    body->AddRuleReference(program.FindRule(QVEnum("_add"), 3), Refs({Param(0), one, next}), span);
    body->AddLocalFact(level, Refs({Param(0)}));
    body->AddProductionCall(grow, Refs({next}));
    // The end: once n reaches the depth, nothing more to apply.
    QVSLUserRuleDef* end = grow->AddDefinition(span);
    end->AddRuleReference(program.FindRule(QVEnum("_greaterequal"), 2),
                          Refs({Param(0), end->AddLocalAtom(QVSLAtom::MakeNumber(depth))}), span);

    for (auto _ : ioState)
    {
        program.ClearFacts();
        program.CallProduction("Grow", 7, Atoms({QVSLAtom::MakeNumber(0)}));
    }
    ioState.SetItemsProcessed(ioState.iterations() * ioState.range(0));
}
BENCHMARK(BM_ProductionChain)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Compiling every variant of 40 three-parameter rules that call each other in a chain.
void BM_PrepareRules(benchmark::State& ioState)
{
    for (auto _ : ioState)
    {
        QVSLRuleProgram program;
        const QVSLSourceSpan span{};
        QVSLUserRule* previous = program.AddUserRule(QVEnum("Base"), 3);
        previous->AddDefinition(span);
        for (int i = 0; i < 40; ++i)
        {
            QVSLUserRule* rule = program.AddUserRule(QVEnum(("Chain" + std::to_string(i)).c_str()), 3);
            QVSLUserRuleDef* definition = rule->AddDefinition(span);
            const QVSLStackRef t = definition->AddVariable(QVEnum("t"));
            definition->AddRuleReference(previous, Refs({Param(0), Param(1), t}), span);
            definition->AddRuleReference(previous, Refs({t, Param(1), Param(2)}), span);
            previous = rule;
        }
        program.PrepareNewRules();
        benchmark::DoNotOptimize(program.GetUserEntryPoints().GetCount());
    }
}
BENCHMARK(BM_PrepareRules)->Unit(benchmark::kMillisecond);
} // namespace

// The wall decoration solver: BM_WallDecorationSolve fills a rectangular run of N x 8 tiles with
// a pattern of glyphs learned from a 6 x 6 example (three glyphs and the empty tile, so many
// rules fit and most tiles are collapsed by a draw), from one seed. Argument: the run's width.

#include "content/records/QVDataWallPattern.h"
#include "interiors/generator/QVWallDecorationGen.h"
#include "runtime/math/QVRandom.h"

#include <benchmark/benchmark.h>

namespace
{
QVSmartReference<QVDataWallPattern> MakePattern()
{
    QVSmartReference<QVDataWallPattern> pattern(new QVDataWallPattern());
    pattern->Resize(6, 6, QVEnum("XenoHall"), QVEnum("Plain"));
    const char* rows[6] = {"ABCABC", "CAABBC", "BBCCAA", "ACBACB", "CCABBA", "ABBCCA"};
    const QVEnum glyphs[3] = {QVEnum("GlyphA"), QVEnum("GlyphB"), QVEnum("GlyphC")};
    for (int32_t y = 0; y < 6; ++y)
    {
        for (int32_t x = 0; x < 6; ++x)
            pattern->SetTile(x, y, QVWallPatternTile{QVEnum("XenoHall"), glyphs[rows[y][x] - 'A'], 0});
    }
    pattern->Compile();
    return pattern;
}
} // namespace

static void BM_WallDecorationSolve(benchmark::State& ioState)
{
    const QVSmartReference<QVDataWallPattern> pattern = MakePattern();
    const int32_t width = static_cast<int32_t>(ioState.range(0));
    for (auto _ : ioState)
    {
        QVWallDecorationGen gen(nullptr);
        gen.AddPreviewRun(width, 8, pattern.Get());
        QVRandom random(1234, 92749);
        gen.SolveRun(gen.GetRuns().front(), random);
        benchmark::DoNotOptimize(gen.GetRuns().front().mGrid.data());
    }
    ioState.SetItemsProcessed(ioState.iterations() * width * 8);
}
BENCHMARK(BM_WallDecorationSolve)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

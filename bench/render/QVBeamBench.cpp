// Beams: the per-frame work of the render side for a beam (the wave moved, its ends kept filled
// and the 1000-entry pulse table resampled) for 100 beams of 200 metres at a travelling wave.
#include "content/records/QVDataValuesAnim.h"
#include "render/animation/QVTileState.h"
#include "render/geometry/QVBeamGeometry.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kBeams = 100;

void BM_BeamFrames(benchmark::State& ioState)
{
    QVDataValuesAnim animation;
    animation.GetTrack(QVEnum("BeamSpeed")).mKeys.Add({0.0f, 30.0f});
    std::vector<QVSmartReference<QVBeamGeometry>> beams;
    for (int i = 0; i < kBeams; ++i)
    {
        beams.emplace_back(new QVBeamGeometry());
        QVTileState state;
        state.Set(QVID(1), animation);
        state.Advance(0.0f, beams.back().Get());
        beams.back()->SetLengthAndMovement(200.0f, 0.0f);
        beams.back()->UpdateBeam(1.0f / 60.0f);
    }
    for (auto _ : ioState)
    {
        for (const QVSmartReference<QVBeamGeometry>& beam : beams)
            beam->UpdateBeam(1.0f / 60.0f);
        benchmark::DoNotOptimize(beams.front()->GetConstants().mPulseTable[10].mHeight);
    }
    ioState.SetItemsProcessed(ioState.iterations() * kBeams);
}
} // namespace

BENCHMARK(BM_BeamFrames)->Unit(benchmark::kMicrosecond);

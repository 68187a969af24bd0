// The interior generator's wall decorations: every room with a wall pattern has its walls
// covered with the pattern's tiles, from its own seed.

#include "interiors/generator/QVInteriorGen.h"

#include "interiors/generator/QVWallDecorationGen.h"
#include "runtime/context/QVContext.h"
#include "runtime/core/QVTimer.h"

namespace
{
// A room's wall decorations come from its seed with this offset.
constexpr int32_t QV_WALL_DECORATION_SEED_OFFSET = 92749;
} // namespace

void QVInteriorGen::GenerateWallDecorations()
{
    const int64_t start = QVTimer::Now();
    for (const QVSmartReference<QVRoomGenResult>& result : mResults)
    {
        if (result->mWallPattern.IsEmpty())
            continue;
        QVWallDecorationGen walls(mpContent);
        QVRandom random(result->mSeed, QV_WALL_DECORATION_SEED_OFFSET);
        walls.Generate(*this, *result);
        for (QVWallDecorationRun& run : walls.GetRuns())
        {
            if (run.mpPattern)
                walls.SolveRun(run, random);
        }
        walls.WriteToRoom(*result);
    }
    if (QVContext* context = QVContext::GetCurrentContext())
    {
        const double frequency = static_cast<double>(context->GetTimer().GetFrequency());
        if (context->IsDebugInfoOn() && frequency > 0.0)
            context->SetDebugInfo("InteriorGen: Wall Decoration",
                                  static_cast<double>(QVTimer::Now() - start) * 1000.0 / frequency);
    }
}

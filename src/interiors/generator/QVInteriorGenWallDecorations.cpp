// The interior generator's wall decorations: every room with a wall pattern has its walls
// covered with the pattern's tiles, from its own seed.

#include "interiors/generator/QVInteriorGen.h"

#include "interiors/generator/QVWallDecorationGen.h"

namespace
{
// A room's wall decorations come from its seed with this offset.
constexpr int32_t QV_WALL_DECORATION_SEED_OFFSET = 92749;
} // namespace

void QVInteriorGen::GenerateWallDecorations()
{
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
}

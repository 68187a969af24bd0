#include "interiors/rooms/QVRoomShapeGrowth.h"

#include "interiors/agents/QVGenAgent.h"
#include "interiors/agents/QVGridCoordQueue.h"
#include "interiors/rooms/QVRoomShape.h"
#include "runtime/math/QVCompassDir.h"
#include "runtime/math/QVRandom.h"

#include <cfloat>

namespace
{
constexpr int32_t QV_GROWTH_QUEUE_CAPACITY = 2048;
constexpr int32_t QV_ROOM_SHAPE_GROWTH_OUTLINE_RANDOM_OFFSET = 85690;
} // namespace

int32_t QVRoomShapeGrowth::Grow(QVRoomShape& ioShape, QVGenAgent& ioAgent)
{
    int32_t work = 0;
    QVGridCoordQueue queue;
    queue.Reserve(QV_GROWTH_QUEUE_CAPACITY);
    QVGridCoord3D coord;
    if (ioShape.GetCells().IsEmpty())
    {
        ioShape.ClearCells();
        queue.Push(QVGridCoord3D(0, 0, 0));
        while (queue.Pop(coord))
        {
            QVRoomCellInfo info;
            ++work;
            if (!ioShape.EvaluateCell(coord, info))
                continue;
            queue.Push(coord.GetNeighbour(QVCompassDir::North));
            queue.Push(coord.GetNeighbour(QVCompassDir::West));
            queue.Push(coord.GetNeighbour(QVCompassDir::East));
            queue.Push(coord.GetNeighbour(QVCompassDir::South));
            if (coord.z > 0)
                queue.Push(QVGridCoord3D(coord.x, coord.y, coord.z - 1));
            if (coord.z + 1 < ioShape.GetHeight())
                queue.Push(QVGridCoord3D(coord.x, coord.y, coord.z + 1));
        }
    }
    ioShape.BuildOutline();

    // The growth starts come from the outline as it stood before any growth.
    const QVArray<QVGridCoord3D> outline = ioShape.GetOutline();
    const int32_t starts = static_cast<int32_t>(static_cast<float>(outline.GetCount()) * ioShape.GetGrowthChance());
    for (int32_t n = 0; n < starts && !outline.IsEmpty(); ++n)
    {
        QVRandom random(static_cast<int32_t>(ioAgent.GetSeed()), n + QV_ROOM_SHAPE_GROWTH_OUTLINE_RANDOM_OFFSET);
        const QVGridCoord3D start = outline[random.NextInt() % outline.GetCount()];
        QVRoomCellInfo startInfo;
        ++work;
        if (!ioShape.GrowCell(start, -FLT_MAX, startInfo))
            continue;
        queue.Push(start);
        while (queue.Pop(coord))
        {
            const auto found = ioShape.GetCellInfos().find(coord);
            if (found == ioShape.GetCellInfos().end())
                continue; // grown uniformly above the room's height: nothing was stored
            const QVRoomCellInfo parent = found->second;
            const float strengths[4] = {parent.mGrowthNorth, parent.mGrowthEast, parent.mGrowthSouth,
                                        parent.mGrowthWest};
            for (int32_t side = QVCompassDir::North; side <= QVCompassDir::West; ++side)
            {
                const QVGridCoord3D next = coord.GetNeighbour(side);
                QVRoomCellInfo info;
                ++work;
                if (ioShape.GrowCell(next, strengths[side], info))
                    queue.Push(next);
            }
        }
    }
    ioShape.Finalize(ioAgent);
    return work;
}

// The interior generator's room growth, corridor routes and the fills that hand the grid's
// cells to rooms and corridors.

#include "interiors/generator/QVInteriorGen.h"

#include "interiors/rooms/QVRoomShapeGrowth.h"
#include "runtime/math/QVCompassDir.h"

#include <deque>
#include <queue>

namespace
{
// The order in which fills push a cell's neighbours on its level.
constexpr int32_t QV_FILL_ORDER[4] = {QVCompassDir::North, QVCompassDir::West, QVCompassDir::East,
                                      QVCompassDir::South};
// Offsets of one level, pushed after the four side neighbours, so that both fills also spread
// between levels.
const QVGridCoord3D QV_BELOW(0, 0, -1);
const QVGridCoord3D QV_ABOVE(0, 0, 1);

// A cell waiting to be expanded, with the end cell chosen for it when it was pushed. Entries of
// one search may aim at different end cells.
struct QVRouteEntry
{
    QVGridCoord3D mCell;
    QVGridCoord3D mTarget;
    float mPriority = 0.0f;
};

struct QVRouteOrder
{
    // The queue puts the greatest priority on top, and priorities are negated totals, so the
    // cheapest entry comes out first: cost 3 plus estimate 5 gives -8 and goes before -9.
    bool operator()(const QVRouteEntry& inA, const QVRouteEntry& inB) const { return inA.mPriority < inB.mPriority; }
};
} // namespace

void QVInteriorGen::GrowNodeShapes()
{
    for (QVInteriorGenRoom& node : mNodes)
    {
        if (!node.mpShape || !node.mpAgent)
            continue;
        // The entrance room's shape is exactly the entrance cells.
        if (node.mpShape->GetCells().IsEmpty())
            QVRoomShapeGrowth::Grow(*node.mpShape, *node.mpAgent);
        else
            node.mpShape->Finalize(*node.mpAgent);
    }
}

void QVInteriorGen::RoutePaths()
{
    // Each search is handed all of mPaths for its route cost, with the routes of the paths before
    // it already replaced, so the order of mPaths can change the result.
    for (QVInteriorGenConnection& path : mPaths)
        RoutePath(path);
}

void QVInteriorGen::RoutePath(QVInteriorGenConnection& ioPath)
{
    // Cleared before any early return, so a path that finds no route seeds nothing in
    // FillCorridors.
    ioPath.mPath.clear();
    QVGridCoord3D start = QVGridCoord3D::None();
    QVGridCoord3D end = QVGridCoord3D::None();
    if (!ioPath.PlaceEnds(*this, start, end) || !IsOpenOrEntrance(start) || !IsOpenOrEntrance(end))
        return;
    ioPath.mStart = start;

    // Cost and came-from per grid cell, only for this search (cells touched are reset after).
    const size_t cellCount = mCells.size();
    // -1 marks a cell not reached yet.
    std::vector<int32_t> cost(cellCount, -1);
    std::vector<int32_t> cameFrom(cellCount, -1);
    std::priority_queue<QVRouteEntry, std::vector<QVRouteEntry>, QVRouteOrder> frontier;
    cost[Index(start)] = 0;
    cameFrom[Index(start)] = Index(start);
    frontier.push({start, end, 0.0f});
    bool arrived = false;
    QVGridCoord3D reached = end;
    while (!frontier.empty())
    {
        const QVRouteEntry entry = frontier.top();
        frontier.pop();
        // Arrival is tested against the entry's own target, so the route may finish on another
        // cell than the end first placed.
        if (entry.mCell == entry.mTarget)
        {
            reached = entry.mCell;
            arrived = true;
            break;
        }
        // The cost is read from the array, not the entry, so a cell queued twice is expanded with
        // its lowest known cost.
        const int32_t newCost = cost[Index(entry.mCell)] + 1;
        // Only the four cardinal directions are tried, so a route stays on the level it starts on.
        for (int32_t direction = QVCompassDir::North; direction <= QVCompassDir::West; ++direction)
        {
            const QVGridCoord3D next = entry.mCell.GetNeighbour(direction);
            if (!IsOpenOrEntrance(next))
                continue;
            const int32_t index = Index(next);
            // Only a strictly lower cost reopens a cell: with 5 stored, a new 5 is dropped and a 4
            // replaces it. The start, at 0, is never rewritten, so the walk back always ends
            // there.
            if (cost[index] >= 0 && newCost >= cost[index])
                continue;
            QVGridCoord3D target = next;
            ioPath.PlaceEndTowards(*this, next, target);
            ioPath.mTarget = target;
            const float estimate = ioPath.GetRouteCost(next, target, mNodes, mPaths).mTotal;
            cost[index] = newCost;
            cameFrom[index] = Index(entry.mCell);
            frontier.push({next, target, -(estimate + static_cast<float>(newCost))});
        }
    }
    // A search that never reached its end leaves no route.
    if (!arrived)
        return;
    std::vector<QVGridCoord3D> reversed;
    int32_t index = Index(reached);
    const int32_t startIndex = Index(start);
    const int32_t levelSize = mWidth * mDepth;
    while (true)
    {
        // Must stay the inverse of Index. With a width of 10 and a depth of 8, index 97 gives x =
        // 7, y = 17 / 10 = 1 and z = 97 / 80 = 1.
        reversed.push_back(QVGridCoord3D(index % mWidth, (index % levelSize) / mWidth, index / levelSize));
        if (index == startIndex)
            break;
        index = cameFrom[index];
    }
    ioPath.mPath.assign(reversed.rbegin(), reversed.rend());
}

void QVInteriorGen::StepPaths()
{
    for (QVInteriorGenConnection& path : mPaths)
        path.FillPath();
}

// Floods from all rooms at once through one first-in, first-out queue, so rooms grow in turns and
// a contested cell goes to the room that reaches it in fewer steps, or to the earlier node on a
// tie. It wipes the corridors too, so FillCorridors has to run after it.
void QVInteriorGen::FillRooms()
{
    for (QVInteriorGenCell& cell : mCells)
    {
        cell.mOwner = 0;
        cell.mCorridor = 0;
    }
    for (const QVGridCoord3D& cell : mEntranceCells)
    {
        if (IsInGrid(cell))
            GetCell(cell).mOpen = 0;
    }
    const QVGenAgent* entrance = GetEntranceAgent();
    struct Entry
    {
        QVInteriorGenRoom* mpNode;
        QVGridCoord3D mCell;
    };
    std::deque<Entry> queue;
    for (QVInteriorGenRoom& node : mNodes)
    {
        // The agent's position is the only seed: if that cell is closed, taken or not accepted,
        // the room gets no cells.
        if (node.mpAgent && node.mpAgent.Get() != entrance)
            queue.push_back({&node, QVGridCoord3D(node.mpAgent->GetPosition())});
    }
    while (!queue.empty())
    {
        const Entry entry = queue.front();
        queue.pop_front();
        if (!IsOpen(entry.mCell))
            continue;
        QVInteriorGenCell& cell = GetCell(entry.mCell);
        // Claims are checked when an entry is popped, so a cell may be queued many times.
        // Neighbours are pushed only after a claim, which lets the loop end.
        if (cell.mOwner != 0 || cell.mCorridor != 0 || !entry.mpNode->AcceptsCell(entry.mCell))
            continue;
        cell.mOwner = entry.mpNode->GetID();
        for (const int32_t direction : QV_FILL_ORDER)
            queue.push_back({entry.mpNode, entry.mCell.GetNeighbour(direction)});
        queue.push_back({entry.mpNode, entry.mCell + QV_BELOW});
        queue.push_back({entry.mpNode, entry.mCell + QV_ABOVE});
    }
}

// Widens each route into a corridor using only cells FillRooms left without an owner.
void QVInteriorGen::FillCorridors()
{
    const int32_t entranceID = GetEntranceID();
    struct Entry
    {
        // The route cell the entry spread from, carried along unchanged because the cross section
        // is measured from it.
        QVInteriorGenConnection* mpPath;
        QVGridCoord3D mOrigin;
        QVGridCoord3D mCell;
    };
    std::deque<Entry> queue;
    for (QVInteriorGenConnection& path : mPaths)
    {
        for (const QVGridCoord3D& cell : path.mPath)
            queue.push_back({&path, cell, cell});
        // Without an entrance room no path starts there, and the soft entrance cells stay free.
        if (entranceID == 0 || path.mEndA != entranceID || mSoftEntranceCells.empty())
            continue;
        bool farEndOwnsOne = false;
        for (const QVGridCoord3D& soft : mSoftEntranceCells)
            farEndOwnsOne = farEndOwnsOne || (IsInGrid(soft) && path.mEndB != 0 && GetCell(soft).mOwner == path.mEndB);
        // Free soft entrance cells go to the far room if it already owns one of them, otherwise to
        // the merge target, and with neither they become this path's corridor.
        const int32_t target = farEndOwnsOne ? path.mEndB : path.mMergeTarget;
        for (const QVGridCoord3D& soft : mSoftEntranceCells)
        {
            if (!IsInGrid(soft))
                continue;
            QVInteriorGenCell& cell = GetCell(soft);
            // This runs before the queue is drained, so no corridor can take these cells first. A
            // cell already owned keeps its owner but is still marked below, which keeps
            // ApplyCornersAndWideDoors from angling it.
            if (cell.mOwner == 0 && cell.mCorridor == 0)
            {
                if (target != 0)
                    cell.mOwner = target;
                else
                    cell.mCorridor = path.GetID();
            }
            cell.mSoftEntrance = 1;
        }
    }
    while (!queue.empty())
    {
        const Entry entry = queue.front();
        queue.pop_front();
        if (!IsOpen(entry.mCell))
            continue;
        QVInteriorGenCell& cell = GetCell(entry.mCell);
        if (cell.mOwner != 0 || cell.mCorridor != 0 || !entry.mpPath->mpShape)
            continue;
        // A cell outside the section ends the spread there for this origin only; an entry from
        // another route cell may still claim it. From origin (4, 2, 0), cell (5, 2, 0) is tested
        // as (1, 0, 0).
        if (!entry.mpPath->IsInCrossSection(entry.mCell - entry.mOrigin))
            continue;
        // A merged path's cells belong to the target room outright, so just one of mOwner and
        // mCorridor is set.
        if (entry.mpPath->mMergeTarget != 0)
            cell.mOwner = entry.mpPath->mMergeTarget;
        else
            cell.mCorridor = entry.mpPath->GetID();
        for (const int32_t direction : QV_FILL_ORDER)
            queue.push_back({entry.mpPath, entry.mOrigin, entry.mCell.GetNeighbour(direction)});
        queue.push_back({entry.mpPath, entry.mOrigin, entry.mCell + QV_BELOW});
        queue.push_back({entry.mpPath, entry.mOrigin, entry.mCell + QV_ABOVE});
    }
}

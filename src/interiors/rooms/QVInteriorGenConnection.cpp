/*
 * Turns a corridor's rule table and its two end rooms into a strip of corridor cells. PlaceEnds
 * picks outline cells that face each other and puts the agent on the first, and PlaceEndTowards
 * can aim end B at another target. GetRouteCost prices single cells for the route, which is kept
 * in mPath, and FillPath stamps the cross-section around that route into the shape. The agent must
 * be in its final place before FillPath, because the stamped cells are stored relative to it.
 */
#include "interiors/rooms/QVInteriorGenConnection.h"

#include "interiors/generator/QVInteriorGen.h"
#include "interiors/rooms/QVInteriorGenRoom.h"
#include "rules/values/QVSLAtom.h"
#include "runtime/math/QVRandom.h"
#include "runtime/math/QVCompassDir.h"

#include <cmath>
#include <cstdlib>
#include <deque>
#include <set>
#include <utility>

namespace
{
constexpr int32_t QV_CHOOSE_END_RANDOM_OFFSET = 938002;
constexpr float QV_ROUTE_PENALTY = 20.0f;
} // namespace

void QVInteriorGenConnection::Init(const QVSLAtom& inTable)
{
    mpAgent = new QVGenAgent();
    mpInfo = new QVRoomGenInfo();
    mpShape = new QVRoomShape();
    const QVSLAtom key = QVSLAtom::MakeString("Path");
    mpAgent->Load(&key, &inTable);
    mpInfo->Init(inTable);
    // An atom that is not a table gives the shape a null table; the agent and info still receive
    // the atom itself.
    const QVSLTable* table = inTable.GetType() == QVSL_ATOM_TABLE ? inTable.GetTable() : nullptr;
    mpShape->Init(table, static_cast<int32_t>(mpAgent->GetSeed()), mpAgent->GetRadius(), mpAgent->GetRotation());
}

void QVInteriorGenConnection::AddRoom(int32_t inRoomID)
{
    // Zero marks an unset end. A third room leaves both ends alone but is still listed, which
    // spares it the penalty in GetRouteCost.
    if (mEndA == 0)
        mEndA = inRoomID;
    else if (mEndB == 0)
        mEndB = inRoomID;
    mLinkedRooms.push_back(inRoomID);
}

int32_t QVInteriorGenConnection::ChooseEnd(int32_t inExcluded) const
{
    // The generator is made afresh on each call, so the same seed and ends give the same answer.
    // With ends 5 and 9 and 5 excluded, both branches return 9; the draw matters only when neither
    // end is excluded.
    QVRandom random(mpAgent ? static_cast<int32_t>(mpAgent->GetSeed()) : 0, QV_CHOOSE_END_RANDOM_OFFSET);
    if (random.NextBool(0.5f))
        return mEndA == inExcluded ? mEndB : mEndA;
    return mEndB == inExcluded ? mEndA : mEndB;
}

bool QVInteriorGenConnection::PlaceEnds(const QVInteriorGen& inGenerator, QVGridCoord3D& ioFirst,
                                        QVGridCoord3D& outSecond)
{
    const QVGenAgent* agentA = inGenerator.FindGenAgent(mEndA);
    const QVGenAgent* agentB = inGenerator.FindGenAgent(mEndB);
    // An end whose agent has no cell yet cannot be reached: the path is not placed.
    if (!agentA || !agentB || agentA->GetGridCoord().IsNone() || agentB->GetGridCoord().IsNone())
        return false;
    const QVRoomShape* shapeA = inGenerator.FindShape(mEndA);
    const QVRoomShape* shapeB = inGenerator.FindShape(mEndB);
    // Each side aims at the other agent's cell, not at the other's chosen outline cell, so neither
    // result depends on which is worked out first.
    mEndACell = shapeA ? shapeA->GetNearestOutlineCell(*agentA, agentB->GetGridCoord()) : agentA->GetGridCoord();
    mEndBCell = shapeB ? shapeB->GetNearestOutlineCell(*agentB, agentA->GetGridCoord()) : agentB->GetGridCoord();
    ioFirst = mEndACell;
    outSecond = mEndBCell;
    // The path's agent stands at its first end (set before, it took the caller's "no
    // coordinate", and the fill's cell offsets overflowed).
    if (mpAgent)
        mpAgent->SetPosition(ioFirst.ToVector());
    return true;
}

bool QVInteriorGenConnection::PlaceEndTowards(const QVInteriorGen& inGenerator, const QVGridCoord3D& inTarget,
                                              QVGridCoord3D& outEnd)
{
    const QVGenAgent* agentB = inGenerator.FindGenAgent(mEndB);
    if (!agentB)
        return false;
    const QVRoomShape* shapeB = inGenerator.FindShape(mEndB);
    outEnd = shapeB ? shapeB->GetNearestOutlineCell(*agentB, inTarget) : QVGridCoord3D(agentB->GetPosition());
    mEndBCell = outEnd;
    return true;
}

QVInteriorGenConnection::RouteCost QVInteriorGenConnection::GetRouteCost(
    const QVGridCoord3D& inCell, const QVGridCoord3D& inTarget, const std::vector<QVInteriorGenRoom>& inRooms,
    const std::vector<QVInteriorGenConnection>& inConnections) const
{
    RouteCost cost;
    // Height is left out: from (0, 0, 0) to (3, 4, 2) the distance is 7.
    cost.mDistance = static_cast<float>(std::abs(inTarget.y - inCell.y) + std::abs(inTarget.x - inCell.x));
    for (const QVInteriorGenRoom& room : inRooms)
    {
        if (!room.mpAgent || !room.mpShape)
            continue;
        const int32_t id = room.GetID();
        bool linked = false;
        for (const int32_t linkedID : mLinkedRooms)
            linked = linked || linkedID == id;
        // Linked rooms cost nothing, since the hallway has to come up beside the rooms it joins.
        if (linked)
            continue;
        const int32_t n = room.mpShape->CountNeighbourCells(*room.mpAgent, inCell);
        if (n > 0)
            cost.mPenalty += QV_ROUTE_PENALTY * static_cast<float>(n);
    }
    if (mpShape)
    {
        for (const QVInteriorGenConnection& other : inConnections)
        {
            if (&other == this || !other.mpAgent || !other.mpShape)
                continue;
            const int32_t n = other.mpShape->CountOverlapCells(*other.mpAgent, *mpShape, inCell);
            if (n > 0)
                cost.mPenalty += QV_ROUTE_PENALTY * static_cast<float>(n);
        }
    }
    // With distance 7, two neighbouring cells of an unrelated room and one cell shared with
    // another hallway, the total is 3 * 20 + 7 = 67.
    cost.mTotal = cost.mPenalty + cost.mDistance;
    return cost;
}

void QVInteriorGenConnection::FillPath()
{
    if (!mpShape || !mpAgent)
        return;
    // The cell records stay: each depends only on the cell's offset from its route cell.
    mpShape->ClearCellList();
    const QVGridCoord3D base(mpAgent->GetPosition());
    std::set<QVGridCoord3D> listed;
    // Each entry pairs a route cell with a cell reached from it, because the cross-section is
    // tested by the offset between the two. All route cells are queued first, so the strip grows
    // evenly along the whole route.
    std::deque<std::pair<QVGridCoord3D, QVGridCoord3D>> queue;
    for (const QVGridCoord3D& cell : mPath)
        queue.emplace_back(cell, cell);
    static constexpr int32_t QV_STEPS[4] = {QVCompassDir::North, QVCompassDir::West, QVCompassDir::East,
                                            QVCompassDir::South};
    while (!queue.empty())
    {
        const auto [origin, cell] = queue.front();
        queue.pop_front();
        // With the agent at (10, 4, 0), cell (12, 4, 0) is stored as (2, 0, 0).
        const QVGridCoord3D local = cell - base;
        // Only accepted cells are listed, so a cell refused for one route cell can still be taken
        // for another. A listed cell is neither added again nor spread from again.
        if (listed.count(local) != 0)
            continue;
        if (IsInCrossSection(cell - origin))
        {
            listed.insert(local);
            mpShape->AddCell(local, false);
            // Spreading only from accepted cells is what ends the fill at the edge of the
            // cross-section.
            for (const int32_t step : QV_STEPS)
                queue.emplace_back(origin, cell.GetNeighbour(step));
        }
    }
}

bool QVInteriorGenConnection::IsInCrossSection(const QVGridCoord3D& inOffset)
{
    // Remembered offsets outlive a single FillPath and hold for the shape they were tested with. A
    // missing shape answers false without remembering anything.
    if (!mpShape || mOutsideOffsets.count(inOffset) != 0)
        return false;
    QVRoomCellInfo info;
    mpShape->EvaluateCell(inOffset, info);
    // A state of exactly zero counts as outside.
    if (info.mState > 0.0f)
        return true;
    mOutsideOffsets.insert(inOffset);
    return false;
}

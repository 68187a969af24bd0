/*
 * Loads a room from its rule table, tells which grid cells it covers and scores candidate
 * positions for it. ScorePosition tries the shape at a candidate cell without moving the agent,
 * and weighs closed cells, overlaps, linked rooms, other rooms and the nearby wall. The cell tests
 * use the agent's current place instead, so their answers change when it moves.
 */
#include "interiors/rooms/QVInteriorGenRoom.h"

#include "interiors/generator/QVInteriorGen.h"
#include "interiors/rooms/QVMeasureRoomGap.h"
#include "interiors/rooms/QVPlacementScore.h"
#include "runtime/math/QVScalarMath.h"

#include <algorithm>
#include <cmath>

#include "rules/values/QVSLAtom.h"
#include "runtime/math/QVRandom.h"

namespace
{
constexpr int32_t QV_OUTLINE_RANDOM_OFFSET = 85690;
} // namespace

void QVInteriorGenRoom::Init(const QVSLAtom& inKey, const QVSLAtom& inTable)
{
    mpAgent = new QVGenAgent();
    mpInfo = new QVRoomGenInfo();
    mpShape = new QVRoomShape();
    mpAgent->Load(&inKey, &inTable);
    mpInfo->Init(inTable);
    mPlacement.Load(inTable);
    const QVSLTable* table = inTable.GetType() == QVSL_ATOM_TABLE ? inTable.GetTable() : nullptr;
    mpShape->Init(table, static_cast<int32_t>(mpAgent->GetSeed()), mpAgent->GetRadius(), mpAgent->GetRotation());
}

QVGridCoord3D QVInteriorGenRoom::PickRandomOutlineCell(int32_t inNumber) const
{
    if (!mpShape || mpShape->GetOutline().IsEmpty())
        return QVGridCoord3D::None();
    // The same number gives the same cell as long as the seed and outline stay unchanged.
    QVRandom random(static_cast<int32_t>(mpAgent->GetSeed()), inNumber + QV_OUTLINE_RANDOM_OFFSET);
    const int32_t draw = random.NextInt();
    const QVArray<QVGridCoord3D>& outline = mpShape->GetOutline();
    return outline[draw % outline.GetCount()];
}

// Works from the agent's position turned into a cell, whereas AcceptsCell works from the agent's
// grid cell.
bool QVInteriorGenRoom::ContainsCell(const QVGridCoord3D& inCoord) const
{
    return mpShape && mpAgent && mpShape->IsInRoom(inCoord - QVGridCoord3D(mpAgent->GetPosition()));
}

bool QVInteriorGenRoom::AcceptsCell(const QVGridCoord3D& inCoord) const
{
    if (!mpAgent)
        return false;
    const QVGridCoord3D local = inCoord - mpAgent->GetGridCoord();
    if (!mpShape || mpShape->GetCells().IsEmpty())
        return local == QVGridCoord3D(0, 0, 0);
    return mpShape->IsInRoom(local);
}

void QVInteriorGenRoom::ScorePosition(const QVGridCoord3D& inCandidate, const QVInteriorGenCell& inCell,
                                      const std::vector<QVInteriorGenRoom>& inRooms,
                                      const std::vector<QVInteriorGenConnection>& inConnections,
                                      const QVInteriorGen& inGenerator, QVPlacementScore& ioScore) const
{
    // Leaves the score untouched, total included, when the room has no agent or shape.
    if (!mpAgent || !mpShape)
        return;
    const float exclude = mPlacement.mExcludeFactor;
    int32_t blocked = 0;
    for (const QVGridCoord3D& cell : mpShape->GetCells())
        blocked += inGenerator.IsOpen(inCandidate + cell) ? 0 : 1;
    // Exclusion keeps the lowest value met and does not add up. With a factor of -10, three closed
    // cells give -30, and a later overlap worth -10 leaves it there.
    ioScore.mExclusion = std::min(ioScore.mExclusion, exclude * static_cast<float>(blocked));

    QVVector pull(0.0f, 0.0f, 0.0f);
    for (const QVInteriorGenRoom& other : inRooms)
    {
        if (&other == this || !other.mpAgent || !other.mpShape)
            continue;
        if (other.mpShape->Overlaps(*other.mpAgent, *mpShape, inCandidate))
            ioScore.mExclusion = std::min(ioScore.mExclusion, exclude);
        // A room whose agent was never placed on the grid has no cell to pull or push from.
        const QVGridCoord3D otherCell = other.mpAgent->GetGridCoord();
        if (otherCell.IsNone())
            continue;
        const QVVector d = (otherCell - inCandidate).ToVector();
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (mLinkedRooms.Contains(other.mpAgent->GetID()))
        {
            const float weight = other.mpAgent->GetID() == mPrimaryLink ? 1.0f : 0.5f;
            const float gap = QVMeasureRoomGap(inCandidate, *mpShape, otherCell, *other.mpShape);
            // A linked room at offset (4, 0, 0) with gap 3 adds 12 along x if it is the primary
            // link, else 6. Links on opposite sides cancel each other out.
            pull = pull + d * (gap * weight);
        }
        else
        {
            // Grows with distance towards the factor: with factor 10 it is 0 at distance 0 and 10
            // - 10 / 5 = 8 at distance 4.
            ioScore.mSpacing += mPlacement.mRepelFactor - mPlacement.mRepelFactor / (1.0f + distance);
        }
    }
    for (const QVInteriorGenConnection& connection : inConnections)
    {
        if (connection.mpAgent && connection.mpShape &&
            connection.mpShape->Overlaps(*connection.mpAgent, *mpShape, inCandidate))
            ioScore.mExclusion = std::min(ioScore.mExclusion, exclude);
    }
    const float pullLength = std::sqrt(pull.x * pull.x + pull.y * pull.y + pull.z * pull.z);
    // The whole factor is earned when the pulls balance or the gaps are zero; a pull of length 4
    // leaves a fifth of it.
    ioScore.mSpacing += mPlacement.mAttractFactor / (1.0f + pullLength);
    // Costs the full factor at the edge and fades to nothing at the agent's radius: with radius 4
    // and factor 8, an edge distance of 1 gives -6. This term is overwritten, while spacing and
    // exclusion build on what the caller passed in.
    ioScore.mWall = -QVRemapClamped(inCell.mEdgeDistance, 0.0f, mpAgent->GetRadius(), mPlacement.mWallAvoidFactor, 0.0f);
    // The total has to come last, once the separate terms are final.
    ioScore.SumTotal();
}

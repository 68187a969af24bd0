/*
 * Places one decoration in a room, following the weighted placements of its class table. Init
 * reads the table and seeds the random stream, ResolveParents then collects the candidates for
 * placements that hang on a tag, and TryPlace is called, possibly repeatedly, until the agent is
 * placed or its placements run out. The room does the actual positioning, and Score rates a
 * position by walls, other agents and doors. The random draws share one stream, so their order is
 * part of what a seed produces.
 */
#include "interiors/agents/QVDecorationGenAgent.h"

#include "interiors/generator/QVRoomDecorationGen.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
constexpr int32_t QV_DECORATION_RANDOM_OFFSET = 9271;
constexpr float QV_DECORATION_TWO_PI = 6.2831855f;
// Draws in one ChooseParent call. With QV_PARENT_ATTEMPTS at 5, one TryPlace makes at most 15
// parent draws.
constexpr int32_t QV_PARENT_TRIES = 3;
// Tries on parents per placement attempt, and final failures a placement survives.
constexpr int32_t QV_PARENT_ATTEMPTS = 5;
constexpr int32_t QV_MAX_FAILED_ATTEMPTS = 4;

// A number of the class table as a float; a missing or non-number key gives the default.
float ReadNumber(const QVScriptVar& inTable, const char* inKey, float inDefault)
{
    const QVScriptVar value = inTable.GetTableValue(inKey);
    return value.IsNumber() ? static_cast<float>(value.AsDouble(inDefault)) : inDefault;
}

// Three names are reserved; any other string is taken as the tag of the agents that can be the
// parent.
int32_t KindOfParent(QVEnum inParent)
{
    if (inParent == QVEnum("Float"))
        return QV_PLACE_FLOAT;
    if (inParent == QVEnum("Wall"))
        return QV_PLACE_WALL;
    if (inParent == QVEnum("Random"))
        return QV_PLACE_RANDOM;
    return QV_PLACE_PARENT;
}

float Distance(const QVVector& inA, const QVVector& inB)
{
    const float x = inA.x - inB.x, y = inA.y - inB.y, z = inA.z - inB.z;
    return std::sqrt(x * x + y * y + z * z);
}
} // namespace

QVDecorationGenAgent::QVDecorationGenAgent() : mpRandom(std::make_unique<QVRandom>()) {}

QVDecorationGenAgent::~QVDecorationGenAgent() = default;

void QVDecorationGenAgent::Init(QVEnum inEntityType, const QVScriptVar& inClassTable, uint32_t inSeed)
{
    mpGenAgent = new QVGenAgent();
    mpGenAgent->Load(nullptr, nullptr);
    mpRandom = std::make_unique<QVRandom>(static_cast<int32_t>(inSeed), QV_DECORATION_RANDOM_OFFSET);
    // Loading draws from the same stream that later picks placements and parents, so one more or
    // one fewer draw here shifts every later choice for the same seed.
    LoadPlacements(inClassTable, *mpRandom);

    mWallAvoidRadiusMult = ReadNumber(inClassTable, "WallAvoidRadiusMult", 1.0f);
    mDoorAttraction = ReadNumber(inClassTable, "DoorAttraction", 0.0f);
    mWallAvoidFactor = ReadNumber(inClassTable, "WallAvoidFactor", 1.0f);
    mExcludeFactor = ReadNumber(inClassTable, "ExcludeFactor", 1.0f);
    mPriority = ReadNumber(inClassTable, "Priority", 1.0f);
    mBoundsExpand = inClassTable.IsTable() ? inClassTable.GetVector("BoundsExpand", QVVector(), true) : QVVector();

    mpGenAgent->SetTypeName(inEntityType);
    mpGenAgent->SetSeed(inSeed);
    mpGenAgent->SetRadius(ReadNumber(inClassTable, "Radius", 0.0f));

    const QVScriptVar tags = inClassTable.GetTableValue("Tags");
    tags.ForEachPairSorted([this](const QVScriptVar&, const QVScriptVar& inTag) {
        if (inTag.IsString())
            mpGenAgent->GetTags().Add(inTag.AsEnum(QVEnum()));
        else
            QV_REPORT_ERROR("Tag is not a string!");
    });
}

void QVDecorationGenAgent::LoadPlacements(const QVScriptVar& inClassTable, QVRandom& ioRandom)
{
    const QVScriptVar placements = inClassTable.GetTableValue("Placement");
    // The sorted walk gives the entries their draws in a fixed order, which keeps a seed's result
    // repeatable.
    placements.ForEachPairSorted([this, &ioRandom](const QVScriptVar&, const QVScriptVar& inEntry) {
        if (!inEntry.IsTable())
            return;
        QVDecorationPlacement& placement = AddPlacement();
        const QVScriptVar parent = inEntry.GetTableValue("Parent");
        if (parent.IsString())
        {
            placement.mParentTag = parent.AsEnum(QVEnum());
            placement.mKind = KindOfParent(placement.mParentTag);
        }
        const QVScriptVar slot = inEntry.GetTableValue("Slot");
        if (slot.IsString())
            placement.mSlot = slot.AsEnum(QVEnum());
        const QVScriptVar radius = inEntry.GetTableValue("Radius");
        if (radius.IsNumber())
        {
            const float r = static_cast<float>(radius.AsDouble(0.0));
            // The radius fixes the distance and the draw only the direction: Radius 2 with a draw
            // of 0.25 gives a quarter turn, an offset of about (0, 2, 0). Entries without a
            // numeric Radius make no draw here.
            const float angle = QVRandom::DrawToUnitFloat(ioRandom.NextInt()) * QV_DECORATION_TWO_PI;
            placement.mRadialOffset = QVVector(std::cos(angle) * r, std::sin(angle) * r, 0.0f);
        }
        // Rotations are in turns.
        const float rotation = ReadNumber(inEntry, "Rotation", 0.0f);
        const float range = ReadNumber(inEntry, "RotationRange", 0.0f);
        // Drawn even when the range is 0, so setting a range does not shift the stream.
        const float u = QVRandom::DrawToUnitFloat(ioRandom.NextInt());
        // The result is spread evenly around Rotation: with Rotation 0.25, RotationRange 0.1 and u
        // 0.75 it is -0.1 + 0.15 + 0.25 = 0.3 turns, about 1.885 radians.
        placement.mRotation = (-range + 2.0f * range * u + rotation) * QV_DECORATION_TWO_PI;
        placement.mOffset = inEntry.GetVector("Offset", QVVector(), true);
        placement.mWeight = ReadNumber(inEntry, "Weight", 1.0f);
    });
}

QVDecorationPlacement& QVDecorationGenAgent::AddPlacement()
{
    return mPlacements[mPlacements.Add(QVDecorationPlacement())];
}

// An index outside the array is ignored. Removal can change which placement an index names, so
// TryPlace resets mCurrentPlacement afterwards.
void QVDecorationGenAgent::RemovePlacement(int32_t inIndex)
{
    if (inIndex < 0 || inIndex >= mPlacements.GetCount())
        return;
    mPlacements.RemoveAt(inIndex);
}

// Picks by weight among the placements usable now. Weights 1 and 3 with a draw of 0.5 give a
// threshold of 2; the running sum is 1, then 4, so the second is chosen.
int32_t QVDecorationGenAgent::ChoosePlacement()
{
    QVArray<int32_t> usable;
    float sum = 0.0f;
    for (int32_t i = 0; i < mPlacements.GetCount(); ++i)
    {
        const QVDecorationPlacement& placement = mPlacements[i];
        // A placement on a parent counts only once at least one of its candidates is placed, so
        // the usable set can grow between calls.
        bool use = placement.mKind != QV_PLACE_PARENT;
        for (const QVSmartReference<QVDecorationGenAgent>& candidate : placement.mParentCandidates)
            use = use || (candidate && candidate->IsPlaced());
        if (use)
        {
            usable.Add(i);
            sum += placement.mWeight;
        }
    }
    const float threshold = sum * QVRandom::DrawToUnitFloat(mpRandom->NextInt());
    float running = 0.0f;
    for (const int32_t index : usable)
    {
        running += mPlacements[index].mWeight;
        if (running >= threshold)
            return index;
    }
    // With nothing usable the loop does not run, and TryPlace takes -1 as nothing to do in this
    // call.
    return -1;
}

// Samples at random and may draw the same candidate twice, so None can come back even though a
// placed candidate exists.
QVID QVDecorationGenAgent::ChooseParent(const QVArray<QVSmartReference<QVDecorationGenAgent>>& inCandidates)
{
    if (inCandidates.IsEmpty())
        return QVID::None();
    for (int32_t i = 0; i < QV_PARENT_TRIES; ++i)
    {
        const QVDecorationGenAgent* candidate = inCandidates[mpRandom->NextInt() % inCandidates.GetCount()].Get();
        // The agent can carry the very tag it looks for, so it must rule itself out as its own
        // parent.
        if (candidate && candidate != this && candidate->IsPlaced() && candidate->GetGenAgent())
            return candidate->GetGenAgent()->GetID();
    }
    return QVID::None();
}

// Adds three terms: a penalty near walls, a penalty for overlapping other agents and the pull of
// the nearest door. With positive factors the penalties are at most 0, so a higher sum is a better
// spot.
float QVDecorationGenAgent::Score(const QVVector& inPosition, float inWallDistance,
                                  const QVArray<QVSmartReference<QVDecorationGenAgent>>& inAgents,
                                  const QVArray<QVSmartReference<QVGenAgent>>& inDoorAgents) const
{
    const float radius = mpGenAgent ? mpGenAgent->GetRadius() : 0.0f;

    // Only the deepest overlap counts.
    float exclusion = 0.0f;
    for (const QVSmartReference<QVDecorationGenAgent>& agent : inAgents)
    {
        const QVGenAgent* other = agent ? agent->GetGenAgent() : nullptr;
        if (!other || other == mpGenAgent.Get())
            continue;
        // Free space between the two circles, negative on overlap: centres 1.5 apart with radii of
        // 1 give -0.5, so the depth is the root of 0.5, about 0.71.
        const float gap = Distance(other->GetPosition(), inPosition) - radius - other->GetRadius();
        if (gap >= 0.0f)
            continue;
        // The overlap is measured against the agent's own radius; an agent without one (a
        // class without "Radius") counts any overlap as a full one instead of dividing by 0.
        const float depth = radius > 0.0f ? std::sqrt(-gap / radius) : 1.0f;
        exclusion = std::min(exclusion, -depth * mExcludeFactor);
    }

    // DoorAttraction at the door, falling off with the distance to the nearest one.
    float door = 0.0f;
    if (mDoorAttraction != 0.0f && !inDoorAgents.IsEmpty())
    {
        float nearest = FLT_MAX;
        for (const QVSmartReference<QVGenAgent>& doorAgent : inDoorAgents)
            if (doorAgent)
                nearest = std::min(nearest, Distance(doorAgent->GetPosition(), inPosition));
        // FLT_MAX remains when every door reference is null, and the term then stays 0.
        if (nearest < FLT_MAX)
        {
            // This reduces to 10 * mDoorAttraction / (nearest + 10): the full value at the door
            // and half of it at a distance of 10. The test for 0 above also protects the division
            // by mDoorAttraction.
            const float k = mDoorAttraction / 0.1f;
            door = k / (nearest + k / mDoorAttraction);
        }
    }

    const float reach = mWallAvoidRadiusMult * radius;
    // The penalty is whole at the wall and gone at reach. With a reach of 2 and a distance of 1.5
    // the remap gives 0.25, its root 0.5, so half of mWallAvoidFactor is taken off.
    const float wall = -std::sqrt(QVRemapClamped(inWallDistance, 0.0f, reach, 1.0f, 0.0f)) * mWallAvoidFactor;
    return wall + exclusion + door;
}

// Must run before TryPlace, or placements on a parent have no candidates and are never usable.
// Candidates are appended without clearing, so a second call would list them twice.
void QVDecorationGenAgent::ResolveParents(const QVRoomDecorationGen& inRoom)
{
    for (QVDecorationPlacement& placement : mPlacements)
    {
        if (placement.mKind != QV_PLACE_PARENT)
            continue;
        for (const QVSmartReference<QVDecorationGenAgent>& candidate : inRoom.GetTagged(placement.mParentTag))
            placement.mParentCandidates.Add(candidate);
    }
}

// Makes one try at the current placement. Success is read from mPlaced after the room's call; a
// failure counts against the placement only when inFinal is set.
void QVDecorationGenAgent::TryPlace(QVRoomDecorationGen& ioRoom,
                                    const QVArray<QVSmartReference<QVDecorationGenAgent>>& inGroup, bool inFinal)
{
    if (mPlaced || mPlacements.IsEmpty() || !mpGenAgent)
        return;
    // The choice is kept between calls, so a failed placement is tried again until it is removed.
    if (mCurrentPlacement < 0)
        mCurrentPlacement = ChoosePlacement();
    if (mCurrentPlacement < 0)
        return;

    const QVVector cellSize = ioRoom.GetCellSize();
    const QVDecorationPlacement& placement = mPlacements[mCurrentPlacement];
    switch (placement.mKind)
    {
    case QV_PLACE_FLOAT:
        // Floating agents wait for the final pass; earlier calls leave them unplaced at no cost.
        if (inFinal)
            ioRoom.PlaceOnFloor(*this, inGroup, 1.0f);
        break;
    case QV_PLACE_RANDOM:
        ioRoom.PlaceAgentRandomly(*this, inGroup, placement.mRotation);
        break;
    case QV_PLACE_PARENT:
    {
        const QVVector world = placement.mOffset + placement.mRadialOffset;
        // The room takes offsets in cells: 3 units with a cell size of 0.5 become 6 cells.
        const QVVector offset(world.x / cellSize.x, world.y / cellSize.y, world.z / cellSize.z);
        const float rotation = placement.mRotation;
        for (int32_t attempt = 0; attempt < QV_PARENT_ATTEMPTS && !mPlaced; ++attempt)
        {
            if (mChosenParent == QVID::None())
                mChosenParent = ChooseParent(mPlacements[mCurrentPlacement].mParentCandidates);
            // Finding no parent still uses up an attempt, which keeps the loop bounded.
            if (mChosenParent == QVID::None())
                continue;
            ioRoom.PlaceOnParent(*this, mChosenParent, offset, rotation, inGroup);
            if (!mPlaced)
                mChosenParent = QVID::None();
        }
        break;
    }
    case QV_PLACE_WALL:
        // Only y and z of the offset are passed on for a wall; x has no effect here.
        ioRoom.PlaceOnWall(*this, placement.mOffset.y / cellSize.y, placement.mOffset.z / cellSize.z, inGroup);
        break;
    default:
        break;
    }

    if (mPlaced || !inFinal)
        return;
    QVDecorationPlacement& failed = mPlacements[mCurrentPlacement];
    // The count rises before the test, so failures 1 to 4 keep the placement and the fifth removes
    // it. The next call then chooses among those left, and an empty list ends the tries.
    if (++failed.mAttempts > QV_MAX_FAILED_ATTEMPTS)
    {
        RemovePlacement(mCurrentPlacement);
        mCurrentPlacement = -1;
    }
}

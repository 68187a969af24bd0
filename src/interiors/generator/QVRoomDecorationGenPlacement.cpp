// A room's decorations: the agents of its clutter, listed decorations and characters, their
// starting positions, the group-by-group placement, the report of those left over and the
// creation infos of those placed.

#include "interiors/generator/QVRoomDecorationGen.h"

#include "content/manager/QVContentManager.h"
#include "entities/creation/QVCreationBuffer.h"
#include "interiors/generator/QVInteriorGen.h"
#include "interiors/generator/QVRoomGenResult.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVRandom.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace
{
// Child offsets of the random generators, one per purpose.
constexpr int32_t QV_RANDOM_DECORATIONS_OFFSET = 93737;
constexpr int32_t QV_LISTED_DECORATIONS_OFFSET = 12321988;
constexpr int32_t QV_CHARACTERS_OFFSET = 5324324;
// Above the largest int32_t, so the cast keeps the same 32 bits as the negative number
// -1952527448.
constexpr int32_t QV_START_POSITION_OFFSET = static_cast<int32_t>(2342439848u);
// Shared by PlaceOnWall and PlaceAgentRandomly. Both start a new generator from the agent's seed
// on each call, so a repeated call draws the same sequence again.
constexpr int32_t QV_PLACEMENT_OFFSET = 7278;

constexpr int32_t QV_START_POSITION_TRIES = 10;
constexpr int32_t QV_RANDOM_PLACE_TRIES = 20;
constexpr int32_t QV_WALL_PLACE_TRIES = 20;
constexpr int32_t QV_MAX_PASSES = 10;
constexpr int32_t QV_SETTLE_ROUNDS = 5;
// Counted in steps to each side, so a search covers 21 by 21 points; with a step of 0.25 that is
// 2.5 cells each way.
constexpr int32_t QV_FLOOR_SEARCH_REACH = 10;
constexpr float QV_SETTLE_STEP = 0.25f;
constexpr float QV_PLACEMENT_PI = 3.14159265f;

const QVEnum QV_CHARACTER_CLASS("Generation.CharacterDefault");
const QVEnum QV_PLACEMENT_UNPLACED_DECORATION("QV_GEN_ERROR_UNPLACED_DECORATION");

// inCount must not be 0. The callers check that their list has entries before they draw from it.
int32_t Draw(QVRandom& ioRandom, int32_t inCount)
{
    return ioRandom.NextInt() % inCount;
}
} // namespace

// Returns a copy of the list that shares the agents, so PlaceAll can sort its groups while the
// order in mTagged stays as filed.
QVRoomDecorationGen::AgentList QVRoomDecorationGen::GetTagged(QVEnum inTag) const
{
    for (const auto& [tag, agents] : mTagged)
        if (tag == inTag)
            return agents;
    return AgentList(1);
}

// Files the agent at the end of the tag's list and starts that list on the tag's first use. An
// agent with several tags is filed once under each call, without a check for duplicates.
void QVRoomDecorationGen::AddTagged(QVEnum inTag, QVDecorationGenAgent* inAgent)
{
    for (auto& [tag, agents] : mTagged)
    {
        if (tag == inTag)
        {
            agents.Add(QVSmartReference<QVDecorationGenAgent>(inAgent));
            return;
        }
    }
    mTagged.emplace_back(inTag, AgentList(1));
    mTagged.back().second.Add(QVSmartReference<QVDecorationGenAgent>(inAgent));
}

bool QVRoomDecorationGen::IsCeilingItem(const QVDecorationGenAgent& inAgent)
{
    return inAgent.GetGenAgent() && inAgent.GetGenAgent()->GetTags().Contains(QV_TAG_CEILING_ITEM);
}

// Returns one of the member lists by reference, so it must not be held across BuildWallDistances,
// which clears and refills both.
const QVArray<QVVector>& QVRoomDecorationGen::StartPositions(const QVDecorationGenAgent& inAgent) const
{
    return IsCeilingItem(inAgent) ? mCeilingPositions : mFloorPositions;
}

// A non-null result also proves that mpGenerator is set; the callers rely on that and use the
// generator without a test of their own.
const QVRoomGenResult* QVRoomDecorationGen::FindRoomResult() const
{
    return mpGenerator ? mpGenerator->FindResult(mRoomID) : nullptr;
}

// Creates an agent, files it under its class's tags and gives it bounds in cells. It returns an
// agent even when the class is unknown; that one has no class table and counts as furniture. The
// pointer is owned by mAgents.
QVDecorationGenAgent* QVRoomDecorationGen::AddDecorationAgent(QVEnum inEntityType, QVEnum inClass, uint32_t inSeed)
{
    const QVScriptVar table = mpGenerator ? mpGenerator->GetDecorationClass(inClass) : QVScriptVar();
    QVSmartReference<QVDecorationGenAgent> agent(new QVDecorationGenAgent());
    // The order of this list is the order in which WriteCreationInfos later writes the placed
    // agents.
    mAgents.Add(agent);
    bool grouped = false;
    if (table.IsTable())
    {
        agent->Init(inEntityType, table, inSeed);
        // Every tag is filed, but only the ceiling and floor tags settle the placement group. A
        // floor item also gets a flag on the agent, which lets CheckFits accept it in kept-clear
        // cells.
        for (const QVEnum tag : agent->GetGenAgent()->GetTags())
        {
            if (tag == QV_TAG_CEILING_ITEM)
                grouped = true;
            else if (tag == QV_TAG_FLOOR_ITEM)
            {
                grouped = true;
                agent->SetFloorItem(true);
            }
            AddTagged(tag, agent.Get());
        }
    }
    else
    {
        if (!inClass.IsEmpty())
            QV_REPORT_ERROR(QVString("Unrecognized generation class: ") + inClass.GetString());
        agent->Init(inEntityType, QVScriptVar(), inSeed);
    }
    // PlaceAll visits just three tags, so an agent with neither of the other two must be filed
    // here or it would not be placed at all.
    if (!grouped)
        AddTagged(QV_TAG_FURNITURE, agent.Get());

    QVAABB bounds;
    if (QVContentManager* content = mpGenerator ? mpGenerator->GetContent() : nullptr)
        bounds = content->GetEntityTypeBounds(inEntityType);
    bounds.AddPoint(agent->GetBoundsExpand());
    if (!bounds.IsEmpty())
    {
        // From world units to cells, because positions and all fit tests are in cells. With cells
        // of 2 by 2 by 3, a box from -0.5 to 0.5 in x and 1.5 high becomes -0.25 to 0.25 and 0.5
        // high.
        bounds.mMin = QVVector(bounds.mMin.x / mCellSize.x, bounds.mMin.y / mCellSize.y, bounds.mMin.z / mCellSize.z);
        bounds.mMax = QVVector(bounds.mMax.x / mCellSize.x, bounds.mMax.y / mCellSize.y, bounds.mMax.z / mCellSize.z);
        // A box that dips slightly under its origin is treated as standing on the floor: -0.05
        // becomes 0, while -0.2 stays.
        if (bounds.mMin.z >= -0.1f && bounds.mMin.z < 0.0f)
            bounds.mMin.z = 0.0f;
    }
    agent->GetGenAgent()->SetBounds(bounds);
    return agent.Get();
}

// Needs a decoration class with a radius, the room's result and a room shape with a height;
// lacking one of them, it adds nothing.
void QVRoomDecorationGen::AddRandomDecorations(QVEnum inEntityType)
{
    if (inEntityType.IsEmpty() || !mpGenerator)
        return;
    QVContentManager* content = mpGenerator->GetContent();
    const QVEnum generation = content ? content->GetEntityTypeGeneration(inEntityType) : QVEnum();
    // A type without a decoration class has nothing to place it by.
    const QVScriptVar table = mpGenerator->GetDecorationClass(generation);
    if (!table.IsTable())
    {
        if (!generation.IsEmpty())
            QV_REPORT_ERROR(QVString("Unrecognized generation class: ") + generation.GetString());
        return;
    }
    const float radius = table.GetFloat("Radius", 0.0f);
    const QVRoomGenResult* room = FindRoomResult();
    const QVInteriorGenRoom* record = mpGenerator->FindNode(mRoomID);
    if (!room || !record || !record->mpShape)
        return;
    const int32_t height = record->mpShape->GetHeight();
    // The amount grows with the floor area over the clutter's footprint; neither may be 0.
    if (radius <= 0.0f)
    {
        QV_REPORT_ERROR(QVString("Random decoration class without a radius: ") + generation.GetString() + " (" +
                        inEntityType.GetString() + ")");
        return;
    }
    if (height <= 0)
    {
        QV_REPORT_ERROR(QVString("Room shape of height 0 cannot hold random decorations: room ") +
                        QVString(std::to_string(mRoomID).c_str()));
        return;
    }
    // Cells divided by height give the floor area, and the first 10 floor cells do not count. With
    // 60 cells, height 2 and radius 3: m = 20, (6 / 3) squared = 4, and 4 * 20 / 15 = 5.33 rounds
    // up to 6 agents. Rooms of 10 floor cells or fewer have m at or below 0 and get one agent
    // through the max.
    const float m = static_cast<float>(room->mCells.size()) / static_cast<float>(height) - 10.0f;
    const float count = std::max(1.0f, (6.0f / radius) * (6.0f / radius) * m / 15.0f);
    const int32_t n = static_cast<int32_t>(std::ceil(count));
    // Started anew on each call, so the seeds given to one type do not depend on which types were
    // added before it.
    QVRandom random(room->mSeed, QV_RANDOM_DECORATIONS_OFFSET);
    for (int32_t i = 0; i < n; ++i)
        AddDecorationAgent(inEntityType, generation, static_cast<uint32_t>(random.NextInt()));
}

// Adds one agent per entry, repeated entries included. A type without a generation class still
// gets an agent, unlike in AddRandomDecorations.
void QVRoomDecorationGen::AddListedDecorations(const std::vector<QVEnum>& inEntityTypes)
{
    const QVRoomGenResult* room = FindRoomResult();
    if (!room)
        return;
    QVContentManager* content = mpGenerator->GetContent();
    QVRandom random(room->mSeed, QV_LISTED_DECORATIONS_OFFSET);
    for (const QVEnum type : inEntityTypes)
    {
        // One number is drawn per entry whatever becomes of it, so an agent's seed depends on the
        // room's seed and its place in the list.
        const uint32_t seed = static_cast<uint32_t>(random.NextInt());
        const QVEnum generation = content ? content->GetEntityTypeGeneration(type) : QVEnum();
        QVGenAgent* genAgent = AddDecorationAgent(type, generation, seed)->GetGenAgent();
        // Replaces the radius with the horizontal radius, the same measure that CheckFits uses for
        // its reach.
        genAgent->SetRadius(genAgent->GetHorizontalRadius());
    }
}

// Adds characters under one fixed class, whatever generation class their type has, and gives them
// a plain upright box.
void QVRoomDecorationGen::AddCharacters(const std::vector<QVEnum>& inEntityTypes)
{
    const QVRoomGenResult* room = FindRoomResult();
    if (!room)
        return;
    QVRandom random(room->mSeed, QV_CHARACTERS_OFFSET);
    for (const QVEnum type : inEntityTypes)
    {
        QVDecorationGenAgent* agent = AddDecorationAgent(type, QV_CHARACTER_CLASS, static_cast<uint32_t>(random.NextInt()));
        agent->SetCharacter(true);
        QVGenAgent* genAgent = agent->GetGenAgent();
        const float r = genAgent->GetRadius();
        // Replaces the type's bounds set by AddDecorationAgent, so it has to come after that call.
        // The box is a square built from the radius: r = 0.5 in cells 2 wide gives -0.25 to 0.25.
        // Its height of 0.95 keeps it just below the next cell layer.
        genAgent->SetBounds(QVAABB(QVVector(-r / mCellSize.x, -r / mCellSize.y, 0.0f),
                                   QVVector(r / mCellSize.x, r / mCellSize.y, 0.95f)));
    }
}

// Gives each agent a point to search from; it does not mark the agent as placed. It needs the
// position lists of BuildWallDistances, and agents added afterwards get no start from it.
void QVRoomDecorationGen::AssignInitialPositions()
{
    QVArray<QVVector> taken(1);
    for (const QVSmartReference<QVDecorationGenAgent>& agent : mAgents)
    {
        QVGenAgent* genAgent = agent->GetGenAgent();
        const QVArray<QVVector>& candidates = StartPositions(*agent);
        if (candidates.IsEmpty())
        {
            QV_REPORT_ERROR(QVString("AssignInitialPositions() No positions for ") + genAgent->GetTypeName().GetString());
            // An empty list must be skipped, as Draw would divide by its count of 0.
            continue;
        }
        const bool ceiling = IsCeilingItem(*agent);
        QVRandom random(static_cast<int32_t>(genAgent->GetSeed()), QV_START_POSITION_OFFSET);
        QVVector position;
        // Looks for a point no other agent started from and, for ceiling items, one in the box's
        // top layer: with mSizeZ = 2, z must be at least 1. After ten misses the last draw is used
        // anyway, so a shared start is possible.
        for (int32_t i = 0; i < QV_START_POSITION_TRIES; ++i)
        {
            position = candidates[Draw(random, candidates.GetCount())];
            if (!taken.Contains(position) && (!ceiling || position.z >= static_cast<float>(mSizeZ - 1)))
                break;
        }
        taken.Add(position);
        genAgent->SetPositionAndRotation(position, 0.0f);
    }
}

// Positive when inB has the higher priority: 1 against 5 gives 1. Sorting by it puts high
// priorities first.
int32_t QVRoomDecorationGen::ComparePriority(const QVDecorationGenAgent& inA, const QVDecorationGenAgent& inB)
{
    if (inB.GetPriority() > inA.GetPriority())
        return 1;
    if (inB.GetPriority() < inA.GetPriority())
        return -1;
    return 0;
}

// An in-place quicksort, highest priority first, with both bounds inclusive. It recurses into the
// left part and loops on the right one.
void QVRoomDecorationGen::SortGroup(AgentList& ioGroup, int32_t inLow, int32_t inHigh)
{
    // The partition scheme decides the order of equal priorities, so it is kept as it is.
    while (inLow < inHigh)
    {
        const int32_t middle = (inLow + inHigh) / 2;
        // The counted reference holds the pivot while the last agent overwrites its slot. The last
        // slot is then free and is filled again after the partition.
        const QVSmartReference<QVDecorationGenAgent> pivot = ioGroup[middle];
        ioGroup[middle] = ioGroup[inHigh];
        int32_t i = inLow;
        for (int32_t j = inLow; j < inHigh; ++j)
        {
            // Only agents of strictly higher priority move to the front; equals stay on the
            // pivot's right. For 1, 5, 3 the pivot is 5, nothing moves ahead of it, and the result
            // is 5, 3, 1.
            if (ComparePriority(*pivot, *ioGroup[j]) > 0)
            {
                std::swap(ioGroup[i], ioGroup[j]);
                ++i;
            }
        }
        ioGroup[inHigh] = ioGroup[i];
        ioGroup[i] = pivot;
        // When the pivot lands first, this gets an upper bound below the lower one and returns at
        // once.
        SortGroup(ioGroup, inLow, i - 1);
        inLow = i + 1;
    }
}

// Places the three groups one after the other, each sorted by priority so that important agents
// choose first. Each group is tested against its own members, as PlaceGroup hands on just that
// list.
void QVRoomDecorationGen::PlaceAll()
{
    AgentList groups[3] = {GetTagged(QV_TAG_CEILING_ITEM), GetTagged(QV_TAG_FLOOR_ITEM), GetTagged(QV_TAG_FURNITURE)};
    for (AgentList& group : groups)
    {
        if (group.GetCount() >= 2)
            SortGroup(group, 0, group.GetCount() - 1);
        PlaceGroup(group);
    }
}

// Runs in three stages: link children to their parents, try the agents in repeated passes, then
// let the floating ones settle. Several passes are needed because an agent may have to wait until
// its parent or another agent is placed.
void QVRoomDecorationGen::PlaceGroup(AgentList& ioGroup)
{
    for (const QVSmartReference<QVDecorationGenAgent>& agent : ioGroup)
        agent->ResolveParents(*this);
    const auto countPlaced = [&ioGroup]() {
        return static_cast<int32_t>(std::count_if(ioGroup.begin(), ioGroup.end(),
                                                  [](const auto& inAgent) { return inAgent->IsPlaced(); }));
    };
    // Both rounds use the same passes, the second with the final flag set.
    for (const bool final : {false, true})
    {
        // Starts at 0 in each round, so a first pass that leaves nothing placed ends the round. If
        // 5 agents are already placed, the first final pass sees 5 against 0 and goes on, and the
        // second stops at 5 against 5. The pass limit ends rounds whose count keeps changing,
        // which can happen because placing a parent unplaces its children.
        int32_t previous = 0;
        for (int32_t pass = 0; pass < QV_MAX_PASSES; ++pass)
        {
            for (const QVSmartReference<QVDecorationGenAgent>& agent : ioGroup)
                agent->TryPlace(*this, ioGroup, final);
            const int32_t placed = countPlaced();
            if (placed == previous)
                break;
            previous = placed;
        }
    }
    // Floating agents were placed while others were still missing, so they search again now that
    // the group stands. Moving one unplaces its children, and the TryPlace loop after it gives
    // them the chance to be placed at the new spot.
    for (int32_t round = 0; round < QV_SETTLE_ROUNDS; ++round)
    {
        for (const QVSmartReference<QVDecorationGenAgent>& agent : ioGroup)
        {
            // The index is negative while no placement is chosen, so it is checked before the list
            // is read.
            const int32_t current = agent->GetCurrentPlacement();
            if (current >= 0 && current < agent->GetPlacements().GetCount() &&
                agent->GetPlacements()[current].mKind == QV_PLACE_FLOAT)
                PlaceOnFloor(*agent, ioGroup, QV_SETTLE_STEP);
        }
        for (const QVSmartReference<QVDecorationGenAgent>& agent : ioGroup)
            agent->TryPlace(*this, ioGroup, true);
    }
    ReportUnplaced(ioGroup);
}

// Adds a marker and a count for each agent that tried a placement and ended without one. Agents
// without placements, or with none chosen, are passed over.
void QVRoomDecorationGen::ReportUnplaced(const AgentList& inGroup)
{
    for (const QVSmartReference<QVDecorationGenAgent>& agent : inGroup)
    {
        if (agent->IsPlaced() || agent->GetPlacements().IsEmpty() || agent->GetCurrentPlacement() < 0)
            continue;
        const QVGenAgent* genAgent = agent->GetGenAgent();
        QVGenMarker marker;
        marker.mName = QV_PLACEMENT_UNPLACED_DECORATION;
        marker.mSeed = static_cast<int32_t>(genAgent->GetSeed());
        marker.mType = genAgent->GetTypeName();
        marker.mPosition = genAgent->GetPosition();
        mpGenerator->AddMarker(marker);
        mpGenerator->AddStatistic(QV_PLACEMENT_UNPLACED_DECORATION.GetString().GetStd(), 1.0f);
    }
}

// Scores a square of points around the agent's present position and moves it to the best one that
// fits. If no point qualifies, the agent keeps its position and its placed state.
void QVRoomDecorationGen::PlaceOnFloor(QVDecorationGenAgent& ioAgent, const AgentList& inGroup, float inStep)
{
    QVGenAgent* genAgent = ioAgent.GetGenAgent();
    if (!genAgent)
        return;
    const QVVector centre = genAgent->GetPosition();
    const bool ceiling = IsCeilingItem(ioAgent);
    float bestScore = -FLT_MAX;
    QVVector best = centre;
    for (int32_t i = -QV_FLOOR_SEARCH_REACH; i <= QV_FLOOR_SEARCH_REACH; ++i)
    {
        for (int32_t j = -QV_FLOOR_SEARCH_REACH; j <= QV_FLOOR_SEARCH_REACH; ++j)
        {
            const QVVector q = centre + QVVector(static_cast<float>(j) * inStep, static_cast<float>(i) * inStep, 0.0f);
            const QVGridCoord3D cell(q);
            // A ceiling item needs a cell with no room above it, or it would hang in mid-air.
            if (!IsRoomCell(cell) || (ceiling && GetCell(cell).mRoomAbove))
                continue;
            bool standing = false;
            // CheckFits passes over agents that are not placed yet; this test also keeps the agent
            // off the exact point where one of those is waiting.
            for (const QVSmartReference<QVDecorationGenAgent>& other : inGroup)
                standing = standing || (other.Get() != &ioAgent && other->GetGenAgent() &&
                                        other->GetGenAgent()->GetPosition() == q);
            if (standing || !CheckFits(ioAgent, q, genAgent->GetRotation(), inGroup, nullptr))
                continue;
            // The field has four sub-cells per cell: x = 2.8 gives 11.2 and so index 11, the
            // sub-cell that starts at 2.75.
            const float distance = GetWallDistance(static_cast<int32_t>(std::floor(4.0f * q.x)),
                                                   static_cast<int32_t>(std::floor(4.0f * q.y)), cell.z);
            if (distance == FLT_MAX)
                continue;
            const float score = ioAgent.Score(q, distance, inGroup, mDoorAgents);
            // On equal scores the first point scanned wins, except that the centre beats earlier
            // ones. Without that exception an agent with nothing to gain would creep toward the
            // low corner in each settling round.
            if (score > bestScore || (score == bestScore && i == 0 && j == 0))
            {
                bestScore = score;
                best = q;
            }
        }
    }
    // The 0 makes SetPlaced pass on the position alone, which goes with the fit test above: it
    // used the agent's present rotation.
    if (bestScore > -FLT_MAX)
        SetPlaced(ioAgent, best, 0.0f, inGroup);
}

// Tries random wall slots until the agent fits in front of one. A slot stays in the list after
// use; CheckFits is what turns it down while a placed agent of the group is in the way.
bool QVRoomDecorationGen::PlaceOnWall(QVDecorationGenAgent& ioAgent, float inPush, float inLift,
                                      const AgentList& inGroup)
{
    QVGenAgent* genAgent = ioAgent.GetGenAgent();
    if (!genAgent)
        return false;
    if (mFreeWallSlots.IsEmpty())
    {
        QV_REPORT_ERROR(QVString("PlaceOnWall() No free wall slots for ") + genAgent->GetTypeName().GetString());
        return false;
    }
    QVRandom random(static_cast<int32_t>(genAgent->GetSeed()), QV_PLACEMENT_OFFSET);
    for (int32_t i = 0; i < QV_WALL_PLACE_TRIES; ++i)
    {
        const QVDecorationWallSlot& slot = mFreeWallSlots[Draw(random, mFreeWallSlots.GetCount())];
        // The distance from the slot to the agent's origin: the wall's depth, the agent's reach to
        // its back, a small gap and the extra push. With 0.05 + 0.2 + 0.01 + 0, an agent at the
        // north wall of a cell with y = 0 ends at y = 1 - 0.26 = 0.74.
        const float depth =
            GetCell(slot.mCell).mWallDepthRatio + std::fabs(genAgent->GetBounds().mMax.y) + 0.01f + inPush;
        // Used for the rotation only; the offset below takes the slot's own normal. A north wall's
        // normal (0, -1) gives a rotation of 0, a south wall's (0, 1) gives pi.
        QVVector normal(slot.mNormal.x, slot.mNormal.y, 0.0f);
        const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y);
        if (length > 0.0f)
            normal = QVVector(normal.x / length, normal.y / length, 0.0f);
        // The decoration's local +y side faces the wall.
        const float rotation = std::atan2(-normal.x, normal.y) + QV_PLACEMENT_PI;
        QVVector q = slot.mPosition + slot.mNormal * depth;
        if (CheckFits(ioAgent, q, rotation, inGroup, nullptr))
        {
            // Added after the test, so the fit is judged at the base of the slot's cell whatever
            // the lift.
            q.z += inLift;
            SetPlaced(ioAgent, q, rotation, inGroup);
            return true;
        }
    }
    return false;
}

// Puts the agent on the first of up to 20 drawn start points where it fits, without scoring them.
// The draws repeat on each call, so a later call can do better only if the group, the rotation or
// the list has changed.
bool QVRoomDecorationGen::PlaceAgentRandomly(QVDecorationGenAgent& ioAgent, const AgentList& inGroup,
                                             float inRotation)
{
    const QVArray<QVVector>& candidates = StartPositions(ioAgent);
    if (candidates.IsEmpty())
    {
        QV_REPORT_ERROR("PlaceAgentRandomly() No floor positions");
        return false;
    }
    QVRandom random(static_cast<int32_t>(ioAgent.GetGenAgent()->GetSeed()), QV_PLACEMENT_OFFSET);
    for (int32_t i = 0; i < QV_RANDOM_PLACE_TRIES; ++i)
    {
        const QVVector q = candidates[Draw(random, candidates.GetCount())];
        if (CheckFits(ioAgent, q, inRotation, inGroup, nullptr))
        {
            SetPlaced(ioAgent, q, inRotation, inGroup);
            return true;
        }
    }
    return false;
}

// Does nothing while the parent is unknown or not placed, which leaves the agent for a later pass.
// The parent is looked up among all the room's agents, so it may belong to a group placed earlier.
void QVRoomDecorationGen::PlaceOnParent(QVDecorationGenAgent& ioAgent, QVID inParent, const QVVector& inOffset,
                                        float inRotation, const AgentList& inGroup)
{
    const QVDecorationGenAgent* parent = FindAgent(inParent);
    if (!parent || !parent->IsPlaced())
        return;
    const QVGenAgent* parentAgent = parent->GetGenAgent();
    const float turn = parentAgent->GetRotation();
    // The offset is given in the parent's own axes and turns with it.
    const QVVector q = parentAgent->GetPosition() + QVVector::TransformNormal(inOffset, QVMakeRotationMatrix(turn, 0.0f, 0.0f));
    // The parent is left out of the collision test, since a child standing on it would otherwise
    // touch it and never fit.
    if (CheckFits(ioAgent, q, turn + inRotation, inGroup, parentAgent))
    {
        SetPlaced(ioAgent, q, turn + inRotation, inGroup);
        ioAgent.SetOffsetFromParent(inOffset);
    }
}

// The one way in which the placing methods here commit a position. inPosition must already have
// passed the fit test, as nothing is checked again.
void QVRoomDecorationGen::SetPlaced(QVDecorationGenAgent& ioAgent, const QVVector& inPosition, float inRotation,
                                    const AgentList& inGroup)
{
    QVGenAgent* genAgent = ioAgent.GetGenAgent();
    // A rotation of 0 means that only the position is set; PlaceOnFloor relies on this.
    if (inRotation != 0.0f)
        genAgent->SetPositionAndRotation(inPosition, inRotation);
    else
        genAgent->SetPosition(inPosition);
    ioAgent.SetPlaced(true);
    // Children standing on this agent follow it: they are placed again at its new position.
    for (const QVSmartReference<QVDecorationGenAgent>& other : inGroup)
        if (other->GetChosenParent() == genAgent->GetID())
            other->SetPlaced(false);
}

// A linear search by the id of the inner QVGenAgent, not of the decoration agent around it. It
// returns null when no agent has the id.
QVDecorationGenAgent* QVRoomDecorationGen::FindAgent(QVID inGenAgentID) const
{
    for (const QVSmartReference<QVDecorationGenAgent>& agent : mAgents)
        if (agent->GetGenAgent() && agent->GetGenAgent()->GetID() == inGenAgentID)
            return agent.Get();
    return nullptr;
}

// Reads the finished placement and appends to the buffer. Agents that are not placed are left out
// without a report, as PlaceGroup has already made one.
void QVRoomDecorationGen::WriteCreationInfos(QVCreationBuffer& ioBuffer) const
{
    for (const QVSmartReference<QVDecorationGenAgent>& agent : mAgents)
    {
        if (!agent->IsPlaced())
            continue;
        const QVGenAgent* genAgent = agent->GetGenAgent();
        QVCreationInfo& info = ioBuffer.mInfos.AddDefault();
        info.mSeed = genAgent->GetSeed();
        info.mType = genAgent->GetTypeName();
        // From room-local to interior cells: a local x of 1.25 in a room whose box starts at 4
        // becomes 5.25. The result is still in cells, not world units.
        const QVVector position = genAgent->GetPosition() + mRoomOrigin;
        info.mPosition = QVPreciseVector(position.x, position.y, position.z);
        // The turn goes into the first component, matching the first angle of the rotation matrix
        // in PlaceOnParent.
        info.mRotation = QVVector(genAgent->GetRotation(), 0.0f, 0.0f);
        if (agent->IsCharacter())
        {
            // Only characters carry creation data, so the reader of the buffer must expect infos
            // without it.
            QVSmartReference<QVSLTable> data(QVSLTable::TakeFromPool());
            data->SetAtom(QVSLAtom::MakeString("IsCharacter"), QVSLAtom::MakeBool(true));
            info.mCreationData = data;
        }
    }
}

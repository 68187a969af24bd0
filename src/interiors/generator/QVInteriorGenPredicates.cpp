// The interior generator's questions to the production rules, its room nodes and paths, and the
// entrance room.

#include "interiors/generator/QVInteriorGen.h"

#include "interiors/generator/QVConceptID.h"
#include "rules/evaluation/stack/QVSLStack.h"
#include "rules/program/QVSL.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLConcept.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVRandom.h"

#include <cmath>

namespace
{
// Turns the answers of the production rules into the generator's working state: rooms, the links
// between them, their looks and contents by id, hallway defaults, the entrance room and the
// corridor paths. QueryPredicates fills this state and BuildRoomPaths then reads it, since a path
// needs the hallway tileset and the ids of nodes already made. MakeRoomNode and MakeRoomPath
// register what they make under its id, and the finders look it up again. An id of 0 stands for
// none.
const QVEnum QV_TAG_ROOM("Room");
const QVEnum QV_TAG_ENTRANCE("Entrance");
// The airlock path's fixed seed, and the first seed of the corridors the links create.
constexpr int32_t QV_AIRLOCK_SEED = 7897987;
constexpr int32_t QV_CORRIDOR_SEED = 890;
constexpr int32_t QV_CORRIDOR_RADIUS = 3;
// Offset of the seeds of rooms whose rules give none (drawn from the interior's seed).
constexpr int32_t QV_ROOM_SEED_RANDOM_OFFSET = 51607;

// The table of a concept; a concept holding nil gets a new one, so that the id written into it
// stays with the concept for the later questions.
QVSLTable* ConceptTable(QVSLConcept* inConcept)
{
    if (!inConcept)
        return nullptr;
    if (inConcept->GetValue().IsNil())
    {
        QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
        inConcept->SetValue(QVSLAtom(table.Get()));
    }
    // A concept that already holds something other than a table is left as it is and gives null;
    // BuildRoomPaths then skips such a corridor.
    return inConcept->GetValue().GetType() == QVSL_ATOM_TABLE ? inConcept->GetValue().GetTable() : nullptr;
}

// Overwrites these four keys and leaves the rest of the table alone, so a corridor keeps its other
// values but not a seed or tileset of its own.
void SetPathTable(QVSLTable& ioTable, int32_t inSeed, QVEnum inTileset)
{
    ioTable.SetAtom(QVSLAtom::MakeString("Seed"), QVSLAtom::MakeNumber(inSeed));
    ioTable.SetAtom(QVSLAtom::MakeString("Radius"), QVSLAtom::MakeNumber(QV_CORRIDOR_RADIUS));
    ioTable.SetAtom(QVSLAtom::MakeString("Tileset"), QVSLAtom::MakeString(inTileset));
    ioTable.SetAtom(QVSLAtom::MakeString("Shape"), QVSLAtom::MakeString("Box"));
}
} // namespace

// Rooms come before links and looks, and the entrance comes last because it needs the hallway
// tileset. The end pointer of each question sets its number of arguments: two + 1 asks with one,
// two + 2 with two.
void QVInteriorGen::QueryPredicates(QVSL& ioRules, QVSLConcept* inInterior)
{
    Reset();
    const QVSLAtom free;
    const QVSLAtom two[2] = {free, free};
    const QVSLAtom interior[2] = {QVSLAtom::MakeConcept(inInterior), free};

    // The concepts are only gathered here, because MakeRoomNode runs a query of its own and is
    // called once this one has ended.
    std::vector<QVSmartReference<QVSLConcept>> rooms;
    ioRules.Query("IsRoom", two, two + 1, [&](const QVSLStack& inStack) {
        rooms.emplace_back(inStack.Get(0).GetConcept());
    });
    for (const QVSmartReference<QVSLConcept>& room : rooms)
        MakeRoomNode(ioRules, room.Get());

    ioRules.Query("IsNode", two, two + 1,
                  [&](const QVSLStack& inStack) { LinkNodeAgents(inStack.Get(0).GetConcept(), nullptr); });
    ioRules.Query("IsNode", two, two + 2, [&](const QVSLStack& inStack) {
        LinkNodeAgents(inStack.Get(0).GetConcept(), inStack.Get(1).GetConcept());
    });
    // A light given to the interior becomes the default, and a concept without an id is passed
    // over. Each answer overwrites the one before, so of two lights for one target the later
    // counts.
    ioRules.Query("HasLight", two, two + 2, [&](const QVSLStack& inStack) {
        QVSLConcept* target = inStack.Get(0).GetConcept();
        const QVEnum light = inStack.Get(1).GetString();
        if (target == inInterior)
            mDefaultLight = light;
        else if (const int32_t id = QVConceptID(target))
            mLightById[id] = light;
    });
    ioRules.Query("HasWallPattern", two, two + 2, [&](const QVSLStack& inStack) {
        QVSLConcept* target = inStack.Get(0).GetConcept();
        const QVEnum pattern = inStack.Get(1).GetString();
        if (target == inInterior)
            mDefaultWallPattern = pattern;
        else if (const int32_t id = QVConceptID(target))
            mWallPatternById[id] = pattern;
    });
    // Unlike lights and wall patterns, decorations and characters add up: two answers for one room
    // give a list of two, in the order of the answers.
    ioRules.Query("HasDecoration", two, two + 2, [&](const QVSLStack& inStack) {
        const QVEnum decoration = inStack.Get(1).GetString();
        if (const int32_t id = QVConceptID(inStack.Get(0).GetConcept()))
            mDecorationsById[id].push_back(decoration);
    });
    ioRules.Query("HasCharacter", two, two + 2, [&](const QVSLStack& inStack) {
        const QVEnum character = inStack.Get(1).GetString();
        if (const int32_t id = QVConceptID(inStack.Get(0).GetConcept()))
            mCharactersById[id].push_back(character);
    });
    // Each hallway default is set before its question, so it stands when the rules give no answer;
    // with several answers the last one counts.
    mHallwayTileset = QVEnum("Engineering");
    ioRules.Query("IsDefaultHallwayTileset", interior, interior + 2,
                  [&](const QVSLStack& inStack) { mHallwayTileset = inStack.Get(1).GetString(); });
    mHallwayAngledCorners = false;
    ioRules.Query("IsDefaultHallwayAngledCorners", interior, interior + 2,
                  [&](const QVSLStack& inStack) { mHallwayAngledCorners = inStack.Get(1).GetBool(); });
    mHallwayMergeable = false;
    ioRules.Query("IsDefaultHallwayMergeable", interior, interior + 2,
                  [&](const QVSLStack& inStack) { mHallwayMergeable = inStack.Get(1).GetBool(); });
    mDefaultDoorType = QVEnum("Door");
    ioRules.Query("IsDoorType", interior, interior + 2,
                  [&](const QVSLStack& inStack) { mDefaultDoorType = inStack.Get(1).GetString(); });
    MakeEntranceAgent(ioRules);
}

QVInteriorGenRoom& QVInteriorGen::MakeRoomNode(QVSL& ioRules, QVSLConcept* inConcept)
{
    QVEnum doorType;
    const QVSLAtom query[2] = {QVSLAtom::MakeConcept(inConcept), QVSLAtom()};
    ioRules.Query("IsNodeDoorType", query, query + 2,
                  [&](const QVSLStack& inStack) { doorType = inStack.Get(1).GetString(); });

    // A room the rules give no seed draws one from the interior's seed and its place in the list,
    // so one interior seed always gives the same rooms.
    if (QVSLTable* table = ConceptTable(inConcept))
    {
        if (!table->GetAtom(QVSLAtom::MakeString("Seed")).IsNumeric())
        {
            // The count is taken before this node is added, so the third room draws with offset
            // 51607 + 2 = 51609. The seed has to be in the table before Init receives the
            // concept's value.
            QVRandom random(mSeed, QV_ROOM_SEED_RANDOM_OFFSET + static_cast<int32_t>(mNodes.size()));
            table->SetAtom(QVSLAtom::MakeString("Seed"), QVSLAtom::MakeNumber(random.NextInt(0, 1 << 30)));
        }
    }
    mNodes.emplace_back();
    QVInteriorGenRoom& node = mNodes.back();
    const QVSLAtom key = QVSLAtom::MakeString(inConcept ? inConcept->GetName() : QVEnum());
    node.Init(key, inConcept ? inConcept->GetValue() : QVSLAtom());
    node.mpInfo->mDoorTypeName = doorType;
    const int32_t id = node.GetID();
    mAgentsById[id] = node.mpAgent;
    mShapesById[id] = node.mpShape;
    AddTag(*node.mpAgent, QV_TAG_ROOM);
    return node;
}

QVInteriorGenConnection& QVInteriorGen::MakeRoomPath(const QVSLAtom& inTable)
{
    mPaths.emplace_back();
    QVInteriorGenConnection& path = mPaths.back();
    path.Init(inTable);
    const int32_t id = path.GetID();
    mAgentsById[id] = path.mpAgent;
    mShapesById[id] = path.mpShape;
    return path;
}

// Keeps the tag in two places, on the agent and in the lists by tag. Nothing filters repeats here:
// tagging one agent twice lists it twice.
void QVInteriorGen::AddTag(QVGenAgent& ioAgent, QVEnum inTag)
{
    ioAgent.GetTags().Add(inTag);
    for (auto& [tag, agents] : mTaggedAgents)
    {
        if (tag == inTag)
        {
            agents.emplace_back(&ioAgent);
            return;
        }
    }
    mTaggedAgents.emplace_back(inTag, std::vector<QVSmartReference<QVGenAgent>>{QVSmartReference<QVGenAgent>(&ioAgent)});
}

// Gives null unless exactly one agent is listed under the tag, so a doubled entrance counts as
// none.
QVGenAgent* QVInteriorGen::GetEntranceAgent() const
{
    for (const auto& [tag, agents] : mTaggedAgents)
    {
        if (tag == QV_TAG_ENTRANCE)
            return agents.size() == 1 ? agents[0].Get() : nullptr;
    }
    return nullptr;
}

int32_t QVInteriorGen::GetEntranceID() const
{
    const QVGenAgent* entrance = GetEntranceAgent();
    return entrance ? static_cast<int32_t>(entrance->GetID().GetValue()) : 0;
}

void QVInteriorGen::MakeEntranceAgent(QVSL& ioRules)
{
    // Without a description no room is tagged, so GetEntranceID gives 0 and BuildRoomPaths makes
    // no airlock path.
    if (!mEntranceDesc.mPresent)
    {
        QV_REPORT_ERROR("QVInteriorGen does not have an EntranceAgent value");
        return;
    }
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    // With a numeric seed given, MakeRoomNode draws none for the entrance.
    table->SetAtom(QVSLAtom::MakeString("Seed"), QVSLAtom::MakeNumber(1));
    table->SetAtom(QVSLAtom::MakeString("Tileset"), QVSLAtom::MakeString(mHallwayTileset));
    QVSmartReference<QVSLConcept> anonymous(new QVSLConcept(QVEnum(), QVSLAtom(table.Get())));
    QVInteriorGenRoom& node = MakeRoomNode(ioRules, anonymous.Get());

    const QVVector& coord = mEntranceDesc.mCoord;
    const QVGridCoord3D origin = mOrigin.IsNone() ? QVGridCoord3D(0, 0, 0) : mOrigin;
    // The room sits at its shifted coordinate and its cells are stored relative to it: coordinate
    // (2, 3, 0) with origin (1, 1, 0) gives c = (3, 4, 0), and the entrance cell (4, 4, 0) becomes
    // (1, 0, 0).
    const QVGridCoord3D c = QVGridCoord3D(coord) + origin;
    node.mpAgent->SetPosition(c.ToVector());
    AddTag(*node.mpAgent, QV_TAG_ENTRANCE);
    for (const QVGridCoord3D& cell : mEntranceCells)
        node.mpShape->AddCell(cell - c, true);
    // Soft cells get the origin added but are not made relative to the room: they stay in grid
    // coordinates.
    for (const QVVector& soft : mEntranceDesc.mSoftCoords)
        mSoftEntranceCells.push_back(QVGridCoord3D(soft) + origin);
}

void QVInteriorGen::BuildRoomPaths(QVSL& ioRules, QVSLConcept* inAirlock)
{
    const int32_t entranceID = GetEntranceID();
    // Without an entrance room the airlock path has no first end: it is not made.
    if (entranceID != 0 && inAirlock)
    {
        QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
        SetPathTable(*table, QV_AIRLOCK_SEED, mHallwayTileset);
        // A new table replaces whatever the airlock held, while the corridors made below keep the
        // table they have.
        inAirlock->SetValue(QVSLAtom(table.Get()));
        QVInteriorGenConnection& airlock = MakeRoomPath(inAirlock->GetValue());
        airlock.AddRoom(entranceID);
        if (mHallwayAngledCorners)
            airlock.mpShape->SetAngledCorners(true);
    }

    std::vector<std::pair<QVSmartReference<QVSLConcept>, QVSmartReference<QVSLConcept>>> pairs;
    const QVSLAtom two[2] = {QVSLAtom(), QVSLAtom()};
    ioRules.Query("IsPathConnection", two, two + 2, [&](const QVSLStack& inStack) {
        pairs.emplace_back(inStack.Get(0).GetConcept(), inStack.Get(1).GetConcept());
    });
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        QVSLConcept* room = pairs[i].first.Get();
        QVSLConcept* corridor = pairs[i].second.Get();
        // Without the airlock path its links have nothing to join.
        if (corridor == inAirlock && entranceID == 0)
            continue;
        const int32_t roomID = QVConceptID(room);
        const int32_t corridorID = QVConceptID(corridor);
        // Several links may name one corridor: the first makes its path and the later ones only
        // add ends. With links (A, C), (B, C), (A, D), where A and B have nodes, C gets seed 890 +
        // 0 and ends A and B, and D gets seed 890 + 2 = 892.
        QVInteriorGenConnection* path = corridorID != 0 ? FindPath(corridorID) : nullptr;
        if (!path && corridor)
        {
            QVSLTable* table = ConceptTable(corridor);
            if (!table)
                continue;
            SetPathTable(*table, QV_CORRIDOR_SEED + static_cast<int32_t>(i), mHallwayTileset);
            path = &MakeRoomPath(corridor->GetValue());
            if (mHallwayAngledCorners)
                path->mpShape->SetAngledCorners(true);
        }
        // A room the rules never made a node of is no end of the path.
        if (path && roomID != 0 && mAgentsById.count(roomID) != 0)
            path->AddRoom(roomID);
    }
    // Done after the loop, so that each path chooses among all the ends its links have added.
    if (mHallwayMergeable)
    {
        for (QVInteriorGenConnection& path : mPaths)
            path.mMergeTarget = path.ChooseEnd(entranceID);
    }
}

QVInteriorGenRoom* QVInteriorGen::FindNode(int32_t inID)
{
    for (QVInteriorGenRoom& node : mNodes)
    {
        if (node.GetID() == inID)
            return &node;
    }
    return nullptr;
}

// The search changes nothing, so the const form can borrow it and hand the result back as const.
const QVInteriorGenRoom* QVInteriorGen::FindNode(int32_t inID) const
{
    return const_cast<QVInteriorGen*>(this)->FindNode(inID);
}

QVInteriorGenConnection* QVInteriorGen::FindPath(int32_t inID)
{
    for (QVInteriorGenConnection& path : mPaths)
    {
        if (path.GetID() == inID)
            return &path;
    }
    return nullptr;
}

// Searches mAgents, a separate list from the id map that MakeRoomNode and MakeRoomPath fill and
// FindGenAgent reads.
QVRoomNodeGenAgent* QVInteriorGen::FindAgent(int32_t inID) const
{
    for (const QVSmartReference<QVRoomNodeGenAgent>& agent : mAgents)
    {
        if (agent->GetID() == inID)
            return agent.Get();
    }
    return nullptr;
}

QVGenAgent* QVInteriorGen::FindGenAgent(int32_t inID) const
{
    const auto found = mAgentsById.find(inID);
    return found != mAgentsById.end() ? found->second.Get() : nullptr;
}

QVRoomShape* QVInteriorGen::FindShape(int32_t inID) const
{
    const auto found = mShapesById.find(inID);
    return found != mShapesById.end() ? found->second.Get() : nullptr;
}

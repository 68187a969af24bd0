#include "entities/capabilities/QVInteriorCellsFake.h"
#include "entities/components/interior/QVRoomPressureComponent.h"
#include "entities/entity/QVDetachedEntityHost.h"
#include "entities/entity/QVEntity.h"
#include "entities/QVEncodeContext.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/containers/QVSmartReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace
{
constexpr float QV_DT = 1.0f / 60.0f;

// A door of a room: open (factor 1) or shut, to the room behind (0: outside), its entity present
// unless told.
QVRoomPressureDoor Door(int32_t inNeighbour, bool inOpen, uint32_t inDoorID = 100u, bool inPresent = true)
{
    QVRoomPressureDoor door;
    door.mDoorID = QVID(inDoorID);
    door.mDoorPresent = inPresent;
    door.mOpenFactor = inOpen ? 1.0f : 0.0f;
    door.mNeighbourRoomID = inNeighbour;
    door.mLeadsOutside = inNeighbour == 0;
    return door;
}

void AddRoom(QVRoomPressureLayout& ioLayout, int32_t inRoom, std::initializer_list<QVRoomPressureDoor> inDoors)
{
    QVRoomPressureRoom& room = ioLayout.mRooms[inRoom];
    room.mRoomID = QVID(static_cast<uint32_t>(1000 + inRoom));
    for (const QVRoomPressureDoor& door : inDoors)
        room.mDoors.Add(door);
}

// A record made from map rooms 1..n (the breach rooms those listed).
QVRoomPressureComponent MakeRecord(std::initializer_list<int32_t> inRooms, std::initializer_list<int32_t> inBreaches)
{
    QVInteriorCellsFake cells(1, 1, 1);
    for (int32_t id : inRooms)
    {
        QVInteriorCellsFake::Room room;
        room.mID = id;
        for (int32_t breach : inBreaches)
            room.mOutsideDoor = room.mOutsideDoor || breach == id;
        cells.mRooms.push_back(room);
    }
    QVRoomPressureComponent record;
    record.InitFromCells(cells);
    return record;
}

bool IsMarked(QVRoomPressureComponent& ioRecord, int32_t inRoom)
{
    return ioRecord.GetCurrent()[inRoom].mDepressurizing;
}
} // namespace

TEST(QVRoomPressure, InitFillsBothTablesFromTheMapRooms)
{
    QVInteriorCellsFake cells(1, 1, 1);
    cells.mRooms = {{7, QVEnum("XenoGlow"), false}, {9, QVEnum(), true}};
    QVRoomPressureComponent record;
    record.InitFromCells(cells);
    ASSERT_EQ(record.mTableA.size(), 2u);
    EXPECT_EQ(record.mTableA[7].mRoomSeed, 7);
    EXPECT_EQ(record.mTableA[7].mFogType, QVEnum("XenoGlow"));
    EXPECT_EQ(record.mTableA[9].mFogType, QVEnum("RoomFogDefault")) << "a room without fog gets the default";
    EXPECT_FLOAT_EQ(record.mTableA[9].mAirPressure, 1.0f);
    ASSERT_EQ(record.mBreachRooms.GetCount(), 1);
    EXPECT_EQ(record.mBreachRooms[0], 9);
    EXPECT_EQ(record.mTableB.size(), 2u);
    EXPECT_TRUE(record.mCurrentIsA);

    EXPECT_FLOAT_EQ(record.GetRoomAirPressure(12345), 1.0f) << "a room the map lacks has full air";
    const QVSmartReference<QVEntity> notAnInterior(new QVEntity());
    EXPECT_FALSE(record.Init(*notAnInterior));
}

// A room venting through its only open door, on a planet without air, after it was marked.
TEST(QVRoomPressure, AnOpenOutsideDoorVentsTheRoom)
{
    QVRoomPressureComponent record = MakeRecord({1}, {1});
    QVRoomPressureLayout layout;
    AddRoom(layout, 1, {Door(0, true, 55u)});
    record.GetCurrent()[1].mDepressurizing = true;
    QVRoomPressureOutput output;
    record.Step(layout, QV_DT, output);
    EXPECT_NEAR(record.GetRoomAirPressure(1), 1.0f - 10.0f / 60.0f, 1e-5f);
    EXPECT_TRUE(IsMarked(record, 1)) << "the open breach marks the room";
    ASSERT_EQ(output.mVents.GetCount(), 1);
    EXPECT_EQ(output.mVents[0].mDoorID, QVID(55u));
    EXPECT_FLOAT_EQ(output.mVents[0].mStrength, 1.0f);
    ASSERT_EQ(output.mFogs.GetCount(), 1);
    EXPECT_EQ(output.mFogs[0].mRoomID, QVID(1001u));
    EXPECT_EQ(output.mFogs[0].mFogType, QVEnum("RoomFogDefault"));
    EXPECT_NEAR(output.mFogs[0].mPressure, 0.8333f, 1e-4f);

    // The update after: the room is marked, so it gets no refill, and keeps venting.
    record.Step(layout, QV_DT, output);
    const float second = (1.0f - 10.0f / 60.0f) * (1.0f - 10.0f / 60.0f);
    EXPECT_NEAR(record.GetRoomAirPressure(1), second, 1e-5f);
}

TEST(QVRoomPressure, AShutRoomIsNotMarkedAndRefillsToFull)
{
    QVRoomPressureComponent record = MakeRecord({1}, {1});
    QVRoomPressureLayout layout;
    AddRoom(layout, 1, {Door(0, false)});
    record.GetCurrent()[1].mAirPressure = 0.9f;
    QVRoomPressureOutput output;
    record.Step(layout, QV_DT, output);
    EXPECT_FALSE(IsMarked(record, 1));
    EXPECT_TRUE(output.mVents.IsEmpty());
    EXPECT_NEAR(record.GetRoomAirPressure(1), 0.9f + 0.33f / 60.0f, 1e-6f);
    for (int i = 0; i < 600; ++i)
        record.Step(layout, QV_DT, output);
    EXPECT_FLOAT_EQ(record.GetRoomAirPressure(1), 1.0f) << "the refill stops at full air";
}

TEST(QVRoomPressure, TwoOpenDoorsShareTheExchange)
{
    QVRoomPressureComponent record = MakeRecord({1}, {1});
    QVRoomPressureLayout layout;
    AddRoom(layout, 1, {Door(0, true, 1u), Door(0, true, 2u)});
    record.GetCurrent()[1].mDepressurizing = true;
    QVRoomPressureOutput output;
    record.Step(layout, QV_DT, output);
    // Each door moves half the single door's flow, the second one from the pressure the first
    // already lowered.
    const float afterFirst = 1.0f - 1.0f * 10.0f * QV_DT / 2.0f;
    const float afterSecond = afterFirst - afterFirst * 10.0f * QV_DT / 2.0f;
    EXPECT_NEAR(record.GetRoomAirPressure(1), afterSecond, 1e-6f);
    EXPECT_EQ(output.mVents.GetCount(), 2);
}

// Air flows from the fuller room into the emptier one through an open door, both ways at once,
// whatever order the rooms are visited in.
TEST(QVRoomPressure, RoomsExchangeAirThroughOpenDoors)
{
    QVRoomPressureComponent record = MakeRecord({1, 2}, {});
    record.GetCurrent()[1].mAirPressure = 1.0f;
    record.GetCurrent()[2].mAirPressure = 0.4f;
    QVRoomPressureLayout layout;
    AddRoom(layout, 1, {Door(2, true)});
    AddRoom(layout, 2, {Door(1, true)});
    QVRoomPressureOutput output;
    record.Step(layout, 0.01f, output);
    // 10 x 0.6 x 0.01 = 0.06 each way; neither room is marked, so both refill by 0.0033.
    EXPECT_NEAR(record.GetRoomAirPressure(1), 0.94f + 0.0033f, 1e-5f);
    EXPECT_NEAR(record.GetRoomAirPressure(2), 0.46f + 0.0033f, 1e-5f);
    ASSERT_EQ(output.mVents.GetCount(), 1) << "only the room that loses air vents";
}

// Marks reach every room joined to a breach by a chain of open doors; shutting a door of the
// chain ends the marking beyond it from the next update on.
TEST(QVRoomPressure, ChainsOfOpenDoorsAreFlooded)
{
    QVRoomPressureComponent record = MakeRecord({1, 2, 3, 4}, {3});
    QVRoomPressureLayout layout;
    AddRoom(layout, 1, {Door(2, true)});
    AddRoom(layout, 2, {Door(1, true), Door(3, true)});
    AddRoom(layout, 3, {Door(2, true), Door(0, true)});
    AddRoom(layout, 4, {Door(3, false)});
    QVRoomPressureOutput output;
    record.Step(layout, QV_DT, output);
    EXPECT_TRUE(IsMarked(record, 1));
    EXPECT_TRUE(IsMarked(record, 2));
    EXPECT_TRUE(IsMarked(record, 3));
    EXPECT_FALSE(IsMarked(record, 4)) << "behind a shut door";

    layout.mRooms[1].mDoors[0].mOpenFactor = 0.0f;
    layout.mRooms[2].mDoors[0].mOpenFactor = 0.0f;
    record.GetCurrent()[1].mAirPressure = 0.5f;
    record.Step(layout, QV_DT, output);
    EXPECT_FALSE(IsMarked(record, 1));
    EXPECT_TRUE(IsMarked(record, 2));
    EXPECT_FLOAT_EQ(record.GetRoomAirPressure(1), 0.5f) << "still marked in this update: no refill";
    const float before = record.GetRoomAirPressure(1);
    record.Step(layout, QV_DT, output);
    EXPECT_GT(record.GetRoomAirPressure(1), before) << "the room cut off refills";
}

// What counts as a breach and what exchanges air when door or room entities are missing.
TEST(QVRoomPressure, MissingEntities)
{
    // A missing door entity of a door leading outside counts as open for the breach but neither
    // counts nor exchanges air.
    QVRoomPressureComponent record = MakeRecord({1, 2}, {1});
    QVRoomPressureLayout layout;
    AddRoom(layout, 1, {Door(0, false, 9u, false)});
    QVRoomPressureOutput output;
    record.GetCurrent()[2].mAirPressure = 0.5f;
    record.Step(layout, QV_DT, output);
    EXPECT_TRUE(IsMarked(record, 1));
    EXPECT_FLOAT_EQ(record.GetRoomAirPressure(1), 1.0f);
    // Room 2 has no entity: skipped, its entry keeps its older value and no fog is sent for it.
    EXPECT_FLOAT_EQ(record.GetRoomAirPressure(2), 1.0f) << "the next table's older value";
    ASSERT_EQ(output.mFogs.GetCount(), 1);
    EXPECT_EQ(output.mFogs[0].mRoomID, QVID(1001u));
}

TEST(QVRoomPressure, ANotANumberPressureBecomesVacuum)
{
    QVRoomPressureComponent record = MakeRecord({1}, {});
    QVRoomPressureLayout layout;
    AddRoom(layout, 1, {Door(0, true)});
    layout.mOutside = std::nanf("");
    QVRoomPressureOutput output;
    record.Step(layout, QV_DT, output);
    EXPECT_FLOAT_EQ(record.GetRoomAirPressure(1), 0.0f);
}

// The push of moving air: a pull toward the door with the lowest pressure behind it and a push
// from (or pull toward) the nearest door, scaled down in thin air.
TEST(QVRoomPressure, DecompressionForce)
{
    QVArray<QVVector> toDoors(1);
    QVArray<float> behind(1);
    toDoors.Add(QVVector(0.0f, 4.0f, 0.0f)); // ahead, behind it vacuum
    behind.Add(0.0f);
    toDoors.Add(QVVector(-2.0f, 0.0f, 0.0f)); // nearer, to the left, full air behind
    behind.Add(1.0f);
    struct Case
    {
        float mPressure;
        float mScale;
    };
    // Full force from 0.2 up, half at 0.15, none at 0.1 or below.
    const QVVector full = QVRoomPressureComponent::ComputeDecompressionForce(1.0f, toDoors, behind);
    for (const Case& c : {Case{0.5f, 1.0f}, Case{0.15f, 0.5f}, Case{0.1f, 0.0f}, Case{0.0f, 0.0f}})
    {
        const QVVector force = QVRoomPressureComponent::ComputeDecompressionForce(c.mPressure, toDoors, behind);
        // Toward the vacuum door at full strength (350) at any difference of 0.02 or more; the
        // nearest door has more air behind it: it pushes away (to the right) at 150 once the
        // difference reaches 0.02, nothing when the pressures are equal.
        const float near = c.mPressure < 1.0f ? 150.0f : 0.0f;
        EXPECT_NEAR(force.y, 350.0f * c.mScale, 1e-3f) << c.mPressure;
        EXPECT_NEAR(force.x, near * c.mScale, 1e-3f) << c.mPressure;
    }
    EXPECT_NEAR(full.y, 350.0f, 1e-3f);
    EXPECT_NEAR(full.x, 0.0f, 1e-3f);

    // A room fuller than everything around it: no pull; the nearest door with less air behind it
    // pulls toward it.
    QVArray<QVVector> one(1);
    QVArray<float> thin(1);
    one.Add(QVVector(0.0f, 0.0f, 3.0f));
    thin.Add(0.99f);
    const QVVector small = QVRoomPressureComponent::ComputeDecompressionForce(1.0f, one, thin);
    EXPECT_NEAR(small.z, 175.0f + 75.0f, 1e-2f) << "half of each at a difference of 0.01";
    EXPECT_NEAR(QVRoomPressureComponent::ComputeDecompressionForce(1.0f, QVArray<QVVector>(1), QVArray<float>(1)).Length(),
                0.0f, 0.0f);
}

TEST(QVRoomPressure, EncodeAndDecodeKeepTheCurrentTable)
{
    QVRoomPressureComponent record = MakeRecord({3, 5}, {5});
    record.GetCurrent()[3].mAirPressure = 0.25f;
    record.GetCurrent()[5].mDepressurizing = true;
    record.GetCurrent()[5].mFogType = QVEnum("XenoGlow");
    const QVSmartReference<QVEntity> owner(new QVEntity());
    const QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    record.Encode(*owner, *table, QVEncodeContext());
    const QVSmartReference<QVTable> saved = table->GetTable("RoomPressures");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetInt("Count", 0), 2);

    // Into a rebuilt map that lacks room 3 and has a room 8: only room 5 is read back.
    QVRoomPressureComponent loaded = MakeRecord({5, 8}, {});
    loaded.Decode(*owner, *table);
    EXPECT_FLOAT_EQ(loaded.GetRoomAirPressure(3), 1.0f) << "a saved room the map lacks is ignored";
    EXPECT_EQ(loaded.GetCurrent().count(3), 0u);
    EXPECT_TRUE(loaded.GetCurrent()[5].mDepressurizing);
    EXPECT_EQ(loaded.GetCurrent()[5].mFogType, QVEnum("XenoGlow"));
    EXPECT_FLOAT_EQ(loaded.GetRoomAirPressure(8), 1.0f);
    EXPECT_FALSE(loaded.GetNext()[5].mDepressurizing) << "the next table is not touched";

    // A table without "RoomPressures" changes nothing.
    const QVSmartReference<QVSLTable> empty(QVSLTable::TakeFromPool());
    loaded.Decode(*owner, *empty);
    EXPECT_TRUE(loaded.GetCurrent()[5].mDepressurizing);
}

// A saved room without "RoomSeed" (or with seed 0, the outside's) keeps its own identifier: the
// next update makes no entry under key 0 and the room vents through its open breach.
TEST(QVRoomPressure, ASavedRoomWithoutASeedKeepsItsOwnAndStillVents)
{
    for (const bool withZeroSeed : {false, true})
    {
        SCOPED_TRACE(withZeroSeed ? "seed 0" : "no seed");
        const QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
        const QVSmartReference<QVSLTable> pressures(QVSLTable::TakeFromPool());
        const QVSmartReference<QVSLTable> entry(QVSLTable::TakeFromPool());
        entry->SetInt("Key", 5);
        entry->SetFloat("AirPressure", 0.5f);
        entry->SetBool("Depressurizing", true);
        if (withZeroSeed)
            entry->SetInt("RoomSeed", 0);
        pressures->SetAtom(QVSLAtom::MakeNumber(0), QVSLAtom(entry.Get()));
        pressures->SetInt("Count", 1);
        table->SetTable("RoomPressures", pressures.Get());

        QVRoomPressureComponent loaded = MakeRecord({5}, {5});
        const QVSmartReference<QVEntity> owner(new QVEntity());
        loaded.Decode(*owner, *table);
        EXPECT_EQ(loaded.GetCurrent()[5].mRoomSeed, 5);

        QVRoomPressureLayout layout;
        AddRoom(layout, 5, {Door(0, true, 55u)});
        QVRoomPressureOutput output;
        loaded.Step(layout, QV_DT, output);
        EXPECT_EQ(loaded.GetCurrent().count(0), 0u) << "no entry under the outside's key";
        EXPECT_LT(loaded.GetRoomAirPressure(5), 0.5f) << "the room vents";
        EXPECT_EQ(output.mVents.GetCount(), 1);
    }
}

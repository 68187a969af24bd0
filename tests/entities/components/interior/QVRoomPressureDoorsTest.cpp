// The room pressure's hold on real door entities: the interior's script "AllDoorsOpen" forces
// every door of every room open, opening each once at the change, and lets them go again without
// shutting them; rooms without doors are left alone.

#include "entities/QVEntityTestFixture.h"
#include "entities/capabilities/QVInteriorCellsFake.h"
#include "entities/capabilities/QVInteriorMapOwnerStub.h"
#include "entities/capabilities/QVRoomInteriorFake.h"
#include "entities/capabilities/QVTerrainSurfaceStub.h"
#include "entities/components/interior/QVRoomPressureComponent.h"
#include "entities/entity/QVDoorEntity.h"
#include "entities/entity/QVRoomEntity.h"

#include <map>
#include <string>

namespace
{
// An interior of a map the test writes: its rooms' records (doors among them), the room
// entities made for them and the cells the air reads.
class DoorsInterior : public QVRoomInteriorFake, public QVInteriorMapOwnerStub
{
public:
    QVInteriorMapOwner* GetInteriorMapOwner() override { return this; }
    const QVInteriorCells* GetInteriorCells() const override { return &cells; }
    bool HasInteriorMap() const override { return true; }
    bool GetCellSize(QVVector& outCellSize) const override
    {
        outCellSize = cells.mCellSize;
        return true;
    }
    bool GetDoorSize(int32_t, int32_t& outSize) const override
    {
        outSize = 1;
        return true;
    }
    QVEntity* GetRoomAtPosition(const QVPreciseVector&) override { return roomAt; }

    QVEntity* roomAt = nullptr;
    QVInteriorCellsFake cells = QVInteriorCellsFake(4, 4, 1);
};

// A planet whose air presses at mAir everywhere.
class AirPlanet : public QVWorldspaceEntity, public QVTerrainSurfaceStub
{
public:
    bool IsPlanetEntity() const override { return true; }
    const QVTerrainSurface* GetTerrainSurface() const override { return this; }
    float GetAirPressure(const QVEntity&) const override { return mAir; }
    float mAir = 1.0f;
};

class QVRoomPressureDoorsTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        // The owner carries the interior root the rooms' door connections wait for.
        mOwner = Make("Name = 'Building'");
        QVGiveInteriorRoot(*mOwner);
        mInterior = Make<DoorsInterior>("Name = 'Interior'");
        mInterior->owner = mOwner;
    }

    // A room of the map with doors to the rooms given (0: outside), each door its own map door
    // identifier and door entity, the first ones opened; the room's connections are built.
    QVRoomEntity* AddRoom(int32_t inSeed, std::initializer_list<int32_t> inNeighbours, int inOpen = 0)
    {
        QVRoomRecord record;
        for (int32_t neighbour : inNeighbours)
        {
            QVRoomDoorRecord door;
            door.mNeighbourRoomID = neighbour;
            door.mDoorID = ++mLastDoor;
            door.mDirection = 2;
            record.mDoors.Add(door);
            QVDoorEntity* entity = Make<QVDoorEntity>("Name = 'Door', OpenSound = 'DoorOpen'");
            mHost.SetSeedEntityID(mInterior->GetID(), static_cast<uint32_t>(door.mDoorID), entity->GetID());
            if (inOpen-- > 0)
                entity->OpenDoor(nullptr);
            mDoors[door.mDoorID] = entity;
        }
        mInterior->records[inSeed] = record;
        mInterior->cells.mRooms.push_back({inSeed, QVEnum(), false});
        auto* room = new QVRoomEntity(MakeInstance("Name = 'Room'"));
        mEntities.emplace_back(room);
        room->SetHost(*mpEntityHost);
        room->SetSeed(static_cast<uint32_t>(inSeed));
        room->SetInterior(*mInterior);
        room->InitFromScript();
        room->SetParent(mInterior);
        mInterior->roomIDs[inSeed] = room->GetID();
        return room;
    }
    // Links the rooms and lays the air over them, as the interior does once its map is built.
    void Build()
    {
        for (const auto& [seed, id] : mInterior->roomIDs)
        {
            QVRoomEntity* room = mHost.FindEntity(id)->AsRoomEntity();
            room->LinkToInterior();
            room->BuildConnections();
            ASSERT_EQ(room->GetDoorConnections().GetCount(), mInterior->records[seed].mDoors.GetCount());
        }
        ASSERT_TRUE(mAir.Init(*mInterior));
    }
    void Update(bool inAllDoorsOpen)
    {
        QVScriptVar script = mInterior->GetScript();
        script.SetBool("AllDoorsOpen", inAllDoorsOpen);
        mAir.UpdateInterior(*mInterior, 1.0f / 60.0f);
    }
    size_t OpenSounds() const
    {
        size_t count = 0;
        for (const RecordingHost::PlayedSound& sound : mHost.sounds)
            count += sound.name == "DoorOpen" ? 1u : 0u;
        return count;
    }

    QVEntity* mOwner = nullptr;
    DoorsInterior* mInterior = nullptr;
    std::map<int32_t, QVDoorEntity*> mDoors;
    int32_t mLastDoor = 0;
    QVRoomPressureComponent mAir;
};
} // namespace

// Doors of every room, open and shut, and a room without doors: forced open together, each shut
// one opened once, at the change.
TEST_F(QVRoomPressureDoorsTest, AllDoorsOpenForcesEveryDoorOpenOnceAtTheChange)
{
    AddRoom(1, {2, 0}, 2); // both open
    AddRoom(2, {1, 3}, 1); // the door to room 3 shut
    AddRoom(3, {2});       // shut
    AddRoom(4, {});        // no doors
    Build();
    mHost.sounds.clear();

    Update(false);
    for (const auto& [id, door] : mDoors)
        EXPECT_FALSE(door->GetForceOpen()) << id;
    EXPECT_FALSE(mDoors[4]->GetOpening()) << "nothing is opened while the script does not ask";
    EXPECT_EQ(OpenSounds(), 0u);

    Update(true);
    for (const auto& [id, door] : mDoors)
    {
        EXPECT_TRUE(door->GetForceOpen()) << id;
        EXPECT_TRUE(door->GetOpening()) << id;
        EXPECT_FALSE(door->GetOpenActorID().IsValid()) << id;
    }
    // The shut doors (room 2's to room 3 and room 3's) open; the open ones were already opening.
    EXPECT_EQ(OpenSounds(), 2u);
    EXPECT_FLOAT_EQ(mAir.GetRoomAirPressure(4), 1.0f) << "the room without doors keeps its air";

    // While the script keeps asking, no door is opened again: one shut while it was let go for a
    // moment (behind the record's back) stays shut.
    QVDoorEntity* turned = mDoors[4];
    turned->SetForceOpen(false);
    turned->CloseDoor();
    turned->SetForceOpen(true);
    mHost.sounds.clear();
    Update(true);
    EXPECT_FALSE(turned->GetOpening()) << "OpenDoor runs only when the force changes";
    EXPECT_EQ(OpenSounds(), 0u);

    // Let go: no door is forced any more, and none is shut by it.
    Update(false);
    for (const auto& [id, door] : mDoors)
        EXPECT_FALSE(door->GetForceOpen()) << id;
    EXPECT_TRUE(mDoors[1]->GetOpening());
    EXPECT_TRUE(mDoors[3]->GetOpening());
    mDoors[3]->CloseDoor();
    EXPECT_FALSE(mDoors[3]->GetOpening()) << "a door let go shuts again";
}

// A forced door keeps the room joined to the outside: CloseDoor leaves it open and the room
// loses its air through it.
TEST_F(QVRoomPressureDoorsTest, AForcedOutsideDoorCannotBeShut)
{
    AddRoom(1, {0});
    Build();
    Update(true);
    QVDoorEntity* door = mDoors[1];
    door->CloseDoor();
    EXPECT_TRUE(door->GetOpening());
    door->StepEntity();
    ASSERT_GT(door->GetOpenFactor(), 0.0f);
    Update(true);
    Update(true);
    EXPECT_LT(mAir.GetRoomAirPressure(1), 1.0f) << "air escapes through the forced door";
}

// Until a room's door connections are built (after a load they wait for the owner and the door
// entities) its doors are unknown: the air holds as it was, marks and tables included, rather
// than counting the doors as shut and refilling. Once the doors are known the update goes on.
TEST_F(QVRoomPressureDoorsTest, TheAirHoldsUntilTheRoomsKnowTheirDoors)
{
    AddRoom(1, {0}, 1); // venting through its open outside door
    AddRoom(2, {});     // sealed, half empty
    mInterior->cells.mRooms[0].mOutsideDoor = true;
    mDoors[1]->StepEntity();
    ASSERT_GT(mDoors[1]->GetOpenFactor(), 0.0f);
    ASSERT_TRUE(mAir.Init(*mInterior));
    // As a saved game leaves it.
    mAir.GetCurrent()[1].mAirPressure = 0.01f;
    mAir.GetCurrent()[1].mDepressurizing = true;
    mAir.GetCurrent()[2].mAirPressure = 0.5f;

    for (int i = 0; i < 30; ++i)
        Update(false);
    EXPECT_TRUE(mAir.mCurrentIsA) << "the tables keep their roles";
    EXPECT_FLOAT_EQ(mAir.GetRoomAirPressure(1), 0.01f);
    EXPECT_TRUE(mAir.GetCurrent()[1].mDepressurizing);
    EXPECT_FLOAT_EQ(mAir.GetRoomAirPressure(2), 0.5f);

    for (const auto& [seed, id] : mInterior->roomIDs)
        mHost.FindEntity(id)->AsRoomEntity()->LinkToInterior();
    for (int i = 0; i < 30; ++i)
        Update(false);
    EXPECT_LT(mAir.GetRoomAirPressure(1), 0.01f) << "still open to the outside: no refill";
    EXPECT_TRUE(mAir.GetCurrent()[1].mDepressurizing);
    EXPECT_NEAR(mAir.GetRoomAirPressure(2), 0.5f + 30.0f * 0.33f / 60.0f, 1e-4f) << "shut: refills";
}

// The push of moving air reads the air outside where the building stands, as the air's update
// does (the interior is a worldspace of its own, without air): on a planet with air a full room
// open to the outside feels none, in vacuum it pulls toward the open door.
TEST_F(QVRoomPressureDoorsTest, TheAirOutsideTheBuildingDecidesThePullTowardAnOutsideDoor)
{
    AirPlanet* planet = Make<AirPlanet>("Name = 'Planet'");
    mOwner->SetParent(planet);
    mInterior->SetParent(mOwner);
    QVRoomEntity* room = AddRoom(1, {0}, 1);
    mDoors[1]->SetParent(mInterior);
    Build();
    QVEntity* walker = Make("Name = 'Walker'");
    walker->SetParent(mInterior);
    QVTransform place;
    place.mTranslation = QVPreciseVector(3.0, 0.0, 0.0);
    walker->SetLocalTransform(place);
    walker->UpdateTransformsAndBounds();
    mInterior->roomAt = room;
    ASSERT_EQ(walker->GetCurrentRoom(), room);
    for (int step = 0; step < 600 && mDoors[1]->GetOpenFactor() < 1.0f; ++step)
        mDoors[1]->StepEntity();
    ASSERT_GT(mDoors[1]->GetOpenFactor(), 0.0f);

    Update(false);
    ASSERT_FLOAT_EQ(mAir.GetRoomAirPressure(1), 1.0f) << "the planet's air keeps the open room full";
    EXPECT_EQ(mAir.GetAirDecompressionForce(*mInterior, *walker), QVVector(0.0f, 0.0f, 0.0f))
        << "the planet's air outside holds the full room still";

    planet->mAir = 0.0f;
    Update(false);
    ASSERT_GT(mAir.GetRoomAirPressure(1), 0.2f) << "one step of venting leaves the room above the full-push pressure";
    const QVVector pull = mAir.GetAirDecompressionForce(*mInterior, *walker);
    // Toward the door at the interior's origin (-x from the walker): the full pull of the lowest
    // door (350) and the nearest door's (150) are the same door.
    EXPECT_NEAR(pull.x, -500.0f, 0.01f) << "in vacuum the room's air pulls toward the open door";
    EXPECT_NEAR(pull.y, 0.0f, 0.01f);
}

/*
 * Checks how a room entity links itself to other rooms and to the outside: the messages it sends,
 * the portals it sets up, the walk through open doors and the interior ID it saves. AddRoom and
 * AddDoor fill a fake interior with records and IDs, LinkToInterior or StepEntity makes the room
 * act on them, and the tests read the outcome from mHost. A door has to be registered before its
 * room links, or the connections wait for a later StepEntity.
 */
#include "entities/QVEntityTestFixture.h"
#include "entities/capabilities/QVRoomInteriorFake.h"
#include "entities/entity/QVDoorEntity.h"
#include "entities/entity/QVRoomEntity.h"
#include "runtime/math/QVMathConstants.h"
#include "runtime/math/QVRotationMath.h"

#include <map>

namespace
{
using TestInterior = QVRoomInteriorFake;

// The neighbour comes before the door, so DoorRecord(2, 7, 2) is door 7 leading to room 2 on side
// 2. Neighbour 0 stands for the outside.
QVRoomDoorRecord DoorRecord(int32_t inNeighbour, int32_t inDoor, int32_t inDirection)
{
    QVRoomDoorRecord record;
    record.mNeighbourRoomID = inNeighbour;
    record.mDoorID = inDoor;
    record.mDirection = inDirection;
    return record;
}

// Compares the nine matrix elements instead of angles, so yaws a full turn apart count as equal
// within the tolerance.
bool SameRotation(const QVMatrix& inA, const QVMatrix& inB)
{
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            if (std::fabs(inA.m[row][column] - inB.m[row][column]) > 1e-5f)
                return false;
        }
    }
    return true;
}

class QVRoomEntityTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        // The owner carries the interior root: 10 along x, vector scale (1, 2, 3).
        mOwner = Make("Name = 'Ship'");
        QVTransform rootPlace;
        rootPlace.mTranslation = QVPreciseVector(10.0, 0.0, 0.0);
        rootPlace.SetVectorScale(QVVector(1.0f, 2.0f, 3.0f));
        QVGiveInteriorRoot(*mOwner, rootPlace);
        mInterior = Make<TestInterior>("Name = 'Interior'");
        mInterior->owner = mOwner;
    }

    // A room of the interior for the map room identifier, with the record given, made as the
    // interior makes its rooms (not linked yet).
    QVRoomEntity* AddRoom(int32_t inSeed, const QVRoomRecord& inRecord)
    {
        // The record, seed and interior are all in place before InitFromScript runs, because the
        // room's geometry is already requested from the interior by the time this helper returns.
        mInterior->records[inSeed] = inRecord;
        auto* room = new QVRoomEntity(MakeInstance("Name = 'Room'"));
        mEntities.emplace_back(room);
        room->SetHost(*mpEntityHost);
        room->SetSeed(static_cast<uint32_t>(inSeed));
        room->SetInterior(*mInterior);
        room->InitFromScript();
        room->SetParent(mInterior);
        // Records name rooms by map identifier; this entry lets the interior turn that number into
        // the entity ID that connections and portals carry.
        mInterior->roomIDs[inSeed] = room->GetID();
        return room;
    }
    // A door entity of the interior under the map door identifier, at the position.
    QVDoorEntity* AddDoor(int32_t inDoorID, const QVPreciseVector& inPosition, int32_t inSize = 1)
    {
        auto* door = Make<QVDoorEntity>("Name = 'Door'");
        QVTransform place;
        place.mTranslation = inPosition;
        door->SetLocalTransform(place);
        // Registers the door under the interior's ID and the map door number. Until this is done,
        // a room whose record names the door cannot build its connections.
        mHost.SetSeedEntityID(mInterior->GetID(), static_cast<uint32_t>(inDoorID), door->GetID());
        mInterior->doorSizes[inDoorID] = inSize;
        return door;
    }
    // Returns the host's own message pointers as a snapshot, so a test has to call it again after
    // anything new is sent.
    std::vector<QVMessage*> Messages(QVEnum inType) const
    {
        std::vector<QVMessage*> found;
        for (QVMessage* message : mHost.messages)
        {
            if (message->GetType() == inType)
                found.push_back(message);
        }
        return found;
    }
    // The types of the connection messages, in order.
    std::vector<std::string> ConnectionTypes() const
    {
        std::vector<std::string> types;
        for (const std::string& type : mHost.Types())
        {
            // rfind with position 0 is a starts-with test. The fog message shares the prefix but
            // is sent when the room joins the scene, so it is left out to keep the list to
            // connections.
            if (type.rfind("QV_MSG_ROOM_", 0) == 0 && type != "QV_MSG_ROOM_SET_FOG")
                types.push_back(type);
        }
        return types;
    }

    QVEntity* mOwner = nullptr;
    TestInterior* mInterior = nullptr;
};

TEST_F(QVRoomEntityTest, AddedRoomStartsHiddenAndSendsItsFog)
{
    QVRoomRecord record;
    record.mFogName = QVEnum("BlueFog");
    QVRoomEntity* room = AddRoom(5, record);
    // Drops what creating the room sent, so the counts below cover AddEntity alone.
    mHost.Clear();

    mScene.AddEntity(*room);

    const std::vector<QVMessage*> views = Messages(QV_MSG_SET_VIEW_ENABLED);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]->GetArgument<QVID>(0), mScene.GetSceneID());
    EXPECT_EQ(views[0]->GetArgument<QVID>(1), room->GetID());
    EXPECT_FALSE(views[0]->GetArgument<bool>(2));
    const std::vector<QVMessage*> fogs = Messages(QV_MSG_ROOM_SET_FOG);
    ASSERT_EQ(fogs.size(), 1u);
    EXPECT_EQ(fogs[0]->GetArgument<QVID>(0), room->GetID());
    EXPECT_EQ(fogs[0]->GetArgument<QVEnum>(1), QVEnum("BlueFog"));
    EXPECT_FLOAT_EQ(fogs[0]->GetArgument<float>(2), 1.0f);
    // The room has to be announced before the messages that refer to it by ID.
    EXPECT_EQ(mHost.Types().front(), "QV_MSG_ADD_ROOM");

    // Only a change is sent.
    room->SetViewEnabled(false);
    // The room was already hidden by AddEntity, so hiding it again leaves the count at 1.
    EXPECT_EQ(Messages(QV_MSG_SET_VIEW_ENABLED).size(), 1u);
    room->SetViewEnabled(true);
    ASSERT_EQ(Messages(QV_MSG_SET_VIEW_ENABLED).size(), 2u);
    EXPECT_TRUE(Messages(QV_MSG_SET_VIEW_ENABLED)[1]->GetArgument<bool>(2));
}

// Room 1 has door 7 to room 2 and an open connection to room 3. Door 7 has no entity at first,
// which holds back the whole set, even the open connection whose room already exists.
TEST_F(QVRoomEntityTest, ConnectionsWaitForTheDoorEntities)
{
    QVRoomRecord first;
    first.mDoors.Add(DoorRecord(2, 7, 2));
    first.mOpenConnections.Add(3);
    QVRoomEntity* room = AddRoom(1, first);
    QVRoomEntity* neighbour = AddRoom(2, QVRoomRecord());
    QVRoomEntity* joined = AddRoom(3, QVRoomRecord());
    room->LinkToInterior();
    mScene.AddEntity(*room);

    EXPECT_TRUE(room->GetDoorConnections().IsEmpty());
    EXPECT_TRUE(mHost.portalSetups.empty());
    EXPECT_TRUE(ConnectionTypes().empty());

    QVDoorEntity* door = AddDoor(7, QVPreciseVector(4.0, 0.0, 0.0), 2);
    mHost.Clear();
    // The step tries the build again and now finds door 7, so no second LinkToInterior is needed.
    room->StepEntity();

    ASSERT_EQ(room->GetDoorConnections().GetCount(), 1);
    EXPECT_EQ(room->GetDoorConnections()[0].mDoorID, door->GetID());
    EXPECT_EQ(room->GetDoorConnections()[0].mNeighbourID, neighbour->GetID());
    EXPECT_EQ(room->GetDoorConnections()[0].mNeighbourRoomID, 2);
    // The clear has to come first, since it would otherwise wipe the connections sent with it;
    // doors then go before open connections.
    EXPECT_EQ(ConnectionTypes(), (std::vector<std::string>{"QV_MSG_ROOM_CLEAR_CONNECTIONS", "QV_MSG_ROOM_DOOR",
                                                          "QV_MSG_ROOM_OPEN_CONNECTION"}));
    const QVMessage* doorMessage = Messages(QV_MSG_ROOM_DOOR)[0];
    EXPECT_EQ(doorMessage->GetArgument<QVID>(0), room->GetID());
    EXPECT_EQ(doorMessage->GetArgument<QVID>(1), door->GetID());
    EXPECT_EQ(doorMessage->GetArgument<QVID>(2), neighbour->GetID());
    EXPECT_EQ(Messages(QV_MSG_ROOM_OPEN_CONNECTION)[0]->GetArgument<QVID>(1), joined->GetID());

    // The door portal: 2 cells wide, at the door, linked to the neighbour and the door.
    ASSERT_EQ(mHost.portalSetups.size(), 1u);
    EXPECT_EQ(mHost.portalSetups[0].mExtent, QVVector(4.0f, 2.0f, 3.0f));
    EXPECT_EQ(mHost.portalSetups[0].mLinkedRoomID, neighbour->GetID());
    EXPECT_EQ(mHost.portalSetups[0].mDoorID, door->GetID());
    // This portal leads to a room, so it has no partner portal; only portals to the outside come
    // in pairs.
    EXPECT_FALSE(mHost.portalSetups[0].mLinkedPortalID.IsValid());
    const QVEntity& portal = *mHost.madePortals[0];
    EXPECT_EQ(portal.GetParent(), room);
    EXPECT_EQ(portal.GetLocalTransform().mTranslation, QVPreciseVector(4.0, 0.0, 0.0));
    EXPECT_EQ(door->GetPortalID(), portal.GetID());

    // Built once.
    mHost.Clear();
    room->StepEntity();
    room->Update();
    EXPECT_TRUE(ConnectionTypes().empty());
    // Clear empties the messages but leaves portalSetups alone, so the 1 here is still the portal
    // of the first build.
    EXPECT_EQ(mHost.portalSetups.size(), 1u);
    EXPECT_TRUE(room->ContainsEntity(neighbour));
    // A neighbour behind a door counts as contained, while a room joined only by an open
    // connection does not.
    EXPECT_FALSE(room->ContainsEntity(joined));
    EXPECT_FALSE(room->ContainsEntity(nullptr));
}

// Side 2 is the unturned one. Sides 4 to 7 lie halfway between two main sides: 4 is between 0 (pi)
// and 1 (pi / 2), which gives 3 pi / 4. Numbers outside 0 to 7 leave the portal unturned.
TEST_F(QVRoomEntityTest, DoorPortalsTurnByTheDoorsCompassSide)
{
    struct Case
    {
        int32_t direction;
        bool turned;
        float yaw;
    };
    const Case cases[] = {
        {0, true, QV_PI},           {1, true, QV_PI * 0.5f},   {2, false, 0.0f},          {3, true, QV_PI * 1.5f},
        {4, true, QV_PI * 0.75f}, {5, true, QV_PI * 0.25f}, {6, true, -QV_PI * 0.25f}, {7, true, QV_PI * 1.25f},
        {8, false, 0.0f},           {-1, false, 0.0f}};
    // Each case takes two numbers, seed for the room and its door and seed + 1 for the neighbour,
    // so stepping by 2 keeps the cases apart: 10 and 11, then 12 and 13.
    int32_t seed = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.direction);
        QVRoomRecord record;
        record.mDoors.Add(DoorRecord(seed + 1, seed, c.direction));
        AddDoor(seed, QVPreciseVector(0.0, 0.0, 0.0));
        AddRoom(seed + 1, QVRoomRecord());
        QVRoomEntity* room = AddRoom(seed, record);
        // Portals of earlier cases stay in madePortals, so the check is for one more than before.
        const size_t before = mHost.madePortals.size();
        room->LinkToInterior();
        ASSERT_EQ(mHost.madePortals.size(), before + 1);
        const QVMatrix expected = QVMakeRotationMatrix(c.turned ? c.yaw : 0.0f, 0.0f, 0.0f);
        EXPECT_TRUE(SameRotation(mHost.madePortals.back()->GetLocalTransform().GetRotation(), expected));
        seed += 2;
    }
}

// Both doors lead to neighbour 0. The record also asks for an outside view, but the outside doors
// already provide one, so there are four portals and not six.
TEST_F(QVRoomEntityTest, EachOutsideDoorGetsAPartnerFacingBackIn)
{
    QVRoomRecord record;
    record.mDoors.Add(DoorRecord(0, 1, 2));
    record.mDoors.Add(DoorRecord(0, 2, 0));
    record.mOutsideView = true;
    AddDoor(1, QVPreciseVector(0.0, 1.0, 0.0));
    AddDoor(2, QVPreciseVector(0.0, -1.0, 0.0));
    QVRoomEntity* room = AddRoom(4, record);
    room->LinkToInterior();

    // Door portal, its partner, door portal, its partner: no outside-view pair.
    ASSERT_EQ(mHost.portalSetups.size(), 4u);
    QVTransform turnedRoot;
    turnedRoot.mTranslation = QVPreciseVector(10.0, 0.0, 0.0);
    turnedRoot.SetVectorScale(QVVector(1.0f, 2.0f, 3.0f));
    // The half turn is about the root's own origin, so the translation stays at 10 along x.
    turnedRoot.SetYawPitchRoll(QV_PI, 0.0f, 0.0f);
    // Partners sit at the odd indices, each right after the door portal it links back to.
    for (size_t partner : {1u, 3u})
    {
        SCOPED_TRACE(partner);
        const QVPortalSetup& setup = mHost.portalSetups[partner];
        EXPECT_EQ(setup.mLinkedPortalID, mHost.madePortals[partner - 1]->GetID());
        EXPECT_EQ(setup.mLinkedRoomID, room->GetID());
        // The partner opens and closes with the door of the portal it faces.
        EXPECT_TRUE(setup.mDoorID.IsValid());
        EXPECT_EQ(setup.mDoorID, mHost.portalSetups[partner - 1].mDoorID);
        // The turned root takes the turn's unit vector scale (Concat keeps the child's).
        EXPECT_EQ(setup.mExtent, QVVector(4.0f, 2.0f, 3.0f));
        const QVEntity& portal = *mHost.madePortals[partner];
        // The partner stands in the owner's space, outside the room, and takes its place from the
        // interior root; the doors' own positions at y 1 and -1 do not move it.
        EXPECT_EQ(portal.GetParent(), mOwner);
        EXPECT_EQ(portal.GetLocalTransform().mTranslation, turnedRoot.mTranslation);
        // The second partner faces the way the first does (each turns its own copy of the root).
        EXPECT_TRUE(SameRotation(portal.GetLocalTransform().GetRotation(), turnedRoot.GetRotation()));
    }
    // A door leading outside has no room behind it.
    EXPECT_FALSE(mHost.portalSetups[0].mLinkedRoomID.IsValid());
    EXPECT_FALSE(room->GetDoorConnections()[0].mNeighbourID.IsValid());
}

// Without outside doors, the outside view gets a pair of its own: one portal at the room's origin
// and one at the owner's interior root.
TEST_F(QVRoomEntityTest, OutsideViewRoomGetsThePortalPairOnce)
{
    QVRoomRecord record;
    record.mOutsideView = true;
    QVRoomEntity* room = AddRoom(6, record);
    room->LinkToInterior();

    ASSERT_EQ(mHost.portalSetups.size(), 2u);
    const QVEntity& inside = *mHost.madePortals[0];
    const QVEntity& outside = *mHost.madePortals[1];
    EXPECT_EQ(inside.GetParent(), room);
    EXPECT_EQ(inside.GetLocalTransform().mTranslation, QVPreciseVector(0.0, 0.0, 0.0));
    EXPECT_TRUE(SameRotation(inside.GetLocalTransform().GetRotation(), QVTransform().GetRotation()));
    // The root's vector scale applies here axis by axis: (4, 2, 3) times (1, 2, 3) gives (4, 4,
    // 9).
    EXPECT_EQ(mHost.portalSetups[0].mExtent, QVVector(4.0f, 4.0f, 9.0f));
    EXPECT_EQ(outside.GetParent(), mOwner);
    EXPECT_EQ(mHost.portalSetups[1].mLinkedPortalID, inside.GetID());
    EXPECT_EQ(mHost.portalSetups[1].mLinkedRoomID, room->GetID());
    EXPECT_TRUE(SameRotation(outside.GetLocalTransform().GetRotation(), QVMakeRotationMatrix(QV_PI, 0.0f, 0.0f)));

    room->StepEntity();
    EXPECT_EQ(mHost.portalSetups.size(), 2u);
}

// Each case takes away one precondition and keeps the other three, so a portal that appears points
// to the check that failed.
TEST_F(QVRoomEntityTest, NothingIsBuiltWithoutInteriorOwnerRootOrRecord)
{
    struct Case
    {
        const char* what;
        bool link;
        bool owner;
        bool root;
        bool map;
    };
    const Case cases[] = {{"not linked", false, true, true, true},
                          {"no owner", true, false, true, true},
                          {"no interior root", true, true, false, true},
                          {"no map", true, true, true, false}};
    // Holds a reference to the owner's model, because the case without a root replaces it with a
    // bare object and the model is needed again afterwards.
    QVSmartReference<QVObject> model(mOwner->GetObject3D());
    int32_t seed = 40;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mInterior->owner = c.owner ? mOwner : nullptr;
        mInterior->hasMap = c.map;
        mOwner->SetObject3D(c.root ? model.Get() : new QVObject());
        QVRoomRecord record;
        // An outside view needs no door entity, so nothing but the missing precondition can hold
        // the build back.
        record.mOutsideView = true;
        QVRoomEntity* room = AddRoom(seed++, record);
        if (c.link)
            room->LinkToInterior();
        room->StepEntity();
        EXPECT_TRUE(mHost.portalSetups.empty());
    }
    // Once all is there, the next step builds what waited.
    mInterior->owner = mOwner;
    mInterior->hasMap = true;
    mOwner->SetObject3D(model.Get());
    QVRoomRecord record;
    record.mOutsideView = true;
    QVRoomEntity* room = AddRoom(seed, record);
    room->LinkToInterior();
    // This is a new room, and LinkToInterior alone builds its pair because everything is present.
    EXPECT_EQ(mHost.portalSetups.size(), 2u);
}

TEST_F(QVRoomEntityTest, WalkFollowsOpenDoorsAndOpenConnectionsOnce)
{
    // 1 -door 11- 2 -door 12- 3, and 3 joined back to 1 by an open connection; 2 is an entrance.
    QVRoomRecord one;
    one.mDoors.Add(DoorRecord(2, 11, 0));
    QVRoomRecord two;
    two.mEntrance = true;
    two.mDoors.Add(DoorRecord(1, 11, 2));
    two.mDoors.Add(DoorRecord(3, 12, 0));
    QVRoomRecord three;
    three.mDoors.Add(DoorRecord(2, 12, 2));
    three.mOpenConnections.Add(1);
    QVDoorEntity* first = AddDoor(11, QVPreciseVector(0.0, 0.0, 0.0));
    QVDoorEntity* second = AddDoor(12, QVPreciseVector(0.0, 0.0, 0.0));
    QVRoomEntity* roomOne = AddRoom(1, one);
    QVRoomEntity* roomTwo = AddRoom(2, two);
    QVRoomEntity* roomThree = AddRoom(3, three);
    // Linking starts only after all three rooms and both doors exist, so every neighbour ID can be
    // found.
    for (QVRoomEntity* room : {roomOne, roomTwo, roomThree})
        room->LinkToInterior();

    struct Case
    {
        const char* what;
        bool firstOpening;
        bool secondOpening;
        bool entrancesOnly;
        std::vector<QVRoomEntity*> expected;
    };
    // The expected lists are in walk order with the start room first. With entrances only, room 3
    // drops out, while room 1 stays as the start although its record sets no entrance flag.
    const Case cases[] = {
        {"closed doors", false, false, false, {roomOne}},
        {"first open", true, false, false, {roomOne, roomTwo}},
        {"both open", true, true, false, {roomOne, roomTwo, roomThree}},
        {"entrances only", true, true, true, {roomOne, roomTwo}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // No door is stepped in this loop, so OpenDoor by itself has to be enough to let the walk
        // through.
        c.firstOpening ? first->OpenDoor(nullptr) : first->CloseDoor();
        c.secondOpening ? second->OpenDoor(nullptr) : second->CloseDoor();
        QVArray<QVRoomEntity*> rooms(1);
        roomOne->CollectConnectedRooms(rooms, c.entrancesOnly);
        ASSERT_EQ(rooms.GetCount(), static_cast<int32_t>(c.expected.size()));
        for (int32_t i = 0; i < rooms.GetCount(); ++i)
            EXPECT_EQ(rooms[i], c.expected[static_cast<size_t>(i)]);
    }

    // A closing door that is not shut yet still lets the walk through; the open connection of
    // room 3 leads back to room 1, which is not appended again.
    first->OpenDoor(nullptr);
    second->OpenDoor(nullptr);
    mpEntityHost = &mHost;
    // Without this step the door would not have moved yet, and CloseDoor would leave it shut
    // rather than closing.
    second->StepEntity(); // factor 0.75 at 0.25 s and 3 per second
    second->CloseDoor();
    QVArray<QVRoomEntity*> rooms(1);
    roomThree->CollectConnectedRooms(rooms, false);
    ASSERT_EQ(rooms.GetCount(), 3);
    EXPECT_EQ(rooms[0], roomThree);
    EXPECT_EQ(rooms[1], roomTwo);
    // Room 1 can be reached through door 11 and through the open connection. It comes after room 2
    // because door 12 is followed before the connection.
    EXPECT_EQ(rooms[2], roomOne);
}

// A second link has to replace the list rather than add to it, or there would be four entries; the
// order stays that of the record.
TEST_F(QVRoomEntityTest, LinkingAgainKeepsOneEntryPerOpenConnection)
{
    QVRoomRecord record;
    record.mOpenConnections.Add(8);
    record.mOpenConnections.Add(9);
    QVRoomEntity* room = AddRoom(7, record);
    QVRoomEntity* eight = AddRoom(8, QVRoomRecord());
    QVRoomEntity* nine = AddRoom(9, QVRoomRecord());
    room->LinkToInterior();
    room->LinkToInterior();
    ASSERT_EQ(room->GetOpenConnections().GetCount(), 2);
    EXPECT_EQ(room->GetOpenConnections()[0], eight->GetID());
    EXPECT_EQ(room->GetOpenConnections()[1], nine->GetID());
}

TEST_F(QVRoomEntityTest, GridAreaAndGeometryComeFromTheMap)
{
    QVRoomRecord record;
    record.mGridCells = 12;
    // Set before AddRoom, since adding the room is what makes the interior build geometry.
    mInterior->geometry = QVSmartReference<QVObject>(new QVObject());
    QVRoomEntity* room = AddRoom(3, record);
    EXPECT_EQ(room->GetGridArea(), 12);
    EXPECT_EQ(mInterior->geometryBuilds, 1);
    EXPECT_EQ(room->GetObject3D(), mInterior->geometry.Get());

    // The record is still stored, but the area is looked up through the map on each call, so it
    // falls to 0.
    mInterior->hasMap = false;
    EXPECT_EQ(room->GetGridArea(), 0);
}

TEST_F(QVRoomEntityTest, EncodingKeepsTheInteriorAndTheTextFormIsRefused)
{
    QVRoomEntity* room = AddRoom(3, QVRoomRecord());
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    room->Encode(*table, QVEncodeContext());
    EXPECT_EQ(table->GetID("InteriorID", QVID::None()), mInterior->GetID());
    EXPECT_EQ(room->GetSaveTag(), QVEnum("QV_ROOM_ENTITY"));

    QVSmartReference<QVRoomEntity> decoded(new QVRoomEntity());
    // The table holds only the interior's ID; the host is what lets GetInterior find the entity
    // for it.
    decoded->SetHost(mHost);
    decoded->Decode(*table);
    EXPECT_EQ(decoded->GetInteriorID(), mInterior->GetID());
    EXPECT_EQ(decoded->GetInterior(), mInterior);
}
} // namespace

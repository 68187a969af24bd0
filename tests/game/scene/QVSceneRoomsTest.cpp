// The scene's rooms and portals: which rooms are shown for the viewer, and portals that follow
// their doors.

#include "game/scene/QVSceneTestSupport.h"

#include "entities/capabilities/QVRoomInteriorFake.h"
#include "entities/entity/QVDoorEntity.h"
#include "entities/entity/QVRoomEntity.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "interiors/portals/QVPortalEntity.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// An interior answering its rooms' records from what the test writes.
using RecordInterior = QVRoomInteriorFake;

// The last open state the scene sent for each entity, and how many it sent.
struct SentStates
{
    std::map<uint32_t, bool> last;
    int count = 0;
};

SentStates TakeStates(QVSceneFixture& ioFixture, QVEnum inType)
{
    QVArray<QVMessage*> messages;
    ioFixture.mRender.TakeInboxMessagesOfType(inType, messages);
    SentStates states;
    for (QVMessage* message : messages)
    {
        states.last[message->GetArgument<QVID>(1).GetValue()] = message->GetArgument<bool>(2);
        ++states.count;
        QVMessage::Release(message);
    }
    return states;
}

class QVSceneRoomsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFixture.Run("MainScene = {} System.SetCurrentScene(MainScene)");
        mScene = mFixture.mGameplay.GetCurrentScene();
        ASSERT_NE(mScene, nullptr);
    }
    // A room of the interior (none: a room of no interior) under the map identifier.
    QVSmartReference<QVRoomEntity> AddRoom(RecordInterior* inInterior, int32_t inSeed, const QVRoomRecord& inRecord)
    {
        QVSmartReference<QVRoomEntity> room = mFixture.MakeEntity<QVRoomEntity>("Room" + std::to_string(inSeed));
        room->SetSeed(static_cast<uint32_t>(inSeed));
        if (inInterior)
        {
            inInterior->records[inSeed] = inRecord;
            inInterior->roomIDs[inSeed] = room->GetID();
            room->SetInterior(*inInterior);
            room->SetParent(inInterior);
        }
        else
            mScene->AddEntity(*room);
        return room;
    }

    QVSceneFixture mFixture;
    QVScene* mScene = nullptr;
};

TEST_F(QVSceneRoomsTest, PortalFollowsItsDoorAndSendsOnlyChanges)
{
    QVSmartReference<QVDoorEntity> door = mFixture.MakeEntity<QVDoorEntity>("Door");
    mScene->AddEntity(*door);
    QVPortalSetup setup;
    setup.mExtent = QVVector(2.0f, 2.0f, 3.0f);
    setup.mDoorID = door->GetID();
    QVSmartReference<QVPortalEntity> portal(new QVPortalEntity(setup));
    portal->SetHost(mFixture.mGameplay.GetEntityHost());
    portal->InitFromScript();
    mScene->AddEntity(*portal);
    // A portal whose door is not registered keeps its state.
    setup.mDoorID = QVID(999999);
    QVSmartReference<QVPortalEntity> lost(new QVPortalEntity(setup));
    lost->SetHost(mFixture.mGameplay.GetEntityHost());
    lost->InitFromScript();
    mScene->AddEntity(*lost);
    TakeStates(mFixture, QV_MSG_SET_PORTAL_OPEN);

    struct Step
    {
        const char* what;
        bool open;       // OpenDoor before the update
        bool close;      // CloseDoor before the update
        int sent;
        bool state;
    };
    const Step steps[] = {
        {"shut door closes the portal", false, false, 1, false},
        {"no change, nothing sent", false, false, 0, false},
        {"opening at factor 0 opens it", true, false, 1, true},
        {"still opening", false, false, 0, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        if (step.open)
            door->OpenDoor(nullptr);
        if (step.close)
            door->CloseDoor();
        mScene->UpdatePortals();
        const SentStates sent = TakeStates(mFixture, QV_MSG_SET_PORTAL_OPEN);
        EXPECT_EQ(sent.count, step.sent);
        EXPECT_EQ(portal->IsOpen(), step.state);
        if (step.sent)
        {
            EXPECT_EQ(sent.last.at(portal->GetID().GetValue()), step.state);
        }
        EXPECT_TRUE(lost->IsOpen());
    }
}

TEST_F(QVSceneRoomsTest, ShownRoomsFollowTheViewerInAndOutOfTheInterior)
{
    QVSmartReference<RecordInterior> interior(new RecordInterior());
    interior->SetHost(mFixture.mGameplay.GetEntityHost());
    interior->SetScript(mFixture.MakeTable("Interior"));
    interior->InitFromScript();
    mScene->AddEntity(*interior);

    // Room 1 touches the entrance and is joined to room 2 without a door; room 3 belongs to no
    // interior.
    QVRoomRecord entrance;
    entrance.mTouchesEntrance = true;
    entrance.mOpenConnections.Add(2);
    QVSmartReference<QVRoomEntity> hall = AddRoom(interior.Get(), 1, entrance);
    QVSmartReference<QVRoomEntity> inner = AddRoom(interior.Get(), 2, QVRoomRecord());
    QVSmartReference<QVRoomEntity> loose = AddRoom(nullptr, 3, QVRoomRecord());
    hall->LinkToInterior();
    inner->LinkToInterior();
    QVSmartReference<QVEntity> viewer = mFixture.MakeEntity("Viewer");
    mScene->AddEntity(*viewer);
    mScene->SetPlayerControlledActor(viewer.Get());
    TakeStates(mFixture, QV_MSG_SET_VIEW_ENABLED);

    struct Step
    {
        const char* what;
        bool inside;
        bool hall, inner, loose;
    };
    const Step steps[] = {
        {"outside: only the room of no interior", false, false, false, true},
        {"inside: the entrance room and what it reaches", true, true, true, true},
        {"outside again: both hidden in one update", false, false, false, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        viewer->SetParent(step.inside ? static_cast<QVObject*>(interior.Get()) : nullptr);
        if (!step.inside)
            mScene->AddEntity(*viewer);
        mScene->UpdateVisibleRooms();
        EXPECT_EQ(hall->IsViewEnabled(), step.hall);
        EXPECT_EQ(inner->IsViewEnabled(), step.inner);
        EXPECT_EQ(loose->IsViewEnabled(), step.loose);
        EXPECT_EQ(mScene->GetVisibleRooms().GetCount(), (step.hall ? 1 : 0) + (step.inner ? 1 : 0) + (step.loose ? 1 : 0));
    }
    const SentStates sent = TakeStates(mFixture, QV_MSG_SET_VIEW_ENABLED);
    // Shown once each, the two interior rooms hidden once each.
    EXPECT_EQ(sent.count, 5);
    EXPECT_FALSE(sent.last.at(hall->GetID().GetValue()));
    EXPECT_TRUE(sent.last.at(loose->GetID().GetValue()));
}
} // namespace

// A viewer outside sees the entrance room through its outside door while that door is open, and
// the rooms beyond it; the shut door hides them again. (Without this the entrance room stayed
// hidden from outside, and its open doorway showed nothing of it.)
TEST_F(QVSceneRoomsTest, FromOutsideTheEntranceRoomIsShownWhileItsOutsideDoorIsOpen)
{
    QVSmartReference<QVEntity> owner = mFixture.MakeEntity("Building");
    QVGiveInteriorRoot(*owner);
    mScene->AddEntity(*owner);
    QVSmartReference<RecordInterior> interior(new RecordInterior());
    interior->SetHost(mFixture.mGameplay.GetEntityHost());
    interior->SetScript(mFixture.MakeTable("Interior"));
    interior->InitFromScript();
    interior->owner = owner.Get();
    mScene->AddEntity(*interior);
    QVSmartReference<QVDoorEntity> door = mFixture.MakeEntity<QVDoorEntity>("Door");
    door->SetParent(interior.Get());
    mFixture.mGameplay.SetSeedEntityID(interior->GetID(), 1, door->GetID());
    interior->doorSizes[1] = 2;

    // Room 1 touches the entrance, its door 1 leads outside, and it is joined to room 2 without
    // a door; room 3 is another room of the interior that neither reaches.
    QVRoomRecord entrance;
    entrance.mTouchesEntrance = true;
    QVRoomDoorRecord way;
    way.mDoorID = 1;
    way.mDirection = 2;
    entrance.mDoors.Add(way);
    entrance.mOpenConnections.Add(2);
    QVSmartReference<QVRoomEntity> hall = AddRoom(interior.Get(), 1, entrance);
    QVSmartReference<QVRoomEntity> inner = AddRoom(interior.Get(), 2, QVRoomRecord());
    QVSmartReference<QVRoomEntity> apart = AddRoom(interior.Get(), 3, QVRoomRecord());
    hall->LinkToInterior();
    inner->LinkToInterior();
    apart->LinkToInterior();
    ASSERT_TRUE(hall->HasDoorConnections());
    QVSmartReference<QVEntity> viewer = mFixture.MakeEntity("Viewer");
    mScene->AddEntity(*viewer);
    mScene->SetPlayerControlledActor(viewer.Get());

    struct Step
    {
        const char* what;
        bool open;
        bool close;
        bool shown;
    };
    const Step steps[] = {
        {"the shut door hides the rooms", false, false, false},
        {"the opening door shows the entrance room and what it reaches", true, false, true},
        {"shut again: hidden", false, true, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        if (step.open)
            door->OpenDoor(nullptr);
        if (step.close)
            door->CloseDoor();
        mScene->UpdateVisibleRooms();
        EXPECT_EQ(hall->IsViewEnabled(), step.shown);
        EXPECT_EQ(inner->IsViewEnabled(), step.shown);
        EXPECT_FALSE(apart->IsViewEnabled());
    }
}

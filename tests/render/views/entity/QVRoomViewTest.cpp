// Room views: the room graph, light spread, fog, the room messages and the room-graph walk.

#include "common/QVLogCapture.h"
#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "render/collector/QVRenderCollector.h"
#include "entities/QVFrustumPlanes.h"
#include "render/context/QVRenderMessages.h"
#include "render/geometry/QVGeometry.h"
#include "render/lights/QVLight.h"
#include "render/views/QVViewTestSupport.h"
#include "render/views/entity/QVInteriorView.h"
#include "render/views/entity/QVRoomView.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Checks how room views share light, fog and drawing across a graph of doors and open connections.
// Tests that need a scene send messages through a render context without a device, then look views
// up by id and read light counts, neighbour lists or the names that recording nodes logged. The
// fixture's SetUp makes the scene, MakeRooms fills it with rooms, and LightRoomZero needs those
// rooms because it attaches its light to the first one. Other tests build a lone room or call
// views directly, since the lists and the fog work without a scene.
const QVID kRoomViewScene(9100);

// One right triangle with legs of 1 in the z = 0 plane and normals along +z. It is tiny beside the
// light range of 1000 used below, so distance does not decide which room's geometry is lit; only
// the room graph does.
QVSmartReference<QVGeometry> MakeLitGeometry(const char* inName)
{
    QVSmartReference<QVGeometry> geometry(new QVGeometry());
    geometry->SetName(inName);
    QVArray<QVVertex> vertices;
    vertices.Add(QVVertex(QVVector(0.0f, 0.0f, 0.0f), QVVector(0.0f, 0.0f, 1.0f), 0.0f, 0.0f));
    vertices.Add(QVVertex(QVVector(1.0f, 0.0f, 0.0f), QVVector(0.0f, 0.0f, 1.0f), 0.0f, 0.0f));
    vertices.Add(QVVertex(QVVector(0.0f, 1.0f, 0.0f), QVVector(0.0f, 0.0f, 1.0f), 0.0f, 0.0f));
    QVArray<int32_t> indices;
    for (int32_t i = 0; i < 3; ++i)
        indices.Add(i);
    geometry->SetGeometryData(vertices, indices);
    // The temporary reference lives until the end of the statement, so the new material still
    // exists while SetMaterial takes it.
    geometry->SetMaterial(QVSmartReference<QVMaterial>(new QVMaterial()).Get());
    return geometry;
}

// A scene with rooms 0..n-1 (ids 9200 + i) under one interior; each room has a lit wall of its
// own and a lit crate among its contents.
class QVRoomViewTest : public ::testing::Test
{
protected:
    void SetUp() override { mContext.Handle(QV_MSG_ADD_SCENE, kRoomViewScene, false); }
    // Looked up by id on each call instead of being stored, so it depends on SetUp having added
    // the scene.
    QVSceneView* Scene() { return mContext.Get().FindSceneView(kRoomViewScene); }
    // RoomID(3) is 9203. The interior uses 9199, just below the range, so no room index from 0 up
    // can collide with it.
    static QVID RoomID(int32_t inIndex) { return QVID(9200 + static_cast<uint32_t>(inIndex)); }

    // Adds the interior first so that each room has something to attach to. Call it once per test:
    // ids restart at RoomID(0), while the wall and crate lists are only appended to.
    void MakeRooms(int32_t inCount)
    {
        mContext.Handle(QV_MSG_ADD_INTERIOR, kRoomViewScene, QVID(9199), QVEnum());
        for (int32_t i = 0; i < inCount; ++i)
        {
            mContext.Handle(QV_MSG_ADD_ROOM, kRoomViewScene, RoomID(i), QVEnum());
            QVRoomView* room = Scene()->FindRoomView(RoomID(i));
            // The child comes first and the parent second: the room goes under interior 9199.
            Scene()->AttachEntityToEntity(RoomID(i), QVID(9199));
            mWalls.push_back(MakeLitGeometry("Wall"));
            // The wall hangs on the room itself and the crate on its contents node. The light and
            // drawing tests rely on this split to tell a room reached whole from one where only
            // the contents were reached.
            mWalls.back()->SetParent(room);
            mCrates.push_back(MakeLitGeometry("Crate"));
            mCrates.back()->SetParent(room->GetContentsNode());
        }
    }
    // A point light of range 1000 in room 0 with the spread value, distributed once.
    QVSmartReference<QVLight> LightRoomZero(float inSpread)
    {
        QVSmartReference<QVLight> light(new QVLight());
        light->SetRange(1000.0);
        light->SetParameter(inSpread);
        Scene()->AttachView(light.Get(), Scene()->FindRoomView(RoomID(0)));
        // Layout runs before the lights are handed out, so the distribution works with current
        // world positions and bounds.
        Scene()->UpdateTransformsAndBounds();
        Scene()->UpdateLights();
        return light;
    }

    // Declared before the context, so it is built first and destroyed last and can still record
    // while the context is torn down.
    QVReportRecorder mReports;
    QVViewTestContext mContext;
    // Indexed by room number, as are the crates: entry i belongs to RoomID(i), provided MakeRooms
    // ran once.
    std::vector<QVSmartReference<QVGeometry>> mWalls;
    std::vector<QVSmartReference<QVGeometry>> mCrates;
};

// A menu material whose tile indicator stays on screen.
class QVKeptIndicatorMaterial : public QVMaterial
{
public:
    bool IsMaterialMenu() const override { return true; }
    bool IsIndicatorKeptOnScreen() const override { return true; }
};

// Records, whenever it is collected, whether the collector was on its first-person layer.
class QVFirstPersonProbe : public QVRecordingNode
{
public:
    // The node keeps references to both vectors, so they must outlive it.
    QVFirstPersonProbe(const char* inName, std::vector<std::string>& ioLog, std::vector<bool>& ioFlags)
        : QVRecordingNode(inName, ioLog), mrFlags(ioFlags)
    {
    }
    void Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum) override
    {
        // A null collector counts as not first-person, so the probe also works in walks that pass
        // none.
        mrFlags.push_back(ioCollector && ioCollector->IsFirstPerson());
        QVRecordingNode::Collect(ioCollector, inFrustum);
    }

private:
    std::vector<bool>& mrFlags;
};
} // namespace

// The room has no scene here and 50 is just an id: connections are stored as ids and need no view
// behind them. Doors are kept one by one, while a neighbouring room is in the door list or in the
// open list, not in both, and the open one wins.
TEST_F(QVRoomViewTest, DoorsAndOpenConnectionsKeepEachNeighbourOnce)
{
    QVSmartReference<QVRoomView> room(new QVRoomView());
    EXPECT_EQ(room->GetChild(0), room->GetContentsNode()) << "the contents node is the first child";
    room->AddDoor(QVID(1), QVID(50));
    room->AddDoor(QVID(2), QVID(50));
    EXPECT_EQ(room->GetDoors().GetCount(), 2) << "a second door to the same room is recorded";
    EXPECT_EQ(room->GetDoorRooms().GetCount(), 1) << "but the room is a neighbour once";

    room->AddOpenConnection(QVID(50));
    EXPECT_EQ(room->GetDoorRooms().GetCount(), 0) << "an open connection moves the room";
    EXPECT_EQ(room->GetOpenRooms().GetCount(), 1);
    // The other order from above: the connection is already open when the door arrives, so the
    // door is recorded but the neighbour stays in the open list alone.
    room->AddDoor(QVID(3), QVID(50));
    EXPECT_EQ(room->GetDoors().GetCount(), 3);
    EXPECT_EQ(room->GetDoorRooms().GetCount(), 0) << "a later door does not put it back";
    room->AddOpenConnection(QVID(50));
    EXPECT_EQ(room->GetOpenRooms().GetCount(), 1);

    room->ClearConnections();
    EXPECT_EQ(room->GetDoors().GetCount(), 0);
    EXPECT_EQ(room->GetOpenRooms().GetCount(), 0);
    // Clearing empties the lists but keeps their storage, so refilling them to the same size needs
    // no new allocation.
    EXPECT_GE(room->GetOpenRooms().GetCapacity(), 1) << "capacities stay";
}

TEST_F(QVRoomViewTest, RoomMessagesReachTheRoomThroughTheViewTable)
{
    MakeRooms(2);
    // Room messages carry no scene id. The first argument is the room itself, then the door, then
    // the room on its other side.
    mContext.Handle(QV_MSG_ROOM_DOOR, RoomID(0), QVID(77), RoomID(1));
    QVRoomView* room = Scene()->FindRoomView(RoomID(0));
    ASSERT_EQ(room->GetDoors().GetCount(), 1);
    EXPECT_EQ(room->GetDoors()[0].mDoor, QVID(77));
    EXPECT_EQ(room->GetDoors()[0].mOtherRoom, RoomID(1));
    mContext.Handle(QV_MSG_ROOM_OPEN_CONNECTION, RoomID(0), RoomID(1));
    EXPECT_EQ(room->GetOpenRooms().GetCount(), 1);
    mContext.Handle(QV_MSG_ROOM_CLEAR_CONNECTIONS, RoomID(0));
    EXPECT_EQ(room->GetOpenRooms().GetCount(), 0);
    // No view has id 9999. A door message for it is simply lost, unlike an open connection, which
    // is tried again in later frames as the next test shows.
    mContext.Handle(QV_MSG_ROOM_DOOR, QVID(9999), QVID(77), RoomID(1));
    EXPECT_EQ(mReports.GetCount(), 0u) << "a missing room drops the message silently";
}

// With no room to apply it to, the handler sends the message to the context again for the next
// frame. Two frames pass without the room, then the third finds it. Only room 0 is made, so the
// room on the other side need not exist.
TEST_F(QVRoomViewTest, OpenConnectionBeforeItsRoomIsAppliedOnceTheRoomExists)
{
    mContext.Handle(QV_MSG_ROOM_OPEN_CONNECTION, RoomID(0), RoomID(1));
    mContext.RunNextFrameMessages();
    mContext.RunNextFrameMessages();
    MakeRooms(1);
    mContext.RunNextFrameMessages();
    EXPECT_EQ(Scene()->FindRoomView(RoomID(0))->GetOpenRooms().GetCount(), 1);
    mContext.RunNextFrameMessages();
    EXPECT_EQ(Scene()->FindRoomView(RoomID(0))->GetOpenRooms().GetCount(), 1) << "and is not retried after";
}

// The inbox is read directly instead of through RunNextFrameMessages, because the test must see in
// each frame whether a retry is still waiting.
TEST_F(QVRoomViewTest, OpenConnectionToARoomThatNeverAppearsIsDroppedInTime)
{
    QVLogCapture log;
    mContext.Handle(QV_MSG_ROOM_OPEN_CONNECTION, QVID(9300), QVID(9301));
    int32_t frames = 0;
    // Twice the limit ends the loop even if the retries never stop, and the check after it then
    // fails instead of the test hanging.
    for (; frames < 2 * QVRenderContext::QV_OPEN_CONNECTION_FRAMES; ++frames)
    {
        QVArray<QVMessage*> pending;
        mContext.Get().TakeInboxMessagesOfType(QV_MSG_ROOM_OPEN_CONNECTION, pending);
        if (pending.IsEmpty())
            break;
        for (QVMessage* message : pending)
        {
            mContext.Get().HandleMessage(message);
            // Messages taken out of the inbox are the taker's to release, once they have been
            // handled.
            QVMessage::Release(message);
        }
    }
    // The first handling happens before the loop, so the count is one short of the limit. With a
    // limit of 3, the retries at frames 0 and 1 are the second and third handling, and the inbox
    // is empty at frame 2.
    EXPECT_EQ(frames, QVRenderContext::QV_OPEN_CONNECTION_FRAMES - 1);
    EXPECT_EQ(log.Count("Room connection dropped: room 9300 never appeared (other room 9301)"), 1);

    // A retry made before a reset is dropped when it comes back.
    mContext.Handle(QV_MSG_ROOM_OPEN_CONNECTION, QVID(9300), QVID(9301));
    mContext.Handle(QV_MESSAGE_RESET_CONTEXT);
    QVArray<QVMessage*> pending;
    mContext.Get().TakeInboxMessagesOfType(QV_MSG_ROOM_OPEN_CONNECTION, pending);
    ASSERT_EQ(pending.GetCount(), 1);
    // This retry had most of its frames left, so it is the reset and not the limit that stops it
    // from being sent again.
    mContext.Get().HandleMessage(pending[0]);
    QVMessage::Release(pending[0]);
    // Empties the array of the released pointer, so anything found next would be a new retry.
    pending.Reset();
    mContext.Get().TakeInboxMessagesOfType(QV_MSG_ROOM_OPEN_CONNECTION, pending);
    EXPECT_TRUE(pending.IsEmpty());
}

TEST_F(QVRoomViewTest, SpreadingLightLightsThreeRoomsAlongDoorsAndTheContentsOfTheFourth)
{
    MakeRooms(5);
    for (int32_t i = 0; i + 1 < 5; ++i)
    {
        // Both sides record the same door: for i = 1, door 9401 joins rooms 1 and 2. The light
        // therefore meets rooms it came from, and the counts of 1 below show that it does not
        // light them twice.
        Scene()->FindRoomView(RoomID(i))->AddDoor(QVID(9400 + i), RoomID(i + 1));
        Scene()->FindRoomView(RoomID(i + 1))->AddDoor(QVID(9400 + i), RoomID(i));
    }
    const QVSmartReference<QVLight> light = LightRoomZero(1.0f);
    // With spread 1 the light crosses two doors and still lights whole rooms, 0 to 2. Behind the
    // third door it reaches only the contents, so room 3 has a lit crate and a dark wall, and room
    // 4 gets nothing.
    const int32_t wallLit[5] = {1, 1, 1, 0, 0};
    const int32_t crateLit[5] = {1, 1, 1, 1, 0};
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(mWalls[i]->GetLightCount(), wallLit[i]) << "room " << i;
        EXPECT_EQ(mCrates[i]->GetLightCount(), crateLit[i]) << "room " << i;
        const int32_t inList = Scene()->FindRoomView(RoomID(i))->GetLights().GetCount();
        // Room 3 lists the light too, although only its contents are lit.
        EXPECT_EQ(inList, i < 4 ? 1 : 0) << "each room takes the light once";
    }
}

// The same chain as above with spread 0: the limit moves two rooms nearer, so room 0 is lit whole,
// room 1 only in its contents and room 2 not at all. Doors are recorded on the near side only,
// which is enough for light travelling outward.
TEST_F(QVRoomViewTest, LightWithoutSpreadLightsOnlyTheContentsBehindADoor)
{
    MakeRooms(3);
    Scene()->FindRoomView(RoomID(0))->AddDoor(QVID(9401), RoomID(1));
    Scene()->FindRoomView(RoomID(1))->AddDoor(QVID(9402), RoomID(2));
    LightRoomZero(0.0f);
    EXPECT_EQ(mWalls[0]->GetLightCount(), 1);
    EXPECT_EQ(mWalls[1]->GetLightCount(), 0);
    EXPECT_EQ(mCrates[1]->GetLightCount(), 1);
    EXPECT_EQ(mCrates[2]->GetLightCount(), 0);
}

// The chain and spread match the door test, where the walls of rooms 3 and 4 stay dark. Open links
// do not use up the spread, so all five are lit, and the links back do not add a second count.
TEST_F(QVRoomViewTest, OpenConnectionsCostNoDepth)
{
    MakeRooms(5);
    for (int32_t i = 0; i + 1 < 5; ++i)
    {
        Scene()->FindRoomView(RoomID(i))->AddOpenConnection(RoomID(i + 1));
        Scene()->FindRoomView(RoomID(i + 1))->AddOpenConnection(RoomID(i));
    }
    LightRoomZero(1.0f);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(mWalls[i]->GetLightCount(), 1) << "room " << i;
}

TEST_F(QVRoomViewTest, InteriorOverrideReachesRoomLightsButNotAmbientOnes)
{
    MakeRooms(1);
    // Set before any light is handed out: the override is put on a light as it passes through the
    // interior.
    mContext.Handle(QV_MSG_SET_INTERIOR_LIGHT_OVERRIDE, kRoomViewScene, QVID(9199), true, QVVector(0.5f, 0.0f, 0.0f));
    QVInteriorView* interior = Scene()->FindInteriorView(QVID(9199));
    EXPECT_TRUE(interior->IsLightOverride());
    const QVSmartReference<QVLight> light = LightRoomZero(0.0f);
    EXPECT_TRUE(light->IsInteriorOverride());
    EXPECT_FLOAT_EQ(light->GetInteriorOverrideColor().x, 0.5f);

    QVSmartReference<QVLight> ambient(new QVLight());
    ambient->SetType(QV_LIGHT_AMBIENT);
    interior->AddLight(ambient.Get(), false);
    EXPECT_FALSE(ambient->IsInteriorOverride());
    // Taken after the ambient light was added, so the check below measures the star alone,
    // whatever the ambient light did to the count.
    const int32_t lit = mCrates[0]->GetLightCount();

    QVSmartReference<QVLight> star(new QVLight());
    star->SetType(QV_LIGHT_STAR);
    interior->AddLight(star.Get(), false);
    EXPECT_EQ(mCrates[0]->GetLightCount(), lit) << "stars never light interiors";
    // Find gives -1 for an absent entry: the star is kept out of the room's list as well as off
    // its geometry.
    EXPECT_EQ(Scene()->FindRoomView(RoomID(0))->GetLights().Find(star), -1);
    interior->SetEnabled(false);
    // The override is still on and a point light would normally receive it, so a missing flag
    // shows that the light was turned away first.
    QVSmartReference<QVLight> point(new QVLight());
    interior->AddLight(point.Get(), true);
    EXPECT_FALSE(point->IsInteriorOverride()) << "a disabled interior passes no light";
}

TEST_F(QVRoomViewTest, FogFromTheContentManagerScaledByTheRoom)
{
    QVSmartReference<QVRoomView> room(new QVRoomView());
    EXPECT_FLOAT_EQ(room->GetFog().mSlope, 1.0f);
    EXPECT_FLOAT_EQ(room->GetFog().mDensity, 0.0f);

    QVScript script;
    ASSERT_TRUE(script.Open());
    ASSERT_TRUE(script.RunString("fog = { Name = 'RoomTestSmoke', Red = 0.5, Density = 0.5, Slope = 2 }"));
    QVContentManager::Get().SetFog(script.GetGlobal("fog"), QVEnum("RoomTestSmoke"));
    // The factor applies to the density alone: 0.5 times 2 gives 1, while slope 2 and red 0.5 come
    // through as defined.
    room->SetFog(QVEnum("RoomTestSmoke"), 2.0f);
    EXPECT_FLOAT_EQ(room->GetFog().mDensity, 1.0f);
    // Had the scaled result been scaled again, this second call would give 2.
    EXPECT_FLOAT_EQ(room->GetFog().mDensity, 1.0f) << "looked up again, not scaled twice";
    EXPECT_FLOAT_EQ(room->GetFog().mSlope, 2.0f);
    EXPECT_FLOAT_EQ(room->GetFog().mRed, 0.5f);
}

// Room 0 is open to room 1, which has a door to room 2; room 0 also has a door to room 3. Rooms 0
// and 1 are drawn whole and 2 and 3 by contents only, so the doors of an open neighbour are
// followed as well.
TEST_F(QVRoomViewTest, RoomGraphWalkDrawsOpenRoomsWholeAndOnlyTheContentsBehindDoors)
{
    std::vector<std::string> log;
    MakeRooms(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        QVSmartReference<QVObject> wall(new QVRecordingNode(("Wall" + std::to_string(i)).c_str(), log));
        wall->SetParent(Scene()->FindRoomView(RoomID(i)));
        QVSmartReference<QVObject> crate(new QVRecordingNode(("Crate" + std::to_string(i)).c_str(), log));
        crate->SetParent(Scene()->FindRoomView(RoomID(i))->GetContentsNode());
    }
    QVRoomView* current = Scene()->FindRoomView(RoomID(0));
    current->AddOpenConnection(RoomID(1));
    Scene()->FindRoomView(RoomID(1))->AddOpenConnection(RoomID(0));
    Scene()->FindRoomView(RoomID(1))->AddDoor(QVID(1), RoomID(2));
    current->AddDoor(QVID(2), RoomID(3));
    Scene()->UpdateTransformsAndBounds();

    const QVFrustumPlanes everything;
    current->Collect(nullptr, everything);
    EXPECT_TRUE(log.empty()) << "inside an interior a room is drawn only from the current room";
    // Collect on the room draws nothing here; CollectStage is the entry that starts the walk from
    // the current room.
    current->CollectStage(nullptr, everything);
    // Sorting leaves the walk's order out of the test, but a room visited twice would still show
    // as a repeated name.
    std::sort(log.begin(), log.end());
    const std::vector<std::string> expected = {"Crate0", "Crate1", "Crate2", "Crate3", "Wall0", "Wall1"};
    EXPECT_EQ(log, expected);

    // The free camera: the render context's option "FreeCam" counts only while its debug
    // information is on.
    log.clear();
    // The script state has to exist before the option can be set in it.
    mContext.Get().InitScriptState();
    ASSERT_TRUE(mContext.Get().GetScript()->RunString("Options.FreeCam = true"));
    current->Collect(nullptr, everything);
    EXPECT_TRUE(log.empty()) << "the option alone does not free the camera";
    mContext.Get().SetDebugInfoOn(true);
    current->Collect(nullptr, everything);
    EXPECT_FALSE(log.empty()) << "with the free camera every room collects itself";
}

// The markers sit under the geometries because only recording nodes log: a marker's name appears
// when its geometry passes the collection on to its children.
TEST_F(QVRoomViewTest, EntityViewCollectSetsTheFirstPersonFlagAndKeepsIndicatorsOnScreen)
{
    std::vector<std::string> log;
    std::vector<bool> firstPerson;
    QVSmartReference<QVRenderCollector> collector(new QVRenderCollector());
    QVEntityView* holder = Scene()->AddEntityView(QVID(9500));
    QVSmartReference<QVObject> body(new QVFirstPersonProbe("Body", log, firstPerson));
    body->SetParent(holder);
    QVSmartReference<QVGeometry> indicator(new QVGeometry());
    indicator->SetMaterial(QVSmartReference<QVMaterial>(new QVKeptIndicatorMaterial()).Get());
    QVSmartReference<QVObject> marker(new QVRecordingNode("Marker", log));
    marker->SetParent(indicator.Get());
    indicator->SetParent(holder);
    // A plain material keeps nothing on screen.
    QVSmartReference<QVGeometry> plain(new QVGeometry());
    plain->SetMaterial(QVSmartReference<QVMaterial>(new QVMaterial()).Get());
    QVSmartReference<QVObject> plainMarker(new QVRecordingNode("Plain", log));
    plainMarker->SetParent(plain.Get());
    plain->SetParent(holder);
    // Makes 9500 the entity that carries the camera, which is what turns the first-person layer on
    // for it.
    Scene()->AttachCamera(QVID(9500));
    Scene()->UpdateTransformsAndBounds();

    holder->Collect(collector.Get(), QVFrustumPlanes());
    EXPECT_EQ(firstPerson, (std::vector<bool>{true})) << "the camera carrier collects on the first-person layer";
    EXPECT_FALSE(collector->IsFirstPerson()) << "and leaves it afterwards";
    EXPECT_EQ(std::count(log.begin(), log.end(), "Body"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Marker"), 2) << "in the frustum and once more as kept on screen";
    EXPECT_EQ(std::count(log.begin(), log.end(), "Plain"), 1);

    // Outside every plane only the kept indicator is collected.
    log.clear();
    QVFrustumPlanes nothing;
    // One plane is enough to reject a node: the body's sphere of radius 1 at the origin lies far
    // outside a plane set 1e9 along x.
    nothing.mPlanes[0].mNormal = QVVector(1.0f, 0.0f, 0.0f);
    nothing.mPlanes[0].mDistance = 1e9f;
    holder->Collect(collector.Get(), nothing);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Body"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Plain"), 0);
    // One instead of two: the pass through the frustum is lost and the kept-on-screen pass
    // remains.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Marker"), 1);
    // Disabling the view stops that remaining pass too, so the indicator is not kept for a hidden
    // entity.
    holder->SetEnabled(false);
    log.clear();
    holder->Collect(collector.Get(), QVFrustumPlanes());
    EXPECT_TRUE(log.empty()) << "a disabled view collects nothing";
    EXPECT_FALSE(collector->IsFirstPerson());
}

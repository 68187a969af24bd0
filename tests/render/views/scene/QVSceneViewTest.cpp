// The scene view's anchor frame, deferred removal, camera and light distribution.

#include "common/QVLogCapture.h"
#include "common/QVTestSupport.h"
#include "render/context/QVRenderMessages.h"
#include "render/geometry/QVGeometry.h"
#include "render/lights/QVLight.h"
#include "render/views/QVCamera.h"
#include "render/views/QVPortalView.h"
#include "render/views/QVViewTestSupport.h"
#include "render/views/entity/QVAnchorView.h"
#include "render/views/entity/QVInteriorView.h"
#include "render/views/entity/QVRoomView.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/math/QVRotationMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Works on a scene view directly instead of through messages. The members are destroyed in reverse
// order, so the scene goes first, while the context and the report recorder are still there.
class QVSceneViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mScene = new QVSceneView();
        mScene->SetID(QVID(8000));
        // The add-scene message is not used here, so the id and the ambient light have to be given
        // by hand.
        mScene->CreateAmbientLight();
    }

    // The position is given in the scene's own coordinates and passed through SetEntityTransform,
    // which turns it into the anchor's frame once there is an anchor. With an anchor at x = 5000,
    // an entity added at 5100 gets a local x of 100.
    QVEntityView* AddEntityAt(uint32_t inID, double inX, double inY, double inZ)
    {
        QVEntityView* view = mScene->AddEntityView(QVID(inID));
        QVTransform transform;
        transform.mTranslation = QVPreciseVector(inX, inY, inZ);
        mScene->SetEntityTransform(view, transform);
        return view;
    }

    QVReportRecorder mReports;
    QVViewTestContext mContext;
    QVSmartReference<QVSceneView> mScene;
};

// A lit material, so that geometry takes lights.
QVSmartReference<QVGeometry> MakeLitGeometrySceneView(const char* inName)
{
    QVSmartReference<QVGeometry> geometry(new QVGeometry());
    geometry->SetName(inName);
    // One triangle with corners at the origin, (1, 0, 0) and (0, 1, 0), so that the geometry has
    // an extent near its holder's origin for lights to reach.
    QVArray<QVVertex> vertices;
    QVVertex vertex{};
    vertices.Add(vertex);
    vertex.mPosition = QVVector(1.0f, 0.0f, 0.0f);
    vertices.Add(vertex);
    vertex.mPosition = QVVector(0.0f, 1.0f, 0.0f);
    vertices.Add(vertex);
    QVArray<int32_t> indices;
    indices.Add(0);
    indices.Add(1);
    indices.Add(2);
    geometry->SetGeometryData(vertices, indices);
    // The temporary reference ends with this statement, so the geometry must take its own
    // reference during the call.
    geometry->SetMaterial(QVSmartReference<QVMaterial>(new QVMaterial()).Get());
    return geometry;
}
} // namespace

TEST_F(QVSceneViewTest, NewAnchorRebasesEveryNonAnchorView)
{
    // The station is placed while the scene has no anchor yet, so its position and the ship's are
    // still absolute.
    QVEntityView* station = mScene->AddAnchorView(QVID(8001));
    QVTransform stationPlace;
    stationPlace.mTranslation = QVPreciseVector(1000.0, 2000.0, 3000.0);
    mScene->SetEntityTransform(station, stationPlace);
    QVEntityView* ship = AddEntityAt(8002, 1010.0, 2000.0, 3000.0);
    QVEntityView* player = AddEntityAt(8003, 0.0, 0.0, 1.0);
    // The anchor is found from the player's place in the tree, so the player has to hang under the
    // station before it is made the current player.
    mScene->AttachEntityToEntity(QVID(8003), QVID(8001));
    EXPECT_EQ(player->GetParent(), station);

    // Opened before the anchor changes, so that lines logged by the change are captured.
    QVLogCapture log;
    // Making this the current player makes the station the anchor. The station moves to the origin
    // and the views under the non-anchor root shift by minus its old position, so the ship goes
    // from 1010 to 1010 - 1000 = 10.
    mScene->SetCurrentPlayer(QVID(8003));
    EXPECT_EQ(mScene->GetAnchor(), station);
    EXPECT_EQ(station->GetParent(), mScene.Get()) << "the anchor hangs under the scene root";
    EXPECT_EQ(station->GetLocalTranslate(), QVPreciseVector(0.0, 0.0, 0.0));
    EXPECT_EQ(ship->GetLocalTranslate(), QVPreciseVector(10.0, 0.0, 0.0)) << "moved by minus the anchor's position";
    EXPECT_EQ(mScene->GetAnchorTransform().mTranslation, QVPreciseVector(1000.0, 2000.0, 3000.0));
    EXPECT_EQ(player->GetLocalTranslate(), QVPreciseVector(0.0, 0.0, 1.0)) << "children of the anchor keep their place";
    for (const std::string& text : log.GetTexts())
        EXPECT_EQ(text.find("Render Scene Anchor Planet: "), std::string::npos) << "only planets are logged";

    // Transforms that arrive later are kept relative to the anchor.
    QVTransform shipPlace;
    shipPlace.mTranslation = QVPreciseVector(1000.0, 2500.0, 3000.0);
    // The given position is absolute and is stored less the anchor's: 2500 - 2000 = 500 in y.
    mScene->SetEntityTransform(ship, shipPlace);
    EXPECT_EQ(ship->GetLocalTranslate(), QVPreciseVector(0.0, 500.0, 0.0));

    // The ship becomes the anchor: the old anchor goes back under the non-anchor root, one
    // step away.
    QVEntityView* other = mScene->AddAnchorView(QVID(8004));
    QVTransform otherPlace;
    otherPlace.mTranslation = QVPreciseVector(1000.0, 2600.0, 3000.0);
    mScene->SetEntityTransform(other, otherPlace);
    // Everything shifts by the new anchor's 600: the station goes from 0 to -600 and the ship from
    // 500 to -100. The scene's anchor transform stays absolute, 2000 + 600 = 2600, so nothing is
    // lost by changing anchors repeatedly.
    mScene->SetAnchorView(other);
    EXPECT_EQ(station->GetParent(), mScene->GetNonAnchorRoot());
    EXPECT_EQ(station->GetLocalTranslate(), QVPreciseVector(0.0, -600.0, 0.0));
    EXPECT_EQ(ship->GetLocalTranslate(), QVPreciseVector(0.0, -100.0, 0.0));
    EXPECT_EQ(mScene->GetAnchorTransform().mTranslation, QVPreciseVector(1000.0, 2600.0, 3000.0));
}

// The layout moves the world and not the camera. The root gets minus the camera's place in the
// anchor's frame, which keeps the numbers near the camera small however far out the anchor lies.
TEST_F(QVSceneViewTest, LayoutPutsTheCameraAtTheOriginRelativeToTheAnchor)
{
    QVEntityView* station = mScene->AddAnchorView(QVID(8001));
    QVTransform stationPlace;
    stationPlace.mTranslation = QVPreciseVector(5000.0, 0.0, 0.0);
    mScene->SetEntityTransform(station, stationPlace);
    QVEntityView* player = AddEntityAt(8003, 0.0, 0.0, 0.0);
    mScene->AttachEntityToEntity(QVID(8003), QVID(8001));
    QVTransform local;
    local.mTranslation = QVPreciseVector(3.0, 4.0, 0.0);
    // Set after the attachment, so this is the player's place relative to the station.
    mScene->SetEntityTransform(player, local);
    mScene->SetCurrentPlayer(QVID(8003));
    mScene->AttachCamera(QVID(8003));
    // Added once the station is the anchor, so its local x is 5100 - 5000 = 100. The root's shift
    // of -3 and -4 then gives a world place of (97, -4, 0).
    QVEntityView* ship = AddEntityAt(8002, 5100.0, 0.0, 0.0);

    for (int frame = 0; frame < 2; ++frame)
    {
        // Twice: the root's own translation must not feed back into the next layout.
        mScene->UpdateTransformsAndBounds();
        EXPECT_EQ(mScene->GetLocalTranslate(), QVPreciseVector(-3.0, -4.0, 0.0));
        EXPECT_EQ(mScene->GetCamera()->GetWorldTranslate(), QVPreciseVector(0.0, 0.0, 0.0));
        EXPECT_EQ(ship->GetWorldTranslate(), QVPreciseVector(97.0, -4.0, 0.0));
    }
    EXPECT_TRUE(player->IsCameraAttached());
    EXPECT_EQ(station->GetLocalTransform(), QVTransform()) << "the anchor sits at the root's origin";
}

// The camera can hang under a view of another anchor than the scene's (a seat out in space while
// the anchor follows the player to a planet): it is placed through the non-anchor root in the
// anchor's frame, so the world around it still moves to put it at the origin. Turned anchors
// too: the non-anchor root carries the inverse of the anchor's rotation.
TEST_F(QVSceneViewTest, ACameraUnderAnotherAnchorIsPlacedInTheScenesAnchorFrame)
{
    QVEntityView* planet = mScene->AddAnchorView(QVID(8001));
    QVTransform planetPlace;
    planetPlace.mTranslation = QVPreciseVector(9000000.0, 0.0, 0.0);
    // A quarter turn, so that an inverse rotation left out of the non-anchor root would show in
    // the camera's place.
    planetPlace.SetRotation(QVMakeRotationMatrix(QVVector(1.5707963f, 0.0f, 0.0f)));
    mScene->SetEntityTransform(planet, planetPlace);
    QVEntityView* character = AddEntityAt(8003, 0.0, 0.0, 0.0);
    mScene->AttachEntityToEntity(QVID(8003), QVID(8001));
    // The character hangs under the planet, which makes the planet the scene's anchor for the rest
    // of the test.
    mScene->SetCurrentPlayer(QVID(8003));

    QVEntityView* space = mScene->AddAnchorView(QVID(8005));
    QVTransform spacePlace;
    // 10 beyond the planet in absolute x, and placed after the planet became the anchor.
    spacePlace.mTranslation = QVPreciseVector(9000010.0, 0.0, 0.0);
    mScene->SetEntityTransform(space, spacePlace);
    QVEntityView* seat = AddEntityAt(8006, 0.0, 0.0, 0.0);
    mScene->AttachEntityToEntity(QVID(8006), QVID(8005));
    QVTransform seatPlace;
    seatPlace.mTranslation = QVPreciseVector(0.0, 2.0, 0.0);
    mScene->SetEntityTransform(seat, seatPlace);
    // The seat belongs to the other anchor view, so the path from the camera to the root runs
    // through the non-anchor root instead of the scene's anchor.
    mScene->AttachCamera(QVID(8006));

    for (int frame = 0; frame < 2; ++frame)
    {
        mScene->UpdateTransformsAndBounds();
        const QVPreciseVector camera = mScene->GetCamera()->GetWorldTranslate();
        // A tolerance is needed here, unlike in the test above, because the rotation brings in
        // rounding.
        EXPECT_NEAR(camera.Length(), 0.0, 1e-6) << "frame " << frame;
        // The seat sits 10 m beyond the planet's origin and 2 m aside: the character stands
        // 10.2 m from the camera, not 9,000 km.
        EXPECT_NEAR(character->GetWorldTranslate().Length(), std::sqrt(104.0), 1e-3) << "frame " << frame;
    }
}

// At most one view carries the camera flag. Each attachment clears it on the previous holder
// before the new one counts, and an id without a view leaves it cleared everywhere.
TEST_F(QVSceneViewTest, CameraMovesItsHolderFlagAndAMissingViewMarksNone)
{
    QVEntityView* first = AddEntityAt(8010, 0.0, 0.0, 0.0);
    QVEntityView* second = AddEntityAt(8011, 0.0, 0.0, 0.0);
    mScene->AttachCamera(QVID(8010));
    EXPECT_TRUE(first->IsCameraAttached());
    mScene->AttachCamera(QVID(8011));
    EXPECT_FALSE(first->IsCameraAttached());
    EXPECT_TRUE(second->IsCameraAttached());
    EXPECT_EQ(mScene->GetCamera()->GetParent(), second);
    // No view has this id, so the camera falls back to the non-anchor root instead of staying with
    // its old holder.
    mScene->AttachCamera(QVID(8099));
    EXPECT_EQ(mScene->GetCamera()->GetParent(), mScene->GetNonAnchorRoot());
    EXPECT_FALSE(second->IsCameraAttached());
}

// Removal happens in two steps. The view leaves the lookups and loses its ordinary children at
// once, but stays in the tree on a pending list until a later layout finds its particles gone.
TEST_F(QVSceneViewTest, RemovedViewWaitsForItsParticlesThenLeaves)
{
    QVEntityView* ship = AddEntityAt(8020, 0.0, 0.0, 0.0);
    // Keeps the view alive after the scene drops it, so its parent can still be read at the end.
    const QVSmartReference<QVEntityView> hold(ship);
    QVSmartReference<QVObject> mesh(new QVObject());
    mesh->SetParent(ship);
    QVSmartReference<QVObject> particles(new QVFakeParticleNode());
    particles->SetParent(ship);

    mScene->RemoveEntityView(QVID(8020));
    EXPECT_EQ(mScene->FindEntityView(QVID(8020)), nullptr) << "it leaves every lookup at once";
    EXPECT_EQ(mScene->FindView(QVID(8020)), nullptr);
    EXPECT_EQ(mesh->GetParent(), nullptr) << "the mesh is detached";
    EXPECT_EQ(particles->GetParent(), ship) << "the particles finish on their own";
    EXPECT_EQ(mScene->GetPendingRemovals().GetCount(), 1);

    // The layout call is what looks through the pending removals. The first call finds particles
    // and keeps the view; the second, after they have left, takes it out.
    mScene->UpdateTransformsAndBounds();
    EXPECT_EQ(ship->GetParent(), mScene->GetNonAnchorRoot()) << "still drawn while particles live";
    particles->RemoveFromParent();
    mScene->UpdateTransformsAndBounds();
    EXPECT_EQ(ship->GetParent(), nullptr);
    EXPECT_EQ(mScene->GetPendingRemovals().GetCount(), 0);
}

// Lights under a room are handed out within that room, and the flag for crossing worldspaces adds
// the scene outside. The wall stands for the room and the hull for the scene, so their light
// counts show where each light went.
TEST_F(QVSceneViewTest, RoomLightsReachTheirRoomAndCrossWorldspaceOnesTheSceneToo)
{
    QVRoomView* room = mScene->AddRoomView(QVID(8030));
    QVSmartReference<QVGeometry> wall = MakeLitGeometrySceneView("Wall");
    wall->SetParent(room);
    QVEntityView* outside = AddEntityAt(8031, 0.0, 0.0, 0.0);
    QVSmartReference<QVGeometry> hull = MakeLitGeometrySceneView("Hull");
    hull->SetParent(outside);

    // The crossing flag is set before the light is attached. Attaching it through the scene enters
    // it in the light list and gives it the id of the room above its holder.
    const auto lightIn = [&](QVObject* inHolder, bool inCross) {
        QVSmartReference<QVLight> light(new QVLight());
        light->SetRange(100.0);
        if (inCross)
            light->SetCrossWorldspace();
        mScene->AttachView(light.Get(), inHolder);
        return light;
    };
    QVSmartReference<QVLight> local = lightIn(room, false);
    EXPECT_EQ(local->GetRoomID(), QVID(8030)) << "a light under a room takes its id";
    // The layout runs before the lights are handed out each time, so that UpdateLights works with
    // current world places and bounds.
    mScene->UpdateTransformsAndBounds();
    mScene->UpdateLights();
    // The fixture's ambient light is not part of these counts: the wall has just the room's own
    // light and the hull has none.
    EXPECT_EQ(wall->GetLightCount(), 1);
    EXPECT_EQ(hull->GetLightCount(), 0) << "a room light stays in its room";

    QVSmartReference<QVLight> cross = lightIn(room, true);
    mScene->UpdateTransformsAndBounds();
    mScene->UpdateLights();
    EXPECT_EQ(wall->GetLightCount(), 2);
    EXPECT_EQ(hull->GetLightCount(), 1) << "a cross-worldspace room light reaches the scene too";
    EXPECT_EQ(cross->GetIndex(), mScene->GetLights().Find(cross)) << "indices follow the light list";

    // A room light whose room view the scene does not know reaches nothing, unless it
    // crosses worldspaces.
    QVSmartReference<QVRoomView> stray(new QVRoomView());
    stray->SetID(QVID(8032));
    mScene->AttachView(stray.Get(), nullptr);
    QVSmartReference<QVGeometry> strayWall = MakeLitGeometrySceneView("StrayWall");
    strayWall->SetParent(stray.Get());
    QVSmartReference<QVLight> lost = lightIn(stray.Get(), false);
    QVSmartReference<QVLight> lostCross = lightIn(stray.Get(), true);
    EXPECT_EQ(lost->GetRoomID(), QVID(8032));
    mScene->UpdateTransformsAndBounds();
    mScene->UpdateLights();
    // The hull is reached by cross and lostCross. The stray wall gets the same two, while the
    // first room's own light and the lost one reach neither.
    EXPECT_EQ(hull->GetLightCount(), 2) << "the two cross-worldspace lights";
    EXPECT_EQ(strayWall->GetLightCount(), 2) << "only the crossing lights, through the scene";

    mScene->DetachView(cross.Get());
    EXPECT_EQ(mScene->GetLights().Find(cross), -1) << "a light that leaves the scene leaves the list";
}

// Star lights are given out when a view is attached, so the counts here come about without a call
// to UpdateLights.
TEST_F(QVSceneViewTest, StarLightsReachNewViewsButNotInteriors)
{
    QVSmartReference<QVLight> star(new QVLight());
    star->SetType(QV_LIGHT_STAR);
    // The range is far larger than any distance in the test, so the box can stay unlit only
    // because of the interior, not because it is out of reach.
    star->SetRange(1e12);
    mScene->AttachView(star.Get(), mScene.Get());
    QVEntityView* ship = AddEntityAt(8040, 0.0, 0.0, 0.0);
    QVSmartReference<QVGeometry> hull = MakeLitGeometrySceneView("Hull");
    hull->SetParent(ship);
    // No view has been added under id 0, so the ship stays out of any interior and takes the star.
    mScene->AttachEntityToEntity(QVID(8040), QVID(0));
    EXPECT_EQ(hull->GetLightCount(), 1) << "attaching applies the star lights once";
    mScene->AttachEntityToEntity(QVID(8040), QVID(0));
    EXPECT_EQ(hull->GetLightCount(), 1) << "removed before it is offered again";

    QVEntityView* interior = mScene->AddInteriorView(QVID(8041));
    QVEntityView* crate = mScene->AddEntityView(QVID(8042));
    QVSmartReference<QVGeometry> box = MakeLitGeometrySceneView("Box");
    box->SetParent(crate);
    // The crate joins the interior in the same way as the ship joined the scene; the parent alone
    // decides that no star is applied.
    mScene->AttachEntityToEntity(QVID(8042), QVID(8041));
    EXPECT_EQ(crate->GetParent(), interior);
    EXPECT_EQ(box->GetLightCount(), 0) << "stars never light inside interiors";
}

// A portal surface that the camera nearly touches is moved along its normal until it lies a full
// radius away, on the side opposite the camera. The shift is worked out afresh in each layout, so
// it disappears when the camera leaves.
TEST_F(QVSceneViewTest, PortalSurfaceMovesAwayFromACameraThatTouchesIt)
{
    QVPortalView* portal = mScene->AddPortalView(QVID(8050));
    // The width is in x and the height in z, which puts the surface in the plane y = 0.
    portal->Init(QVID::None(), QVID::None(), QVVector(2.0f, 0.0f, 2.0f));
    QVSmartReference<QVGeometry> surface = MakeLitGeometrySceneView("Surface");
    surface->SetParent(portal);
    QVRoomView* room = mScene->AddRoomView(QVID(8051));
    mScene->AttachObjectToEntity(portal, QVID(8051));
    EXPECT_EQ(portal->GetParent(), room);

    // The camera 0.01 in front of the plane, inside the rectangle: radius 0.02.
    QVTransform place;
    // The distance to the plane is 0.01 and the radius 0.02, so the surface moves by the missing
    // 0.01 away from the camera, to y = -0.01.
    place.mTranslation = QVPreciseVector(0.0, 0.01, 1.0);
    mScene->GetCamera()->SetLocalTransform(place);
    mScene->UpdateTransformsAndBounds();
    EXPECT_NEAR(surface->GetLocalTranslate().y, -0.01, 1e-9);
    EXPECT_EQ(mScene->GetPortals(QVID(8051)).GetCount(), 1);
    EXPECT_EQ(mScene->GetPortals(QVID(8051))[0], portal);

    // Now 0.005 behind the plane, so the surface moves the other way by 0.02 - 0.005 = 0.015. The
    // x and z stay as before, inside the rectangle.
    place.mTranslation = QVPreciseVector(0.0, -0.005, 1.0);
    mScene->GetCamera()->SetLocalTransform(place);
    mScene->UpdateTransformsAndBounds();
    EXPECT_NEAR(surface->GetLocalTranslate().y, 0.015, 1e-9) << "behind the plane: pushed to the front";

    // At 5 in front the camera is well outside the radius, so the earlier shift must be taken back
    // to exactly 0.
    place.mTranslation = QVPreciseVector(0.0, 5.0, 1.0);
    mScene->GetCamera()->SetLocalTransform(place);
    mScene->UpdateTransformsAndBounds();
    EXPECT_EQ(surface->GetLocalTranslate().y, 0.0);
}

// The menus' views are drawn in the order of their roots' depths, whatever order they come in:
// a lower menu made again (its view removed and added anew, after the upper one's) stays under
// the upper one, and a dragged tile's view (added without a depth) lies above every menu. A menu
// added twice keeps its one view.
TEST_F(QVSceneViewTest, MenuViewsAreFiledByIdInTheirDepthOrder)
{
    // Reads the ids in the order the scene keeps its menu views, which is the order they are drawn
    // in.
    const auto order = [this] {
        std::vector<uint32_t> ids;
        for (const QVSmartReference<QVView>& view : mScene->GetMenuViews())
            ids.push_back(view->GetID().GetValue());
        return ids;
    };
    QVView* lower = mScene->AddMenuView(QVID(8060), 10000.0f);
    QVView* upper = mScene->AddMenuView(QVID(8061), 20000.0f);
    EXPECT_EQ(mScene->AddMenuView(QVID(8060), 10000.0f), lower);
    EXPECT_EQ(order(), (std::vector<uint32_t>{8060, 8061}));
    mScene->RemoveMenuView(QVID(8060));
    EXPECT_EQ(mScene->FindView(QVID(8060)), nullptr);
    // Added after the upper menu, so filing by arrival would give 8061, 8060. Its lower depth of
    // 10000 puts it first again.
    lower = mScene->AddMenuView(QVID(8060), 10000.0f);
    EXPECT_EQ(order(), (std::vector<uint32_t>{8060, 8061}));
    EXPECT_EQ(mScene->FindView(QVID(8060)), lower);
    mScene->AddMenuView(QVID(8062));
    // Its depth equals that of 8061, so it goes behind that one but still ahead of 8062, which was
    // added earlier without a depth.
    mScene->AddMenuView(QVID(8063), 20000.0f);
    EXPECT_EQ(order(), (std::vector<uint32_t>{8060, 8061, 8063, 8062})) << "equal depths in the order they came";
    // Menu views are kept in their own list and have no parent in the scene's tree.
    EXPECT_EQ(upper->GetParent(), nullptr);
    // Removed in neither depth nor arrival order, so that each removal has to find its view by id.
    mScene->RemoveMenuView(QVID(8061));
    mScene->RemoveMenuView(QVID(8062));
    mScene->RemoveMenuView(QVID(8063));
    mScene->RemoveMenuView(QVID(8060));
    EXPECT_EQ(mScene->GetMenuViews().GetCount(), 0);
}

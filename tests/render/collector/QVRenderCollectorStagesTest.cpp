// The collector's volume stages built from hand-made view trees: the scene outside, planets,
// a room in an interior with a window to the outside, and a doorway into a second room.

#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "content/planets/QVPlanetDef.h"
#include "render/collector/QVRecordingSequenceHost.h"
#include "render/collector/QVRenderCollector.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/lights/QVLight.h"
#include "render/materials/QVMaterial.h"
#include "render/views/QVCamera.h"
#include "render/views/QVFrustum.h"
#include "render/views/QVPortalView.h"
#include "render/views/QVViewTestSupport.h"
#include "render/views/entity/QVInteriorView.h"
#include "render/views/entity/QVRoomView.h"
#include "render/views/planet/QVPlanetView.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr float kPi = 3.1415927f;

// Ids of the views.
const QVID kInterior(100);
const QVID kRoomA(101);
const QVID kViewer(102);
const QVID kFurniture(103);
const QVID kDoor(104);
const QVID kRoomB(105);
const QVID kTable(106);
const QVID kRock(107);
const QVID kPlanet(108);

class QVRenderCollectorStagesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QVRenderGroup::FreePool();
        mScene = new QVSceneView();
        mScene->SetID(QVID(9000));
        mScene->CreateAmbientLight();
        mCollector = new QVRenderCollector();
        mCollector->SetHost(&mHost);
    }
    void TearDown() override
    {
        mCollector = nullptr;
        mScene = nullptr;
        QVRenderGroup::FreePool();
    }

    void Place(QVView* ioView, double inX, double inY, double inZ, float inYaw = 0.0f)
    {
        QVTransform transform;
        transform.mTranslation = QVPreciseVector(inX, inY, inZ);
        transform.SetRotation(QVMakeRotationMatrix(inYaw, 0.0f, 0.0f));
        mScene->SetEntityTransform(ioView, transform);
    }

    // A box of the size on the entity view, drawn by the pass kind.
    QVGeometry* AddBox(QVID inEntity, const char* inName, int32_t inPass, float inSize = 1.0f)
    {
        QVSmartReference<QVGeometry> box(new QVGeometry());
        QVMakeBoxGeometry(*box, inSize, inSize, inSize);
        QVSmartReference<QVMaterial> material(new QVMaterial());
        material->AddPass(inPass);
        material->SetPassUpdate();
        box->SetMaterial(material.Get());
        box->SetName(inName);
        mScene->AttachObjectToEntity(box.Get(), inEntity);
        return box.Get();
    }

    // A 2 x 3 doorway in the room, facing -y (towards the viewer), leading to the target.
    QVPortalView* AddDoor(QVID inID, QVID inRoom, QVID inTarget, double inY, double inX = 0.0)
    {
        QVPortalView* door = mScene->AddPortalView(inID);
        door->Init(inTarget, QVID::None(), QVVector(2.0f, 0.0f, 3.0f));
        mScene->AttachEntityToRoom(inID, inRoom);
        Place(door, inX, inY, 0.0, kPi);
        QVSmartReference<QVGeometry> surface(new QVGeometry());
        QVMakeQuadGeometry(*surface, 2.0f, 3.0f);
        QVSmartReference<QVMaterial> material(new QVMaterial());
        material->SetPortal(true);
        surface->SetMaterial(material.Get());
        surface->SetName("Door Surface");
        mScene->AttachObjectToEntity(surface.Get(), inID);
        mSurface = surface.Get();
        return door;
    }

    // An interior holding room A, the viewer standing in it 10 units before y = 0.
    QVRoomView* MakeRoomInInterior(QVID inRoom)
    {
        mScene->AddInteriorView(kInterior);
        QVRoomView* room = mScene->AddRoomView(inRoom);
        mScene->AttachEntityToEntity(inRoom, kInterior);
        mScene->AddEntityView(kViewer);
        mScene->AttachEntityToRoom(kViewer, inRoom);
        Place(mScene->FindEntityView(kViewer), 0.0, -10.0, 1.0);
        mScene->AttachCamera(kViewer);
        return room;
    }

    // Lays the tree out and collects it as the render frame does.
    void Collect()
    {
        mScene->UpdateTransformsAndBounds();
        mCollector->SetCamera(mScene->GetCamera());
        QVFrustum frustum;
        frustum.SetFromCamera(*mScene->GetCamera());
        mCollector->CollectSceneView(*mScene, frustum);
    }

    static bool Holds(const QVRenderGroup& inGroup, int32_t inKind, const QVGeometry* inGeometry)
    {
        const QVArray<QVGeometry*>& all = inGroup.GetBucket(inKind).GetAll();
        return std::find(all.begin(), all.end(), inGeometry) != all.end();
    }

    QVViewTestContext mContext;
    QVRecordingSequenceHost mHost;
    QVSmartReference<QVSceneView> mScene;
    QVSmartReference<QVRenderCollector> mCollector;
    QVGeometry* mSurface = nullptr;
};
} // namespace

TEST_F(QVRenderCollectorStagesTest, OutsideEveryRoomTheSceneAndEachPlanetAreStagesOfThePlayer)
{
    mScene->AddEntityView(kViewer);
    Place(mScene->FindEntityView(kViewer), 0.0, -10.0, 1.0);
    mScene->AttachCamera(kViewer);
    mScene->AddEntityView(kRock);
    Place(mScene->FindEntityView(kRock), 0.0, 0.0, 1.0);
    QVGeometry* rock = AddBox(kRock, "Rock", 13);
    QVSmartReference<QVPlanetDef> definition(new QVPlanetDef());
    mScene->AddPlanetView(definition.Get(), kPlanet);

    Collect();

    QVRenderCollector::StageList& player = mCollector->GetPlayerStages();
    ASSERT_EQ(player.GetCount(), 2);
    EXPECT_EQ(player[0]->GetView(), mScene.Get());
    EXPECT_EQ(player[1]->GetView(), mScene->FindPlanetView(kPlanet));
    EXPECT_TRUE(Holds(*player[0]->GetGroup(), 13, rock));
    EXPECT_TRUE(mCollector->GetOutsideStages().IsEmpty());
    EXPECT_FALSE(mCollector->IsOutside());
    // The planet's stage draws under the planet.
    EXPECT_EQ(player[1]->GetGroup()->GetPlanetView(), mScene->FindPlanetView(kPlanet));

    // No interior around the camera: no outside block, even with a window surface filed.
    mCollector->GetMainGroup()->AddToBucket(0, rock);
    mCollector->Render(mScene->GetCamera(), false);
    EXPECT_EQ(mHost.mLog.front(), "begin Skybox");
    EXPECT_TRUE(mCollector->GetPlayerStages().IsEmpty());
}

// A scene that names a fog record (the editor's fog preview) draws its own volume in that record,
// looked up anew each frame, so an edit of the record shows in the next one; a room keeps its
// own fog, and a scene that names none (every game scene) stays clear.
TEST_F(QVRenderCollectorStagesTest, ASceneThatNamesAFogDrawsItsVolumeInIt)
{
    QVScript script;
    ASSERT_TRUE(script.Open());
    ASSERT_TRUE(script.RunString("fog = { Name = 'StagesTestHaze', Red = 0.25, Green = 0.5, Blue = 0.75, Slope = 2, "
                                 "Density = 0.05 }"));
    QVContentManager::Get().SetFog(script.GetGlobal("fog"), QVEnum("StagesTestHaze"));
    mScene->AddEntityView(kViewer);
    Place(mScene->FindEntityView(kViewer), 0.0, -10.0, 1.0);
    mScene->AttachCamera(kViewer);
    mScene->AddEntityView(kRock);
    Place(mScene->FindEntityView(kRock), 0.0, 0.0, 1.0);
    QVGeometry* rock = AddBox(kRock, "Rock", 13);

    struct Case
    {
        const char* mFogName;
        float mRed;
        float mDensity;
    };
    for (const Case& scene : {Case{"", 1.0f, 0.0f}, Case{"StagesTestHaze", 0.25f, 0.05f}, Case{"", 1.0f, 0.0f}})
    {
        mScene->SetFogName(QVEnum(scene.mFogName));
        Collect();
        QVRenderCollector::StageList& player = mCollector->GetPlayerStages();
        ASSERT_EQ(player.GetCount(), 1) << scene.mFogName;
        const QVRenderGroup& group = *player[0]->GetGroup();
        EXPECT_TRUE(Holds(group, 13, rock));
        EXPECT_FLOAT_EQ(group.GetFog().mRed, scene.mRed) << scene.mFogName;
        EXPECT_FLOAT_EQ(group.GetFog().mDensity, scene.mDensity) << scene.mFogName;
        mCollector->Render(mScene->GetCamera(), false);
    }

    // An edit of the record reaches the next frame's group.
    mScene->SetFogName(QVEnum("StagesTestHaze"));
    ASSERT_TRUE(script.RunString("fog.Density = 0.2"));
    QVContentManager::Get().SetFog(script.GetGlobal("fog"), QVEnum("StagesTestHaze"));
    Collect();
    ASSERT_EQ(mCollector->GetPlayerStages().GetCount(), 1);
    EXPECT_FLOAT_EQ(mCollector->GetPlayerStages()[0]->GetGroup()->GetFog().mDensity, 0.2f);
    mCollector->Render(mScene->GetCamera(), false);
}

// A room inside a scene that names a fog keeps the room's own fog.
TEST_F(QVRenderCollectorStagesTest, ARoomKeepsItsOwnFogInASceneThatNamesOne)
{
    QVScript script;
    ASSERT_TRUE(script.Open());
    ASSERT_TRUE(script.RunString("fog = { Name = 'StagesTestRoomHaze', Red = 0.25, Density = 0.05 }"));
    QVContentManager::Get().SetFog(script.GetGlobal("fog"), QVEnum("StagesTestRoomHaze"));
    MakeRoomInInterior(kRoomA);
    mScene->SetFogName(QVEnum("StagesTestRoomHaze"));
    Collect();
    QVRenderCollector::StageList& player = mCollector->GetPlayerStages();
    ASSERT_EQ(player.GetCount(), 1);
    EXPECT_EQ(player[0]->GetView(), mScene->FindRoomView(kRoomA));
    EXPECT_FLOAT_EQ(player[0]->GetGroup()->GetFog().mRed, 0.0f) << "the room's own (no name: black)";
    EXPECT_FLOAT_EQ(player[0]->GetGroup()->GetFog().mDensity, 0.0f);
    mCollector->Render(mScene->GetCamera(), false);
}

TEST_F(QVRenderCollectorStagesTest, ARoomWithAWindowDrawsTheOutsideThroughTheWindowFirst)
{
    MakeRoomInInterior(kRoomA);
    mScene->AddEntityView(kFurniture);
    mScene->AttachEntityToRoom(kFurniture, kRoomA);
    Place(mScene->FindEntityView(kFurniture), 0.0, -5.0, 0.5);
    QVGeometry* chair = AddBox(kFurniture, "Chair", 14);
    AddDoor(kDoor, kRoomA, QVID::None(), 0.0);
    mScene->AddEntityView(kRock);
    Place(mScene->FindEntityView(kRock), 0.0, 20.0, 1.0);
    QVGeometry* rock = AddBox(kRock, "Rock", 13);

    Collect();

    QVRenderCollector::StageList& player = mCollector->GetPlayerStages();
    QVRenderCollector::StageList& outside = mCollector->GetOutsideStages();
    ASSERT_EQ(player.GetCount(), 1);
    ASSERT_EQ(outside.GetCount(), 1);
    EXPECT_EQ(player[0]->GetView(), mScene->FindRoomView(kRoomA));
    EXPECT_EQ(outside[0]->GetView(), mScene.Get());
    // The room's own things in its stage; the rock outside, once (the room is not walked again
    // by the scene: it is drawn from the camera's room).
    EXPECT_TRUE(Holds(*player[0]->GetGroup(), 14, chair));
    EXPECT_FALSE(Holds(*player[0]->GetGroup(), 13, rock));
    EXPECT_TRUE(Holds(*outside[0]->GetGroup(), 13, rock));
    EXPECT_FALSE(Holds(*outside[0]->GetGroup(), 14, chair));
    // The window: marked, cleared and undone in the main group, its surface in the room.
    for (const int32_t kind : {0, 1, 4, 8})
        EXPECT_TRUE(Holds(*mCollector->GetMainGroup(), kind, mSurface)) << kind;
    EXPECT_TRUE(Holds(*player[0]->GetGroup(), 10, mSurface));
    // The room's own fog (none set: black, slope 1, density 0); outside, the clear white one.
    EXPECT_FLOAT_EQ(player[0]->GetGroup()->GetFog().mRed, 0.0f);
    EXPECT_FLOAT_EQ(player[0]->GetGroup()->GetFog().mSlope, 1.0f);
    EXPECT_FLOAT_EQ(outside[0]->GetGroup()->GetFog().mRed, 1.0f);
    EXPECT_FLOAT_EQ(outside[0]->GetGroup()->GetFog().mDensity, 0.0f);

    mCollector->Render(mScene->GetCamera(), false);
    const std::vector<std::string> start = {
        "begin Outside Portal", "begin Start Portal", "draw 0 (1)", "portal +1", "end",
        "begin Skybox", "mark 38", "end", "mark 39",
        "begin Scene Root", "draw 13 (1)", "end", "end",
        "begin End Portal", "portal -1", "draw 1 (1)", "draw 4 (1)", "clear12", "end",
        "begin Player Volume", "mark 39", "begin ", "draw 10 (1)", "draw 14 (1)", "end",
    };
    ASSERT_GE(mHost.mLog.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(mHost.mLog.begin(), mHost.mLog.begin() + static_cast<std::ptrdiff_t>(start.size())),
              start);
    EXPECT_EQ(mHost.mPortalDepth, 0);
}

TEST_F(QVRenderCollectorStagesTest, AnOpenDoorwayAddsTheRoomBehindSeenThroughItsOpening)
{
    MakeRoomInInterior(kRoomA);
    QVPortalView* door = AddDoor(kDoor, kRoomA, kRoomB, 0.0);
    mScene->AddRoomView(kRoomB);
    mScene->AttachEntityToEntity(kRoomB, kInterior);
    mScene->AddEntityView(kTable);
    mScene->AttachEntityToRoom(kTable, kRoomB);
    Place(mScene->FindEntityView(kTable), 0.0, 5.0, 1.0);
    QVGeometry* table = AddBox(kTable, "Table", 13);

    Collect();

    QVRenderCollector::StageList& player = mCollector->GetPlayerStages();
    ASSERT_EQ(player.GetCount(), 2);
    EXPECT_EQ(player[0]->GetView(), mScene->FindRoomView(kRoomA));
    EXPECT_EQ(player[0]->GetPortal(), nullptr);
    EXPECT_EQ(player[1]->GetView(), mScene->FindRoomView(kRoomB));
    EXPECT_EQ(player[1]->GetPortal(), door);
    EXPECT_TRUE(Holds(*player[1]->GetGroup(), 13, table));
    EXPECT_TRUE(Holds(*player[1]->GetGroup(), 3, mSurface));
    EXPECT_TRUE(Holds(*player[1]->GetGroup(), 4, mSurface));
    EXPECT_TRUE(Holds(*player[0]->GetGroup(), 10, mSurface));
    // The scene outside the interior is still its own stage.
    ASSERT_EQ(mCollector->GetOutsideStages().GetCount(), 1);
    EXPECT_EQ(mCollector->GetOutsideStages()[0]->GetView(), mScene.Get());

    // Far first: room B through the door, then room A.
    mCollector->Render(mScene->GetCamera(), false);
    const auto volume = std::find(mHost.mLog.begin(), mHost.mLog.end(), "begin Player Volume");
    ASSERT_NE(volume, mHost.mLog.end());
    const std::vector<std::string> expected = {
        "begin Player Volume", "mark 39", "draw 3 (1)", "portal +1", "begin ", "draw 13 (1)", "end",
        "portal -1", "draw 4 (1)", "clear12", "begin ", "draw 10 (1)", "end", "mark 41", "end",
    };
    EXPECT_EQ(std::vector<std::string>(volume, volume + static_cast<std::ptrdiff_t>(expected.size())), expected);
}

TEST_F(QVRenderCollectorStagesTest, AClosedDoorwayIsNeverFollowed)
{
    MakeRoomInInterior(kRoomA);
    QVPortalView* door = AddDoor(kDoor, kRoomA, kRoomB, 0.0);
    door->SetOpen(false);
    mScene->AddRoomView(kRoomB);
    mScene->AttachEntityToEntity(kRoomB, kInterior);
    Collect();
    EXPECT_EQ(mCollector->GetPlayerStages().GetCount(), 1);
    EXPECT_FALSE(mCollector->GetPlayerStages()[0]->GetGroup()->GetBucket(10).HasContent());
}

TEST_F(QVRenderCollectorStagesTest, ADoorwayBehindTheCameraIsNotFollowed)
{
    MakeRoomInInterior(kRoomA);
    // The doorway lies behind the viewer (who looks along +y from y = -10), off the line from
    // the camera to the room that carries the viewer (that line would count as passing through).
    AddDoor(kDoor, kRoomA, kRoomB, -20.0, 10.0);
    mScene->AddRoomView(kRoomB);
    mScene->AttachEntityToEntity(kRoomB, kInterior);
    Collect();
    EXPECT_EQ(mCollector->GetPlayerStages().GetCount(), 1);
}

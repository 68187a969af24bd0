// The render context's scene-mirror messages build the view tree, without a GPU.

#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "render/context/QVRenderMessages.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVTerrainGeometry.h"
#include "render/lights/QVLight.h"
#include "render/views/QVCamera.h"
#include "render/views/QVPortalView.h"
#include "render/views/entity/QVInteriorView.h"
#include "render/views/entity/QVRoomView.h"
#include "render/views/scene/QVSceneView.h"
#include "render/views/QVViewTestSupport.h"
#include "render/materials/QVMaterial.h"
#include "render/views/QVInteriorGenView.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The ids only have to differ from each other. Views of different kinds added to one scene share
// the FindView and FindEntityView lookups, so two kinds given the same number would be filed in
// the same place.
const QVID kSceneMirrorScene(7001);
const QVID kSceneMirrorEntity(7002);
const QVID kRoom(7003);
const QVID kSceneMirrorInterior(7004);

// gtest builds a new fixture for each test, so each one starts with scene 7001 freshly added by
// message. The tests then send further messages through Handle, giving the type first and its
// arguments in order, and read the resulting views back through Get().
class QVSceneMirrorTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use a scene
    // that was not made.
    void SetUp() override { ASSERT_TRUE(mContext.Handle(QV_MSG_ADD_SCENE, kSceneMirrorScene, false)); }
    // The scene is looked up anew on each call instead of being kept, so after a context reset
    // this returns null rather than an old pointer.
    QVSceneView* Scene() { return mContext.Get().FindSceneView(kSceneMirrorScene); }

    // Declared before mContext, so it is built first and destroyed last and outlives the context.
    QVReportRecorder mReports;
    QVViewTestContext mContext;
};

// Only the translation is set; the rest of the transform keeps its default-constructed value.
QVTransform AtSceneMirror(double inX, double inY, double inZ)
{
    QVTransform transform;
    transform.mTranslation = QVPreciseVector(inX, inY, inZ);
    return transform;
}
} // namespace

// The add-scene message sent by SetUp is enough to get the whole skeleton: the root, the ambient
// light listed among the scene's lights, and the node that entities hang under. The test adds
// nothing before checking these.
TEST_F(QVSceneMirrorTest, AddSceneMakesARootWithItsAmbientLightAndNonAnchorRoot)
{
    QVSceneView* scene = Scene();
    // Fatal, because the lines below dereference the pointer.
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetName(), "Scene Root");
    ASSERT_NE(scene->GetAmbientLight(), nullptr);
    EXPECT_EQ(scene->GetAmbientLight()->GetName(), "Scene Light Ambient");
    EXPECT_EQ(scene->GetAmbientLight()->GetType(), QV_LIGHT_AMBIENT);
    EXPECT_EQ(scene->GetAmbientLight()->GetParent(), scene);
    EXPECT_EQ(scene->GetLights().GetCount(), 1) << "the ambient light registered with the scene";
    EXPECT_EQ(scene->GetNonAnchorRoot()->GetName(), "Scene Non-Anchor Root");
    EXPECT_EQ(scene->GetNonAnchorRoot()->GetParent(), scene);
    EXPECT_EQ(mContext.Get().FindViewByID(kSceneMirrorScene), scene) << "the scene view is filed under its id";

    // The three channels differ, so reading 0.2 back from y also shows that the components arrive
    // in their places.
    mContext.Handle(QVMSG_SET_SCENE_AMBIENT_LIGHT, kSceneMirrorScene, QVVector(0.1f, 0.2f, 0.3f));
    EXPECT_FLOAT_EQ(scene->GetAmbientLight()->GetColor().y, 0.2f);

    // A scene names no fog until told; the empty name takes it back.
    EXPECT_TRUE(scene->GetFogName().IsEmpty());
    mContext.Handle(QVMSG_SET_SCENE_FOG, kSceneMirrorScene, QVEnum("Smoke"));
    EXPECT_EQ(scene->GetFogName(), QVEnum("Smoke"));
    mContext.Handle(QVMSG_SET_SCENE_FOG, kSceneMirrorScene, QVEnum());
    EXPECT_TRUE(scene->GetFogName().IsEmpty());
}

// A second add for a known id acts as a rename. The view made first stays in place, so pointers to
// it and its position in the tree remain good.
TEST_F(QVSceneMirrorTest, SameEntityTwiceKeepsTheFirstViewAndTakesTheNewName)
{
    mContext.Handle(QV_MSG_ADD_ENTITY, kSceneMirrorScene, kSceneMirrorEntity, QVEnum("Ship"));
    QVEntityView* first = Scene()->FindEntityView(kSceneMirrorEntity);
    ASSERT_NE(first, nullptr);
    mContext.Handle(QV_MSG_ADD_ENTITY, kSceneMirrorScene, kSceneMirrorEntity, QVEnum("Renamed"));
    EXPECT_EQ(Scene()->FindEntityView(kSceneMirrorEntity), first);
    EXPECT_EQ(first->GetName(), "Renamed");
    // An entity that nobody has attached hangs under the non-anchor root, not directly under the
    // scene.
    EXPECT_EQ(first->GetParent(), Scene()->GetNonAnchorRoot());
    EXPECT_EQ(mContext.Get().FindViewByID(kSceneMirrorEntity), first);
}

// Each add message files its view twice over: under the lookup for its own kind and under the
// general ones. The loop below compares the general lookups for all four kinds, after the specific
// ones have been checked one at a time.
TEST_F(QVSceneMirrorTest, EachViewKindIsFiledInItsMaps)
{
    mContext.Handle(QV_MSG_ADD_INTERIOR, kSceneMirrorScene, kSceneMirrorInterior, QVEnum("Interior"));
    mContext.Handle(QV_MSG_ADD_ROOM, kSceneMirrorScene, kRoom, QVEnum("Room"));
    const QVID portal(7010);
    const QVID anchor(7011);
    mContext.Handle(QV_MSG_ADD_PORTAL, kSceneMirrorScene, portal, QVEnum("Portal"));
    mContext.Handle(QV_MSG_ADD_ANCHOR, kSceneMirrorScene, anchor, QVEnum("Station"));
    QVSceneView* scene = Scene();
    // These three are fatal because the interior and the portal are dereferenced further down.
    ASSERT_NE(scene->FindInteriorView(kSceneMirrorInterior), nullptr);
    ASSERT_NE(scene->FindRoomView(kRoom), nullptr);
    ASSERT_NE(scene->FindPortalView(portal), nullptr);
    // The cast gives a pointer, and a null one counts as false, so this checks the class of the
    // view as well as its presence.
    EXPECT_TRUE(scene->FindEntityView(anchor)->AsAnchorView());
    EXPECT_EQ(scene->FindEntityView(anchor)->GetName(), "Station");
    EXPECT_TRUE(scene->FindInteriorView(kSceneMirrorInterior)->GetNameEnum().IsEmpty()) << "the name is read and not used";
    for (QVID id : {kSceneMirrorInterior, kRoom, portal, anchor})
    {
        EXPECT_EQ(scene->FindView(id), scene->FindEntityView(id));
        EXPECT_TRUE(scene->FindEntityView(id)->IsEntity());
    }

    // The size vector carries the width in x and the height in z. The 9.0 in y is there to be
    // noticed: it would turn up as the height if the axes were mixed. The two ids after it are the
    // target and then the partner.
    mContext.Handle(QV_MSG_INIT_PORTAL, kSceneMirrorScene, portal, QVVector(3.0f, 9.0f, 2.5f), QVID(7012), QVID(7013));
    mContext.Handle(QV_MSG_SET_PORTAL_OPEN, kSceneMirrorScene, portal, false);
    QVPortalView* view = scene->FindPortalView(portal);
    EXPECT_FLOAT_EQ(view->GetWidth(), 3.0f);
    EXPECT_FLOAT_EQ(view->GetHeight(), 2.5f);
    EXPECT_EQ(view->GetTargetId(), QVID(7012));
    EXPECT_EQ(view->GetPartnerId(), QVID(7013));
    EXPECT_FALSE(view->IsOpen());
}

// One message serves both kinds of parent. It names the parent, then the child, then the child's
// place; the closing flag is true where the parent is a room and false where it is an entity.
TEST_F(QVSceneMirrorTest, AttachIntoRoomHangsTheChildUnderTheContentsNodeThenPlacesIt)
{
    mContext.Handle(QV_MSG_ADD_ROOM, kSceneMirrorScene, kRoom, QVEnum());
    mContext.Handle(QV_MSG_ADD_ENTITY, kSceneMirrorScene, kSceneMirrorEntity, QVEnum("Crate"));
    // In a room the child goes under the contents node, not under the room view itself. The
    // transform becomes the child's local transform there, so y reads back as exactly 2.
    mContext.Handle(MESSAGE_ATTACH_ENTITY, kSceneMirrorScene, kRoom, kSceneMirrorEntity, AtSceneMirror(1.0, 2.0, 3.0), true);
    QVEntityView* crate = Scene()->FindEntityView(kSceneMirrorEntity);
    EXPECT_EQ(crate->GetParent(), Scene()->FindRoomView(kRoom)->GetContentsNode());
    EXPECT_EQ(crate->GetLocalTranslate().y, 2.0);

    // Into an entity: moved out of the room.
    const QVID ship(7020);
    mContext.Handle(QV_MSG_ADD_ENTITY, kSceneMirrorScene, ship, QVEnum("Ship"));
    // The crate still hangs in the room at this point. Attaching it elsewhere has to take it out
    // of the contents node first, which the child count of 0 shows.
    mContext.Handle(MESSAGE_ATTACH_ENTITY, kSceneMirrorScene, ship, kSceneMirrorEntity, AtSceneMirror(0.0, 0.0, 5.0), false);
    EXPECT_EQ(crate->GetParent(), Scene()->FindEntityView(ship));
    EXPECT_EQ(Scene()->FindRoomView(kRoom)->GetContentsNode()->GetChildCount(), 0);
    EXPECT_EQ(crate->GetLocalTranslate().z, 5.0);
}

// Follows one object through the store. Attaching it to an entity also files it under its id,
// attaching by id finds it there again, and detaching by id clears both the parent and the entry.
// Storing and unstoring work without an entity.
TEST_F(QVSceneMirrorTest, ObjectsAreStoredAttachedByIdAndDetached)
{
    mContext.Handle(QV_MSG_ADD_ENTITY, kSceneMirrorScene, kSceneMirrorEntity, QVEnum("Ship"));
    // The test's own reference keeps the object alive once the context has let go of it, so its
    // parent can still be read after the detach.
    QVSmartReference<QVObject> model(new QVObject());
    const QVID modelID(7030);
    mContext.Handle(MESSAGE_ATTACH_ENTITY_OBJECT, kSceneMirrorScene, kSceneMirrorEntity, modelID, model);
    EXPECT_EQ(model->GetParent(), Scene()->FindEntityView(kSceneMirrorEntity));
    EXPECT_EQ(mContext.Get().FindStoredObject(modelID), model.Get());

    // A stored object attached by id to another entity moves there.
    const QVID other(7031);
    mContext.Handle(QV_MSG_ADD_ENTITY, kSceneMirrorScene, other, QVEnum("Other"));
    // This message carries only the id, so it depends on the earlier attach having stored the
    // object.
    mContext.Handle(MESSAGE_ATTACH_ENTITY_OBJECT_ID, kSceneMirrorScene, other, modelID);
    EXPECT_EQ(model->GetParent(), Scene()->FindEntityView(other));

    // The entity named must be the current holder here, since the object has just moved to it. The
    // store entry goes too, which is why the object is stored again before the reset is tried.
    mContext.Handle(MESSAGE_DETACH_ENTITY_OBJECT_ID, kSceneMirrorScene, other, modelID);
    EXPECT_EQ(model->GetParent(), nullptr);
    EXPECT_EQ(mContext.Get().FindStoredObject(modelID), nullptr);

    mContext.Handle(MESSAGE_STORE_OBJECT_ID, modelID, model);
    EXPECT_EQ(mContext.Get().FindStoredObject(modelID), model.Get());
    // A reset empties the list of scenes but not the object store, so stored objects need their
    // own unstore message to leave.
    mContext.Handle(QV_MESSAGE_RESET_CONTEXT);
    EXPECT_EQ(mContext.Get().FindStoredObject(modelID), model.Get()) << "a reset keeps stored objects";
    mContext.Handle(MESSAGE_UNSTORE_OBJECT_ID, modelID);
    EXPECT_EQ(mContext.Get().FindStoredObject(modelID), nullptr);
}

// Scenes behave differently from entities when an id comes twice: a second scene is made and
// listed, while lookups by id go on returning the first. Removal and reset also differ, as removal
// only gives up the current scene and reset empties the list.
TEST_F(QVSceneMirrorTest, ScenesWithTheSameIdAndSceneRemoval)
{
    QVSceneView* first = Scene();
    // SetUp has already added this id, hence the count of 2.
    mContext.Handle(QV_MSG_ADD_SCENE, kSceneMirrorScene, false);
    EXPECT_EQ(mContext.Get().GetSceneViews().GetCount(), 2);
    EXPECT_EQ(Scene(), first) << "lookups find the first";

    mContext.Handle(QV_MSG_SET_CURRENT_SCENE, kSceneMirrorScene);
    EXPECT_EQ(mContext.Get().GetCurrentSceneView(), first);
    // The scene being removed is the current one, so the current scene becomes null. Its entry in
    // the lookup stays, which lets the later messages add an entity to it and make it current
    // again.
    mContext.Handle(QV_MESSAGE_REMOVE_SCENE, kSceneMirrorScene);
    EXPECT_EQ(mContext.Get().GetCurrentSceneView(), nullptr);
    EXPECT_EQ(Scene(), first) << "a removed scene stays findable";
    mContext.Handle(QV_MSG_ADD_ENTITY, kSceneMirrorScene, kSceneMirrorEntity, QVEnum("Late"));
    EXPECT_NE(first->FindEntityView(kSceneMirrorEntity), nullptr) << "later messages still reach it";
    mContext.Handle(QV_MSG_SET_CURRENT_SCENE, kSceneMirrorScene);
    EXPECT_EQ(mContext.Get().GetCurrentSceneView(), first);

    // An unknown id clears the current scene instead of leaving the previous one in place.
    mContext.Handle(QV_MSG_SET_CURRENT_SCENE, QVID(9999));
    EXPECT_EQ(mContext.Get().GetCurrentSceneView(), nullptr);

    // Both scenes that share the id are dropped by this one message.
    mContext.Handle(QV_MESSAGE_RESET_CONTEXT);
    EXPECT_EQ(Scene(), nullptr);
    EXPECT_EQ(mContext.Get().GetSceneViews().GetCount(), 0);
}

// The message does two jobs: it makes a set of render targets filed under the set's id, and it
// points the scene at that set. The targets are remade only when the size changes, so repeating
// the message each time something else changes costs no new textures.
TEST_F(QVSceneMirrorTest, AdditionalSceneMakesTargetsOncePerSize)
{
    const QVID set(7040);
    mContext.Handle(QV_MSG_SET_ADDITIONAL_SCENE, kSceneMirrorScene, QVEnum("Preview"), set, 64, 32, QVEnum(), true);
    // The pointer is used across the next two messages, so the set has to be updated in place
    // under its id.
    const QVRenderTargetSet* targets = mContext.Get().FindRenderTargetSet(set);
    ASSERT_NE(targets, nullptr);
    EXPECT_EQ(targets->mSize.x, 64.0f);
    EXPECT_EQ(targets->mName, QVEnum("Preview"));
    // Kept as an identity to compare with later: the same pointer means the target was reused.
    QVTexture* made = targets->mTargets[0].Get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(mContext.Get().GetAdditionalSceneViews().GetCount(), 1);
    EXPECT_TRUE(Scene()->IsRenderOnce());
    EXPECT_EQ(Scene()->GetViewSizeID(), set);
    EXPECT_EQ(Scene()->GetViewWidth(), 64.0f);
    // The aspect is the width over the height: 64 / 32 = 2.
    EXPECT_FLOAT_EQ(Scene()->GetCamera()->GetData().mAspect, 2.0f);

    mContext.Handle(QV_MSG_SET_ADDITIONAL_SCENE, kSceneMirrorScene, QVEnum("Preview"), set, 64, 32, QVEnum(), false);
    EXPECT_EQ(targets->mTargets[0].Get(), made) << "the same size keeps the targets";
    EXPECT_EQ(mContext.Get().GetAdditionalSceneViews().GetCount(), 1) << "listed once";
    // Only the width differs, 80 against 64 with the height still 32, so a change in one dimension
    // is enough to remake the targets.
    mContext.Handle(QV_MSG_SET_ADDITIONAL_SCENE, kSceneMirrorScene, QVEnum("Preview"), set, 80, 32, QVEnum(), false);
    EXPECT_NE(targets->mTargets[0].Get(), made) << "a new width recreates them";

    // Without the scene the targets are still made.
    const QVID lonely(7041);
    mContext.Handle(QV_MSG_SET_ADDITIONAL_SCENE, QVID(9999), QVEnum("Lonely"), lonely, 16, 16, QVEnum(), false);
    EXPECT_NE(mContext.Get().FindRenderTargetSet(lonely), nullptr);
}

TEST_F(QVSceneMirrorTest, CameraTransformAndDirectionLight)
{
    const QVID planet(7050);
    // No entity with this id has been added in this test, yet the camera's place, its field of
    // view and the planet id all take effect.
    mContext.Handle(MESSAGE_SET_CAMERA_TRANSFORM, kSceneMirrorScene, kSceneMirrorEntity, AtSceneMirror(1.0, 2.0, 3.0), 90.0f, planet);
    QVCamera* camera = Scene()->GetCamera();
    EXPECT_EQ(Scene()->GetCameraPlanetID(), planet);
    EXPECT_EQ(camera->GetLocalTranslate().z, 3.0);
    EXPECT_FLOAT_EQ(camera->GetData().mFieldOfViewDegrees, 90.0f);
    // The angle is kept in degrees and in radians, and both must follow the message: 90 * pi / 180
    // = 1.5707964.
    EXPECT_FLOAT_EQ(camera->GetData().mFieldOfView, 1.5707964f);

    // The colour comes before the direction. The direction ends up as the light's forward axis, so
    // (0, 0, -1) reads back as a forward z of -1.
    mContext.Handle(QVMSG_SET_SCENE_DIR_LIGHT, kSceneMirrorScene, QVEnum("Sun"), QVVector(1.0f, 0.5f, 0.25f), QVVector(0.0f, 0.0f, -1.0f));
    QVLight* sun = Scene()->FindChild(QVEnum("Sun"))->AsLight();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->GetType(), QV_LIGHT_DIRECTION);
    EXPECT_FLOAT_EQ(sun->GetLocalTransform().GetForward().z, -1.0f);
    // Counted once the sun exists, so it serves as the baseline for both the repeated message and
    // the child that is no light.
    const int32_t lights = Scene()->GetLights().GetCount();
    // The light is found by its name among the scene's children, so this message changes the
    // colour of the existing one, with green going from 0.5 to 1, and the list does not grow.
    mContext.Handle(QVMSG_SET_SCENE_DIR_LIGHT, kSceneMirrorScene, QVEnum("Sun"), QVVector(0.0f, 1.0f, 0.0f), QVVector(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Scene()->FindChild(QVEnum("Sun")), sun) << "the named light is reused";
    EXPECT_EQ(Scene()->GetLights().GetCount(), lights);
    EXPECT_FLOAT_EQ(sun->GetColor().y, 1.0f);

    // A child of that name that is no light is left alone.
    QVSmartReference<QVObject> plain(new QVObject());
    plain->SetName("Plain");
    plain->SetParent(Scene());
    mContext.Handle(QVMSG_SET_SCENE_DIR_LIGHT, kSceneMirrorScene, QVEnum("Plain"), QVVector(1.0f, 1.0f, 1.0f), QVVector(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Scene()->GetLights().GetCount(), lights);
}

// Two clean-up paths that must cope with missing targets: removing a planet that was never
// defined, and returning terrain geometry for a scene that cannot be found.
TEST_F(QVSceneMirrorTest, PlanetDefinitionsByNameAndTerrainBackToThePool)
{
    // Removing an unknown name must not create a definition on the way, so the lookup afterwards
    // still gives null.
    mContext.Handle(QV_MSG_REMOVE_PLANET, kSceneMirrorScene, QVEnum("NeverAdded"));
    EXPECT_EQ(mContext.Get().FindPlanetDef(QVEnum("NeverAdded")), nullptr);

    QVSmartReference<QVTerrainGeometry> terrain(new QVTerrainGeometry());
    // The pool takes geometry back only if both its class and its name match, so the name has to
    // be set here. The two objects further down each fail one half of that condition.
    terrain->SetName(QV_TERRAIN_GEOMETRY_NAME.GetString());
    // The content manager is reached through a global accessor and may already hold pooled
    // geometry, so the checks compare against this count and not against zero.
    const int32_t pooled = QVContentManager::Get().GetPooledTerrainGeometryCount();
    mContext.Handle(MESSAGE_DETACH_TERRAIN, QVID(9999), terrain);
    EXPECT_EQ(QVContentManager::Get().GetPooledTerrainGeometryCount(), pooled + 1)
        << "a scene that no longer exists still gives the terrain geometry back";
    // Neither another geometry with the terrain's name nor terrain geometry of another name.
    QVSmartReference<QVGeometry> other(new QVGeometry());
    other->SetName(QV_TERRAIN_GEOMETRY_NAME.GetString());
    mContext.Handle(MESSAGE_DETACH_TERRAIN, kSceneMirrorScene, other);
    QVSmartReference<QVTerrainGeometry> unnamed(new QVTerrainGeometry());
    mContext.Handle(MESSAGE_DETACH_TERRAIN, kSceneMirrorScene, unnamed);
    EXPECT_EQ(QVContentManager::Get().GetPooledTerrainGeometryCount(), pooled + 1);
    // Takes one geometry out again, which brings the shared pool back to the count it had before
    // this test.
    QVContentManager::Get().TakeTerrainGeometry();
}

// Guards the table of message types. Adding or removing a handled type changes the total here, and
// a change at either end of the list also breaks the checks on the first and last entries.
TEST_F(QVSceneMirrorTest, DispatchCoversEveryTypeOnce)
{
    QVArray<QVEnum> types;
    // 89 with the scene's fog (the editor's fog preview).
    EXPECT_EQ(QVRenderContext::GetHandledMessageTypes(types), 89);
    // A set drops repeats, so a type listed twice would leave fewer than 89 distinct indices even
    // though the returned count is still 89.
    std::set<int32_t> distinct;
    for (const QVEnum& type : types)
        distinct.insert(type.GetIndex());
    EXPECT_EQ(distinct.size(), 89u);
    EXPECT_EQ(types[0], QV_MSG_SET_TIME_DELTA);
    EXPECT_EQ(types[88], QV_MSG_SET_BLUR_OUT);

    // The debug interface's messages keep only objects of their own class: an empty argument
    // is dropped without a report.
    EXPECT_TRUE(mContext.Handle(QV_MSG_IMGUI_DRAW_DATA, nullptr));
    EXPECT_TRUE(mContext.Handle(QV_MSG_IMGUI_FONT_TEXTURE_DATA, nullptr));
    // This has to come before the unknown message at the end of the test, which adds a report of
    // its own.
    EXPECT_TRUE(mReports.GetReports().empty());

    // The delta reaches both the context and the scene named in the message; the frame number is
    // read back from the context.
    mContext.Handle(QV_MSG_SET_TIME_DELTA, kSceneMirrorScene, 0.25f, 12);
    EXPECT_FLOAT_EQ(mContext.Get().GetTimeDelta(), 0.25f);
    EXPECT_EQ(mContext.Get().GetGameplayFrame(), 12);
    EXPECT_FLOAT_EQ(Scene()->GetTimeDelta(), 0.25f);

    // The report is matched by its opening words only, so the text that follows them is not
    // checked.
    mContext.Handle(QVEnum("QV_MSG_NOBODY_HANDLES_THIS"));
    EXPECT_TRUE(mReports.Contains("Unrecognized message type for "));
}

// The message first works on a view that exists, then fails once for each lookup it makes. Each
// report names the message and the missing id, and the two bad ids differ so that one report
// cannot pass for the other.
TEST_F(QVSceneMirrorTest, ViewEnabledReportsMissingSceneAndView)
{
    mContext.Handle(QV_MSG_ADD_ENTITY, kSceneMirrorScene, kSceneMirrorEntity, QVEnum("Ship"));
    mContext.Handle(QV_MSG_SET_VIEW_ENABLED, kSceneMirrorScene, kSceneMirrorEntity, false);
    EXPECT_FALSE(Scene()->FindEntityView(kSceneMirrorEntity)->IsEnabled());
    mContext.Handle(QV_MSG_SET_VIEW_ENABLED, kSceneMirrorScene, QVID(9998), true);
    EXPECT_TRUE(mReports.Contains("QV_MSG_SET_VIEW_ENABLED: Cannot find view: 9998"));
    mContext.Handle(QV_MSG_SET_VIEW_ENABLED, QVID(9997), kSceneMirrorEntity, true);
    EXPECT_TRUE(mReports.Contains("QV_MSG_SET_VIEW_ENABLED: Cannot find scene: 9997"));
}

// Parts are addressed by entity id and name. The search goes down from the entity's view through
// the attached model, so a lamp or hull two levels below is still found.
TEST_F(QVSceneMirrorTest, PartsLightsAndAlphaFoundByName)
{
    mContext.Handle(QV_MSG_ADD_ENTITY, kSceneMirrorScene, kSceneMirrorEntity, QVEnum("Ship"));
    QVEntityView* ship = Scene()->FindEntityView(kSceneMirrorEntity);
    QVSmartReference<QVLight> lamp(new QVLight());
    lamp->SetName("Lamp");
    QVSmartReference<QVObject> model(new QVObject());
    // The lamp and hull are put under the model before the model is attached, so they join the
    // ship's tree with it.
    lamp->SetParent(model.Get());
    QVSmartReference<QVGeometry> hull(new QVGeometry());
    hull->SetName("Hull");
    hull->SetParent(model.Get());
    mContext.Handle(MESSAGE_ATTACH_ENTITY_OBJECT, kSceneMirrorScene, kSceneMirrorEntity, QVID(7060), model);

    // After the name come the type, colour, range and parameter. The number 4 selects the spot
    // type, 12 is the range and 3 the parameter.
    mContext.Handle(QV_MSG_SET_LIGHT, kSceneMirrorScene, kSceneMirrorEntity, QVEnum("Lamp"), 4, QVVector(1.0f, 0.0f, 0.0f), 12.0f, 3.0f);
    EXPECT_EQ(lamp->GetType(), QV_LIGHT_SPOT);
    EXPECT_EQ(lamp->GetRange(), 12.0);
    EXPECT_EQ(lamp->GetParameter(), 3.0f);
    mContext.Handle(QV_MSG_SET_LIGHT_CROSSWORLDSPACE, kSceneMirrorScene, kSceneMirrorEntity, QVEnum("Lamp"));
    EXPECT_TRUE(lamp->IsCrossWorldspace());

    mContext.Handle(QVMSG_SET_OBJECT_TRANSLATE, kSceneMirrorScene, kSceneMirrorEntity, QVEnum("Hull"), QVVector(0.0f, 4.0f, 0.0f));
    EXPECT_EQ(hull->GetLocalTranslate().y, 4.0);
    mContext.Handle(QV_MSG_SET_PART_ALPHA, kSceneMirrorScene, kSceneMirrorEntity, QVEnum("Hull"), 0.5f);
    EXPECT_FLOAT_EQ(hull->GetAlpha(), 0.5f);

    // A part name that names an attached entity's view: the same-named part of each child.
    const QVID turret(7061);
    mContext.Handle(QV_MSG_ADD_ENTITY, kSceneMirrorScene, turret, QVEnum("Turret"));
    mContext.Handle(MESSAGE_ATTACH_ENTITY, kSceneMirrorScene, kSceneMirrorEntity, turret, QVTransform(), false);
    QVSmartReference<QVObject> turretModel(new QVObject());
    QVSmartReference<QVGeometry> barrel(new QVGeometry());
    // The geometry has the same name as the entity view that carries it. The search from the ship
    // stops at the view, as the last check shows, and the alpha then goes on to the part of that
    // name below it.
    barrel->SetName("Turret");
    barrel->SetParent(turretModel.Get());
    mContext.Handle(MESSAGE_ATTACH_ENTITY_OBJECT, kSceneMirrorScene, turret, QVID(7062), turretModel);
    mContext.Handle(QV_MSG_SET_PART_ALPHA, kSceneMirrorScene, kSceneMirrorEntity, QVEnum("Turret"), 0.25f);
    EXPECT_FLOAT_EQ(barrel->GetAlpha(), 0.25f);
    EXPECT_EQ(ship->FindNamed(QVEnum("Turret")), Scene()->FindEntityView(turret));
}

// The generator board stored under an id takes the colours of each carrier sent for that id;
// a carrier for an id that holds something else, or for no stored object, changes nothing.
TEST_F(QVSceneMirrorTest, AnInteriorViewUpdateRecoloursTheStoredBoard)
{
    QVArray<QVVector> colors(1);
    for (int32_t i = 0; i < 4; ++i)
        colors.Add(QVVector(1.0f, 1.0f, 1.0f));
    const QVSmartReference<QVInteriorGenView> board(new QVInteriorGenView());
    // The board starts with four white cells, so any dark cell seen later can only have come from
    // the carrier.
    board->BuildCells(2, 2, colors, 2.0f, 2.0f, 1.0f);
    const QVID boardID(7041);
    mContext.Handle(MESSAGE_STORE_OBJECT_ID, boardID, board);

    // Cells run row by row, so in a 2 by 2 board cell (1, 1) is entry 1 * 2 + 1 = 3, the last one.
    colors[3] = QVVector(0.0f, 0.0f, 0.0f);
    // The carrier is of the same class as the board but only captures colours; it is never given
    // cells here.
    const QVSmartReference<QVInteriorGenView> carrier(new QVInteriorGenView());
    carrier->CaptureColors(2, 2, colors);
    EXPECT_TRUE(mContext.Handle(QV_MSG_UPDATE_INTERIOR_VIEW, boardID, carrier));
    EXPECT_FLOAT_EQ(board->GetCell(1, 1)->GetMaterial()->GetEntry(0).mDiffuse.x, 0.0f);
    // A cell whose colour did not change must stay white, which shows the colours are matched to
    // cells one by one.
    EXPECT_FLOAT_EQ(board->GetCell(0, 1)->GetMaterial()->GetEntry(0).mDiffuse.x, 1.0f);

    const QVSmartReference<QVObject> plain(new QVObject());
    const QVID plainID(7042);
    mContext.Handle(MESSAGE_STORE_OBJECT_ID, plainID, plain);
    // The message counts as handled even though the id holds an object of another class. The next
    // line does the same with an id under which nothing was stored.
    EXPECT_TRUE(mContext.Handle(QV_MSG_UPDATE_INTERIOR_VIEW, plainID, carrier));
    EXPECT_TRUE(mContext.Handle(QV_MSG_UPDATE_INTERIOR_VIEW, QVID(7043), carrier));
    EXPECT_EQ(plain->GetChildCount(), 0);
}

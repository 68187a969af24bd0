#include "QVSceneTestSupport.h"

#include "common/QVTestSupport.h"
#include "entities/creation/QVCreationInfo.h"
#include "entities/entity/QVAnchorObject.h"
#include "entities/components/QVSceneComponents.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "runtime/context/QVMessage.h"

#include <gtest/gtest.h>

namespace
{
bool IsRoot(const QVScene& inScene, const QVEntity* inEntity)
{
    for (const QVSmartReference<QVEntity>& root : inScene.GetRootEntities())
    {
        if (root.Get() == inEntity)
            return true;
    }
    return false;
}

QVEntity* FindEntityNamed(const QVScene& inScene, const char* inName)
{
    for (QVEntity* entity : inScene.GetAllEntities())
    {
        if (entity->GetName() == QVString(inName))
            return entity;
    }
    return nullptr;
}
} // namespace

// A scene made from a script table is started: the table knows its scene, the script's
// "OnEngineInit" ran, the physics world and the component types exist, and the render context
// heard of it. Values that are not tables are reported and make nothing.
TEST(QVScene, ScenesAreCreatedFromScriptTables)
{
    QVSceneFixture fixture;
    QVReportRecorder reports;
    fixture.Run(R"(
        MainScene = { Name = 'Main' }
        function MainScene:OnEngineInit()
            Calls[#Calls + 1] = 'OnEngineInit ' .. tostring(self.SystemScene ~= nil)
        end
        System.AddScene(MainScene)
        System.AddScene(42)
    )");
    ASSERT_EQ(fixture.mGameplay.GetSceneCount(), 1);
    QVScene& scene = *fixture.mGameplay.GetScene(0);
    EXPECT_EQ(fixture.GetCalls(), std::vector<std::string>{"OnEngineInit true"});
    EXPECT_TRUE(reports.Contains("Adding Script Scene, but script is not a table."));
    EXPECT_EQ(QVScene::FromScript(scene.GetScript().GetTableValue("SystemScene")), &scene);
    ASSERT_NE(scene.GetPhysicsWorld(), nullptr);
    EXPECT_EQ(scene.GetPhysicsWorlds().GetCount(), 1);
    EXPECT_EQ(scene.GetPhysicsWorld()->mHalfExtent, 25000.0) << "a large world";
    EXPECT_TRUE(scene.GetComponents().IsRegistered(QVEnum("HUD")));

    QVArray<QVMessage*> added;
    fixture.mRender.TakeInboxMessagesOfType(QV_MSG_ADD_SCENE, added);
    ASSERT_EQ(added.GetCount(), 1);
    EXPECT_EQ(added[0]->GetArgument<QVID>(0), scene.GetSceneID());
    EXPECT_TRUE(added[0]->GetArgument<bool>(1));
    for (QVMessage* message : added)
        QVMessage::Release(message);

    // The current scene from the script: a table that has no scene yet is added first.
    fixture.Run("OtherScene = {} System.SetCurrentScene(OtherScene) CurrentName = System.GetCurrentScene() == OtherScene");
    EXPECT_EQ(fixture.mGameplay.GetSceneCount(), 2);
    EXPECT_EQ(fixture.mGameplay.GetCurrentScene(), fixture.mGameplay.GetScene(1));
    EXPECT_TRUE(fixture.mGameplay.GetScript()->GetGlobal("CurrentName").AsBool(false));
    EXPECT_EQ(fixture.mGameplay.FindScene(scene.GetSceneID()), &scene);
    EXPECT_EQ(fixture.mGameplay.FindScene(QVID::None()), nullptr);
}

// Removing a scene marks it; the next update drops it from the list, but a removed current
// scene stays current. Bad values are reported.
TEST(QVScene, RemovedScenesLeaveTheListAtTheNextUpdate)
{
    QVSceneFixture fixture;
    QVReportRecorder reports;
    fixture.Run("First = {} Second = {} System.AddScene(First) System.SetCurrentScene(Second)");
    ASSERT_EQ(fixture.mGameplay.GetSceneCount(), 2);
    QVScene* current = fixture.mGameplay.GetCurrentScene();
    fixture.Run("System.RemoveScene(Second) System.RemoveScene(5) System.RemoveScene({ SystemScene = 3 })");
    EXPECT_TRUE(reports.Contains("Removing script scene- cannot find system scene"));
    EXPECT_TRUE(reports.Contains("Removing script scene- system scene is not a userdata value"));
    EXPECT_EQ(fixture.mGameplay.GetSceneCount(), 2) << "only marked until the update";
    fixture.mGameplay.UpdateFrame(0.01f, 0.01f);
    ASSERT_EQ(fixture.mGameplay.GetSceneCount(), 1);
    EXPECT_NE(fixture.mGameplay.GetScene(0), current);
    EXPECT_EQ(fixture.mGameplay.GetCurrentScene(), current);
}

// Roots, the list of all entities and the kind lists follow additions and removals; adding
// twice changes nothing; an entity of another scene moves; entity children come along.
TEST(QVScene, EntitiesJoinAndLeaveTheLists)
{
    QVSceneFixture fixture;
    QVScene& first = fixture.AddScene("FirstScene");
    QVScene& second = fixture.AddScene("SecondScene");
    // The lists alone: no anchor joins them.
    first.SetMakesAnchors(false);
    second.SetMakesAnchors(false);
    const auto planet = fixture.MakeEntity<QVTestPlanet>("Planet");
    const auto parent = fixture.MakeEntity("Parent");
    const auto child = fixture.MakeEntity("Child");
    const auto underObject = fixture.MakeEntity("UnderObject");
    const QVSmartReference<QVObject> plainObject(new QVObject());
    child->SetParent(parent.Get());
    underObject->SetParent(plainObject.Get());

    first.AddEntity(*planet);
    first.AddEntity(*parent);
    first.AddEntity(*underObject);
    first.AddEntity(*parent);
    EXPECT_EQ(first.GetAllEntities().GetCount(), 4) << "the child came with its parent; the second add did nothing";
    EXPECT_TRUE(first.Contains(*child));
    EXPECT_FALSE(IsRoot(first, child.Get())) << "an entity under an entity is never a root";
    EXPECT_TRUE(IsRoot(first, underObject.Get())) << "an entity under a plain object is a root";
    EXPECT_TRUE(IsRoot(first, parent.Get()));
    ASSERT_EQ(first.GetPlanets().GetCount(), 1);
    EXPECT_EQ(first.GetPlanet("Planet"), planet.Get());
    EXPECT_EQ(first.FindPlanetByID(planet->GetID()), planet.Get());
    EXPECT_EQ(first.GetPlanet("Nowhere"), nullptr);
    EXPECT_EQ(child->GetScene(), &first);

    second.AddEntity(*parent);
    EXPECT_FALSE(first.Contains(*parent));
    EXPECT_FALSE(first.Contains(*child));
    EXPECT_TRUE(second.Contains(*parent));
    EXPECT_TRUE(second.Contains(*child));
    EXPECT_EQ(child->GetScene(), &second);

    second.RemoveEntity(*planet); // not in that scene: nothing happens
    EXPECT_EQ(first.GetPlanets().GetCount(), 1);
    first.RemoveEntity(*planet);
    EXPECT_EQ(first.GetPlanets().GetCount(), 0);
    EXPECT_FALSE(IsRoot(first, planet.Get()));
    EXPECT_EQ(planet->GetScene(), nullptr);
}

// An actor pending as the camera becomes it when it is added, however late; removing it
// clears the camera.
TEST(QVScene, PendingActorsTakeTheirRolesWhenAdded)
{
    QVSceneFixture fixture;
    QVScene& scene = fixture.AddScene("Scene");
    const auto actor = fixture.MakeEntity<QVTestActor>("Actor");
    const auto pilot = fixture.MakeEntity<QVTestActor>("Pilot");
    scene.SetPendingPlayerCameraActorID(actor->GetID());
    scene.SetPendingPlayerControlledActorID(pilot->GetID());
    scene.AddEntity(*pilot);
    EXPECT_EQ(scene.GetPlayerControlledActor(), pilot.Get());
    EXPECT_EQ(scene.GetPlayerCameraActor(), nullptr);
    fixture.mGameplay.UpdateFrame(0.02f, 0.02f);
    scene.AddEntity(*actor);
    EXPECT_EQ(scene.GetPlayerCameraActor(), actor.Get());
    EXPECT_EQ(scene.GetReferenceEntity(), actor.Get());
    EXPECT_EQ(fixture.mGameplay.GetActor(pilot->GetID()), pilot.Get());

    scene.RemoveEntity(*actor);
    EXPECT_EQ(scene.GetPlayerCameraActor(), nullptr);
    EXPECT_EQ(scene.GetReferenceEntity(), pilot.Get());
}

// Marked entities leave: a marked child leaves its parent and the scene; a marked parent takes
// its entity children with it.
TEST(QVScene, MarkedEntitiesLeaveWithTheirChildren)
{
    QVSceneFixture fixture;
    QVScene& scene = fixture.AddScene("Scene");
    // The lists alone: no anchor joins them.
    scene.SetMakesAnchors(false);
    const auto parent = fixture.MakeEntity("Parent");
    const auto child = fixture.MakeEntity("Child");
    const auto grandChild = fixture.MakeEntity("GrandChild");
    const auto other = fixture.MakeEntity("Other");
    child->SetParent(parent.Get());
    grandChild->SetParent(child.Get());
    scene.AddEntity(*parent);
    scene.AddEntity(*other);
    ASSERT_EQ(scene.GetAllEntities().GetCount(), 4);

    grandChild->MarkForDestruction();
    scene.RemoveMarkedEntities();
    EXPECT_FALSE(scene.Contains(*grandChild));
    EXPECT_EQ(child->GetChildCount(), 0) << "its former parent no longer lists it";
    EXPECT_EQ(scene.GetAllEntities().GetCount(), 3);

    parent->MarkForDestruction();
    scene.RemoveMarkedEntities();
    EXPECT_FALSE(scene.Contains(*parent));
    EXPECT_FALSE(scene.Contains(*child));
    EXPECT_TRUE(scene.Contains(*other));
    EXPECT_EQ(scene.GetRootEntities().GetCount(), 1);

    scene.Reset();
    EXPECT_EQ(scene.GetAllEntities().GetCount(), 0);
    EXPECT_EQ(scene.GetRootEntities().GetCount(), 0);
}

// Picks: nearest first, equal distances in list order, nothing from spheres the ray starts in
// or only touches at its start, and a zero direction meets nothing instead of dividing by zero.
TEST(QVScene, PicksSortHitsAndIgnoreSpheresAroundTheStart)
{
    QVSceneFixture fixture;
    QVScene& scene = fixture.AddScene("Scene");
    struct Sphere
    {
        const char* name;
        QVPreciseVector centre;
        double radius;
    };
    const Sphere spheres[] = {{"Far", {0.0, 10.0, 0.0}, 1.0},
                              {"Near", {0.0, 5.0, 0.0}, 1.0},
                              {"FarTwin", {0.0, 10.0, 0.0}, 1.0},
                              {"AroundStart", {0.0, 0.0, 0.0}, 2.0},
                              {"TouchedAtStart", {1.0, 0.0, 0.0}, 1.0},
                              {"Behind", {0.0, -5.0, 0.0}, 1.0},
                              {"Aside", {5.0, 5.0, 0.0}, 1.0}};
    std::vector<QVSmartReference<QVEntity>> entities;
    for (const Sphere& sphere : spheres)
    {
        entities.push_back(fixture.MakeEntity(sphere.name));
        scene.AddEntity(*entities.back());
        entities.back()->SetBounds(QVBoundingSphere(sphere.centre, sphere.radius));
    }
    QVTransform origin;
    const QVArray<QVScenePickResult> hits = scene.PickEntities(origin, QVVector(0.0f, 1.0f, 0.0f));
    ASSERT_EQ(hits.GetCount(), 3);
    EXPECT_EQ(hits[0].mEntity->GetName(), QVString("Near"));
    EXPECT_DOUBLE_EQ(hits[0].mDistance, 4.0);
    EXPECT_EQ(hits[1].mEntity->GetName(), QVString("Far"));
    EXPECT_EQ(hits[2].mEntity->GetName(), QVString("FarTwin"));
    EXPECT_DOUBLE_EQ(hits[2].mDistance, 9.0);
    EXPECT_TRUE(hits[0].mCollides);

    // The direction is turned and scaled by the origin, not normalised.
    origin.SetYawPitchRoll(0.0f, 0.0f, 0.0f);
    origin.mScale = 2.0f;
    const QVArray<QVScenePickResult> scaled = scene.PickEntities(origin, QVVector(0.0f, 1.0f, 0.0f));
    ASSERT_EQ(scaled.GetCount(), 3);
    EXPECT_DOUBLE_EQ(scaled[0].mDistance, 2.0);

    QVReportRecorder reports;
    EXPECT_EQ(scene.PickEntities(QVTransform(), QVVector(0.0f, 0.0f, 0.0f)).GetCount(), 0);
    EXPECT_EQ(reports.GetCount(), 0u);
}

// New entities: the factory's class, the identifier and seed given, the creation info of where
// they were made; parentless ones are placed under an anchor that covers them.
TEST(QVScene, CreatedEntitiesGetTheirIdentifierSeedAndPlace)
{
    QVSceneFixture fixture;
    QVScene& scene = fixture.AddScene("Scene");

    const QVSmartReference<QVCreationInfo> info(QVCreationInfo::TakeFromPool());
    info->mSeed = 4711;
    const QVID id(QVID().GetValue());
    fixture.Run("Crate = { Name = 'Crate', ClassName = 'CrateClass', Position = QVVector(1000003, 4, 5) }");
    QVEntity* crate = scene.CreateEntity(nullptr, info.Get(), id, fixture.mGameplay.GetScript()->GetGlobal("Crate"));
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetID(), id);
    EXPECT_EQ(fixture.mGameplay.FindEntity(id), crate) << "registered under the given identifier";
    EXPECT_EQ(crate->GetSeed(), 4711u);
    ASSERT_NE(crate->GetCreationInfo(), nullptr);
    EXPECT_NE(crate->GetCreationInfo(), info.Get()) << "a copy from the pool";
    EXPECT_EQ(crate->GetCreationInfo()->mSeed, 4711u);
    EXPECT_EQ(crate->GetCreationInfo()->mType, QVEnum("CrateClass"));
    EXPECT_TRUE(scene.Contains(*crate));
    ASSERT_EQ(scene.GetAnchors().GetCount(), 1) << "the first parentless entity made an anchor";
    QVEntity* anchor = scene.GetAnchors()[0];
    EXPECT_EQ(crate->GetParent(), anchor);
    EXPECT_FALSE(IsRoot(scene, crate));
    EXPECT_DOUBLE_EQ(anchor->GetScenePosition().x, 1000000.0) << "on the grid point nearest the entity";
    EXPECT_DOUBLE_EQ(anchor->GetScenePosition().y, 0.0);
    EXPECT_DOUBLE_EQ(crate->GetCreationInfo()->mPosition.x, 3.0) << "its place relative to the anchor";
    EXPECT_DOUBLE_EQ(crate->GetScenePosition().z, 5.0) << "it kept its place in the scene";

    // A child of an entity joins the parent's scene under it.
    QVEntity* box = scene.CreateEntity(crate, nullptr, QVID::None(), fixture.MakeTable("Box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetParent(), crate);
    EXPECT_TRUE(scene.Contains(*box));
    EXPECT_TRUE(box->GetID().IsValid());

    // The anchor covers a cube of half-size 1000000 around it.
    const auto edge = fixture.MakeEntity("Edge", QVPreciseVector(1000003.0, 1000000.0, 5.0));
    const auto beyond = fixture.MakeEntity("Beyond", QVPreciseVector(1000003.0, 1000000.5, 5.0));
    EXPECT_EQ(scene.FindOrCreateAnchor(*edge), anchor);
    QVEntity* second = scene.FindOrCreateAnchor(*beyond);
    EXPECT_NE(second, anchor);
    EXPECT_EQ(scene.GetAnchors().GetCount(), 2);
    EXPECT_EQ(scene.FindParentFor(*second), nullptr) << "anchors have no worldspace";
}

// The scene's script sees entities it adds from tables, the planets and actors.
TEST(QVScene, ScriptsAddEntitiesAndListPlanets)
{
    QVSceneFixture fixture;
    fixture.Run("MainScene = {} System.SetCurrentScene(MainScene)");
    QVScene* scene = fixture.mGameplay.GetCurrentScene();
    ASSERT_NE(scene, nullptr);
    // The script's entity alone: no anchor joins the list.
    scene->SetMakesAnchors(false);
    fixture.Run(R"(
        Added = MainScene.SystemScene:AddEntity({ Name = 'FromScript' })
        Planets = MainScene.SystemScene:GetPlanets()
    )");
    ASSERT_EQ(scene->GetAllEntities().GetCount(), 1);
    EXPECT_EQ(scene->GetAllEntities()[0]->GetName(), QVString("FromScript"));
    fixture.Run("AddedName = Added:GetClass().Name PlanetCount = #Planets");
    EXPECT_EQ(fixture.mGameplay.GetScript()->GetGlobal("AddedName").AsString(""), QVString("FromScript"));
    EXPECT_EQ(fixture.mGameplay.GetScript()->GetGlobal("PlanetCount").AsInt(-1), 0);
}

// The game's anchors, camera actor and ambient light: a parentless entity far out lands under
// an anchor on the grid point nearest to it, announced as an anchor; the script names the
// camera actor and the ambient light, and the scene passes both on to the render context.
TEST(QVScene, AnchorsTheCameraActorAndTheAmbientLightReachTheRenderContext)
{
    QVSceneFixture fixture;
    QVReportRecorder reports;
    fixture.Run(R"(
        StartScene = { Name = 'Start' }
        System.AddScene(StartScene)
        Viewer = StartScene.SystemScene:AddEntity({ Name = 'Viewer', Position = QVVector(2499999, -600000, 10) })
        StartScene.SystemScene:SetPlayerCameraActor(Viewer)
        StartScene.SystemScene:SetAmbientLight(0.25, 0.5, 0.75)
        StartScene.SystemScene:SetPlayerCameraActor(42)
        StartScene.SystemScene:SetPlayerControlledActor(Viewer)
        StartScene.SystemScene:SetPlayerControlledActor({ Name = 'Stranger' })
    )");
    ASSERT_EQ(fixture.mGameplay.GetSceneCount(), 1);
    QVScene& scene = *fixture.mGameplay.GetScene(0);
    ASSERT_EQ(scene.GetAnchors().GetCount(), 1);
    QVEntity* anchorEntity = scene.GetAnchors()[0];
    QVAnchorObject* anchor = anchorEntity->AsAnchorObject();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->GetName(), QVString("Anchor: 2.-1.0"));
    EXPECT_DOUBLE_EQ(anchor->GetLocalTransform().mTranslation.x, 2000000.0);
    EXPECT_DOUBLE_EQ(anchor->GetLocalTransform().mTranslation.y, -1000000.0);
    EXPECT_DOUBLE_EQ(anchor->GetLocalTransform().mTranslation.z, 0.0);
    ASSERT_NE(scene.GetPlayerCameraActor(), nullptr);
    EXPECT_EQ(scene.GetPlayerCameraActor()->GetName(), QVString("Viewer"));
    EXPECT_EQ(scene.GetPlayerCameraActor()->GetParent(), anchorEntity);
    EXPECT_TRUE(anchor->HoldsEntity(scene.GetPlayerCameraActor()));
    EXPECT_FALSE(anchor->ShouldBeRemoved()) << "it holds the viewer";
    EXPECT_TRUE(reports.Contains("SetPlayerCameraActor(): not an entity of the scene"));
    EXPECT_EQ(scene.GetPlayerCameraActor()->GetName(), QVString("Viewer")) << "a bad value changes nothing";
    EXPECT_EQ(scene.GetPlayerControlledActor(), scene.GetPlayerCameraActor()) << "the viewer is the player too";
    EXPECT_TRUE(reports.Contains("SetPlayerControlledActor(): not an entity of the scene"));

    // The cube around the grid point, bounds included.
    EXPECT_TRUE(anchor->IsInside(QVPreciseVector(3000000.0, -1000000.0, 0.0)));
    EXPECT_FALSE(anchor->IsInside(QVPreciseVector(3000000.001, -1000000.0, 0.0)));
    EXPECT_FALSE(anchor->IsInside(QVPreciseVector(2000000.0, std::nan(""), 0.0)));
    EXPECT_FALSE(anchor->HoldsEntity(nullptr));

    QVArray<QVMessage*> anchors;
    fixture.mRender.TakeInboxMessagesOfType(QV_MSG_ADD_ANCHOR, anchors);
    ASSERT_EQ(anchors.GetCount(), 1);
    EXPECT_EQ(anchors[0]->GetArgument<QVID>(0), scene.GetSceneID());
    EXPECT_EQ(anchors[0]->GetArgument<QVID>(1), anchor->GetID());
    EXPECT_EQ(anchors[0]->GetArgument<QVEnum>(2), QVEnum("Anchor: 2.-1.0"));

    QVArray<QVMessage*> ambient;
    fixture.mRender.TakeInboxMessagesOfType(QVMSG_SET_SCENE_AMBIENT_LIGHT, ambient);
    ASSERT_EQ(ambient.GetCount(), 1);
    EXPECT_EQ(ambient[0]->GetArgument<QVID>(0), scene.GetSceneID());
    EXPECT_FLOAT_EQ(ambient[0]->GetArgument<QVVector>(1).y, 0.5f);

    QVArray<QVMessage*> player;
    scene.SendCurrentPlayer();
    fixture.mRender.TakeInboxMessagesOfType(MESSAGE_SET_CURRENT_PLAYER, player);
    ASSERT_EQ(player.GetCount(), 1);
    EXPECT_EQ(player[0]->GetArgument<QVID>(0), scene.GetSceneID());
    EXPECT_EQ(player[0]->GetArgument<QVID>(1), scene.GetPlayerCameraActor()->GetID());
    // Without a camera actor nothing is sent.
    scene.SetPlayerCameraActor(nullptr);
    scene.SendCurrentPlayer();
    fixture.mRender.TakeInboxMessagesOfType(MESSAGE_SET_CURRENT_PLAYER, player);
    EXPECT_EQ(player.GetCount(), 1);
    for (QVArray<QVMessage*>* list : {&anchors, &ambient, &player})
        for (QVMessage* message : *list)
            QVMessage::Release(message);
}

// The camera actor moved under another entity (its render parent changes) makes the scene send
// its current-player message at once, within the same call; an entity that is not the camera
// actor moving sends none.
TEST(QVScene, ReparentingTheCameraActorSendsTheCurrentPlayerAtOnce)
{
    QVSceneFixture fixture;
    fixture.Run(R"(
        StartScene = { Name = 'Start' }
        System.AddScene(StartScene)
        Viewer = StartScene.SystemScene:AddEntity({ Name = 'Viewer', Position = QVVector(1, 0, 0) })
        Crate = StartScene.SystemScene:AddEntity({ Name = 'Crate', Position = QVVector(3, 0, 0) })
        Box = StartScene.SystemScene:AddEntity({ Name = 'Box', Position = QVVector(5, 0, 0) })
        StartScene.SystemScene:SetPlayerCameraActor(Viewer)
    )");
    QVScene& scene = *fixture.mGameplay.GetScene(0);
    QVEntity* viewer = FindEntityNamed(scene, "Viewer");
    QVEntity* crate = FindEntityNamed(scene, "Crate");
    QVEntity* box = FindEntityNamed(scene, "Box");
    ASSERT_TRUE(viewer && crate && box);
    QVArray<QVMessage*> player;
    fixture.mRender.TakeInboxMessagesOfType(MESSAGE_SET_CURRENT_PLAYER, player);
    for (QVMessage* message : player)
        QVMessage::Release(message);
    player.Reset();

    box->SetParent(crate);
    fixture.mRender.TakeInboxMessagesOfType(MESSAGE_SET_CURRENT_PLAYER, player);
    EXPECT_EQ(player.GetCount(), 0) << "the box is not the player";

    viewer->SetParent(crate);
    fixture.mRender.TakeInboxMessagesOfType(MESSAGE_SET_CURRENT_PLAYER, player);
    ASSERT_GE(player.GetCount(), 1);
    EXPECT_EQ(player[0]->GetArgument<QVID>(0), scene.GetSceneID());
    EXPECT_EQ(player[0]->GetArgument<QVID>(1), viewer->GetID());
    for (QVMessage* message : player)
        QVMessage::Release(message);
}

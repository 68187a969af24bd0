/*
 * Drives entities through their life, from script set-up to last release, and checks the traces
 * they leave. A Lua text becomes an entity, InitFromScript registers it with the host, SetParent
 * places it, and adding it or its parent to the scene makes it post render messages. Tests read
 * those messages from the recording host and clear it between phases, so that a count covers one
 * phase. A move counts once the world transform has been refreshed; the distance to the scene's
 * reference entity then decides lifecycle stage, components and attachment. The component test
 * reads its creations and removals from a shared event list.
 */
#include "entities/QVEntityTestFixture.h"

#include "entities/components/QVSceneComponents.h"

namespace
{
// Shared by the record types below and not reset between tests, so a test clears it before the
// part it wants to check.
std::vector<std::string> gStageEvents;

// The name is a template argument, so each name gives a separate component type with the same
// logging. The pointer must refer to an object with static storage, which is why the names are
// namespace-scope arrays: a string literal cannot be passed here.
template <const char* Name>
struct StageRecord : QVComponentHeader
{
    bool Init(QVEntity&)
    {
        // A plus marks creation and a minus removal, so one list shows both kinds of event and
        // their order, for example "+Lights" and later "-Lights".
        gStageEvents.push_back(std::string("+") + Name);
        return true;
    }
    void OnDestroy() { gStageEvents.push_back(std::string("-") + Name); }
};
constexpr char QV_LIGHTS[] = "Lights";
constexpr char QV_ENGINE[] = "Engine";
using LightsRecord = StageRecord<QV_LIGHTS>;
using EngineRecord = StageRecord<QV_ENGINE>;

TEST_F(QVEntityTest, InitFromScriptReadsNameFlagsAndPlacement)
{
    // The chunk sets one field for each getter checked below. OnEngineInit counts its calls on the
    // instance itself, starting from nil, so a second run of the hook would leave 2 and fail the
    // check for 1.
    QVEntity* named = Make("Name = 'Crate', IgnoreNPCVision = true, HACKTargetable = true, "
                           "InteriorPath = 'ship.int', Position = QVVector(1, 2, 3), Scale = 2, "
                           "Physics = {ShapeType = 'Ragdoll'}, PersistenceProfile = 'PersistenceActor', "
                           "OnEngineInit = function(self) self.initCalls = (self.initCalls or 0) + 1 end");
    EXPECT_EQ(named->GetName(), QVString("Crate"));
    EXPECT_TRUE(named->GetID().IsValid());
    EXPECT_EQ(mHost.FindEntity(named->GetID()), named);
    EXPECT_TRUE(named->GetIgnoreNPCVision());
    EXPECT_TRUE(named->IsTargetable());
    EXPECT_TRUE(named->HasInterior());
    EXPECT_TRUE(named->IsRagdoll());
    EXPECT_TRUE(named->IsInitialised());
    EXPECT_EQ(named->GetPersistenceProfile(), QVEnum("PersistenceActor"));
    EXPECT_EQ(named->GetLocalTranslate().y, 2.0);
    EXPECT_FLOAT_EQ(named->GetLocalTransform().GetScale(), 2.0f);
    EXPECT_EQ(named->GetScript().GetInt("initCalls", 0), 1);

    QVEntity* blank = Make("");
    EXPECT_EQ(blank->GetName(), QVString("Blank Name"));
    EXPECT_FALSE(blank->HasInterior());
    EXPECT_EQ(mReports.GetCount(), 0u);

    // A text-loaded entity drops the built-in profiles; an entity that has a name keeps it.
    QVSmartReference<QVEntity> loaded(new QVEntity());
    // The name has to be set before InitFromScript runs. The script's 'Other' then competes with a
    // name already there and loses.
    loaded->SetName("Kept");
    loaded->SetIsLoaded(true);
    loaded->SetScript(MakeInstance("Name = 'Other', PersistenceProfile = 'PersistenceVehicle'"));
    loaded->InitFromScript();
    EXPECT_EQ(loaded->GetName(), QVString("Kept"));
    EXPECT_EQ(loaded->GetPersistenceProfile(), QVEnum());
}

TEST_F(QVEntityTest, EntityWithoutScriptIsReportedAndTakesDefaults)
{
    QVSmartReference<QVEntity> entity(new QVEntity());
    // The host must be known before InitFromScript, because that call registers the entity and the
    // lookup below goes through this host.
    entity->SetHost(mHost);
    entity->InitFromScript();
    EXPECT_TRUE(entity->GetID().IsValid());
    EXPECT_EQ(mHost.FindEntity(entity->GetID()), entity.Get());
    EXPECT_TRUE(mReports.Contains("Object has no script: Blank Name"));
    EXPECT_TRUE(entity->GetCollectInteriorPastEntrance());
    EXPECT_FALSE(entity->GetIgnoreNPCVision() || entity->GetShowExteriorWhileInside() || entity->GetPhysicsWhileHeld() ||
                 entity->IsTargetable());
    // Copied out while the entity still exists; after the release there is no object left to ask
    // for its ID.
    const QVID id = entity->GetID();
    const int32_t before = QVEntity::GetEntityCount();
    // This test holds the entity in its own smart reference, so assigning null drops the last one
    // and destroys the entity at this point.
    entity = nullptr;
    EXPECT_EQ(QVEntity::GetEntityCount(), before - 1);
    EXPECT_EQ(mHost.FindEntity(id), nullptr) << "the last release unregisters";
}

TEST_F(QVEntityTest, EntityFromLuaClassReachesRenderInboxInOrder)
{
    QVWorldspaceEntity* world = MakeWorld();
    QVEntity* crate = Make("Name = 'Crate', Path = 'Box', Animation = 'Spin', Position = QVVector(10, 0, 0)");
    // The crate joins the scene as a child of the world: AddEntity is called for the world alone,
    // and the crate's messages come from that call.
    crate->SetParent(world);
    mScene.reference = world;
    EXPECT_TRUE(mHost.messages.empty()) << "nothing is sent outside a scene";

    mScene.AddEntity(*world);
    // Keep only what concerns the crate.
    std::vector<std::string> crateTypes;
    // These pointers are borrowed from the host's list. Clear releases the messages, so the
    // argument checks have to come before it.
    std::vector<QVMessage*> crateMessages;
    for (QVMessage* message : mHost.messages)
    {
        // An attach message carries the parent's ID in argument 1 and the child's in argument 2,
        // while the other types keep the entity's ID in argument 1. Reading argument 1 throughout
        // would miss the crate's attach message.
        const bool forCrate = message->GetType() == MESSAGE_ATTACH_ENTITY ? message->GetArgument<QVID>(2) == crate->GetID()
                                                                         : message->GetArgument<QVID>(1) == crate->GetID();
        if (forCrate)
        {
            crateTypes.emplace_back(message->GetType().GetString().c_str());
            crateMessages.push_back(message);
        }
    }
    const std::vector<std::string> expected = {"QV_MSG_ADD_ENTITY", "MESSAGE_ATTACH_ENTITY", "MESSAGE_SET_ENTITY_TRANSFORM",
                                               "MESSAGE_ATTACH_ENTITY_OBJECT", "QV_MESSAGE_PLAY_ANIMATION"};
    // Stops the test when messages are missing, since the range of five and the indexes 0 to 4
    // below would otherwise run past the end. Further messages after the fifth are allowed.
    ASSERT_GE(crateTypes.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(crateTypes.begin(), crateTypes.begin() + 5), expected);

    EXPECT_EQ(crateMessages[0]->GetArgument<QVID>(0), mScene.mID);
    EXPECT_EQ(crateMessages[0]->GetArgument<QVEnum>(2), QVEnum("Crate"));
    EXPECT_EQ(crateMessages[1]->GetArgument<QVID>(1), world->GetID());
    EXPECT_EQ(crateMessages[2]->GetArgument<QVTransform>(2).mTranslation.x, 10.0);
    EXPECT_EQ(crateMessages[3]->GetArgument<QVID>(2), crate->GetObject3DID());
    EXPECT_NE(crateMessages[3]->GetObjectArgument<QVObject>(3).Get(), crate->GetObject3D()) << "a clone is sent";
    EXPECT_EQ(crateMessages[4]->GetArgument<QVEnum>(2), QVEnum("Spin"));
    EXPECT_TRUE(crate->IsHighProcess());
    EXPECT_EQ(crate->GetRenderParentID(), world->GetID());

    // Leaving the scene detaches the object and removes the view.
    mHost.Clear();
    mScene.RemoveEntity(*crate);
    // The host was cleared just before, so this compares the complete output of the removal: the
    // object goes first, then the entity's view.
    EXPECT_EQ(mHost.Types(), (std::vector<std::string>{"MESSAGE_DETACH_ENTITY_OBJECT_ID", "MESSAGE_REMOVE_ENTITY"}));
    EXPECT_FALSE(crate->GetObject3DID().IsValid());
    EXPECT_FALSE(crate->GetRenderParentID().IsValid());
}

// A render context that records the types of the messages it handles.
class RecordingRenderContext : public QVContext
{
public:
    RecordingRenderContext() : QVContext(QV_KIND_RENDER) {}
    void Update() override {}
    // Called for the messages that ProcessMessages takes from the inbox. Only the type text is
    // kept, so nothing here depends on how long a message lives.
    bool HandleMessage(QVMessage* inMessage) override
    {
        types.emplace_back(inMessage->GetType().GetString().c_str());
        return true;
    }
    std::vector<std::string> types;
};

class PlainGameplayContext : public QVContext
{
public:
    PlainGameplayContext() : QVContext(QV_KIND_GAMEPLAY) {}
    void Update() override {}
    bool HandleMessage(QVMessage*) override { return true; }
};

// Without a host of its own the entity posts to the render context of the thread's block.
TEST_F(QVEntityTest, DefaultHostPostsToTheRenderContextInbox)
{
    UseHost(mDetachedHost);
    PlainGameplayContext gameplay;
    RecordingRenderContext render;
    gameplay.SetContexts(&gameplay, &render, nullptr);
    render.SetContexts(&gameplay, &render, nullptr);
    // A copy of the thread's block, not a reference to it, so it still holds the old pointers
    // after the assignment below.
    const QVContextBlock saved = QVContextBlock::GetForThread();
    QVContextBlock::GetForThread() = QVContextBlock{&gameplay, &gameplay, &render, nullptr};

    QVWorldspaceEntity* world = MakeWorld();
    QVEntity* crate = Make("Path = 'Box', Animation = 'Spin'");
    crate->SetParent(world);
    mScene.reference = world;
    mScene.AddEntity(*world);
    // Posting only fills the inbox; the recorded types stay empty until the messages are processed
    // here.
    render.ProcessMessages();
    // Restored before the assertions, because a failing ASSERT leaves the function at once and the
    // thread's block would then point at contexts that died with this stack frame.
    QVContextBlock::GetForThread() = saved;

    const std::vector<std::string> expected = {
        "QV_MSG_ADD_ENTITY",           "MESSAGE_SET_ENTITY_TRANSFORM", // the world
        "QV_MSG_ADD_ENTITY",           "MESSAGE_ATTACH_ENTITY",        // the crate
        "MESSAGE_SET_ENTITY_TRANSFORM", "MESSAGE_ATTACH_ENTITY_OBJECT", "QV_MESSAGE_PLAY_ANIMATION"};
    // Two messages for the world and five for the crate make the seven compared below; the size
    // check keeps that range within the list.
    ASSERT_GE(render.types.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(render.types.begin(), render.types.begin() + 7), expected);
}

TEST_F(QVEntityTest, RenderIDIsAttachedInsteadOfAnObject)
{
    QVWorldspaceEntity* world = MakeWorld();
    // With a RenderID and no Path there is no object to clone, so the number itself becomes the
    // object ID that is attached.
    QVEntity* view = Make("RenderID = 4242");
    view->SetParent(world);
    mScene.reference = world;
    mScene.AddEntity(*world);
    EXPECT_EQ(mHost.Count(MESSAGE_ATTACH_ENTITY_OBJECT), 0);
    ASSERT_EQ(mHost.Count(MESSAGE_ATTACH_ENTITY_OBJECT_ID), 1);
    EXPECT_EQ(view->GetObject3DID().GetValue(), 4242u);
    EXPECT_EQ(view->GetObject3DBounds().mRadius, 0.01) << "no object: the fallback sphere";
}

TEST_F(QVEntityTest, NonFiniteTransformMarksForDestructionAndSendsNothing)
{
    QVWorldspaceEntity* world = MakeWorld();
    // In Lua 0/0 gives NaN and 1/0 gives infinity, so the position has two different kinds of
    // non-finite component around a valid zero.
    QVEntity* broken = Make("Name = 'Broken', Path = 'Box', Position = QVVector(0/0, 0, 1/0)");
    broken->SetParent(world);
    mScene.reference = world;
    mScene.AddEntity(*world);

    EXPECT_TRUE(broken->IsMarkedForDestruction());
    for (const QVMessage* message : mHost.messages)
    {
        // The world sends its own transform message, so the type alone proves nothing; the entity
        // ID in argument 1 has to be compared as well.
        if (message->GetType() == MESSAGE_SET_ENTITY_TRANSFORM || message->GetType() == MESSAGE_ATTACH_ENTITY_OBJECT)
        {
            EXPECT_NE(message->GetArgument<QVID>(1), broken->GetID()) << message->GetType().GetString().c_str();
        }
    }
    EXPECT_FALSE(broken->IsHighProcess());
    // The frame goes on: updates neither send nor change the stage.
    const int32_t stage = broken->GetLifecycleStage();
    mHost.Clear();
    broken->UpdateTransformsAndBounds();
    broken->UpdateLifecycleStage(true);
    EXPECT_EQ(mHost.Count(MESSAGE_SET_ENTITY_TRANSFORM), 0);
    EXPECT_EQ(broken->GetLifecycleStage(), stage);
}

TEST_F(QVEntityTest, StagesFollowDistanceBands)
{
    QVEntity* reference = Make("Name = 'Player'");
    mScene.reference = reference;
    struct Case
    {
        double distance;
        int32_t stage;
    };
    // Exactly at a band's edge the stage may not be entered.
    const Case cases[] = {{100.0, 8}, {224999.0, 8}, {225000.0, 4}, {249999.0, 4}, {250000.0, 3}, {400000.0, 3}};
    for (const Case& c : cases)
    {
        auto* entity = new PhysicalEntity();
        mEntities.emplace_back(entity);
        entity->SetScript(MakeInstance(""));
        entity->InitFromScript();
        entity->SetTranslate(c.distance, 0.0, 0.0);
        entity->SetScene(&mScene);
        // SetTranslate changes the local placement. The world transform must be refreshed before
        // the stage update, or the distance would come from the old position.
        entity->UpdateWorldTransform();
        entity->UpdateLifecycleStage(false);
        EXPECT_EQ(entity->GetLifecycleStage(), c.stage) << c.distance;
    }

    // At exactly 250000 a stage-4 entity need not leave; past it, it drops to 3.
    auto* mover = new PhysicalEntity();
    mEntities.emplace_back(mover);
    mover->SetScript(MakeInstance(""));
    mover->InitFromScript();
    mover->SetScene(&mScene);
    mover->SetTranslate(240000.0, 0.0, 0.0);
    mover->UpdateWorldTransform();
    mover->UpdateLifecycleStage(false);
    // The next step is about leaving stage 4, so it means nothing unless the mover has reached 4
    // first.
    ASSERT_EQ(mover->GetLifecycleStage(), 4);
    mover->SetTranslate(250000.0, 0.0, 0.0);
    mover->UpdateWorldTransform();
    mover->UpdateLifecycleStage(false);
    // The table above gives 3 for the same 250000. The difference is that this entity already
    // holds stage 4, so an entity sitting exactly on the edge does not flip between stages.
    EXPECT_EQ(mover->GetLifecycleStage(), 4);
    mover->SetTranslate(250001.0, 0.0, 0.0);
    mover->UpdateWorldTransform();
    mover->UpdateLifecycleStage(false);
    EXPECT_EQ(mover->GetLifecycleStage(), 3);
}

TEST_F(QVEntityTest, ChildNeverRisesAboveParentAndRefusedPhysicsRetries)
{
    QVEntity* reference = Make("Name = 'Player'");
    mScene.reference = reference;
    auto* parent = Make<PhysicalEntity>("");
    auto* child = Make<PhysicalEntity>("");
    child->SetParent(parent);
    parent->SetScene(&mScene);
    child->SetScene(&mScene);
    // Only the parent is moved; the child follows through its parent's transform, which is why the
    // parent's world transform is refreshed before the child's.
    parent->SetTranslate(240000.0, 0.0, 0.0);
    parent->UpdateWorldTransform();
    child->UpdateWorldTransform();
    // The argument true carries the update down to the child, whose stage changes in this test
    // without a stage update of its own.
    parent->UpdateLifecycleStage(true);
    EXPECT_EQ(parent->GetLifecycleStage(), 4);
    EXPECT_EQ(child->GetLifecycleStage(), 4);

    parent->SetTranslate(10.0, 0.0, 0.0);
    // The refusal holds for one attempt. At distance 10 the band allows stage 8, but the parent
    // stops at 5 and the child is held there with it; the next update, without another move,
    // brings both to 8.
    parent->refuseOnce = true;
    parent->UpdateWorldTransform();
    child->UpdateWorldTransform();
    parent->UpdateLifecycleStage(true);
    EXPECT_EQ(parent->GetLifecycleStage(), 5) << "the refusing world keeps it at 5 for this update";
    EXPECT_EQ(child->GetLifecycleStage(), 5);
    parent->UpdateLifecycleStage(true);
    EXPECT_EQ(parent->GetLifecycleStage(), 8);
    EXPECT_EQ(child->GetLifecycleStage(), 8);

    // A plain entity without a physics world stops below stage 6.
    QVEntity* plain = Make("");
    plain->SetScene(&mScene);
    plain->UpdateLifecycleStage(false);
    // The scene offers no physics world and this entity brings none, so even at close range it
    // stays at 5, where the physical entities above reach 8.
    EXPECT_EQ(plain->GetLifecycleStage(), 5);
}

TEST_F(QVEntityTest, ComponentsExistWhileStageIsAtTheirThreshold)
{
    // Two record types that note their creation and removal.
    QVComponentSet<LightsRecord> lights;
    QVComponentSet<EngineRecord> engine;
    // The last argument is the lowest stage at which the component exists: 5 for Lights and 8 for
    // Engine.
    mScene.store->RegisterComponent(QVEnum("Lights"), lights, 5);
    mScene.store->RegisterComponent(QVEnum("Engine"), engine, 8);
    gStageEvents.clear();
    QVEntity* reference = Make("Name = 'Player'");
    mScene.reference = reference;
    auto* ship = Make<PhysicalEntity>("Components = {'Lights'}");
    ship->CreateComponents();
    EXPECT_EQ(ship->GetComponents().GetCount(), 0) << "outside a scene no component is made";

    // Joining at stage 4 lists the script's components without creating them.
    ship->SetTranslate(230000.0, 0.0, 0.0);
    ship->UpdateWorldTransform();
    ship->SetScene(&mScene);
    ASSERT_EQ(ship->GetLifecycleStage(), 4);
    ship->AddComponent(QVEnum("Engine"));
    ship->AddComponent(QVEnum("Unknown"));
    // Lights comes from the script, and Engine and Unknown from the two calls. An unregistered
    // name is listed like the others.
    EXPECT_EQ(ship->GetComponents().GetCount(), 3);
    EXPECT_TRUE(gStageEvents.empty());

    ship->SetTranslate(0.0, 0.0, 0.0);
    ship->UpdateWorldTransform();
    ship->UpdateLifecycleStage(false);
    // One update from stage 4 to 8 passes both thresholds and creates both components in list
    // order.
    EXPECT_EQ(gStageEvents, (std::vector<std::string>{"+Lights", "+Engine"}));
    EXPECT_GE(lights.Find(ship->GetID()), 0);

    gStageEvents.clear();
    ship->SetTranslate(230000.0, 0.0, 0.0);
    ship->UpdateWorldTransform();
    ship->UpdateLifecycleStage(false);
    EXPECT_EQ(ship->GetLifecycleStage(), 4);
    // Removal runs in the same order as creation, not in reverse.
    EXPECT_EQ(gStageEvents, (std::vector<std::string>{"-Lights", "-Engine"}));
    EXPECT_EQ(lights.GetCount() + engine.GetCount(), 0);
    EXPECT_EQ(mReports.GetCount(), 0u) << "unknown names are neither created nor reported";

    // Leaving the scene removes the components; outside it removing does nothing and keeps
    // the list.
    ship->SetScene(nullptr);
    EXPECT_EQ(ship->GetComponents().GetCount(), 0);
    ship->AddComponent(QVEnum("Lights"));
    ship->RemoveAllComponents();
    EXPECT_EQ(ship->GetComponents().GetCount(), 1);
}

TEST_F(QVEntityTest, HighProcessFollowsReferenceDistance)
{
    QVWorldspaceEntity* world = MakeWorld();
    QVEntity* crate = Make("Path = 'Box', OnAttach3D = function(self) self.attached = (self.attached or 0) + 1 end");
    crate->SetParent(world);
    mScene.reference = world;
    mScene.AddEntity(*world);
    ASSERT_TRUE(crate->IsHighProcess());
    EXPECT_TRUE(crate->GetScript().GetBool("EngineHighProcess", false));
    // Joining the scene attaches once and runs the script hook on each Attach3D call.
    const int32_t attachCalls = crate->GetScript().GetInt("attached", 0);
    EXPECT_GE(attachCalls, 1);
    EXPECT_EQ(mHost.Count(MESSAGE_ATTACH_ENTITY_OBJECT), 1);

    mHost.Clear();
    // Far enough from the reference to end high process. UpdateTransformsAndBounds alone makes the
    // switch here, without a separate stage update.
    crate->SetTranslate(260000.0, 0.0, 0.0);
    crate->UpdateTransformsAndBounds();
    EXPECT_FALSE(crate->IsHighProcess());
    // The fallback is the opposite of the expected value, so a missing script field would fail the
    // check instead of passing by accident.
    EXPECT_FALSE(crate->GetScript().GetBool("EngineHighProcess", true));
    EXPECT_EQ(mHost.Count(MESSAGE_DETACH_ENTITY_OBJECT_ID), 1);

    crate->SetTranslate(5.0, 0.0, 0.0);
    crate->UpdateTransformsAndBounds();
    EXPECT_TRUE(crate->IsHighProcess());
    EXPECT_EQ(mHost.Count(MESSAGE_ATTACH_ENTITY_OBJECT), 1);
    EXPECT_EQ(crate->GetScript().GetInt("attached", 0), attachCalls + 1);
}

TEST_F(QVEntityTest, ScriptUpdateRunsWithFrameTime)
{
    QVEntity* entity = Make("Update = function(self, dt, full) self.dt = dt self.full = full end");
    entity->UpdateScript();
    // 0.25 is the frame time the recording host returns; the fallback 0 would show that the
    // function had not run.
    EXPECT_FLOAT_EQ(entity->GetScript().GetFloat("dt", 0.0f), 0.25f);
    EXPECT_TRUE(entity->GetScript().GetBool("full", false));

    QVEntity* silent = Make("");
    silent->UpdateScript(); // no Update function: nothing happens
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVEntityTest, SetParentBetweenEntitiesKeepsWorldPosition)
{
    QVEntity* first = Make("Position = QVVector(100, 0, 0)");
    QVEntity* second = Make("Position = QVVector(0, 50, 0)");
    QVEntity* moving = Make("Position = QVVector(1, 2, 3)");
    // The first parent leaves the local position as it is, so world x becomes 100 + 1 = 101.
    moving->SetParent(first);
    first->UpdateTransformsAndBounds();
    const QVPreciseVector before = moving->GetWorldTranslate();
    EXPECT_DOUBLE_EQ(before.x, 101.0);
    // Moving between parents keeps the world position (101, 2, 3) and rewrites the local one:
    // under a parent at (0, 50, 0) it has to become (101, -48, 3).
    moving->SetParent(second);
    second->UpdateTransformsAndBounds();
    EXPECT_NEAR(moving->GetWorldTranslate().x, before.x, 1e-6);
    EXPECT_NEAR(moving->GetWorldTranslate().y, before.y, 1e-6);
    moving->SetParent(second); // the same parent: nothing
    EXPECT_EQ(moving->GetParent(), second);
}

// A worldspace's own transform is in the frame of the worldspace around it: an entity moved from
// a worldspace into one nested in it (a moon under its planet), moved and turned there, keeps its
// place in the scene.
TEST_F(QVEntityTest, SetParentBetweenWorldspacesKeepsTheScenePlace)
{
    QVWorldspaceEntity* outer = MakeWorld();
    outer->SetTranslate(1000.0, 0.0, 0.0);
    QVWorldspaceEntity* inner = MakeWorld();
    inner->SetParent(outer);
    inner->SetTranslate(0.0, 200.0, 0.0);
    // A quarter turn in radians. With it, subtracting the inner worldspace's translation is not
    // enough; the rotation has to be undone too.
    inner->SetYawPitchRoll(QVVector(1.5707964f, 0.0f, 0.0f));
    // Outer comes before inner, because the inner worldspace's place in the scene builds on the
    // outer one.
    outer->UpdateTransformsAndBounds();
    inner->UpdateTransformsAndBounds();
    QVEntity* moving = Make("Position = QVVector(10, 20, 0)");
    moving->SetParent(outer);
    moving->UpdateTransformsAndBounds();
    const QVPreciseVector before = moving->GetScenePosition();
    moving->SetParent(inner);
    moving->UpdateTransformsAndBounds();
    const QVPreciseVector after = moving->GetScenePosition();
    EXPECT_NEAR(after.x, before.x, 1e-4);
    EXPECT_NEAR(after.y, before.y, 1e-4);
    EXPECT_NEAR(after.z, before.z, 1e-4);
    // Guards against a SetParent that changes nothing. Seen from the inner origin the offset is
    // (10, 20 - 200, 0) = (10, -180, 0) before the turn is undone, far from the old local
    // position.
    EXPECT_GT((moving->GetLocalTransform().mTranslation - QVPreciseVector(10.0, 20.0, 0.0)).Length(), 1.0)
        << "its place is given in the inner worldspace's frame";
}

TEST_F(QVEntityTest, LastReleaseCallsOnDestroyAndLeavesScene)
{
    QVWorldspaceEntity* world = MakeWorld();
    QVSmartReference<QVEntity> entity(new QVEntity());
    // The hook writes to globals because the test can no longer reach the script instance through
    // the entity once it is destroyed.
    entity->SetScript(MakeInstance("OnDestroy = function(self) __destroyed = true __engineGone = self.Engine == nil end"));
    entity->InitFromScript();
    mScene.reference = world;
    mScene.AddEntity(*entity);
    mHost.Clear();
    entity = nullptr;
    EXPECT_TRUE(mScript.GetGlobal("__destroyed").AsBool(false));
    EXPECT_TRUE(mScript.GetGlobal("__engineGone").AsBool(false)) << "Engine is cleared before OnDestroy runs";
    // RemoveEntity is not called here, so the single message comes from the release itself taking
    // the entity out of the scene.
    EXPECT_EQ(mHost.Count(MESSAGE_REMOVE_ENTITY), 1);
}
} // namespace

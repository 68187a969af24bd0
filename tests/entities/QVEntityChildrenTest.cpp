/*
 * Tests how an entity makes, reuses, stores, restores and unloads the entities below it, with Lua
 * tables as class bodies and a recording host behind the entities. The first fixture swaps in a
 * host whose event list shows what was stored or forgotten and in which order. The second builds
 * on it with script classes, a codec and a persistence profile, so that children can be made by
 * class name and go through storage and back. A typical test makes an owner, brings it into the
 * scene, lets UpdateLifecycleStage carry it to a stage and then checks its children, the host's
 * records and the reports. Stages follow the distance to the scene's reference, so a reference has
 * to be in place before stages are updated.
 */
#include "entities/QVEntityTestFixture.h"
#include "content/manager/QVContentManager.h"
#include "entities/capabilities/QVActorFaceStub.h"
#include "entities/capabilities/QVTerrainSurfaceStub.h"
#include "rules/values/QVSLTable.h"

namespace
{
// A host that also records what unloading stores and forgets.
class StoringHost : public RecordingHost
{
public:
    // The event is logged before the call goes on to the recording host, here and in the two
    // overrides below, so the list keeps the order in which the entity asked for the work.
    void StoreChildEntities(QVEntity& ioOwner) override
    {
        events.push_back("children:" + Name(ioOwner));
        RecordingHost::StoreChildEntities(ioOwner);
    }
    void StoreEntity(QVEntity& ioEntity) override
    {
        events.push_back("store:" + Name(ioEntity));
        RecordingHost::StoreEntity(ioEntity);
    }
    void RemoveSeedEntityID(QVID inParentID, uint32_t inSeed) override
    {
        // Parent ID first, then seed: parent 900 with seed 31 gives "forget:900/31". Tests compare
        // the whole string, so the format is part of what they rely on.
        events.push_back("forget:" + std::to_string(inParentID.GetValue()) + "/" + std::to_string(inSeed));
        RecordingHost::RemoveSeedEntityID(inParentID, inSeed);
    }
    // Interiors define a modified light's class from its name.
    void CreateModifiedInteriorLight(const QVString& inClassName) override
    {
        events.push_back("light:" + inClassName.GetStd());
        // QVClasses is indexed without being created, so it has to be a table already;
        // QVEntityChildCreationTest::SetUp sees to that. The quoted key is needed because a name
        // such as Light-Red holds a dash and could not follow a dot in Lua.
        const std::string code = "local light = {Name = 'Modified Light'}\n"
                                 "function light:New() local o = {} setmetatable(o, {__index = self}) return o end\n"
                                 "QVClasses['" + inClassName.GetStd() + "'] = light";
        script->RunString(code.c_str());
    }
    // Answers from the tests' own Lua state, so a global defined through mScript, such as Module,
    // can be found by code that asks the host for it.
    QVScriptVar GetScriptGlobal(const QVString& inName) const override { return script->GetGlobal(inName.c_str()); }
    static std::string Name(const QVEntity& inEntity) { return inEntity.GetName().c_str(); }
    // Tests compare the full vector, so an extra event fails as surely as a missing one. Those
    // that make children with storage work beforehand clear it just before the step they check.
    std::vector<std::string> events;
};

// An entity whose planet's physics world takes it and whose terrain can be switched.
class TerrainEntity : public QVEntity
{
public:
    // With accept and reject both fixed, the terrain is the one answer of the three that a test
    // can change.
    bool PhysicsWorldAccepts() const override { return true; }
    bool PhysicsWorldRejects() const override { return false; }
    bool IsOverTerrain() const override { return overTerrain; }
    // Read afresh on each IsOverTerrain call, so flipping it takes effect at the next stage
    // update. It starts false so that an entity begins with nothing under it.
    bool overTerrain = false;
};

// Puts StoringHost behind the entities and gives the scripts a Module class for module records to
// name.
class QVEntityChildrenTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        // Set before the host goes into use, since GetScriptGlobal and CreateModifiedInteriorLight
        // go through this pointer.
        mStoring.script = &mScript;
        UseHost(mStoring);
        // Module is a plain global here, not an entry in QVClasses. New returns an empty table
        // that falls back to the class for missing keys, so whatever a test reads from a module
        // beyond that was put there while it was built.
        ASSERT_TRUE(mScript.RunString("Module = {}\n"
                                      "function Module:New() local o = {} setmetatable(o, {__index = self}) return o end\n"));
    }
    // Entities reach the scene and its reference.
    void Join(QVEntity& ioEntity)
    {
        // Made on the first Join, so a test that wants another reference sets mScene.reference
        // beforehand. The player gets no position, so for an entity without a parent its own
        // translation is its distance: x = 230000 means 230000 away.
        if (!mScene.reference)
            mScene.reference = Make("Name = 'Player'");
        // This alone can move the stage: the stage seven test reads stage 8 straight after Join,
        // with no update call between.
        ioEntity.SetScene(&mScene);
    }

    // Held by value, and googletest builds a new fixture for each test, so every test starts with
    // an empty event list.
    StoringHost mStoring;
};

TEST_F(QVEntityChildrenTest, ModulesAreBuiltOnStageFiveReusedAndForgottenBelowFour)
{
    // The records are ordered on purpose. Gun names Barrel as its parent before Barrel has been
    // read, so the lookup fails and is reported; the string then ends the walk before Never is
    // reached.
    auto* ship = Make<QVEntity>(
        "Name = 'Ship', Palette = 'Blue', GeometryScale = QVVector(2, 2, 2), Mount = {Pos = QVVector(1, 2, 3), Rotate = QVVector(0.5, 0, 0)},\n"
        "GetModuleEntities = function(self) return {\n"
        "  {Name = 'Turret', Class = 'Module', Slot = 'Mount', Scale = 3},\n"
        "  {Name = 'Gun', Class = 'Module', Parent = 'Barrel'},\n"
        "  {Name = 'Barrel', Class = 'Module', Palette = 'Red'},\n"
        "  'stop here',\n"
        "  {Name = 'Never', Class = 'Module'} } end");
    Join(*ship);
    ship->UpdateLifecycleStage(false);
    ASSERT_GE(ship->GetLifecycleStage(), 5);
    // The text is matched as written, so it has to change together with the message it looks for.
    EXPECT_TRUE(mReports.Contains("Cannot find module (Gun) parent: Barrel. (Wrong defintion order?)"));

    const QVScriptVar turret = ship->GetChildModule(QVEnum("Turret"));
    ASSERT_TRUE(turret.IsTable());
    EXPECT_EQ(turret.GetString("Palette", ""), QVString("Blue")) << "the owner's palette when the record has none";
    EXPECT_EQ(turret.GetDouble("Scale", 0.0), 3.0);
    EXPECT_TRUE(ship->GetChildModule(QVEnum("Gun")).IsTable());
    EXPECT_EQ(ship->GetChildModule(QVEnum("Barrel")).GetString("Palette", ""), QVString("Red"));
    EXPECT_FALSE(ship->GetChildModule(QVEnum("Never")).IsTable()) << "reading stops at the first non-table";
    // Turret, Gun and Barrel, in record order, which is why index 0 below is the turret and index
    // 1 the gun.
    ASSERT_EQ(mScene.created.size(), 3u);

    // The slot places the turret, scaled by the owner's geometry scale.
    QVEntity* turretEntity = mScene.created[0].Get();
    EXPECT_EQ(turretEntity->GetParent(), ship);
    // The Mount slot has y = 2 and the owner's GeometryScale is 2, so 2 * 2 = 4. The slot's
    // rotation of 0.5 is not scaled.
    EXPECT_EQ(turretEntity->GetLocalTranslate().y, 4.0);
    EXPECT_NEAR(turretEntity->GetLocalTransform().GetYawPitchRoll().x, 0.5f, 1e-5f);
    EXPECT_EQ(mScene.created[1]->GetParent(), ship) << "the module without its parent hangs on the owner";

    // Too far: stage 4 is left, the modules are marked and forgotten.
    ship->SetTranslate(300000.0, 0.0, 0.0);
    // Carries the move into the world transform before the stage is worked out, so that the update
    // sees the new distance. At 300000 the ship is past the 250000 where the rating test below
    // leaves 4.
    ship->UpdateWorldTransform();
    ship->UpdateLifecycleStage(false);
    EXPECT_LT(ship->GetLifecycleStage(), 4);
    // The entity is still reachable through the scene's created list, so it can be asked about its
    // mark after the owner has dropped its module.
    EXPECT_TRUE(turretEntity->IsMarkedForDestruction());
    EXPECT_FALSE(ship->GetChildModule(QVEnum("Turret")).IsTable());
}

TEST_F(QVEntityChildrenTest, ExistingModulesAreReusedWithTheRecordsLook)
{
    auto* ship = Make<QVEntity>("GetModuleEntities = function(self) return {{Name = 'Dish', Class = 'Module', Palette = 'Green'}} end");
    Join(*ship);
    ship->UpdateLifecycleStage(false);
    ASSERT_EQ(mScene.created.size(), 1u);
    // Dropping to 4 without leaving it keeps the modules; coming back reuses them.
    ship->SetTranslate(230000.0, 0.0, 0.0);
    // 230000 lies in the band from 225000 to just under 250000 that gives stage 4: low enough to
    // leave stage 5, where modules are built, but not low enough to leave 4, where they are
    // dropped.
    ship->UpdateWorldTransform();
    ship->UpdateLifecycleStage(false);
    ASSERT_EQ(ship->GetLifecycleStage(), 4);
    ship->SetTranslate(0.0, 0.0, 0.0);
    ship->UpdateWorldTransform();
    ship->UpdateLifecycleStage(false);
    // The list was never cleared, so building the dish again on the way back to stage 5 would have
    // made this 2.
    EXPECT_EQ(mScene.created.size(), 1u) << "no second child";
    EXPECT_EQ(ship->GetChildModule(QVEnum("Dish")).GetString("Palette", ""), QVString("Green"));
}

TEST_F(QVEntityChildrenTest, UnloadFollowsThePersistenceProfile)
{
    QVSmartReference<QVSLTable> profile(QVSLTable::TakeFromPool());
    profile->SetString("InstantiateLevel", "QV_LOD_HIGH_PROCESS");
    profile->SetBool("PersistInStorage", true);
    // The manager is reached as a singleton rather than through the fixture, so each profile gets
    // a name of its own to keep tests from disturbing one another.
    QVContentManager::Get().SetPersistenceProfile(*profile, QVEnum("TestKeepNear"));

    auto* kept = Make<QVEntity>("Name = 'Kept', PersistenceProfile = 'TestKeepNear'");
    // The first argument forces the unload whatever the stage; the second takes the entity off its
    // parent at once instead of only marking it. With both false the profile's level decides.
    kept->Unload(false, false);
    EXPECT_TRUE(kept->IsMarkedForDestruction()) << "stage 1 is below the profile's level";
    // The children are dealt with before the entity itself is stored, and comparing the vector
    // pins that order.
    EXPECT_EQ(mStoring.events, (std::vector<std::string>{"children:Kept", "store:Kept"}));

    // Without a registered profile nothing is unloaded unless forced; a forgotten child frees
    // its seed.
    mStoring.events.clear();
    QVSmartReference<QVCreationInfo> info(new QVCreationInfo());
    // The forget event takes its parent ID from this creation info, not from the real parent:
    // loose is put under a worldspace further down and is still reported as 900/31.
    info->mParentID = QVID(900);
    info->mSeed = 31;
    // This reference keeps the entity alive once the forced unload has taken it off its parent, so
    // its parent can still be checked afterwards.
    QVSmartReference<QVEntity> loose(new QVEntity());
    loose->SetHost(mStoring);
    loose->SetScript(MakeInstance("Name = 'Loose'"));
    loose->SetCreationInfo(info.Get());
    // Comes after the script is set, because it reads the entity's values from that table.
    loose->InitFromScript();
    loose->Unload(false, false);
    EXPECT_FALSE(loose->IsMarkedForDestruction());
    QVWorldspaceEntity* world = MakeWorld();
    loose->SetParent(world);
    loose->Unload(true, true);
    EXPECT_EQ(loose->GetParent(), nullptr) << "removed at once";
    EXPECT_EQ(mStoring.events, (std::vector<std::string>{"children:Loose", "forget:900/31"}));
}

TEST_F(QVEntityChildrenTest, StageSevenWaitsForTerrainWhileHeld)
{
    auto* vehicle = Make<TerrainEntity>("Name = 'Bike'");
    vehicle->SetHeld(true);
    Join(*vehicle);
    EXPECT_EQ(vehicle->GetLifecycleStage(), 8) << "a held body that physics does not drive needs no terrain";

    auto* driven = Make<TerrainEntity>("Name = 'Buggy'");
    // It takes both flags to make an entity wait. The hold alone did not stop the bike above;
    // together with physics driving the transform it stops the buggy at 6.
    driven->SetPhysicsDrivesTransform(true);
    driven->SetHeld(true);
    Join(*driven);
    EXPECT_EQ(driven->GetLifecycleStage(), 6);
    EXPECT_TRUE(driven->IsHeld());
    // Changes nothing by itself. The next update reads it, passes stage 7 and so drops the hold on
    // the way to 8.
    driven->overTerrain = true;
    driven->UpdateLifecycleStage(false);
    EXPECT_EQ(driven->GetLifecycleStage(), 8);
    EXPECT_FALSE(driven->IsHeld()) << "entering stage 7 releases the hold";
}

TEST_F(QVEntityChildrenTest, ChildrenAndSiblingsAreMadeThroughTheScene)
{
    QVWorldspaceEntity* world = MakeWorld();
    QVEntity* ship = Make("Name = 'Ship', Position = QVVector(100, 0, 0)");
    ship->SetParent(world);
    mScene.reference = world;
    // The ship already hangs under the world, so adding the world brings the ship into the scene
    // too. AddEntityChild needs that, as the entity outside a scene at the end shows.
    mScene.AddEntity(*world);

    QVEntity* child = ship->AddEntityChild(MakeInstance("Name = 'Cargo'"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetParent(), ship);
    ASSERT_NE(child->GetCreationInfo(), nullptr);
    EXPECT_EQ(child->GetCreationInfo()->mParentID, ship->GetID());
    EXPECT_EQ(child->GetScene(), &mScene);
    bool announced = false;
    // Other messages may have been recorded before this one, so the result is gathered over the
    // whole list. Argument 1 of the add message carries the new entity's ID.
    for (const QVMessage* message : mStoring.messages)
        announced |= message->GetType() == QV_MSG_ADD_ENTITY && message->GetArgument<QVID>(1) == child->GetID();
    EXPECT_TRUE(announced) << "joining its parent's scene announces the child";

    QVEntity* sibling = ship->AddEntitySibling(MakeInstance("Name = 'Escort', Position = QVVector(0, 5, 0)"));
    ASSERT_NE(sibling, nullptr);
    EXPECT_EQ(sibling->GetParent(), world) << "siblings go under the worldspace";
    // The sibling's Position of (0, 5, 0) is added to the ship's (100, 0, 0), which gives (100, 5,
    // 0) in the frame of their common parent.
    EXPECT_EQ(sibling->GetLocalTranslate().x, 100.0) << "placed relative to the entity";
    EXPECT_EQ(sibling->GetLocalTranslate().y, 5.0);
    EXPECT_EQ(sibling->GetParentWorldspace(), world);

    // Outside a scene nothing can be made.
    QVEntity* alone = Make("");
    EXPECT_EQ(alone->AddEntityChild(MakeInstance("")), nullptr);
}

TEST_F(QVEntityChildrenTest, ToWatchDescribesTheEntity)
{
    QVEntity* entity = Make("Name = 'Probe', Position = QVVector(1, 2, 3)");
    // Brings the transform and the bounds up to date before they are read below.
    entity->UpdateTransformsAndBounds();
    QVScriptVar table = MakeInstance("");
    entity->ToScript(table);
    EXPECT_EQ(table.GetString("Type", ""), QVString("Entity"));
    EXPECT_EQ(table.GetString("Name", ""), QVString("Probe"));
    // The fallback "x" tells two cases apart: a missing key would give "x", while a key that is
    // there without a parent gives the empty text.
    EXPECT_EQ(table.GetString("Parent", "x"), QVString("")) << "no parent: the empty text";
    EXPECT_EQ(table.GetString("CurrentPlanet", "x"), QVString(""));
    EXPECT_EQ(table.GetUInt("ID", 0), entity->GetID().GetValue());
    EXPECT_FLOAT_EQ(table.GetVector("Position", QVVector(), false).z, 3.0f);
    QVTransform local;
    EXPECT_TRUE(table.GetTableValue("LocalTransform").IsUserData());
    // The body defines no geometry, and the radius is then 0.01 rather than zero.
    EXPECT_FLOAT_EQ(static_cast<float>(entity->GetBoundsRadius()), 0.01f);
}
} // namespace

namespace
{
// A worldspace that stands in for a planet entity of the given radius.
class PlanetStandIn : public QVWorldspaceEntity, public QVTerrainSurfaceStub
{
public:
    bool IsPlanetEntity() const override { return true; }
    // The class is its own surface through the stub it inherits, so one object plays both planet
    // and terrain.
    const QVTerrainSurface* GetTerrainSurface() const override { return this; }
    double GetPlanetRadius() const override { return 1000.0; }
};

// An entity whose stage a test sets, and which can be a (dead) actor.
class StagedEntity : public QVEntity, public QVActorFaceStub
{
public:
    // Writes the stage directly, without the work UpdateLifecycleStage does on the way, so a test
    // can check how Unload compares the stage with the profile's level and nothing else.
    void SetStage(int32_t inStage) { mLifecycleStage = inStage; }
    bool IsActor() const override { return actor; }
    // Answers even while actor is false, so it is IsActor that has to tell whether the entity
    // counts as an actor.
    const QVActorFace* GetActorFace() const override { return this; }
    bool IsDeadActor() const override { return dead; }
    bool actor = false;
    bool dead = false;
};

// Adds what it takes to make a child from a class name, encode it when it is unloaded and decode
// it again when it is restored.
class QVEntityChildCreationTest : public QVEntityChildrenTest
{
protected:
    void SetUp() override
    {
        QVEntityChildrenTest::SetUp();
        // The codec is a member of the fixture while the installed pointer is global, so TearDown
        // has to take it out before the fixture is destroyed.
        QVObjectCodec::Install(&mCodec);
        // DefineClass files a body in QVClasses with a New whose instances fall back to that body.
        // The classes differ in what the tests need: Box has a simulated body, Branch brings a
        // manifest of its own and Keeper names a storage profile, while Crate and Leaf have
        // nothing but a name.
        ASSERT_TRUE(mScript.RunString(
            "QVClasses = QVClasses or {}\n"
            "function DefineClass(name, body)\n"
            "  body.FullName = name\n"
            "  function body:New() local o = {} setmetatable(o, {__index = self}) return o end\n"
            "  QVClasses[name] = body\n"
            "end\n"
            "DefineClass('Crate', {Name = 'Crate'})\n"
            "DefineClass('Box', {Name = 'Box', Physics = {ShapeType = 'Box', MotionType = 'QV_MOTION_SIMULATED'}})\n"
            "DefineClass('Leaf', {Name = 'Leaf'})\n"
            "DefineClass('Branch', {Name = 'Branch', GetDefaultChildManifest = function(self) return {{Type = 'Leaf', Seed = 9}} end})\n"
            "DefineClass('Keeper', {Name = 'Keeper', PersistenceProfile = 'TestStoredNear'})\n"));
        QVSmartReference<QVSLTable> profile(QVSLTable::TakeFromPool());
        // This level works as stage 5: further down, an unforced Unload leaves an entity at stage
        // 5 alone and unloads one at stage 4.
        profile->SetString("InstantiateLevel", "QV_LOD_CREATE_CHILDREN");
        profile->SetBool("PersistInStorage", true);
        QVContentManager::Get().SetPersistenceProfile(*profile, QVEnum("TestStoredNear"));
    }
    void TearDown() override
    {
        QVObjectCodec::Install(nullptr);
        QVEntityChildrenTest::TearDown();
    }
    // An entity in the scene under a worldspace, at stage 8 next to the reference.
    QVEntity* MakeOwner(const char* inClassBody)
    {
        // One world serves all owners of a test. Joining it also makes the reference if there is
        // none yet, so the owner's first stage update has something to measure from.
        if (!mWorld)
        {
            mWorld = MakeWorld();
            Join(*mWorld);
        }
        QVEntity* owner = Make(inClassBody);
        // The world is already in the scene, so hanging the owner under it brings the owner in as
        // well. The update that follows then runs the stages, including the one that makes default
        // children.
        owner->SetParent(mWorld);
        owner->UpdateLifecycleStage(false);
        return owner;
    }
    // The parent ID is left unset. A child made through CreateChildFromInfo is still filed under
    // its owner's ID and the seed.
    static QVCreationInfo Info(const char* inType, uint32_t inSeed)
    {
        QVCreationInfo info;
        info.mType = QVEnum(inType);
        info.mSeed = inSeed;
        return info;
    }
    std::vector<QVEntity*> EntityChildren(const QVEntity& inOwner, const char* inName) const
    {
        std::vector<QVEntity*> found;
        for (int32_t i = 0; i < inOwner.GetChildCount(); ++i)
        {
            QVEntity* child = inOwner.GetChild(i)->AsEntity();
            // A child that is no entity gives null and is skipped. The match is on the name, which
            // the script classes above set to the same text as the class. The returned pointers
            // own nothing.
            if (child && child->GetName() == QVString(inName))
                found.push_back(child);
        }
        return found;
    }
    // A stored record of a new entity of the class, at the position in its owner's frame.
    QVSmartReference<QVStoredEntity> MakeRecord(const char* inClass, double inX, const char* inProfile)
    {
        // Only a source for the ID and the encoded data. The record outlives this reference, so a
        // child restored from it can take over the same ID.
        QVSmartReference<QVEntity> entity(new QVEntity());
        entity->SetScript(mScript.GetClassTable(inClass).CallMethod("New"));
        entity->InitFromScript();
        QVSmartReference<QVStoredEntity> record(new QVStoredEntity());
        record->mEntityID = entity->GetID();
        // Kept beside the encoded data because RateStoredChild judges the distance from the record
        // alone, before any entity is made.
        record->mPosition = QVPreciseVector(inX, 0.0, 0.0);
        record->mPersistenceData = QVEnum(inProfile);
        record->mEncodedData = QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool());
        QVObjectCodec::Get().EncodeObject(*entity, *record->mEncodedData, QVEncodeContext());
        // An owner's list holds only IDs, so the host needs the record under the same ID for the
        // child to be found again.
        mStoring.stored[entity->GetID().GetValue()] = record;
        return record;
    }

    EntityCodec mCodec;
    QVWorldspaceEntity* mWorld = nullptr;
};

TEST_F(QVEntityChildCreationTest, ManifestEntriesBecomeCreationInfos)
{
    // The first entry is well formed, the second has the wrong kind of value for each known key
    // plus a number key, and the third has a negative fraction as its seed. The nil leaves a gap,
    // so the last Crate is never read.
    QVEntity* owner = Make("Name = 'Owner', GetDefaultChildManifest = function(self) return {\n"
                           "  {Type = 'Crate', Seed = 7.9, Rotation = QVVector(0.5, 0, 0), Position = QVVector(1, 2, 3),\n"
                           "   Loot = 'Gold', Count = 3},\n"
                           "  {Type = 12, Seed = '7', Position = 'Sideways', [5] = 'odd'},\n"
                           "  {Seed = -2.5, Position = 'RandomCube'},\n"
                           "  nil,\n"
                           "  {Type = 'Crate'} } end");
    // The 1 is not a number of elements: after three entries have been read the count is 3, and
    // the list further down that receives nothing stays at 0.
    QVArray<QVCreationInfo> list(1);
    owner->CreateDefaultChildren(list);
    ASSERT_EQ(list.GetCount(), 3) << "the walk stops at the first entry that is not a table";

    const QVCreationInfo& crate = list[0];
    EXPECT_EQ(crate.mType, QVEnum("Crate"));
    EXPECT_EQ(crate.mSeed, 7u) << "a number seed is truncated";
    EXPECT_FLOAT_EQ(crate.mRotation.x, 0.5f);
    EXPECT_EQ(crate.mPosition.z, 3.0);
    ASSERT_TRUE(crate.mCreationData);
    EXPECT_EQ(crate.mCreationData->GetEnum("Loot", QVEnum()), QVEnum("Gold")) << "other keys are creation data";
    EXPECT_EQ(crate.mCreationData->GetInt("Count", 0), 3);
    // Type, Seed, Rotation and Position go into fields of their own, which leaves Loot and Count.
    EXPECT_EQ(crate.mCreationData->GetCount(), 2);

    const QVCreationInfo& odd = list[1];
    EXPECT_EQ(odd.mType, QVEnum()) << "a type that is no string";
    // Lua itself would turn the text '7' into a number where one is needed, but here a string
    // counts as no number and gives 0.
    EXPECT_EQ(odd.mSeed, 0u) << "a seed that is no number";
    EXPECT_EQ(odd.mPosition.Length(), 0.0);
    // The number key was the only key beyond the known ones, so with it skipped no data table is
    // made at all.
    EXPECT_FALSE(odd.mCreationData) << "the number key is skipped, not kept";
    EXPECT_TRUE(mReports.Contains("CreateDefaultChildren() - key value is not a string for child of entity: Owner"));
    EXPECT_TRUE(mReports.Contains("CreateDefaultChildren() - position type unrecognized"));

    // -2.5 becomes -2, and the conversion to 32 unsigned bits wraps that to 4294967294.
    EXPECT_EQ(list[2].mSeed, static_cast<uint32_t>(-2)) << "truncated toward zero";
    EXPECT_EQ(list[2].mPosition.Length(), 0.0) << "a random surface point only on a planet";

    // No manifest, or one that is not a table: nothing.
    QVArray<QVCreationInfo> none(1);
    Make("Name = 'Bare'")->CreateDefaultChildren(none);
    Make("GetDefaultChildManifest = function(self) return 'children' end")->CreateDefaultChildren(none);
    EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(QVEntityChildCreationTest, RandomCubeChildrenStandOnThePlanetsSurfaceBySeed)
{
    // Two entries share seed 5 to show that equal seeds give equal points, and a third has 6 to
    // show a different one. The fourth also has seed 6 but a vector, so its seed must not affect
    // its place.
    auto* planet = Make<PlanetStandIn>(
        "Name = 'Planet', GetDefaultChildManifest = function(self) return {\n"
        "  {Seed = 5, Position = 'RandomCube'}, {Seed = 5, Position = 'RandomCube'}, {Seed = 6, Position = 'RandomCube'},\n"
        "  {Seed = 6, Position = QVVector(1, 1, 1)} } end");
    QVArray<QVCreationInfo> list(1);
    planet->CreateDefaultChildren(list);
    ASSERT_EQ(list.GetCount(), 4);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_NEAR(list[i].mPosition.Length(), 1000.0, 1e-6) << i;
    EXPECT_EQ(list[0].mPosition.x, list[1].mPosition.x) << "the seed decides the point";
    EXPECT_EQ(list[0].mPosition.z, list[1].mPosition.z);
    EXPECT_NE(list[0].mPosition.x, list[2].mPosition.x);
    EXPECT_EQ(list[3].mPosition.x, 1.0) << "a vector position stays a vector position";
}

TEST_F(QVEntityChildCreationTest, DefaultChildrenAreMadeOnceAndNestedManifestsKeepTheirOwnList)
{
    // Making a Branch runs its manifest while the tree is still in the middle of its own list. If
    // the two shared one list, the tree would lose its place and the second Branch or the Crate
    // would go missing.
    QVEntity* tree = MakeOwner("Name = 'Tree', GetDefaultChildManifest = function(self) return {\n"
                               "  {Type = 'Branch', Seed = 1}, {Type = 'Branch', Seed = 2}, {Type = 'Crate', Seed = 3} } end");
    ASSERT_GE(tree->GetLifecycleStage(), 5);
    EXPECT_TRUE(tree->HasCreatedDefaultChildren());
    const std::vector<QVEntity*> branches = EntityChildren(*tree, "Branch");
    ASSERT_EQ(branches.size(), 2u) << "a branch's own manifest did not disturb the tree's walk";
    EXPECT_EQ(EntityChildren(*tree, "Crate").size(), 1u);
    for (QVEntity* branch : branches)
    {
        EXPECT_EQ(EntityChildren(*branch, "Leaf").size(), 1u);
        EXPECT_TRUE(branch->HasCreatedDefaultChildren());
    }

    tree->CreateDefaultChildrenOnce();
    EXPECT_EQ(tree->GetChildCount(), 3) << "once in the entity's life";

    // An entity read from a text block while a game loads makes none: its children were saved.
    QVSmartReference<QVEntity> loaded(new QVEntity());
    loaded->SetHost(mStoring);
    loaded->SetScript(MakeInstance("GetDefaultChildManifest = function(self) return {{Type = 'Crate', Seed = 1}} end"));
    // The skip is tested with both signs of a load in place: the entity's own loaded flag and the
    // host's loading state.
    loaded->SetIsLoaded(true);
    mStoring.loading = true;
    loaded->CreateDefaultChildrenOnce();
    mStoring.loading = false;
    // Skipping the work does not count as having done it, so the flag stays false.
    EXPECT_FALSE(loaded->HasCreatedDefaultChildren());
    EXPECT_EQ(loaded->GetChildCount(), 0);
}

TEST_F(QVEntityChildCreationTest, ASeedsChildIsReusedMadeAfreshOrLeftDestroyed)
{
    QVEntity* owner = MakeOwner("Name = 'Owner'");
    QVCreationInfo info = Info("Crate", 4);
    info.mPosition = QVPreciseVector(5.0, 0.0, 0.0);
    info.mRotation = QVVector(0.25f, 0.0f, 0.0f);

    QVEntity* first = owner->CreateChildFromInfo(info);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetParent(), owner);
    EXPECT_EQ(first->GetLocalTranslate().x, 5.0);
    EXPECT_NEAR(first->GetLocalTransform().GetYawPitchRoll().x, 0.25f, 1e-5f);
    ASSERT_NE(first->GetCreationInfo(), nullptr);
    EXPECT_EQ(first->GetCreationInfo()->mSeed, 4u);
    // This entry under owner ID and seed steers later calls. No entry means a new child; an entry
    // whose child is alive returns that child; one whose child is in storage restores it; one
    // whose child is neither makes nothing.
    EXPECT_EQ(mStoring.FindSeedEntityID(owner->GetID(), 4), first->GetID());
    // Copied now, because the entity may be gone after the unload below.
    const QVID firstID = first->GetID();

    EXPECT_EQ(owner->CreateChildFromInfo(info), first) << "the same creation info finds the live child";
    EXPECT_EQ(owner->GetChildCount(), 1);

    // Unloaded without persistence: the seed is forgotten and the next call makes a new child.
    first->Unload(true, true);
    EXPECT_EQ(owner->GetChildCount(), 0);
    QVEntity* second = owner->CreateChildFromInfo(info);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetID(), firstID);

    // Destroyed in play (gone without unloading): the seed entry stays and nothing is made.
    second->RemoveFromParent();
    // RemoveFromParent does not touch the seed entry, unlike Unload above, so the entry now points
    // to a child that is neither alive nor stored.
    EXPECT_EQ(owner->CreateChildFromInfo(info), nullptr);
    EXPECT_EQ(owner->GetChildCount(), 0);

    // A class no script defines makes nothing and says nothing.
    EXPECT_EQ(owner->CreateChildFromInfo(Info("Vanished", 11)), nullptr);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVEntityChildCreationTest, SiblingsAndModifiedLightsFromCreationInfos)
{
    QVEntity* owner = MakeOwner("Name = 'Owner'");
    QVCreationInfo beside = Info("Crate", 8);
    // Only the parent changes: the sibling is still made by the owner's CreateChildFromInfo.
    beside.mCreateAsSibling = true;
    QVEntity* sibling = owner->CreateChildFromInfo(beside);
    ASSERT_NE(sibling, nullptr);
    EXPECT_EQ(sibling->GetParent(), mWorld) << "beside the owner, under its worldspace";

    // "Items.Light-" names a modified interior light, whose class is made from the rest of it.
    QVEntity* light = owner->CreateChildFromInfo(Info("Items.Light-Red", 12));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetName(), QVString("Modified Light"));
    // The host is handed the type without its "Items." part and files the class under that name.
    EXPECT_EQ(mStoring.events, (std::vector<std::string>{"light:Light-Red"}));
    // Once defined, the class is found without making it again.
    EXPECT_NE(owner->CreateChildFromInfo(Info("Items.Light-Red", 13)), nullptr);
    // Seed 13 had no entry yet, so a second light really was made, and the single event shows that
    // its class was not.
    EXPECT_EQ(mStoring.events.size(), 1u);
}

TEST_F(QVEntityChildCreationTest, AStoredChildComesBackWithItsIdentity)
{
    QVEntity* owner = MakeOwner("Name = 'Owner'");
    QVCreationInfo info = Info("Keeper", 6);
    info.mPosition = QVPreciseVector(0.0, 3.0, 0.0);
    QVEntity* keeper = owner->CreateChildFromInfo(info);
    ASSERT_NE(keeper, nullptr);
    // Taken before the unload, since the checks after it need the ID and the entity itself is no
    // longer there to ask.
    const QVID keeperID = keeper->GetID();

    // Its profile keeps it in storage: unloading files it under the owner.
    keeper->Unload(true, true);
    EXPECT_EQ(owner->GetChildCount(), 0);
    ASSERT_EQ(owner->GetStoredChildren().GetCount(), 1);
    EXPECT_EQ(owner->GetStoredChildren()[0], keeperID);
    EXPECT_EQ(mStoring.owners, (std::vector<uint32_t>{owner->GetID().GetValue()})) << "the first stored child";
    ASSERT_EQ(mStoring.stored.count(keeperID.GetValue()), 1u);
    EXPECT_EQ(mStoring.stored[keeperID.GetValue()]->mParentID, owner->GetID());

    // Asked for again, it is restored from storage rather than made anew.
    EXPECT_EQ(owner->CreateChildFromInfo(info), nullptr);
    // The call above returned null although the child is back, so a caller has to look for a
    // restored child under the owner, as done here.
    ASSERT_EQ(owner->GetChildCount(), 1);
    QVEntity* back = owner->GetChild(0)->AsEntity();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetID(), keeperID);
    EXPECT_EQ(back->GetName(), QVString("Keeper"));
    EXPECT_EQ(back->GetLocalTranslate().y, 3.0);
    EXPECT_TRUE(owner->GetStoredChildren().IsEmpty()) << "live or stored, never both";
    // Restoring clears both sides, the ID in the owner's list and the record in the host, so the
    // same child cannot be restored twice.
    EXPECT_EQ(mStoring.stored.count(keeperID.GetValue()), 0u);

    // A null or empty record restores nothing.
    owner->RestoreStoredChild(nullptr);
    QVStoredEntity empty;
    owner->RestoreStoredChild(&empty);
    EXPECT_EQ(owner->GetChildCount(), 1);
}

TEST_F(QVEntityChildCreationTest, StoredChildrenRateByDistanceAndPlanet)
{
    QVWorldspaceEntity* world = MakeWorld();
    QVEntity* reference = Make("Name = 'Reference'");
    reference->SetParent(world);
    QVEntity* owner = Make("Name = 'Owner'");
    owner->SetTranslate(1000.0, 0.0, 0.0);
    owner->SetParent(world);
    auto* home = Make<PlanetStandIn>("Name = 'Home'");
    // The walker stands on Home and not on Other, so the same distance can be rated against the
    // reference's own planet and against a different one.
    QVEntity* walker = Make("Name = 'Walker'");
    walker->SetParent(home);
    auto* other = Make<PlanetStandIn>("Name = 'Other'");

    struct Case
    {
        QVEntity* reference;
        QVEntity* owner;
        double x;
        int32_t stage;
    };
    // Under 225000 rates 5, from there to under 250000 rates 4, and beyond that 2, or 3 when the
    // owner is the planet the reference is on. Positions are in the owner's frame: the owner sits
    // at 1000, so 223999 makes 224999 and rates 5, while 224000 makes 225000 and rates 4.
    const Case cases[] = {
        {reference, world, 224999.0, 5}, {reference, world, 225000.0, 4}, {reference, world, 249999.0, 4},
        {reference, world, 250000.0, 2}, {reference, owner, 223999.0, 5}, {reference, owner, 224000.0, 4},
        {walker, home, 300000.0, 3},      {walker, other, 300000.0, 2},
    };
    for (const Case& c : cases)
    {
        QVStoredEntity stored;
        stored.mPosition = QVPreciseVector(c.x, 0.0, 0.0);
        EXPECT_EQ(QVEntity::RateStoredChild(*c.reference, *c.owner, stored), c.stage)
            << c.owner->GetName().GetStd() << " at " << c.x;
    }
}

TEST_F(QVEntityChildCreationTest, UpdateStoredChildrenRestoresThoseWithinTheirProfilesLevel)
{
    QVEntity* owner = MakeOwner("Name = 'Owner'");
    const QVSmartReference<QVStoredEntity> near = MakeRecord("Crate", 10.0, "TestStoredNear");
    // 240000 rates 4 and the profile asks for 5, so this one has to stay stored. The Leaf at
    // 400000 rates lower still, but its unregistered profile asks for nothing.
    const QVSmartReference<QVStoredEntity> far = MakeRecord("Crate", 240000.0, "TestStoredNear");
    const QVSmartReference<QVStoredEntity> unlisted = MakeRecord("Leaf", 400000.0, "TestNoSuchProfile");
    owner->AddStoredChild(*near);
    owner->AddStoredChild(*far);
    owner->AddStoredChild(*unlisted);
    owner->AddStoredChild(*MakeRecord("Crate", 10.0, "TestStoredNear"));
    // Index 3 is the record added last. Only the host's side is erased; the ID stays in the
    // owner's list.
    mStoring.stored.erase(owner->GetStoredChildren()[3].GetValue()); // its record is gone
    EXPECT_EQ(mStoring.owners.size(), 1u) << "the owner is noted once";

    owner->UpdateStoredChildren();
    EXPECT_EQ(EntityChildren(*owner, "Crate").size(), 1u) << "the near one (rated 5) came back";
    EXPECT_EQ(EntityChildren(*owner, "Leaf").size(), 1u) << "a profile that is not registered asks for level 0";
    // Of the four, the near Crate and the Leaf came back. What is left is the far one and the ID
    // without a record, which is passed over but stays listed.
    ASSERT_EQ(owner->GetStoredChildren().GetCount(), 2);
    EXPECT_EQ(owner->GetStoredChildren()[0], far->mEntityID) << "rated 4, below its level 5";

    // Below stage 5 nothing comes back.
    QVEntity* distant = Make("Name = 'Distant'");
    // At distance 0 the record would rate high enough; it stays stored because its owner never
    // joined a scene and so never reached stage 5.
    distant->AddStoredChild(*MakeRecord("Crate", 0.0, "TestStoredNear"));
    distant->UpdateStoredChildren();
    EXPECT_EQ(distant->GetChildCount(), 0);
}

TEST_F(QVEntityChildCreationTest, UnloadStoresOrForgetsByThePersistenceProfile)
{
    QVSmartReference<QVSLTable> aliveOnly(QVSLTable::TakeFromPool());
    aliveOnly->SetString("InstantiateLevel", "QV_LOD_CREATE_CHILDREN");
    aliveOnly->SetBool("PersistInStorage", true);
    aliveOnly->SetBool("StoreOnlyAlive", true);
    QVContentManager::Get().SetPersistenceProfile(*aliveOnly, QVEnum("TestAliveOnly"));

    struct Case
    {
        const char* profile;
        bool actor;
        bool dead;
        bool ownsStoredChild;
        bool stored;
    };
    // Fields are profile, actor, dead, owns a stored child, and whether it should be stored. An
    // alive-only profile turns away a dead actor, but dead means nothing for an entity that is no
    // actor. Without a registered profile an entity is forgotten, unless it has stored children of
    // its own.
    const Case cases[] = {
        {"TestStoredNear", false, false, false, true},  {"TestAliveOnly", true, true, false, false},
        {"TestAliveOnly", true, false, false, true},    {"TestAliveOnly", false, true, false, true},
        {"TestNoSuchProfile", false, false, true, true}, {"TestNoSuchProfile", false, false, false, false},
    };
    QVEntity* owner = MakeOwner("Name = 'Owner'");
    uint32_t seed = 40;
    for (const Case& c : cases)
    {
        auto* child = Make<StagedEntity>((std::string("Name = 'Child', PersistenceProfile = '") + c.profile + "'").c_str());
        child->actor = c.actor;
        child->dead = c.dead;
        QVSmartReference<QVCreationInfo> info(new QVCreationInfo());
        info->mParentID = owner->GetID();
        // Each case gets its own seed, the first being 41, so its forget event cannot be mistaken
        // for that of another case.
        info->mSeed = ++seed;
        child->SetCreationInfo(info.Get());
        child->SetParent(owner);
        if (c.ownsStoredChild)
            child->AddStoredChild(*MakeRecord("Leaf", 0.0, ""));
        // Cleared after the set-up, so that only the events of the Unload below are compared.
        mStoring.events.clear();
        child->Unload(true, false);
        EXPECT_TRUE(child->IsMarkedForDestruction());
        const std::string forget = "forget:" + std::to_string(owner->GetID().GetValue()) + "/" + std::to_string(seed);
        EXPECT_EQ(mStoring.events, (std::vector<std::string>{"children:Child", c.stored ? "store:Child" : forget}))
            << c.profile << " actor " << c.actor << " dead " << c.dead;
        // The unload was told only to mark the child, so it still hangs under the owner and is
        // taken off by hand before the next case.
        child->RemoveFromParent();
    }

    // Without force the profile's level decides: at the level nothing, one below it unloads.
    auto* staged = Make<StagedEntity>("Name = 'Staged', PersistenceProfile = 'TestStoredNear'");
    staged->SetParent(owner);
    // Set after SetParent, because joining a scene can move the stage by itself.
    staged->SetStage(5);
    staged->Unload(false, false);
    EXPECT_FALSE(staged->IsMarkedForDestruction());
    staged->SetStage(4);
    staged->Unload(false, false);
    EXPECT_TRUE(staged->IsMarkedForDestruction());
    // A marked entity is not unloaded twice.
    mStoring.events.clear();
    staged->Unload(true, false);
    EXPECT_TRUE(mStoring.events.empty());
}

TEST_F(QVEntityChildCreationTest, ChildrenAreUnloadedWhatEverTheirLevelAndThePlayerStays)
{
    QVEntity* owner = MakeOwner("Name = 'Owner'");
    QVEntity* crate = owner->CreateChildFromInfo(Info("Crate", 1));
    QVEntity* keeper = owner->CreateChildFromInfo(Info("Keeper", 2));
    ASSERT_TRUE(crate && keeper);
    ASSERT_GE(keeper->GetLifecycleStage(), 5) << "above its profile's level";
    // This has to force the unload: at stage 5 or more the keeper meets its profile's level, and
    // an unforced Unload would leave it alone.
    owner->UnloadChildren();
    EXPECT_TRUE(crate->IsMarkedForDestruction());
    EXPECT_TRUE(keeper->IsMarkedForDestruction());
    EXPECT_EQ(owner->GetStoredChildren().GetCount(), 1) << "the keeper went into storage";
    EXPECT_EQ(mStoring.FindSeedEntityID(owner->GetID(), 1), QVID::None()) << "the crate's seed is forgotten";

    // An interior reused for a new map lets go of every child but the player.
    QVEntity* room = MakeOwner("Name = 'Room'");
    QVEntity* box = room->CreateChildFromInfo(Info("Crate", 3));
    QVEntity* leaf = room->CreateChildFromInfo(Info("Leaf", 4));
    ASSERT_TRUE(box && leaf);
    // The reference is the Player that the first Join made. Under the room it becomes the third
    // child, and the one that has to remain.
    mScene.reference->SetParent(room);
    room->UnloadPlayerlessChildren();
    // The others are off the list at once, not merely marked.
    ASSERT_EQ(room->GetChildCount(), 1);
    EXPECT_EQ(room->GetChild(0), mScene.reference);
}
// Makes entities of the "ENTITY" tag as terrain entities, whose terrain the test switches on.
class TerrainCodec : public QVObjectCodec
{
public:
    QVSmartReference<QVObject> CreateObject(QVEnum inSaveTag) override
    {
        if (inSaveTag != QV_SAVE_TAG_ENTITY)
            return QVObjectCodec::CreateObject(inSaveTag);
        // The plain pointer is for the test to look at; the returned reference is what holds the
        // entity. A later call overwrites it, so it shows the last entity made.
        made = new TerrainEntity();
        return QVSmartReference<QVObject>(made);
    }
    TerrainEntity* made = nullptr;
};

// A child back from storage under a planet (its record stored at full stage, as a forced unload
// leaves it) would have a body at once, where the planet's terrain is not made yet and a body
// falls through it: it is held at stage 6 without one until the terrain is under it. Outside a
// planet (no terrain to wait for) it comes back at its stage.
TEST_F(QVEntityChildCreationTest, AChildBackFromStorageOnAPlanetIsHeldUntilItsTerrainIsThere)
{
    auto* planet = Make<PlanetStandIn>("Name = 'Planet'");
    // Set before the first Join, which would otherwise make a player outside the planet.
    mScene.reference = Make("Name = 'Player'");
    mScene.reference->SetParent(planet);
    Join(*planet);
    planet->UpdateLifecycleStage(false);
    ASSERT_EQ(planet->GetLifecycleStage(), 8);
    QVEntity* space = MakeOwner("Name = 'Space'");

    TerrainCodec codec;
    QVObjectCodec::Install(&codec);
    struct Case
    {
        QVEntity* owner;
        bool held;
    };
    for (const Case& c : {Case{planet, true}, Case{space, false}})
    {
        SCOPED_TRACE(c.owner->GetName().GetStd());
        // Box is used because its class has a simulated body. The hold is about such a body
        // falling, and a Crate has none.
        const QVSmartReference<QVStoredEntity> record = MakeRecord("Box", 2.0, "TestStoredNear");
        // MakeRecord's entity was never in a scene, so its own stage is low. Writing 8 over it
        // gives the record of a child that was fully up when it was stored.
        record->mEncodedData->SetUInt("LODLevel", 8);
        c.owner->AddStoredChild(*record);
        // Cleared before each restore, so a pointer left from the planet case cannot pass for the
        // result of the space case.
        codec.made = nullptr;
        c.owner->RestoreStoredChild(record.Get());
        TerrainEntity* crate = codec.made;
        ASSERT_NE(crate, nullptr);
        ASSERT_EQ(crate->GetParent(), c.owner);
        EXPECT_EQ(crate->IsHeld(), c.held);
        if (!c.held)
            continue;
        // Straight after the restore the child may still be below 6, so this sets only an upper
        // limit; the update that follows has to bring it to exactly 6.
        EXPECT_LE(crate->GetLifecycleStage(), 6);
        EXPECT_TRUE(crate->IsPhysicsDisabled()) << "no body while held";
        crate->UpdateLifecycleStage(false);
        EXPECT_EQ(crate->GetLifecycleStage(), 6) << "no terrain under it yet";
        EXPECT_TRUE(crate->IsHeld());
        crate->overTerrain = true;
        crate->UpdateLifecycleStage(false);
        EXPECT_EQ(crate->GetLifecycleStage(), 8);
        EXPECT_FALSE(crate->IsHeld()) << "the terrain lets it go";
    }
    // The codec above is local to this test, so the fixture's own goes back in before it is
    // destroyed. If an ASSERT leaves the test early, TearDown clears the pointer first thing.
    QVObjectCodec::Install(&mCodec);
}
} // namespace

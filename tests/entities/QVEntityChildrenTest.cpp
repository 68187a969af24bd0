#include "entities/QVEntityTestFixture.h"
#include "content/manager/QVContentManager.h"
#include "rules/values/QVSLTable.h"

namespace
{
// A host that also records what unloading stores and forgets.
class StoringHost : public RecordingHost
{
public:
    void StoreChildEntities(QVEntity& ioOwner) override { events.push_back("children:" + Name(ioOwner)); }
    void StoreEntity(QVEntity& ioEntity) override { events.push_back("store:" + Name(ioEntity)); }
    void RemoveSeedEntityID(QVID inParentID, uint32_t inSeed) override
    {
        events.push_back("forget:" + std::to_string(inParentID.GetValue()) + "/" + std::to_string(inSeed));
    }
    QVScriptVar GetScriptGlobal(const QVString& inName) const override { return script->GetGlobal(inName.c_str()); }
    static std::string Name(const QVEntity& inEntity) { return inEntity.GetName().c_str(); }
    std::vector<std::string> events;
};

// An entity whose planet's physics world takes it and whose terrain can be switched.
class TerrainEntity : public QVEntity
{
public:
    bool PhysicsWorldAccepts() const override { return true; }
    bool PhysicsWorldRejects() const override { return false; }
    bool IsOverTerrain() const override { return overTerrain; }
    bool overTerrain = false;
};

class QVEntityChildrenTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        mStoring.script = &mScript;
        QVEntityHost::Install(&mStoring);
        ASSERT_TRUE(mScript.RunString("Module = {}\n"
                                      "function Module:New() local o = {} setmetatable(o, {__index = self}) return o end\n"));
    }
    // Entities reach the scene and its reference.
    void Join(QVEntity& ioEntity)
    {
        if (!mScene.reference)
            mScene.reference = Make("Name = 'Player'");
        ioEntity.SetScene(&mScene);
    }

    StoringHost mStoring;
};

TEST_F(QVEntityChildrenTest, ModulesAreBuiltOnStageFiveReusedAndForgottenBelowFour)
{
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
    EXPECT_TRUE(mReports.Contains("Cannot find module (Gun) parent: Barrel. (Wrong defintion order?)"));

    const QVScriptVar turret = ship->GetChildModule(QVEnum("Turret"));
    ASSERT_TRUE(turret.IsTable());
    EXPECT_EQ(turret.GetString("Palette", ""), QVString("Blue")) << "the owner's palette when the record has none";
    EXPECT_EQ(turret.GetDouble("Scale", 0.0), 3.0);
    EXPECT_TRUE(ship->GetChildModule(QVEnum("Gun")).IsTable());
    EXPECT_EQ(ship->GetChildModule(QVEnum("Barrel")).GetString("Palette", ""), QVString("Red"));
    EXPECT_FALSE(ship->GetChildModule(QVEnum("Never")).IsTable()) << "reading stops at the first non-table";
    ASSERT_EQ(mScene.created.size(), 3u);

    // The slot places the turret, scaled by the owner's geometry scale.
    QVEntity* turretEntity = mScene.created[0].Get();
    EXPECT_EQ(turretEntity->GetParent(), ship);
    EXPECT_EQ(turretEntity->GetLocalTranslate().y, 4.0);
    EXPECT_NEAR(turretEntity->GetLocalTransform().GetYawPitchRoll().x, 0.5f, 1e-5f);
    EXPECT_EQ(mScene.created[1]->GetParent(), ship) << "the module without its parent hangs on the owner";

    // Too far: stage 4 is left, the modules are marked and forgotten.
    ship->SetTranslate(300000.0, 0.0, 0.0);
    ship->UpdateWorldTransform();
    ship->UpdateLifecycleStage(false);
    EXPECT_LT(ship->GetLifecycleStage(), 4);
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
    ship->UpdateWorldTransform();
    ship->UpdateLifecycleStage(false);
    ASSERT_EQ(ship->GetLifecycleStage(), 4);
    ship->SetTranslate(0.0, 0.0, 0.0);
    ship->UpdateWorldTransform();
    ship->UpdateLifecycleStage(false);
    EXPECT_EQ(mScene.created.size(), 1u) << "no second child";
    EXPECT_EQ(ship->GetChildModule(QVEnum("Dish")).GetString("Palette", ""), QVString("Green"));
}

TEST_F(QVEntityChildrenTest, UnloadFollowsThePersistenceProfile)
{
    QVSmartReference<QVSLTable> profile(QVSLTable::TakeFromPool());
    profile->SetString("InstantiateLevel", "QV_LOD_HIGH_PROCESS");
    profile->SetBool("PersistInStorage", true);
    QVContentManager::Get().SetPersistenceProfile(*profile, QVEnum("TestKeepNear"));

    auto* kept = Make<QVEntity>("Name = 'Kept', PersistenceProfile = 'TestKeepNear'");
    kept->Unload(false, false);
    EXPECT_TRUE(kept->IsMarkedForDestruction()) << "stage 1 is below the profile's level";
    EXPECT_EQ(mStoring.events, (std::vector<std::string>{"children:Kept", "store:Kept"}));

    // Without a registered profile nothing is unloaded unless forced; a forgotten child frees
    // its seed.
    mStoring.events.clear();
    QVSmartReference<QVCreationInfo> info(new QVCreationInfo());
    info->mParentID = QVID(900);
    info->mSeed = 31;
    QVSmartReference<QVEntity> loose(new QVEntity());
    loose->SetScript(MakeInstance("Name = 'Loose'"));
    loose->SetCreationInfo(info.Get());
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
    driven->SetPhysicsDrivesTransform(true);
    driven->SetHeld(true);
    Join(*driven);
    EXPECT_EQ(driven->GetLifecycleStage(), 6);
    EXPECT_TRUE(driven->IsHeld());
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
    mScene.AddEntity(*world);

    QVEntity* child = ship->AddEntityChild(MakeInstance("Name = 'Cargo'"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetParent(), ship);
    ASSERT_NE(child->GetCreationInfo(), nullptr);
    EXPECT_EQ(child->GetCreationInfo()->mParentID, ship->GetID());
    EXPECT_EQ(child->GetScene(), &mScene);
    bool announced = false;
    for (const QVMessage* message : mStoring.messages)
        announced |= message->GetType() == QV_MSG_ADD_ENTITY && message->GetArgument<QVID>(1) == child->GetID();
    EXPECT_TRUE(announced) << "joining its parent's scene announces the child";

    QVEntity* sibling = ship->AddEntitySibling(MakeInstance("Name = 'Escort', Position = QVVector(0, 5, 0)"));
    ASSERT_NE(sibling, nullptr);
    EXPECT_EQ(sibling->GetParent(), world) << "siblings go under the worldspace";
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
    entity->UpdateTransformsAndBounds();
    QVScriptVar table = MakeInstance("");
    entity->ToScript(table);
    EXPECT_EQ(table.GetString("Type", ""), QVString("Entity"));
    EXPECT_EQ(table.GetString("Name", ""), QVString("Probe"));
    EXPECT_EQ(table.GetString("Parent", "x"), QVString("")) << "no parent: the empty text";
    EXPECT_EQ(table.GetString("CurrentPlanet", "x"), QVString(""));
    EXPECT_EQ(table.GetUInt("ID", 0), entity->GetID().GetValue());
    EXPECT_FLOAT_EQ(table.GetVector("Position", QVVector(), false).z, 3.0f);
    QVTransform local;
    EXPECT_TRUE(table.GetTableValue("LocalTransform").IsUserData());
    EXPECT_FLOAT_EQ(static_cast<float>(entity->GetBoundsRadius()), 0.01f);
}
} // namespace

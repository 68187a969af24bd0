// What the real game's saves bring back, from the viewer's seat out in space: a player's save in
// the older text form, an entity's components, the viewer's items, and the characters.

#include "common/QVTestSupport.h"
#include "main/QVRealGameTest.h"
#include "main/QVStartScene.h"

#include "entities/QVEncodeContext.h"
#include "entities/components/QVComponentHandle.h"
#include "entities/components/QVSceneComponents.h"
#include "entities/components/equipment/QVPlayerEnergy.h"
#include "entities/components/equipment/QVPlayerEquipmentComponent.h"
#include "entities/components/holding/QVItemHoldingComponent.h"
#include "entities/components/inventory/QVInventoryComponent.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/QVSaveLoad.h"
#include "game/scene/QVScene.h"
#include "rules/values/QVSLTable.h"
#include "runtime/io/QVTextFileStream.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A player's save in the older text form (its first line "TOLVAR SAVE") is loaded like any other:
// the script's System.LoadGame (the quick-load key's call) hands the file to the load, which reads
// its first line and takes the text reader. The save is a small one of the start scene, written
// here in the text form from the running game: the scene's script lines, and the viewer, the
// floor, the crate and the ball as its roots (the text form predates anchors, which write
// nothing in it). Loaded, the start scene is back with these entities under their identifiers,
// where they were, its script finds them again, the viewer is the camera actor again and the game
// goes on; nothing is reported.
TEST_F(QVRealGameTest, APlayersTextSaveOfTheStartSceneLoads)
{
    struct Seen
    {
        QVID sceneID;
        uint32_t crateID = 0;
        uint32_t viewerID = 0;
        QVPreciseVector crateAt;
        bool written = false;
        bool sceneBack = false;
        bool crateBack = false;
        QVPreciseVector loadedCrateAt;
        bool viewerIsCamera = false;
        bool scriptFoundCrate = false;
        bool runningAfterLoad = false;
        std::vector<std::string> loadedNames;
    } seen;
    const std::filesystem::path saves = mFolder.GetPath() / "UserData";
    gPassWork[20] = [&] {
        const StartEntities start = FindStartEntities();
        ASSERT_TRUE(start.IsComplete());
        QVEntity* floor = FindEntity(*start.scene, "Floor");
        ASSERT_NE(floor, nullptr);
        seen.sceneID = start.scene->GetSceneID();
        seen.crateID = start.crate->GetID().GetValue();
        seen.viewerID = start.viewer->GetID().GetValue();
        seen.crateAt = start.crate->GetWorldTranslate();
        {
            QVTextFileStream stream;
            ASSERT_TRUE(stream.Open(QVString("UserData\\StartScene.txt"), false, true));
            stream.SetDataVersion(18);
            stream.WriteString("BEGIN SCRIPT");
            stream.WriteString("StartScene");
            start.scene->GetScript().CallMethod("Save", static_cast<QVStream*>(&stream));
            stream.WriteString("END SCRIPT");
            stream.WriteUInt(seen.sceneID.GetValue());
            stream.WriteUInt(seen.viewerID);
            stream.WriteUInt(seen.viewerID);
            const QVEntity* roots[] = {start.viewer, floor, start.crate, start.ball};
            stream.WriteInt(4);
            for (const QVEntity* root : roots)
            {
                stream.WriteString("START OBJECT");
                stream.WriteString(root->GetSaveTag().GetString());
                const_cast<QVEntity*>(root)->Save(stream);
            }
            stream.WriteString("XENO SPAWN GROUPS BEGIN");
            stream.WriteInt(0);
            stream.WriteInt(0);
            stream.WriteString("XENO SPAWN GROUPS END");
        }
        const std::string sceneLines = QVReadFileBytes(saves / "StartScene.txt");
        std::ostringstream file;
        file << "TOLVAR SAVE\r\n18\r\n18\r\n1\r\nSat Jan  1 00:00:00 2000\r\nText save\r\n" << QVID::GetNextValue()
             << "\r\n0\r\nBEGIN SCENE\r\n" << seen.sceneID.GetValue() << "\r\n1\r\nSTART OBJECT\r\nSCENE\r\n"
             << sceneLines << "END SCENE\r\n";
        std::ofstream(saves / "StartText.sav", std::ios::binary | std::ios::trunc) << file.str();
        seen.written = true;
        ASSERT_TRUE(Gameplay().GetScript()->RunString("System.LoadGame('StartText.sav')"));
    };
    constexpr int kLast = 40;
    gPassWork[kLast] = [&] {
        QVScene* scene = Gameplay().GetCurrentScene();
        ASSERT_NE(scene, nullptr);
        seen.sceneBack = scene->GetSceneID() == seen.sceneID;
        for (QVEntity* entity : scene->GetAllEntities())
        {
            if (!entity->IsAnchorObject())
                seen.loadedNames.push_back(entity->GetName().GetStd());
        }
        QVEntity* crate = Gameplay().FindEntity(QVID(seen.crateID));
        seen.crateBack = crate && crate->GetName() == QVString("Crate");
        if (crate)
            seen.loadedCrateAt = crate->GetWorldTranslate();
        QVEntity* viewer = Gameplay().FindEntity(QVID(seen.viewerID));
        seen.viewerIsCamera = viewer && scene->GetPlayerCameraActor() == viewer;
        QVScript* script = Gameplay().GetScript();
        ASSERT_TRUE(script->RunString(("__foundCrate = StartScene.Crate ~= nil and StartScene.Crate.Engine:GetID() == " +
                                       std::to_string(seen.crateID))
                                          .c_str()));
        seen.scriptFoundCrate = script->GetGlobal("__foundCrate").AsBool(false);
        seen.runningAfterLoad = !Gameplay().IsPaused();
    };
    RunGame(kLast, 4);

    ASSERT_TRUE(seen.written);
    EXPECT_EQ(Count("Load Game: UserData\\StartText.sav"), 1u) << "the player's load call";
    EXPECT_EQ(Count("Finalize Load Game"), 1u);
    EXPECT_TRUE(seen.sceneBack) << "the start scene is the current scene again";
    for (const char* name : {"Ball", "Crate", "Floor"})
        EXPECT_NE(std::find(seen.loadedNames.begin(), seen.loadedNames.end(), name), seen.loadedNames.end()) << name;
    EXPECT_TRUE(seen.crateBack);
    EXPECT_NEAR(seen.loadedCrateAt.x, seen.crateAt.x, 0.01);
    EXPECT_NEAR(seen.loadedCrateAt.y, seen.crateAt.y, 0.01);
    EXPECT_NEAR(seen.loadedCrateAt.z, seen.crateAt.z, 0.01);
    EXPECT_TRUE(seen.viewerIsCamera);
    EXPECT_TRUE(seen.scriptFoundCrate) << "the scene's script read its own lines back";
    EXPECT_TRUE(seen.runningAfterLoad) << "the loaded game goes on";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// An entity whose class lists components gets their records in the running scene (the stage-1
// ones at once, the equipment initialised by the post-update, the walk controller once the
// entity reaches stage 4). A saved game brings them back under the same identifier: the saved
// "Components" table holds a sub-table for each saved name, the loaded entity has exactly one
// record of each type (decode and stage creation share it), and a handle taken before the load
// finds the loaded record while one of an entity that is gone answers null.
TEST_F(QVRealGameTest, ComponentsListedByAnEntityComeBackFromASavedGame)
{
    struct Seen
    {
        QVID satchel;
        bool before[3] = {false, false, false};
        bool equipmentInitialised = false;
        bool savedSubTables[3] = {false, false, false};
        int32_t loadedCounts[3] = {-1, -1, -1};
        bool handleResolvesAfterLoad = false;
        bool removedHandleIsNull = false;
        bool fileHoldsTheNames = false;
    } seen;
    gPassWork[2] = [&] {
        ASSERT_TRUE(Gameplay().GetScript()->RunString(
            "QVDefineClass('Satchel', { Name = 'Satchel', Position = QVVector(1, -2, 0),"
            " Components = { 'Inventory', 'PlayerEquipment', 'WalkController' } })\n"
            "StartScene.SystemScene:AddEntity(QVClasses.Satchel:New())"));
    };
    gPassWork[8] = [&] {
        QVScene& scene = *Gameplay().GetCurrentScene();
        QVEntity* satchel = FindEntity(scene, "Satchel");
        ASSERT_NE(satchel, nullptr);
        seen.satchel = satchel->GetID();
        seen.before[0] = QVFindComponent<QVInventoryComponent>(*satchel) != nullptr;
        seen.before[1] = QVFindComponent<QVPlayerEquipmentComponent>(*satchel) != nullptr;
        seen.before[2] = QVFindComponent<QVWalkControllerComponent>(*satchel) != nullptr;
        seen.equipmentInitialised = seen.before[1] && QVFindComponent<QVPlayerEquipmentComponent>(*satchel)->mInitialised;
        const QVComponentHandle<QVInventoryComponent> handle{seen.satchel, &satchel->GetHost()};

        QVSaveLoad& saveLoad = SaveLoad();
        QVSmartReference<QVSLTable> saved(QVSLTable::TakeFromPool());
        satchel->Encode(*saved, QVEncodeContext{true});
        const QVSmartReference<QVTable> components = saved->GetTable("Components");
        ASSERT_TRUE(components);
        seen.savedSubTables[0] = bool(components->GetTable("Inventory"));
        seen.savedSubTables[1] = bool(components->GetTable("PlayerEquipment"));
        seen.savedSubTables[2] = bool(components->GetTable("WalkController"));

        const QVString path("UserData\\Components.sav");
        saveLoad.SaveGame(path);
        ASSERT_TRUE(QVWaitUntil([&] { return IsSaveWritten(saveLoad); }));
        const std::string file = QVReadFileBytes(mFolder.GetPath() / "UserData" / "Components.sav");
        seen.fileHoldsTheNames = file.find("PlayerEquipment") != std::string::npos &&
                                 file.find("Inventory") != std::string::npos;
        ASSERT_TRUE(saveLoad.LoadGame(path));
        QVScene& loaded = *Gameplay().GetCurrentScene();
        QVEntity* again = FindEntity(loaded, "Satchel");
        ASSERT_NE(again, nullptr);
        ASSERT_EQ(again->GetID(), seen.satchel);
        QVSceneComponents& store = loaded.GetComponents();
        auto count = [&](const auto& inSet) {
            int32_t n = 0;
            for (const auto& record : inSet.GetRecords())
                n += record.mEntityID == seen.satchel ? 1 : 0;
            return n;
        };
        seen.loadedCounts[0] = count(store.mInventory);
        seen.loadedCounts[1] = count(store.mPlayerEquipment);
        seen.loadedCounts[2] = count(store.mWalkController);
        seen.handleResolvesAfterLoad = handle.Resolve() == store.mInventory.Get(seen.satchel) && handle.Resolve();

        loaded.RemoveEntity(*again);
        seen.removedHandleIsNull = handle.Resolve() == nullptr;
    };
    RunGame(12, 3);

    EXPECT_TRUE(seen.satchel.IsValid());
    EXPECT_TRUE(seen.before[0] && seen.before[1] && seen.before[2]) << "all three records in the running scene";
    EXPECT_TRUE(seen.equipmentInitialised);
    EXPECT_TRUE(seen.savedSubTables[0] && seen.savedSubTables[1]);
    EXPECT_FALSE(seen.savedSubTables[2]) << "the walk controller is not saved";
    EXPECT_TRUE(seen.fileHoldsTheNames) << "the saved file holds the components' sub-tables";
    EXPECT_EQ(seen.loadedCounts[0], 1);
    EXPECT_EQ(seen.loadedCounts[1], 1);
    EXPECT_EQ(seen.loadedCounts[2], 1);
    EXPECT_TRUE(seen.handleResolvesAfterLoad);
    EXPECT_TRUE(seen.removedHandleIsNull);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The viewer is the player: it starts with a power cell in use, a grapple hook (which its body
// has no tool hand to hold) and the blaster in hand. Its
// energy takes the cell's capacity and recharges, a payment holds the recharge, the held blaster
// is an entity with the blaster item's identifier under the viewer, and a saved game brings the
// inventory, equipment and held blaster back as they were. A script keeping an inventory after
// its entity left the scene gets nil from it.
TEST_F(QVRealGameTest, TheViewerCarriesItsItemsAndTheirStateSurvivesSaving)
{
    struct Items
    {
        std::vector<std::string> equipment; // "type x y" of each item in "EQUIPMENT"
        std::vector<std::string> entries;   // "id active using" of each equipment entry
        std::vector<std::string> slots;     // "slot type id" of each holding slot
    };
    struct Seen
    {
        bool handles = false;
        Items before;
        Items after;
        float capacity = -1.0f;
        float risingFrom = -1.0f;
        float risingTo = -1.0f;
        float paid = -1.0f;
        float afterPayment = -2.0f;
        float delayAfterPayment = -1.0f;
        bool failedOverBudget = false;
        float damageMult = -1.0f;
        uint32_t blasterID = 0;
        bool heldUnderViewer = false;
        bool heldAgainAfterLoad = false;
        bool keptInventoryAnswersNil = false;
    } seen;
    const auto script = [] { return Gameplay().GetScript(); };
    const auto number = [&](const char* inExpression) {
        script()->RunString((std::string("__seen = ") + inExpression).c_str());
        return script()->GetGlobal("__seen").AsDouble(-1.0);
    };
    const auto viewer = [] { return Gameplay().GetCurrentScene()->GetPlayerCameraActor(); };
    const auto describe = [&](QVEntity& inViewer) {
        Items items;
        const QVInventoryComponent* inventory = QVFindComponent<QVInventoryComponent>(inViewer);
        const QVPlayerEquipmentComponent* equipment = QVFindComponent<QVPlayerEquipmentComponent>(inViewer);
        const QVItemHoldingComponent* holding = QVFindComponent<QVItemHoldingComponent>(inViewer);
        if (!inventory || !equipment || !holding)
            return items;
        for (const QVInventoryItem& item : inventory->mItems)
        {
            if (item.mCategory == QVEnum("EQUIPMENT"))
                items.equipment.push_back(item.mType.GetString().GetStd() + " " + std::to_string(item.mCoordX) + " " +
                                          std::to_string(item.mCoordY) + " " + std::to_string(item.mID.GetValue()));
        }
        for (const QVEquipmentEntry& entry : equipment->mEntries)
            items.entries.push_back(std::to_string(entry.mID.GetValue()) + " " + std::to_string(entry.mActive) + " " +
                                    std::to_string(entry.mCurrentlyUsing));
        for (const QVHoldingSlot& slot : holding->mSlots)
            items.slots.push_back(slot.mSlotName.GetString().GetStd() + " " + slot.mShownType.GetString().GetStd() +
                                  " " + std::to_string(slot.mShownID.GetValue()));
        return items;
    };
    gPassWork[3] = [&] {
        script()->RunString("local v = StartScene.Viewer.Engine\n"
                            "__inventory, __equipment = QVGetInventory(v), QVGetPlayerEquipment(v)\n"
                            "__energy, __stats, __holding = QVGetPlayerEnergy(v), QVGetPlayerStats(v), "
                            "QVGetItemHoldingComponent(v)");
        seen.handles = number("(__inventory and __equipment and __energy and __stats and __holding) and 1 or 0") == 1.0;
        seen.capacity = static_cast<float>(number("__energy:GetPowerCapacity()"));
        seen.risingFrom = static_cast<float>(number("__energy:GetPowerCurrent()"));
        seen.damageMult = static_cast<float>(number("__stats.DamageMult"));
        seen.blasterID = static_cast<uint32_t>(number("__equipment:GetUsedEquipmentID('WEAPON')"));
        QVEntity* blaster = Gameplay().GetEntityHost().FindEntity(QVID(seen.blasterID));
        seen.heldUnderViewer = blaster && blaster->GetParent() == viewer() && blaster->GetName() == QVString("Blaster");
    };
    gPassWork[5] = [&] {
        seen.risingTo = static_cast<float>(number("__energy:GetPowerCurrent()"));
        seen.failedOverBudget = number("(__energy:AttemptUse(0, 1000, 1) == false and "
                                       "__energy:GetRecentEnergyFailure()) and 1 or 0") == 1.0;
        seen.paid = static_cast<float>(number("__energy:AttemptUse(0, 0.5, 1) and __energy:GetPowerCurrent() or -1"));
    };
    gPassWork[6] = [&] {
        // The frame after the payment neither recharged nor counted its delay down.
        ASSERT_NE(viewer(), nullptr);
        const QVPlayerEnergy* energy = QVFindComponent<QVPlayerEnergy>(*viewer());
        seen.afterPayment = energy ? energy->mPowerCurrent : -2.0f;
        seen.delayAfterPayment = energy ? energy->mRechargeDelay : -1.0f;
    };
    gPassWork[7] = [&] {
        ASSERT_NE(viewer(), nullptr);
        seen.before = describe(*viewer());
        QVSaveLoad& saveLoad = SaveLoad();
        const QVString path("UserData\\Items.sav");
        saveLoad.SaveGame(path);
        ASSERT_TRUE(QVWaitUntil([&] { return IsSaveWritten(saveLoad); }));
        ASSERT_TRUE(saveLoad.LoadGame(path));
    };
    gPassWork[9] = [&] {
        // The held blaster came back: restored with the viewer or made again by the holding.
        ASSERT_NE(viewer(), nullptr);
        seen.after = describe(*viewer());
        QVEntity* blaster = Gameplay().GetEntityHost().FindEntity(QVID(seen.blasterID));
        seen.heldAgainAfterLoad = blaster && blaster->GetParent() == viewer();
        // A script keeps a satchel's inventory, then the satchel leaves the scene.
        script()->RunString("local satchel = { Name = 'Pouch', Components = { 'Inventory' } }\n"
                            "StartScene.SystemScene:AddEntity(satchel)\n"
                            "__kept = QVGetInventory(satchel.Engine)\n"
                            "__keptBefore = __kept ~= nil and __kept:GetItems('INVENTORY') ~= nil\n"
                            "StartScene.SystemScene:RemoveEntity(satchel.Engine)");
        seen.keptInventoryAnswersNil =
            number("(__keptBefore and __kept:GetItems('INVENTORY') == nil and __kept:Add('QVHelmet') == nil) and 1 "
                   "or 0") == 1.0;
    };
    RunGame(10, 3);

    EXPECT_TRUE(seen.handles);
    EXPECT_FLOAT_EQ(seen.capacity, 10.0f) << "the power cell in use";
    EXPECT_GT(seen.risingTo, seen.risingFrom) << "the energy recharges";
    EXPECT_FLOAT_EQ(seen.damageMult, 1.0f) << "the blaster in use";
    EXPECT_TRUE(seen.failedOverBudget);
    EXPECT_GE(seen.paid, 0.0f);
    EXPECT_FLOAT_EQ(seen.afterPayment, seen.paid);
    EXPECT_FLOAT_EQ(seen.delayAfterPayment, QVPlayerEnergy::QV_RECHARGE_DELAY);
    EXPECT_NE(seen.blasterID, 0u);
    EXPECT_TRUE(seen.heldUnderViewer) << "the held blaster shares the item's identifier";
    // The starting kit: the power cell, the grapple hook, the blaster, the laser and the fire
    // extinguisher.
    ASSERT_EQ(seen.before.equipment.size(), 5u);
    EXPECT_EQ(seen.before.entries.size(), 5u);
    EXPECT_EQ(seen.after.equipment, seen.before.equipment);
    EXPECT_EQ(seen.after.entries, seen.before.entries);
    EXPECT_EQ(seen.after.slots, seen.before.slots);
    EXPECT_TRUE(seen.heldAgainAfterLoad);
    EXPECT_TRUE(seen.keptInventoryAnswersNil);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// A game saved while the player is the character brings both characters back under their
// identifiers: the character is the scene's player and camera actor again, with a new camera,
// and the walker has its waypoints. The save is made once the character stands on finished
// terrain (until then it is held at the planet's bare radius, and the terrain, which stands some
// 100 m higher at the start, lifts it when it comes in); the check waits until the loaded game
// has its terrain back.
TEST_F(QVRealGameTest, ASavedGameBringsTheCharactersBack)
{
    struct
    {
        uint32_t playerID = 0;
        uint32_t walkerID = 0;
        QVPreciseVector playerPosition;
        bool loadedPlayerIsPlayer = false;
        bool loadedPlayerHasCamera = false;
        bool walkerHasWaypoints = false;
        bool sameKinds = false;
        double positionDifference = 1e9;
    } seen;
    const auto standsOnTerrain = [] {
        QVScene* scene = Gameplay().GetCurrentScene();
        QVEntity* player = scene ? FindEntity(*scene, "QVPlayer") : nullptr;
        return player && ControllerInPlanetWorld(*player) && player->GetLifecycleStage() >= 7 &&
               Gameplay().IsGenerationComplete() && !Gameplay().IsLoadingBusy() && !IsWaitingForLoading();
    };
    enum class Step { Saving, Loading, Checking, Done };
    Step step = Step::Saving;
    int readySince = 0;
    gPassWork[3] = [] { ASSERT_TRUE(Gameplay().GetScript()->RunString("StartScene:PlayCharacter(true)")); };
    EveryPass(4, 600, [&](int inPass) {
        const bool ready = standsOnTerrain();
        readySince = ready ? (readySince == 0 ? inPass : readySince) : 0;
        const bool settled = ready && inPass - readySince >= 5;
        if (step == Step::Saving && settled)
        {
            QVScene* scene = Gameplay().GetCurrentScene();
            QVEntity* player = FindEntity(*scene, "QVPlayer");
            QVEntity* walker = FindEntity(*scene, "Walker");
            ASSERT_TRUE(player && walker);
            seen.playerID = player->GetID().GetValue();
            seen.walkerID = walker->GetID().GetValue();
            seen.playerPosition = player->GetPlanetPosition();
            ASSERT_TRUE(Gameplay().GetScript()->RunString("System.SaveGame('Characters.sav')"));
            step = Step::Loading;
        }
        else if (step == Step::Loading &&
                 std::filesystem::exists(mFolder.GetPath() / "UserData" / "Characters.sav"))
        {
            ASSERT_TRUE(Gameplay().GetScript()->RunString("System.LoadGame('Characters.sav')"));
            readySince = 0;
            step = Step::Checking;
        }
        else if (step == Step::Checking && settled)
        {
            QVScene* scene = Gameplay().GetCurrentScene();
            QVEntity* player = Gameplay().FindEntity(QVID(seen.playerID));
            QVEntity* walker = Gameplay().FindEntity(QVID(seen.walkerID));
            ASSERT_TRUE(player && walker);
            seen.sameKinds = player->IsCharacterActor() && walker->IsCharacterActor() && player->GetName() == QVString("QVPlayer");
            seen.loadedPlayerIsPlayer = scene->GetPlayerControlledActor() == player && scene->GetPlayerCameraActor() == player;
            seen.loadedPlayerHasCamera = player->AsCharacterActor()->GetCamera() != nullptr;
            seen.positionDifference = (player->GetPlanetPosition() - seen.playerPosition).Length();
            QVScriptVar waypoints = walker->GetScript().GetTableValue("Waypoints");
            seen.walkerHasWaypoints = waypoints.IsTable() && waypoints.GetTableValue(1).IsTable() &&
                                      waypoints.GetTableValue(2).IsTable();
            step = Step::Done;
            EndAfterPass(inPass);
        }
    });
    RunGame(600, 4);

    ASSERT_EQ(step, Step::Done) << "the character never stood on finished terrain before the save or after the load";
    EXPECT_TRUE(seen.sameKinds) << "both come back as character actors";
    EXPECT_TRUE(seen.loadedPlayerIsPlayer);
    EXPECT_TRUE(seen.loadedPlayerHasCamera) << "the loaded player made its camera again";
    EXPECT_TRUE(seen.walkerHasWaypoints);
    EXPECT_LT(seen.positionDifference, 1.0) << "where it was saved on the planet";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// A player's text save whose scene does not load is refused once its read has begun: the game
// before it comes back from the snapshot taken before the reset, and the scripts hear of no load
// (the scene they would call is gone). The two files: the fuzz seed whose scene root is an object
// of a kind that is never saved ("QV_DO_NOT_SAVE"), and the start scene's block with a damaged
// "START OBJECT" line. Before, the load went on to "Finalize Load Game", the game script's
// LoadFinalize called the start scene's SystemScene, a scene the reset had released, and the
// game crashed in QVScene::PostRenderMessage. Both refusals are in one run: the second starts
// from the game the first restored.
TEST_F(QVRealGameTest, ATextSaveWhoseSceneDoesNotLoadLeavesTheGameAsItWas)
{
    const char* const kObjectNotSaved =
        "TOLVAR SAVE\r\n17\r\n12\r\n6\r\nSat Jan  1 00:00:00 2000\r\nSlot\r\n5000005\r\nSCRIPT_TYPE_NUMBER\r\n"
        "12.000000\r\n79\r\nBEGIN SCENE\r\n960001\r\n1\r\nSTART OBJECT\r\nSCENE\r\nBEGIN SCRIPT\r\nNO SCRIPT\r\n"
        "END SCRIPT\r\n960001\r\n960002\r\n960003\r\n1\r\nSTART OBJECT\r\nQV_DO_NOT_SAVE\r\n"
        "XENO SPAWN GROUPS BEGIN\r\n1\r\n17\r\n3\r\n4\r\nPack\r\n1\r\n2\r\n960009\r\n1\r\n5\r\n1.0\r\n2.0\r\n3.0\r\n0\r\n"
        "XENO SPAWN GROUPS END\r\nEND SCENE\r\n";
    const char* const kDamagedStart =
        "TOLVAR SAVE\r\n18\r\n18\r\n1\r\nSat Jan  1 00:00:00 2000\r\nText save\r\n5000005\r\n0\r\nBEGIN SCENE\r\n"
        "960001\r\n1\r\nSTART OBJEKT\r\nSCENE\r\nBEGIN SCRIPT\r\nStartScene\r\n0\r\nEND SCRIPT\r\n960001\r\n0\r\n0\r\n"
        "0\r\nXENO SPAWN GROUPS BEGIN\r\n0\r\n0\r\nXENO SPAWN GROUPS END\r\nEND SCENE\r\n";
    struct Restored
    {
        bool checked = false;
        bool sameScene = false;
        bool crateBack = false;
        bool scriptSeesScene = false;
        bool scriptFoundCrate = false;
    };
    QVID sceneID;
    uint32_t crateID = 0;
    Restored restored[2];
    const std::filesystem::path saves = mFolder.GetPath() / "UserData";
    const auto check = [&](Restored& outSeen) {
        QVScene* scene = Gameplay().GetCurrentScene();
        ASSERT_NE(scene, nullptr);
        outSeen.checked = true;
        outSeen.sameScene = scene->GetSceneID() == sceneID;
        QVEntity* crate = Gameplay().FindEntity(QVID(crateID));
        outSeen.crateBack = crate && crate->GetName() == QVString("Crate");
        QVScript* script = Gameplay().GetScript();
        ASSERT_TRUE(script->RunString(("__sees = StartScene.SystemScene ~= nil; __crate = StartScene.Crate ~= nil and "
                                       "StartScene.Crate.Engine:GetID() == " +
                                       std::to_string(crateID))
                                          .c_str()));
        outSeen.scriptSeesScene = script->GetGlobal("__sees").AsBool(false);
        outSeen.scriptFoundCrate = script->GetGlobal("__crate").AsBool(false);
    };
    gPassWork[10] = [&] {
        const StartEntities start = FindStartEntities();
        ASSERT_TRUE(start.IsComplete());
        sceneID = start.scene->GetSceneID();
        crateID = start.crate->GetID().GetValue();
        std::ofstream(saves / "NotSaved.sav", std::ios::binary | std::ios::trunc) << kObjectNotSaved;
        std::ofstream(saves / "DamagedStart.sav", std::ios::binary | std::ios::trunc) << kDamagedStart;
        ASSERT_TRUE(Gameplay().GetScript()->RunString("System.LoadGame('NotSaved.sav')"));
    };
    gPassWork[14] = [&] {
        check(restored[0]);
        ASSERT_TRUE(Gameplay().GetScript()->RunString("System.LoadGame('DamagedStart.sav')"));
    };
    constexpr int kLast = 18;
    gPassWork[kLast] = [&] { check(restored[1]); };
    RunGame(kLast, 4);

    for (const char* name : {"NotSaved.sav", "DamagedStart.sav"})
        EXPECT_EQ(Count(std::string("Savegame UserData\\") + name +
                        " is damaged and was not loaded; the game before it is restored"),
                  1u)
            << name;
    // Only the two restores finish a load.
    EXPECT_EQ(Count("Finalize Load Game"), 2u);
    for (const Restored& seen : restored)
    {
        ASSERT_TRUE(seen.checked);
        EXPECT_TRUE(seen.sameScene) << "the scene before the load is the current scene again";
        EXPECT_TRUE(seen.crateBack);
        EXPECT_TRUE(seen.scriptSeesScene) << "the start scene's table names the restored scene";
        EXPECT_TRUE(seen.scriptFoundCrate) << "the restored game's scripts found their entities again";
    }
}

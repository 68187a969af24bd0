// The real game's start, from the viewer's seat out in space: what start-up compiles and
// registers, how far the start scene's entities come and where they lie, what the running scene
// does every frame, what touched files do, and what a player's profile and mods give the game.

#include "common/QVTestSupport.h"
#include "main/QVGameTestFiles.h"
#include "main/QVRealGameTest.h"
#include "main/QVStartScene.h"

#include "content/manager/QVContentManager.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "entities/physics/world/QVPhysicsWorldOwner.h"
#include "platform/window/QVOSWindowMessages.h"
#include "render/context/QVRenderContext.h"
#include "render/passes/QVRenderPassState.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"
#include "shell/QVInputAction.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The subsystems whose no-op classes the game still creates; every other subsystem is built.
const char* const kUnbuiltSubsystems[] = {"Debug interface", "Menus", "Interiors"};

// A file written "later": its write time moved past every cache file made so far.
void Touch(const std::filesystem::path& inPath)
{
    std::filesystem::last_write_time(inPath, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(30));
}
} // namespace

// Start-up compiles the production rules and fills the texture registry from the texture
// folder; the run reports nothing, and the only hollow paths in the log are the subsystems not
// built yet, each named once.
TEST_F(QVRealGameTest, StartsWithTheRulesCompiledAndTheTexturesRegistered)
{
    int32_t textures = -1;
    gPassWork[2] = [&textures] {
        QVArray<QVEnum> names;
        QVContentManager::Get().GetTextureFiles(names);
        textures = names.GetCount();
    };
    RunGame(4, 4);

    EXPECT_EQ(Count("Generation Compile QVSL Complete"), 1u);
    EXPECT_EQ(Count("Interior Generation: QVSL does not exist"), 0u);
    // Twelve of the game, the HUD's two panels and white.png, the menus' solid colour, and the
    // records of the three detail textures the render scripts generate (no file).
    EXPECT_EQ(textures, 18) << "every image of Data\\Textures and the generated ones";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
    for (const QVReportRecorder::Report& report : mReports.GetReports())
        ADD_FAILURE() << report.text.GetStd();

    size_t unavailable = 0;
    for (const char* subsystem : kUnbuiltSubsystems)
    {
        const size_t lines = Count(std::string(subsystem) + " is not available yet");
        EXPECT_LE(lines, 1u) << subsystem << " says so once";
        unavailable += lines;
    }
    EXPECT_EQ(Count(" is not available yet"), unavailable) << "a built subsystem still runs through a no-op:\n"
                                                           << mLog;
    EXPECT_NE(mLog.find("END LOG"), std::string::npos);
}

// The entities of the start scene near the viewer pass every stage: their anchor owns the scene's
// physics world (the viewer's worldspace), which is active and takes them; entity:GetScene()
// answers the scene's table.
TEST_F(QVRealGameTest, StartSceneEntitiesReachTheLastStageInTheScenePhysicsWorld)
{
    struct Seen
    {
        int32_t crateStage = 0;
        int32_t ballStage = 0;
        bool worldOwnedByViewerAnchor = false;
        bool worldActive = false;
        bool crateInSceneWorld = false;
        bool crateWellInside = false;
        std::string getScene;
    } seen;
    gPassWork[4] = [&seen] {
        const StartEntities start = FindStartEntities();
        ASSERT_TRUE(start.IsComplete());
        QVScene* scene = start.scene;
        QVEntity* crate = start.crate;
        QVEntity* ball = start.ball;
        QVEntity* viewer = start.viewer;
        seen.crateStage = crate->GetLifecycleStage();
        seen.ballStage = ball->GetLifecycleStage();
        QVPhysicsWorld* world = scene->GetPhysicsWorld();
        ASSERT_NE(world, nullptr);
        QVWorldspaceEntity* anchor = viewer->GetPlanet();
        seen.worldOwnedByViewerAnchor = anchor && anchor->IsAnchorObject() && world->GetOwner() == anchor;
        seen.worldActive = world->IsActive();
        seen.crateInSceneWorld = crate->GetPhysicsWorld() == world;
        seen.crateWellInside = world->IsWellInside(crate);

        QVScript* script = Gameplay().GetScript();
        script->RunString("local probe = StartScene.SystemScene:AddEntity({ Name = 'Probe' })\n"
                          "__getScene = tostring(probe:GetScene() == StartScene)");
        seen.getScene = script->GetGlobal("__getScene").AsString("").GetStd();
    };
    RunGame(5, 4);

    EXPECT_EQ(seen.crateStage, 8);
    EXPECT_EQ(seen.ballStage, 8);
    EXPECT_TRUE(seen.worldOwnedByViewerAnchor);
    EXPECT_TRUE(seen.worldActive);
    EXPECT_TRUE(seen.crateInSceneWorld);
    EXPECT_TRUE(seen.crateWellInside);
    EXPECT_EQ(seen.getScene, "true");
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// With the hot reloads switched on, a touched effect file is compiled again into the passes, and
// a touched texture is let go by the render side and read from its file at its next use. The
// render context runs on the main thread here, so its textures can be read between passes.
TEST_F(QVRealGameTest, TouchedEffectFilesAndTexturesAreReloaded)
{
    const std::filesystem::path root = mFolder.GetPath();
    QVReplaceInTestFile(root / "Scripts" / "DataRender" / "QVOptions.lua", "CheckScriptsUpdate = false",
                  "CheckScriptsUpdate = true");
    QVReplaceInTestFile(root / "Scripts" / "DataRender" / "QVOptions.lua", "ScriptRefreshInterval = 1.0",
                  "ScriptRefreshInterval = 0");
    QVReplaceInTestFile(root / "Scripts" / "DataGameplay" / "QVOptions.lua", "MaxFramerate = 90,",
                  "MaxFramerate = 90, SearchForNewAssets = true,");
    const QVEnum face("Terrain_Grass.png");
    bool filedBefore = false;
    bool filedAfterTouch = true;
    bool loadedAgain = false;
    const std::string compiled = "Shader Compilation Successful: Shaders\\Tolvar.fx";
    gPassWork[2] = [&] {
        filedBefore = RunningGame().GetRender()->GetFrameState().FindTexture(face) != nullptr;
        Touch(root / "Shaders" / "Tolvar.fx");
        Touch(root / "Data" / "Textures" / "Terrain_Grass.png");
    };
    gPassWork[5] = [&] {
        filedAfterTouch = RunningGame().GetRender()->GetFrameState().FindTexture(face) != nullptr;
        loadedAgain = RunningGame().GetRender()->GetTexture(face, false, true) != nullptr;
    };
    RunGame(6, 3);

    EXPECT_TRUE(filedBefore) << "the terrain texture was loaded at start";
    EXPECT_FALSE(filedAfterTouch) << "the changed texture was let go";
    EXPECT_TRUE(loadedAgain) << "and read again when next used";
    // Every shader of the effect file is compiled at start (the cache is empty), then again.
    const size_t atStart = Count(compiled);
    EXPECT_GT(atStart, 0u);
    const size_t firstSweep = mLog.find("BEGIN GAME");
    ASSERT_NE(firstSweep, std::string::npos);
    EXPECT_NE(mLog.find(compiled, firstSweep), std::string::npos) << "the touched effect file was compiled again:\n"
                                                                  << mLog;
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The lamp's script names a default child, its shade: the engine makes it once, when the lamp
// first comes near enough (stage 5), hangs it under the lamp and records it under the lamp and
// its seed. Asking again makes no second shade: the walk is done, and the same creation info
// finds the shade it made.
TEST_F(QVRealGameTest, TheLampsDefaultChildIsMadeOnce)
{
    struct Seen
    {
        int32_t shades = -1;
        int32_t shadesLater = -1;
        bool underLamp = false;
        bool recordedBySeed = false;
        bool foundAgain = false;
        bool lampDone = false;
        QVVector shadeOffset;
    } seen;
    const auto collectShades = [](const QVScene& inScene) {
        std::vector<QVEntity*> shades;
        for (QVEntity* entity : inScene.GetAllEntities())
        {
            if (entity->GetName() == QVString("Lamp Shade"))
                shades.push_back(entity);
        }
        return shades;
    };
    gPassWork[3] = [&] {
        QVScene* scene = Gameplay().GetCurrentScene();
        ASSERT_NE(scene, nullptr);
        QVEntity* lamp = FindEntity(*scene, "Lamp");
        ASSERT_NE(lamp, nullptr);
        const std::vector<QVEntity*> shades = collectShades(*scene);
        seen.shades = static_cast<int32_t>(shades.size());
        seen.lampDone = lamp->HasCreatedDefaultChildren();
        if (shades.size() != 1)
            return;
        QVEntity* shade = shades[0];
        seen.underLamp = shade->GetParent() == lamp;
        const QVPreciseVector& offset = shade->GetLocalTranslate();
        seen.shadeOffset = QVVector(static_cast<float>(offset.x), static_cast<float>(offset.y), static_cast<float>(offset.z));
        seen.recordedBySeed = Gameplay().FindSeedEntityID(lamp->GetID(), 1) == shade->GetID();
        ASSERT_NE(shade->GetCreationInfo(), nullptr);
        const QVSmartReference<QVCreationInfo> again(new QVCreationInfo(*shade->GetCreationInfo()));
        seen.foundAgain = lamp->CreateChildFromInfo(*again) == shade;
        lamp->CreateDefaultChildrenOnce();
    };
    gPassWork[5] = [&] { seen.shadesLater = static_cast<int32_t>(collectShades(*Gameplay().GetCurrentScene()).size()); };
    RunGame(6, 4);

    EXPECT_EQ(seen.shades, 1);
    EXPECT_TRUE(seen.lampDone);
    EXPECT_TRUE(seen.underLamp);
    EXPECT_FLOAT_EQ(seen.shadeOffset.z, 1.1f) << "placed where the manifest says, in the lamp's frame";
    EXPECT_TRUE(seen.recordedBySeed);
    EXPECT_TRUE(seen.foundAgain);
    EXPECT_EQ(seen.shadesLater, 1) << "no second shade";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The start scene's scripts use the gameplay classes while the game runs: the ball turns
// through its local transform every frame, the scene's sun reaches the render side as a
// directional light, and the game keeps a session clock of dates.
TEST_F(QVRealGameTest, TheStartSceneTurnsTheBallLightsTheSunAndKeepsTheSessionClock)
{
    struct Seen
    {
        float earlyYaw = -1.0f;
        float lateYaw = -1.0f;
        float pitch = -1.0f;
        bool sunOnRenderSide = false;
        std::string session;
    } seen;
    const auto ballYaw = [](QVVector& outAngles) {
        QVEntity* ball = FindEntity(*Gameplay().GetCurrentScene(), "Ball");
        ASSERT_NE(ball, nullptr);
        outAngles = ball->GetLocalTransform().GetYawPitchRoll();
    };
    gPassWork[3] = [&] {
        QVVector angles;
        ballYaw(angles);
        seen.earlyYaw = angles.x;
    };
    gPassWork[5] = [&] {
        QVVector angles;
        ballYaw(angles);
        seen.lateYaw = angles.x;
        seen.pitch = angles.y;
        QVScene* scene = Gameplay().GetCurrentScene();
        QVSceneView* view = RunningGame().GetRender()->FindSceneView(scene->GetSceneID());
        QVObject* sun = view ? view->FindChild(QVEnum("Sun")) : nullptr;
        seen.sunOnRenderSide = sun && sun->AsLight();

        QVScript* script = Gameplay().GetScript();
        ASSERT_TRUE(script->RunString("local now = QVDate() now:MakeCurrent()\n"
                                      "__session = tostring(gGame.SessionStart <= now) .. ' ' ..\n"
                                      "  tostring(gGame.SessionSeconds >= 0) .. ' ' .. tostring(#gGame.SessionStartText > 0)"));
        seen.session = script->GetGlobal("__session").AsString("").GetStd();
    };
    RunGame(6, 4);

    EXPECT_GT(seen.earlyYaw, 0.0f) << "turned from the first frames on";
    EXPECT_GT(seen.lateYaw, seen.earlyYaw) << "and goes on turning";
    EXPECT_NEAR(seen.pitch, 0.0f, 1e-5f) << "about its upright axis only";
    EXPECT_TRUE(seen.sunOnRenderSide);
    EXPECT_EQ(seen.session, "true true true");
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The start scene lies in the anchor of the origin cell, which the player has visited and which
// owns the scene's physics world. A prop a script places 3,000,000 units out gets an anchor of
// its own on the grid point there; once the prop is gone that anchor is empty, and the scene
// lets it go within a frame or two, while the origin's anchor stays.
TEST_F(QVRealGameTest, EntitiesFarApartGetAnchorsOfTheirOwnAndEmptyAnchorsGo)
{
    struct Seen
    {
        std::vector<std::string> startAnchors;
        int32_t anchorsAtStart = -1;
        bool visited = false;
        bool ownsWorld = false;
        std::string farAnchor;
        QVPreciseVector farAnchorPlace;
        int32_t anchorsWithFar = -1;
        int32_t anchorsAfter = -1;
        bool originStays = false;
    } seen;
    // The anchor above the entity, by name; "none" when it has none.
    const auto anchorOf = [](const QVEntity* inEntity) -> std::string {
        for (QVObject* node = inEntity ? inEntity->GetParent() : nullptr; node; node = node->GetParent())
        {
            if (node->IsAnchorObject())
                return node->GetName().GetStd();
        }
        return "none";
    };
    gPassWork[3] = [&] {
        QVScene* scene = Gameplay().GetCurrentScene();
        ASSERT_NE(scene, nullptr);
        for (const char* name : {"Viewer", "Floor", "Crate", "Ball", "Lamp", "Overhead Light"})
            seen.startAnchors.push_back(anchorOf(FindEntity(*scene, name)));
        seen.anchorsAtStart = scene->GetAnchors().GetCount();
        if (seen.anchorsAtStart < 1)
            return;
        QVWorldspaceEntity* origin = scene->GetAnchors()[0]->AsWorldspaceEntity();
        seen.visited = origin->GetPlayerVisited();
        seen.ownsWorld = scene->GetPhysicsWorld()->GetOwner() == static_cast<QVPhysicsWorldOwner*>(origin);
        ASSERT_TRUE(Gameplay().GetScript()->RunString(
            "StartScene.FarCrate = StartScene:AddProp(QVCrate, { Name = 'Far Crate', Position = QVVector(3000000, 0, 0) })"));
        QVEntity* far = FindEntity(*scene, "Far Crate");
        seen.farAnchor = anchorOf(far);
        if (far && far->GetParent())
            seen.farAnchorPlace = far->GetParent()->GetLocalTransform().mTranslation;
        seen.anchorsWithFar = scene->GetAnchors().GetCount();
    };
    gPassWork[4] = [&] { ASSERT_TRUE(Gameplay().GetScript()->RunString("StartScene.FarCrate.Engine:MarkForDestruction()")); };
    gPassWork[6] = [&] {
        QVScene* scene = Gameplay().GetCurrentScene();
        seen.anchorsAfter = scene->GetAnchors().GetCount();
        seen.originStays = seen.anchorsAfter == 1 && scene->GetAnchors()[0]->GetName() == QVString("Anchor: 0.0.0");
    };
    RunGame(6, 4);

    EXPECT_EQ(seen.startAnchors, std::vector<std::string>(6, "Anchor: 0.0.0"));
    EXPECT_EQ(seen.anchorsAtStart, 1);
    EXPECT_TRUE(seen.visited) << "the viewer is in it";
    EXPECT_TRUE(seen.ownsWorld);
    EXPECT_EQ(seen.farAnchor, "Anchor: 3.0.0");
    EXPECT_DOUBLE_EQ(seen.farAnchorPlace.x, 3000000.0);
    EXPECT_EQ(seen.anchorsWithFar, 2);
    EXPECT_EQ(seen.anchorsAfter, 1);
    EXPECT_TRUE(seen.originStays);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// What a player's profile and mods give the running game: the profile of the user-data folder is
// loaded at start, its options lie over the defaults and its key bindings over the default
// content's; a mod folder is registered and written into the load order; the profile and the
// persistent info are saved; the console opens with its key once the profile allows it.
TEST_F(QVRealGameTest, TheProfileModsAndKeyBindingsReachThePlayer)
{
    std::filesystem::create_directories(mFolder.GetPath() / "Mods" / "MyMod");
    std::ofstream(mFolder.GetPath() / "UserData" / "Profile-DefaultProfile.lua")
        << "return { Name = 'DefaultProfile', Options = { ConsoleEnabled = true, MaxFramerate = 45 },\n"
           "         KeyBindings = { LOOK_LEFT = 'KEY_J', NOT_AN_ACTION = 3 } }\n";
    struct Seen
    {
        int lookLeft = -1;
        int console = -1;
        int maxFramerate = 0;
        bool consoleEnabled = false;
        std::vector<std::string> mods;
        bool consoleOpened = false;
    } seen;
    // The window has the focus, and the keyboard's raw record of the console key comes in
    // pressed, then released.
    const auto consoleKey = [](bool inDown) { PostKey(QV_VK_OEM_3, 0x29, inDown); };
    gPassWork[3] = [&] {
        QVScript* script = Gameplay().GetScript();
        ASSERT_NE(script, nullptr);
        const QVScriptVar map = script->GetGlobal("QVActionBindings").GetTableValue("KeyboardMouseControlMap");
        seen.lookLeft = map.GetInt("LOOK_LEFT", -1);
        seen.console = map.GetInt("CONSOLE", -1);
        seen.maxFramerate = Gameplay().GetOption("MaxFramerate").AsInt(0);
        seen.consoleEnabled = Gameplay().GetOption("ConsoleEnabled").AsBool(false);
        for (const QVString& mod : Gameplay().GetModFolders())
            seen.mods.push_back(mod.GetStd());
        consoleKey(true);
    };
    gPassWork[4] = [&] { consoleKey(false); };
    gPassWork[5] = [&] {
        seen.consoleOpened = Gameplay().IsConsoleOpen();
        Gameplay().SetConsoleOpen(false);
    };
    RunGame(6, 4);

    EXPECT_EQ(seen.lookLeft, static_cast<int>(KEY_J)) << "the profile's binding by the input's name";
    EXPECT_EQ(seen.console, static_cast<int>(KEY_TILDE)) << "the default content's console key";
    EXPECT_EQ(seen.maxFramerate, 45);
    EXPECT_TRUE(seen.consoleEnabled);
    EXPECT_EQ(seen.mods, std::vector<std::string>{"mods\\mymod\\"});
    EXPECT_TRUE(seen.consoleOpened) << "the console key opened the console";
    const std::string order = QVReadFileBytes(mFolder.GetPath() / "Mods" / "LoadOrder.lua");
    EXPECT_NE(order.find("\"mymod\""), std::string::npos) << order;
    const std::string profile = QVReadFileBytes(mFolder.GetPath() / "UserData" / "Profile-DefaultProfile.lua");
    EXPECT_NE(profile.find("[\"LOOK_LEFT\"] = \"KEY_J\""), std::string::npos) << profile;
    const std::string info = QVReadFileBytes(mFolder.GetPath() / "UserData" / "PersistentInfo.lua");
    EXPECT_NE(info.find("WindowPositionX"), std::string::npos) << info;
    // The open console's lines reach the render context, which keeps them for the console's
    // drawing; nothing is reported.
    EXPECT_EQ(Count("Render message MESSAGE_SET_CONSOLE_LINES dropped"), 0u);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

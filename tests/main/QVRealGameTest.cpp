// The real game: the executable's own set-up, game object, contexts and subsystems on the
// default content, run headless through the main routine's frame loop. Each test runs the game
// for a few passes and looks at what a player gets: log lines, entity stages, the physics world,
// the texture registry, script answers, and what a changed file does.

#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "main/QVEngineSetup.h"
#include "physics/QVPhysicsObject.h"
#include "physics/QVPhysicsWorld.h"
#include "render/context/QVRenderContext.h"
#include "render/passes/QVRenderPassState.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"
#include "shell/QVMain.h"
#include "shell/QVScopedWorkingFolder.h"
#include "shell/QVSystem_Windows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The subsystems whose no-op classes the game still creates; every other subsystem is built.
const char* const kUnbuiltSubsystems[] = {"Audio", "Save and load", "Console", "Debug interface", "Profile and mods",
                                          "Planets and interiors"};

// The work of each pass of the frame loop, by pass number (from 1); the pass after the last one
// closes the window.
std::map<int, std::function<void()>> sPassWork;
int sPass = 0;
int sLastPass = 0;

void OnPass(bool& outWantsMouse, bool& outWantsKeyboard)
{
    outWantsMouse = false;
    outWantsKeyboard = false;
    ++sPass;
    const auto work = sPassWork.find(sPass);
    if (work != sPassWork.end())
        work->second();
    if (sPass == sLastPass + 1)
    {
        QVOSMessage close;
        close.message = QV_WM_CLOSE;
        QVOSWindow::PostMessage(close);
    }
}

std::string ReadFile(const std::filesystem::path& inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void ReplaceInFile(const std::filesystem::path& inPath, const std::string& inOld, const std::string& inNew)
{
    std::string text = ReadFile(inPath);
    const size_t at = text.find(inOld);
    ASSERT_NE(at, std::string::npos) << inOld << " in " << inPath;
    text.replace(at, inOld.size(), inNew);
    std::ofstream(inPath, std::ios::binary | std::ios::trunc) << text;
}

// A file written "later": its write time moved past every cache file made so far.
void Touch(const std::filesystem::path& inPath)
{
    std::filesystem::last_write_time(inPath, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(30));
}

QVGameplayContext& Gameplay()
{
    return *QVGame::Get()->GetGameplay();
}

QVEntity* FindEntity(const QVScene& inScene, const char* inName)
{
    for (QVEntity* entity : inScene.GetAllEntities())
    {
        if (entity->GetName() == QVString(inName))
            return entity;
    }
    return nullptr;
}

class QVRealGameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        const std::filesystem::path content = std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content";
        std::filesystem::copy(content, mFolder.GetPath(), std::filesystem::copy_options::recursive);
        QVSetUpEngine();
        QVOSMessage leftover;
        while (QVOSWindow::PeekMessage(leftover))
        {
        }
        QVResetWindowFlags();
        sPass = 0;
        sPassWork.clear();
        QVSetInputCaptureQuery(&OnPass);
    }
    void TearDown() override
    {
        QVSetInputCaptureQuery(nullptr);
        sPassWork.clear();
        QVResetWindowFlags();
    }

    // Runs the game as the executable does, for inPasses passes; inProcessors chooses whether the
    // render context gets a thread of its own (above 3).
    void RunGame(int inPasses, uint32_t inProcessors)
    {
        sLastPass = inPasses;
        QVRunGame(QVArray<QVString>(), [inProcessors]() -> QVGameInterface* { return new QVGame(inProcessors); });
        EXPECT_EQ(sPass, inPasses + 1) << "the game ran its passes and ended when its window was closed";
        mLog = ReadFile(mFolder.GetPath() / "TolvarLog.txt");
    }

    size_t Count(const std::string& inText) const
    {
        size_t count = 0;
        for (size_t at = mLog.find(inText); at != std::string::npos; at = mLog.find(inText, at + 1))
            ++count;
        return count;
    }

    QVScopedWorkingFolder mFolder;
    QVReportRecorder mReports;
    std::string mLog;
};
} // namespace

// Start-up compiles the production rules and fills the texture registry from the texture
// folder; the run reports nothing, and the only hollow paths in the log are the subsystems not
// built yet, each named once.
TEST_F(QVRealGameTest, StartsWithTheRulesCompiledAndTheTexturesRegistered)
{
    int32_t textures = -1;
    sPassWork[2] = [&textures] {
        QVArray<QVEnum> names;
        QVContentManager::Get().GetTextureFiles(names);
        textures = names.GetCount();
    };
    RunGame(4, 4);

    EXPECT_EQ(Count("Generation Compile QVSL Complete"), 1u);
    EXPECT_EQ(Count("Interior Generation: QVSL does not exist"), 0u);
    EXPECT_EQ(textures, 12) << "every image of Data\\Textures";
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
    sPassWork[4] = [&seen] {
        QVScene* scene = Gameplay().GetCurrentScene();
        ASSERT_NE(scene, nullptr);
        QVEntity* crate = FindEntity(*scene, "Crate");
        QVEntity* ball = FindEntity(*scene, "Ball");
        QVEntity* viewer = scene->GetViewer();
        ASSERT_TRUE(crate && ball && viewer);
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
                          "__getScene = tostring(probe.Engine:GetScene() == StartScene)");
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
    ReplaceInFile(root / "Scripts" / "DataRender" / "QVOptions.lua", "CheckScriptsUpdate = false",
                  "CheckScriptsUpdate = true");
    ReplaceInFile(root / "Scripts" / "DataRender" / "QVOptions.lua", "ScriptRefreshInterval = 1.0",
                  "ScriptRefreshInterval = 0");
    ReplaceInFile(root / "Scripts" / "DataGameplay" / "QVOptions.lua", "MaxFramerate = 90,",
                  "MaxFramerate = 90, SearchForNewAssets = true,");
    const QVEnum face("Tolvar_Skybox_Front.png");
    bool filedBefore = false;
    bool filedAfterTouch = true;
    bool loadedAgain = false;
    const std::string compiled = "Shader Compilation Successful: Shaders\\Tolvar.fx";
    sPassWork[2] = [&] {
        filedBefore = QVRenderPassState::Get().FindTexture(face) != nullptr;
        Touch(root / "Shaders" / "Tolvar.fx");
        Touch(root / "Data" / "Textures" / "Tolvar_Skybox_Front.png");
    };
    sPassWork[5] = [&] {
        filedAfterTouch = QVRenderPassState::Get().FindTexture(face) != nullptr;
        loadedAgain = QVGame::Get()->GetRender()->GetTexture(face, false, true) != nullptr;
    };
    RunGame(6, 3);

    EXPECT_TRUE(filedBefore) << "the skybox face was in use";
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
    sPassWork[3] = [&] {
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
    sPassWork[5] = [&] { seen.shadesLater = static_cast<int32_t>(collectShades(*Gameplay().GetCurrentScene()).size()); };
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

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
#include "render/geometry/QVDebugGeometry.h"
#include "render/materials/QVMaterial.h"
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

// A script on the start scene draws a named debug line twice: the entity keeps one geometry and
// the render side stores that one geometry under its identifier. The child and gravity queries
// answer on the scene's entities (a plain worldspace pulls nothing). The render context runs on
// the main thread here, so its stored objects can be read between passes.
TEST_F(QVRealGameTest, ScriptsDrawNamedDebugLinesAndAskChildrenAndGravity)
{
    std::string answers;
    int32_t keptGeometries = -1;
    int32_t liveGeometries = -1;
    bool storedOnRenderSide = false;
    bool lineOpaque = false;
    bool sphereTransparent = false;
    std::vector<int32_t> spherePasses;
    QVID lineID = QVID::None();
    QVID sphereID = QVID::None();
    sPassWork[3] = [&] {
        QVScene* scene = Gameplay().GetCurrentScene();
        ASSERT_NE(scene, nullptr);
        QVEntity* crate = FindEntity(*scene, "Crate");
        ASSERT_NE(crate, nullptr);
        QVScript* script = Gameplay().GetScript();
        QVScriptVar globals = script->GetGlobal("_G");
        globals.SetTableValue("__crate", crate->GetScript());
        ASSERT_TRUE(script->RunString(
            "local engine = __crate.Engine\n"
            "local white = QVVector(1, 1, 1)\n"
            "engine:AddDebugLine('Probe', QVVector(0, 0, 0), QVVector(0, 1, 0), 2, 0.1, white, 1)\n"
            "engine:AddDebugLine('Probe', QVVector(0, 0, 1), QVVector(1, 0, 0), 3, 0.1, white, 0.5)\n"
            "engine:AddDebugSphere('Glow', QVVector(0, 0, 2), 0.5, white, 0.5)\n"
            "local g = engine:GetWorldGravity()\n"
            "__answers = tostring(engine:GetChildEntity('Crate') == __crate) .. ' ' ..\n"
            "  tostring(engine:GetChildEntity('Nothing') == nil) .. ' ' .. #engine:GetChildEntities() .. ' ' ..\n"
            "  tostring(engine:GetCurrentRoom() == nil) .. ' ' .. g.x .. ',' .. g.y .. ',' .. g.z"));
        answers = script->GetGlobal("__answers").AsString("").GetStd();
        keptGeometries = crate->GetDebugGeometryCount();
        lineID = crate->FindDebugGeometryID(QVEnum("Probe"));
        sphereID = crate->FindDebugGeometryID(QVEnum("Glow"));
    };
    sPassWork[5] = [&] {
        liveGeometries = QVDebugGeometry::GetLiveCount();
        QVObject* stored = QVGame::Get()->GetRender()->FindStoredObject(lineID);
        storedOnRenderSide = stored && stored->GetNameEnum() == QVEnum("Probe") && stored->GetParent() != nullptr;
        lineOpaque = stored && stored->GetMaterial() && !stored->GetMaterial()->IsTransparent() &&
                     stored->GetMaterial()->IsUnlit();
        QVObject* sphere = QVGame::Get()->GetRender()->FindStoredObject(sphereID);
        if (QVMaterial* material = sphere ? sphere->GetMaterial() : nullptr)
        {
            sphereTransparent = material->IsTransparent();
            for (const int32_t pass : material->GetExplicitPasses())
                spherePasses.push_back(pass);
        }
    };
    RunGame(6, 3);

    EXPECT_EQ(answers, "true true 0 true 0,0,0");
    EXPECT_EQ(keptGeometries, 2);
    EXPECT_TRUE(lineID.IsValid());
    EXPECT_EQ(liveGeometries, 2) << "one geometry for both line calls, one for the sphere";
    EXPECT_TRUE(storedOnRenderSide) << "stored under its identifier and attached";
    EXPECT_TRUE(lineOpaque) << "made with alpha 1: an unlit, opaque material";
    EXPECT_TRUE(sphereTransparent) << "made with alpha 0.5";
    EXPECT_EQ(spherePasses, (std::vector<int32_t>{32, 33})) << "the two debug geometry passes";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

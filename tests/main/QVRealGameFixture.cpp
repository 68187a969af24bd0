#include "main/QVRealGameFixture.h"

#include "audio/QVAudio.h"
#include "entities/capabilities/QVTerrainSurface.h"
#include "main/QVGameTestFiles.h"

#include "entities/entity/QVEntity.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/QVSaveLoad.h"
#include "game/services/QVGameSubsystems.h"
#include "game/scene/QVScene.h"
#include "main/QVEngineSetup.h"
#include "main/QVGameScenario.h"
#include "entities/physics/actor/QVPhysicsActor.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "platform/os/QVOSClock.h"
#include "platform/window/QVOSWindow.h"
#include "platform/window/QVOSWindowMessages.h"
#include "render/context/QVRenderContext.h"
#include "render/views/entity/QVEntityView.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"
#include "shell/QVMain.h"
#include "shell/QVSystem_Windows.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>

std::map<int, std::function<void()>> gPassWork;

namespace
{
int sPass = 0;
int sLastPass = 0;
// The test clock the passes move, and by how many ticks a pass; none without.
int64_t* sClock = nullptr;
int64_t sClockStep = 0;

void OnPass(bool& outWantsMouse, bool& outWantsKeyboard)
{
    outWantsMouse = false;
    outWantsKeyboard = false;
    ++sPass;
    if (sClock)
        *sClock += sClockStep;
    const auto work = gPassWork.find(sPass);
    if (work != gPassWork.end())
        work->second();
    if (sPass == sLastPass + 1)
    {
        QVOSMessage close;
        close.message = QV_WM_CLOSE;
        QVOSWindow::PostMessage(close);
    }
}
} // namespace

QVGameplayContext& Gameplay()
{
    return *static_cast<QVGameplayContext*>(QVContextBlock::GetForThread().mpGameplay);
}

QVScene& Scene()
{
    return *Gameplay().GetCurrentScene();
}

QVGame& RunningGame()
{
    return *Gameplay().GetGame();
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

QVAudio* GameAudio()
{
    return dynamic_cast<QVAudio*>(&Gameplay().GetSubsystems().GetAudio());
}

void AddPlayingSounds(std::set<std::string>& ioPlayed)
{
    const QVAudio* audio = GameAudio();
    for (int32_t i = 0; audio && i < audio->GetPlayingSoundCount(); ++i)
        ioPlayed.insert(audio->GetPlayingSound(i).mName.GetString().GetStd());
}

namespace
{
void PostFocus()
{
    QVOSMessage focus;
    focus.message = QV_WM_ACTIVATE;
    focus.wParam = QV_WA_ACTIVE;
    QVOSWindow::PostMessage(focus);
}

void PostKeyRecord(uint32_t inVirtualKey, uint16_t inScanCode, uint16_t inFlags)
{
    PostFocus();
    QVOSMessage message;
    message.message = QV_WM_INPUT;
    message.raw.type = QVOSRawInputType::QV_RAW_KEYBOARD;
    message.raw.virtualKey = inVirtualKey;
    message.raw.makeCode = inScanCode;
    message.raw.keyFlags = inFlags;
    QVOSWindow::PostMessage(message);
}
} // namespace

void PostKey(uint32_t inVirtualKey, uint16_t inScanCode, bool inDown)
{
    PostKeyRecord(inVirtualKey, inScanCode, static_cast<uint16_t>(inDown ? QV_RI_KEY_MAKE : QV_RI_KEY_BREAK));
}

void PostArrowKey(uint32_t inVirtualKey, uint16_t inScanCode, bool inDown)
{
    PostKeyRecord(inVirtualKey, inScanCode, static_cast<uint16_t>((inDown ? QV_RI_KEY_MAKE : QV_RI_KEY_BREAK) | QV_RI_KEY_E0));
}

void PostMouse(int32_t inX, int32_t inY, uint16_t inButtonFlags)
{
    PostFocus();
    QVOSMessage message;
    message.message = QV_WM_INPUT;
    message.raw.type = QVOSRawInputType::QV_RAW_MOUSE;
    message.raw.mouseFlags = QV_MOUSE_MOVE_RELATIVE;
    message.raw.buttonFlags = inButtonFlags;
    message.raw.lastX = inX;
    message.raw.lastY = inY;
    QVOSWindow::PostMessage(message);
}

void PostLetterKey(char inLetter, uint16_t inScanCode, bool inDown)
{
    PostKey(static_cast<uint32_t>(inLetter), inScanCode, inDown);
}

QVBodyPartsDrawn BodyPartsDrawn(const QVEntity& inCharacter)
{
    QVBodyPartsDrawn seen;
    const QVScene* scene = Gameplay().GetCurrentScene();
    QVSceneView* view = scene ? RunningGame().GetRender()->FindSceneView(scene->GetSceneID()) : nullptr;
    if (!view)
        return seen;
    for (int32_t i = 0; i < inCharacter.GetChildCount(); ++i)
    {
        const QVEntity* child = inCharacter.GetChild(i)->AsEntity();
        const QVEntityView* childView = child ? view->FindEntityView(child->GetID()) : nullptr;
        if (!childView)
            continue;
        if (child->GetName() == QVString("Camera"))
        {
            seen.cameraDrawn = childView->IsEnabled();
            continue;
        }
        ++seen.parts;
        seen.drawn += childView->IsEnabled() ? 1 : 0;
    }
    return seen;
}

bool ControllerInPlanetWorld(QVEntity& inCharacter)
{
    QVCharacterActor* character = inCharacter.AsCharacterActor();
    QVPhysicsActor* controller = character ? character->GetActorPhysics() : nullptr;
    QVWorldspaceEntity* planet = inCharacter.GetPlanet();
    QVPhysicsWorld* world = planet ? planet->GetPhysicsWorld() : nullptr;
    if (!controller || !world || controller->GetPhysicsWorld() != world)
        return false;
    for (const QVSmartReference<QVPhysicsObject>& actor : world->GetActors())
    {
        if (actor.Get() == controller)
            return true;
    }
    return false;
}

double HeightAboveTerrain(const QVEntity& inEntity)
{
    const QVEntity* planet = inEntity.GetCurrentPlanet();
    const QVPreciseVector position = inEntity.GetPlanetPosition();
    double radius = 0.0;
    const QVTerrainSurface* surface = planet ? planet->GetTerrainSurface() : nullptr;
    if (!surface || !surface->GetSurfaceRadiusAt(position, radius))
        return 1e9;
    return position.Length() - radius;
}

bool IsWaitingForLoading()
{
    QVScript* script = Gameplay().GetScript();
    return script && script->GetGlobal("gGame").GetTableValue("LoadingWait").IsTable();
}

bool IsPictureSettled(std::string& outPending)
{
    int32_t heights = 0, normals = 0, diffuse = 0;
    RunningGame().GetRender()->GetPlanetTaskCounts(heights, normals, diffuse);
    std::ostringstream pending;
    if (!Gameplay().IsGenerationComplete())
        pending << "generation not complete; ";
    if (Gameplay().IsLoadingBusy())
        pending << "loading busy; ";
    if (heights + normals + diffuse > 0)
        pending << "planet tasks " << heights << "/" << normals << "/" << diffuse << "; ";
    outPending = pending.str();
    return outPending.empty();
}

QVSaveLoad& SaveLoad()
{
    return static_cast<QVSaveLoad&>(RunningGame().GetSubsystems().GetSaveLoad());
}

bool IsSaveWritten(QVSaveLoad& ioSaveLoad)
{
    Gameplay().RunTaskQueue();
    ioSaveLoad.PollSaveTask();
    return Gameplay().GetTaskCount() == 0 && ioSaveLoad.GetPendingWriteCount() == 0;
}

void QVRealGameFixture::SetUp()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::filesystem::path content = std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content";
    std::filesystem::copy(content, mFolder.GetPath(), std::filesystem::copy_options::recursive);
    // The game's play starts at once, as the tests drive it; the menus' own tests open the main
    // menu at the start.
    QVReplaceInTestFile(mFolder.GetPath() / "Scripts" / "DataGameplay" / "QVOptions.lua", "MainMenuAtStart = true,",
                        "MainMenuAtStart = false,");
    QVSetUpEngine();
    PrepareAnotherRun();
    // No last pass until RunGame or EndAfterPass gives one: a test that closes the window itself.
    sLastPass = std::numeric_limits<int>::max() - 1;
    sClock = nullptr;
    sClockStep = 0;
    gPassWork.clear();
    QVSetInputCaptureQuery(&OnPass);
}

void QVRealGameFixture::TearDown()
{
    if (mTestClock)
        QVOSSetThreadCounterOverride(nullptr);
    mTestClock = false;
    sClock = nullptr;
    sClockStep = 0;
    QVSetInputCaptureQuery(nullptr);
    gPassWork.clear();
    QVResetWindowFlags();
}

void QVRealGameFixture::RunGame(int inPasses, uint32_t inProcessors)
{
    sLastPass = inPasses;
    RunSession(inProcessors);
    EXPECT_EQ(sPass, sLastPass + 1) << "the game ran its passes and ended when its window was closed";
}

void QVRealGameFixture::RunSession(uint32_t inProcessors)
{
    QVRunGame(QVArray<QVString>(), [inProcessors]() -> QVGameInterface* { return new QVGame(inProcessors); });
    mLog = QVReadFileBytes(mFolder.GetPath() / "TolvarLog.txt");
}

void QVRealGameFixture::PrepareAnotherRun()
{
    QVOSMessage leftover;
    while (QVOSWindow::PeekMessage(leftover))
    {
    }
    QVResetWindowFlags();
    sPass = 0;
}

void QVRealGameFixture::EndAfterPass(int inPass)
{
    sLastPass = inPass;
}

void QVRealGameFixture::RunScenario(QVGameScenario& ioScenario, int inPassLimit, uint32_t inProcessors,
                                    const std::function<bool()>& inFind)
{
    for (int pass = 1; pass <= inPassLimit; ++pass)
    {
        gPassWork[pass] = [this, &ioScenario, &inFind, pass] {
            if (ioScenario.IsOver() || !Gameplay().GetCurrentScene() || !inFind())
                return;
            ioScenario.Run(pass);
            if (ioScenario.IsOver())
                EndAfterPass(pass);
        };
    }
    RunGame(inPassLimit, inProcessors);
}

std::vector<std::filesystem::path> QVRealGameFixture::Screenshots() const
{
    std::vector<std::filesystem::path> shots;
    for (const auto& entry : std::filesystem::directory_iterator(mFolder.GetPath()))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Screenshot-", 0) == 0 && entry.path().extension() == ".bmp")
            shots.push_back(entry.path());
    }
    std::sort(shots.begin(), shots.end(), [](const auto& a, const auto& b) {
        return std::filesystem::last_write_time(a) < std::filesystem::last_write_time(b);
    });
    return shots;
}

void QVRealGameFixture::StartAsViewer()
{
    QVReplaceInTestFile(mFolder.GetPath() / "Scripts" / "Gameplay" / "QVGame.lua", "StartScene.PlayerStart = \"Character\"",
                        "StartScene.PlayerStart = \"Viewer\"");
}

void QVRealGameFixture::UseSmallWindow(int inWidth, int inHeight, int inSkyboxResolution)
{
    const std::filesystem::path scripts = mFolder.GetPath() / "Scripts";
    QVReplaceInTestFile(scripts / "DataGameplay" / "QVOptions.lua", "ResolutionWidth = 1280,",
                        "ResolutionWidth = " + std::to_string(inWidth) + ",");
    QVReplaceInTestFile(scripts / "DataGameplay" / "QVOptions.lua", "ResolutionHeight = 720,",
                        "ResolutionHeight = " + std::to_string(inHeight) + ",");
    QVReplaceInTestFile(scripts / "DataRender" / "QVOptions.lua", "RelaxCPUUsage = false,",
                        "RelaxCPUUsage = false, SkyboxResolution = " + std::to_string(inSkyboxResolution) + ",");
}

void QVRealGameFixture::UseTestClock(int64_t inTicksPerPass)
{
    QVReplaceInTestFile(mFolder.GetPath() / "Scripts" / "DataGameplay" / "QVOptions.lua", "MaxFramerate = 90,",
                        "MaxFramerate = 0,");
    mClock = QVOSGetPerformanceCounter();
    QVOSSetThreadCounterOverride(&mClock);
    mTestClock = true;
    sClock = inTicksPerPass > 0 ? &mClock : nullptr;
    sClockStep = inTicksPerPass;
}

void QVRealGameFixture::SetTestClockStep(int64_t inTicksPerPass)
{
    EXPECT_NE(sClock, nullptr) << "no test clock with a step to change";
    sClockStep = inTicksPerPass;
}

void QVRealGameFixture::EveryPass(int inFirst, int inLast, const std::function<void(int)>& inWork)
{
    for (int pass = inFirst; pass <= inLast; ++pass)
        gPassWork[pass] = [inWork, pass] { inWork(pass); };
}

size_t QVRealGameFixture::Count(const std::string& inText) const
{
    size_t count = 0;
    for (size_t at = mLog.find(inText); at != std::string::npos; at = mLog.find(inText, at + 1))
        ++count;
    return count;
}

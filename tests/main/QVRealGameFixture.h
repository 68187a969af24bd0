#pragma once

// The real game for tests: the executable's own set-up, game object, contexts and subsystems on
// a copy of the default content in a temporary folder, run headless through the main routine's
// frame loop. A test gives the work of chosen passes (gPassWork), feeds the player's input
// through the window layer's raw keyboard records (PostKey), runs the game and reads its log.

#include "common/QVTestSupport.h"
#include "shell/QVScopedWorkingFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QVAudio;
class QVEntity;
class QVGame;
class QVGameScenario;
class QVGameplayContext;
class QVSaveLoad;
class QVScene;

// The work of each pass of the frame loop, by pass number (from 1); the pass after the last one
// closes the window.
extern std::map<int, std::function<void()>> gPassWork;

// The running game's gameplay context (the main thread's), and the game that owns it.
QVGameplayContext& Gameplay();
QVGame& RunningGame();
// The gameplay context's current scene (the test has seen that there is one).
QVScene& Scene();
// The scene's entity of the name; null when none.
QVEntity* FindEntity(const QVScene& inScene, const char* inName);

// The game's audio manager; null when the game's audio is another (none in the real game).
QVAudio* GameAudio();
// Adds the names of the sounds playing now to ioPlayed (a test gathers them pass by pass).
void AddPlayingSounds(std::set<std::string>& ioPlayed);

// The raw keyboard record of a key by its virtual key and scan code coming in pressed or
// released, with the window focused.
void PostKey(uint32_t inVirtualKey, uint16_t inScanCode, bool inDown);
// A letter key: its virtual key is the capital letter.
void PostLetterKey(char inLetter, uint16_t inScanCode, bool inDown);
// An arrow key: the keyboard sends it with the extended prefix (without it, it is the keypad's).
void PostArrowKey(uint32_t inVirtualKey, uint16_t inScanCode, bool inDown);
// A raw mouse record: movement in counts (x right, y down, as mice report it) and button flags,
// with the window focused.
void PostMouse(int32_t inX, int32_t inY, uint16_t inButtonFlags);

constexpr uint16_t kScanCodeW = 0x11;
constexpr uint16_t kScanCodeS = 0x1F;
constexpr uint16_t kScanCodeD = 0x20;
constexpr uint16_t kScanCodeF = 0x21;
constexpr uint32_t kVirtualKeySpace = 0x20;
constexpr uint16_t kScanCodeSpace = 0x39;
constexpr uint32_t kVirtualKeyControl = 0x11;
constexpr uint16_t kScanCodeControl = 0x1D;
constexpr uint32_t kVirtualKeyShift = 0x10;
constexpr uint32_t kVirtualKeyLeftShift = 0xA0;
constexpr uint16_t kScanCodeLeftShift = 0x2A;
constexpr uint32_t kVirtualKeyUp = 0x26;
constexpr uint16_t kScanCodeUp = 0x48;

// The controller of the character is listed among the actors of its planet's physics world.
bool ControllerInPlanetWorld(QVEntity& inCharacter);
// The height of the entity's origin (a character's feet) above the terrain of its current
// planet; 1e9 without one.
double HeightAboveTerrain(const QVEntity& inEntity);

// What the render side draws of a character's figure: its body parts (child entities with a
// view, the camera apart), how many of their views are on, and whether the camera's is.
struct QVBodyPartsDrawn
{
    size_t parts = 0;
    size_t drawn = 0;
    bool cameraDrawn = false;
};
// Read from the render context of a game that runs it on the main thread (3 processors).
QVBodyPartsDrawn BodyPartsDrawn(const QVEntity& inCharacter);

// The game's loading wait is under way: after the start on the planet and after a load, the game
// holds still until the terrain is under the player.
bool IsWaitingForLoading();

// The game's save and load subsystem.
QVSaveLoad& SaveLoad();
// The save's background work is done: runs the game's task queue and polls the save task once,
// and answers whether no task and no write is left (for QVWaitUntil).
bool IsSaveWritten(QVSaveLoad& ioSaveLoad);

// Everything a picture of the game depends on is done: the generation context reported its
// completion, nothing loads, and the render side queued no planet task at its last frame. What is
// still pending is named in outPending.
bool IsPictureSettled(std::string& outPending);

class QVRealGameFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the game as the executable does, for inPasses passes; inProcessors chooses whether the
    // render context gets a thread of its own (above 3).
    void RunGame(int inPasses, uint32_t inProcessors);
    // Runs the game until its window is closed (by EndAfterPass, or by the test), then reads its
    // log: for tests that end the game at a moment of their own.
    void RunSession(uint32_t inProcessors);
    // Before another run of the game in the same test: the run before's leftover window messages
    // are dropped, the window's flags reset, and the passes counted from 1 again.
    void PrepareAnotherRun();
    // The game ends after this pass instead of the last one RunGame was given (a test done early;
    // call from a pass's work).
    void EndAfterPass(int inPass);
    // The game starts with the viewer out in space as the player, not the character on the
    // planet (call before RunGame).
    void StartAsViewer();
    // The screenshots the game wrote into its folder, oldest first.
    std::vector<std::filesystem::path> Screenshots() const;
    // How often the text is in the game's log.
    size_t Count(const std::string& inText) const;
    // A small window (and sky) of inWidth x inHeight, for tests that need few or no pixels:
    // drawing fewer keeps the passes short (call before RunGame).
    // A sky of inSkyboxResolution instead of 64 for tests that compare pictures.
    void UseSmallWindow(int inWidth, int inHeight, int inSkyboxResolution = 64);
    // A fixed test clock that moves only where the test moves mClock, so that speeds, turns and
    // intervals do not depend on how busy the machine is; without a frame-rate limit, which would
    // wait on it. With inTicksPerPass, the clock moves that many ticks at the start of every pass,
    // before the pass's work. Taken down at TearDown (call before RunGame).
    void UseTestClock(int64_t inTicksPerPass = 0);
    // From the next pass on, the test clock UseTestClock gave a step moves inTicksPerPass ticks a
    // pass (call from a pass's work): for a test whose parts need other steps.
    void SetTestClockStep(int64_t inTicksPerPass);
    // The same work at every pass from inFirst to inLast, handed the pass's number.
    void EveryPass(int inFirst, int inLast, const std::function<void(int)>& inWork);
    // Plays the scenario through RunGame(inPassLimit, inProcessors): at every pass where the game
    // has a current scene and inFind has found what the steps use, the scenario runs that pass;
    // the game ends after the pass that ends the scenario.
    void RunScenario(QVGameScenario& ioScenario, int inPassLimit, uint32_t inProcessors,
                     const std::function<bool()>& inFind);

    // The test clock's counter (ticks of the performance counter).
    int64_t mClock = 0;

    QVScopedWorkingFolder mFolder;
    QVReportRecorder mReports;
    std::string mLog;

private:
    bool mTestClock = false;
};

#pragma once

#include "game/services/QVGameSubsystems.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVTimer.h"
#include "runtime/text/QVString.h"
#include "shell/QVGameInterface.h"

#include <atomic>
#include <cstdint>
#include <functional>

class QVContext;
class QVGameplayContext;
class QVGenerationContext;
class QVInput;
class QVObject;
class QVRenderContext;
class QVScriptVar;
class QVShaderCompiler;

// The one game object of the process. The main routine constructs it, calls Init once, then the
// message pump and Run once per pass of its frame loop until the pump reports quit, then
// Shutdown, and deletes it. It creates, cross-links and owns the three execution contexts, the
// frame timer and the input; decides whether the render context gets a thread of its own;
// runs the start-up order of the whole program, one gameplay frame per Run with the render
// frame handed over in lock-step, and the tear-down in a fixed order. It is also the entity
// factory that turns a script class table into an entity of the right class. The gameplay
// context it makes is handed the game, and reaches its input and its reset through it.
//
// Everything here runs on the main thread.
class QVGame : public QVGameInterface
{
public:
    // The entity classes of the factory, in the order their "EntityType" names are compared.
    enum class EntityKind : int32_t
    {
        Projectile,
        Vehicle,
        CharacterActor,
        Actor,
        Planet,
        Room,
        Door,
        AsteroidBelt,
        Camera,
        Entity,
        Count
    };
    // Makes a new entity of one class (its default construction); the factory then hands it the
    // class table.
    using EntityConstructor = std::function<QVObject*(const QVScriptVar& inClassTable)>;

    // Logs "Number of Cores: " with the processor count; the render context gets a thread of
    // its own when the count is above 3. The count defaults to the machine's.
    QVGame();
    explicit QVGame(uint32_t inProcessorCount);
    ~QVGame() override;
    QVGame(const QVGame&) = delete;
    QVGame& operator=(const QVGame&) = delete;

    // Start-up: statics, contexts, options, mods, localization, shader compiler, the other
    // contexts' script states, window, debug interface, each context's Init, texture images,
    // "BEGIN GAME", threads. Without a window it stops there: no context starts, and the main
    // routine shuts the game down at once.
    void Init() override;
    // One frame after the main routine's timer, input and pump steps.
    void Run() override;
    // Tear-down: window and debug interface, input, physics threads, contexts stopped and
    // deleted (generation, gameplay, render), the process-wide pools emptied.
    void Shutdown() override;
    // Before a savegame load: the other contexts finish what they were given and the
    // generation context resets.
    void ResetContexts();

    // The entity factory: the class of the table's "EntityType" made and given a copy of the
    // table. Null, after a report, for a value that is not a table or a class without a
    // constructor.
    static QVObject* CreateEntityFromScript(const QVScriptVar& inClassTable);
    // The class the table's "EntityType" names (Entity for any other or a missing one).
    static EntityKind GetEntityKind(const QVScriptVar& inClassTable);
    // Installs the constructor of one entity class (the entity code does, at its start).
    static void SetEntityConstructor(EntityKind inKind, EntityConstructor inConstructor);
    // Installs the constructors of the entity classes built so far (the plain entity and the
    // camera entity), each handing the new entity its script table; kinds already installed are
    // kept.
    static void InstallEntityConstructors();

    // The debug interface's look at every window message while a pump runs.
    int HandleWindowMessage(void* inWindow, uint32_t inMessage, uint64_t inFirst, int64_t inSecond) override;
    // Print Screen: QVMSG_SAVE_SCREENSHOT posted to the render context of the calling thread.
    void RequestScreenshot() override;

    QVContext* GetGameplayContext() override;
    QVTimer& GetFrameTimer() override { return *mpTimer; }
    QVInput& GetInput() override { return *mpInput; }
    QVGameplayContext* GetGameplay() const { return mpGameplay; }
    QVRenderContext* GetRender() const { return mpRender; }
    QVGenerationContext* GetGeneration() const { return mpGeneration; }

    // Set by Shutdown; read by the generation thread too.
    bool IsShuttingDown() const { return mShuttingDown.load(); }
    bool IsMultithreaded() const { return mMultithreaded; }

    // The subsystems not built yet (each its no-op class today), owned here and handed to the
    // gameplay context. Tests may replace one before Init.
    QVGameSubsystems& GetSubsystems() { return mSubsystems; }

    // The longest ResetContexts waits for the generation context to finish its frame.
    static constexpr double QV_RESET_WAIT_SECONDS = 10.0;

private:
    // Creates the window the options ask for and hands its options to the render and generation
    // contexts; false when there is no window (reported), and start-up goes no further.
    bool CreateWindowFromOptions();
    // ResetContexts' wait: the gameplay inbox processed and render frames released until the
    // generation context has handled what was posted to it (idle between frames, or a frame
    // begun after the call has ended; bounded, reported when it runs out).
    void WaitForGenerationFrame();
    // Deletes one context with it current, after its last messages, and removes it from the
    // others' links and the main thread's block.
    void DeleteContext(QVContext* inContext);

    QVRenderContext* mpRender = nullptr;
    QVGenerationContext* mpGeneration = nullptr;
    QVGameplayContext* mpGameplay = nullptr;
    std::atomic<bool> mShuttingDown{false};
    QVSmartReference<QVTimer> mpTimer;
    QVSmartReference<QVInput> mpInput;
    bool mMultithreaded = false;
    QVGameSubsystems mSubsystems;
    // The process's shader compiler when Init made it (one installed before is kept).
    QVShaderCompiler* mpOwnedCompiler = nullptr;
};

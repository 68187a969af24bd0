#pragma once

#include <cstdint>

// The gameplay context's time and state as its entities read them: the frame time, the game's
// loading, pause, start and shut-down flags, its options, the save version being loaded and
// its random generator. Gameplay thread only.
class QVGameplayClock
{
public:
    virtual ~QVGameplayClock() = default;

    // Seconds of the current gameplay frame.
    virtual float GetFrameTime() const = 0;
    // A saved game is being loaded.
    virtual bool IsLoadingGame() const = 0;
    // The gameplay context is still bringing a loaded game in (waiting for generation, render
    // work or its buffer time); the game is paused.
    virtual bool IsGameplayLoading() const = 0;
    virtual bool IsGamePaused() const = 0;
    // A new game is starting (raised by the script, lowered after the next gameplay update).
    virtual bool IsStartingGame() const = 0;
    virtual bool IsShuttingDown() const = 0;
    // The game has finished its start-up (the script's start function ran): interiors create
    // their children one per frame from then on, all at once before.
    virtual bool IsGameStarted() const = 0;
    // The game's script answer to "GetShouldSpawnEnemies" of this frame: interiors place their
    // characters only when it is true.
    virtual bool ShouldSpawnEnemies() const = 0;
    // A boolean gameplay option ("ScriptRefreshesInterior"), or the default.
    virtual bool GetGameOption(const char* inName, bool inDefault) const = 0;
    // A number gameplay option ("AutoAimAiming"), or the default when it is not a number.
    virtual float GetNumberOption(const char* inName, float inDefault) const = 0;
    // The player plays with the gamepad: the input object's flag, set while a gamepad axis moves
    // and cleared when the mouse moves; false without an input object.
    virtual bool IsGamepadInUse() const = 0;
    // The free camera of the debug options: the context's debug information is on and its
    // option "FreeCam" (default false) is true.
    virtual bool IsFreeCamOn() const = 0;
    // The version of the save game being loaded; without one, the current version (INT32_MAX).
    virtual int32_t GetSaveGameVersion() const = 0;
    // One draw in [0, 2147483647] of the gameplay context's random generator.
    virtual int32_t DrawRandom() = 0;
};

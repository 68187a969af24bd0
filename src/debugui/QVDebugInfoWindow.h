#pragma once

#include "runtime/core/QVEnum.h"
#include "runtime/text/QVString.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QVScriptVar;

// What "Debug Info" shows of one frame: the three contexts' named debug values, the shown
// entity's name (the console's entity, else the player's; none: the "Stats" tab stays empty),
// the console entity's name, and the current scene's blur controls (empty without a scene).
struct QVDebugInfoInput
{
    std::unordered_map<QVEnum, QVString> mGameplay;
    std::unordered_map<QVEnum, QVString> mRender;
    std::unordered_map<QVEnum, QVString> mGeneration;
    bool mHasEntity = false;
    std::string mEntityName;
    std::string mConsoleEntityName;
    std::function<void()> mBlurControls;
    // "Inspect Player" (shown when set: the scene has a player-controlled actor) and "Inspect " +
    // the console entity's name (shown when set: the console's entity exists) open the editor's
    // inspector window of that entity.
    std::function<void()> mInspectPlayer;
    std::function<void()> mInspectConsoleEntity;
};

// "Debug Info": the "Stats" tab lists the named debug values of all contexts, the "Options" tab
// switches the debug and render options of the gameplay context's options table, all thirteen
// written back every frame.
class QVDebugInfoWindow
{
public:
    // One row per name of each copy (a name in two copies gives two rows), sorted by name with
    // letter case ignored; the value is the gameplay copy's, else the render copy's, else the
    // generation copy's.
    static std::vector<std::pair<std::string, std::string>> GetStatRows(const QVDebugInfoInput& inInput);

    // Draws the window (needs a frame of the debug interface) and writes the options back.
    void Show(const QVDebugInfoInput& inInput, QVScriptVar& ioOptions);

private:
    static void ShowStats(const QVDebugInfoInput& inInput);
    static void ShowOptions(const QVDebugInfoInput& inInput, QVScriptVar& ioOptions);
};

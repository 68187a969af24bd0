// Fuzz target for the savegame reader: a save is a file the player (or anyone) can hand the
// game. The bytes go through the whole load of a gameplay context on the default scripts, in
// either form (QVON table, or the older text form when they start with "TOLVAR SAVE"). Any
// bytes may be refused with a report or read as far as they hold; nothing may crash, hang, read
// past the data or make an allocation the file cannot account for. A refused file leaves the
// running game as it was.
#include "QVFuzzGameplay.h"
#include "game/QVSaveLoad.h"
#include "game/scene/QVScene.h"
#include "runtime/core/QVID.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace
{
// Larger inputs only slow the fuzzer down without reaching new code.
constexpr size_t QV_MAX_INPUT = 1 << 18;

QVGameplayContext* gGameplay = nullptr;
QVSaveLoad* gSaveLoad = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Saves go to the user-data folder of the process's own working folder.
    QVFuzzGameplay& game = QVFuzzGameplay::Start("tolvar-savegame-fuzz", false);
    gGameplay = &game.GetContext();
    gSaveLoad = static_cast<QVSaveLoad*>(&game.GetSubsystems().GetSaveLoad());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize > QV_MAX_INPUT)
        return 0;
    {
        std::ofstream file("UserData/Fuzz.sav", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(inData), static_cast<std::streamsize>(inSize));
    }
    const uint32_t counterBefore = QVID::GetNextValue();
    const int32_t scenesBefore = gGameplay->GetSceneCount();
    const QVScene* currentBefore = gGameplay->GetCurrentScene();
    if (!gSaveLoad->LoadGame(QVString("UserData\\Fuzz.sav")))
    {
        // A refused file changed nothing of the running game.
        if (gGameplay->GetSceneCount() != scenesBefore || gGameplay->GetCurrentScene() != currentBefore)
            std::abort();
    }
    // The identifier counter is never lowered by a file (one may raise it to its end, as the game
    // that wrote it may have).
    if (QVID::GetNextValue() < counterBefore)
        std::abort();
    return 0;
}

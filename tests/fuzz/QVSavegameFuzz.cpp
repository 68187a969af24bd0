// Fuzz target for the savegame reader: a save is a file the player (or anyone) can hand the
// game. The bytes go through the whole load of a gameplay context on the default scripts, in
// either form (QVON table, or the older text form when they start with "TOLVAR SAVE"). Any
// bytes may be refused with a report or read as far as they hold; nothing may crash, hang, read
// past the data or make an allocation the file cannot account for. A refused file leaves the
// running game as it was: the same scenes under the same identifiers, the same current scene.
// A refused text save is read into the game before its damage shows, and the game before it comes
// back from a snapshot: its scenes are new objects then, as after any load (scripts find them
// through their tables and identifiers), so the check is by identifier, not by address.
//
// The run starts from a game with the start scene (the seed "start-scene.sav" loaded at start on
// the game's own scripts), so that a load's reset releases a scene the scripts' tables named.
#include "QVFuzzGameplay.h"
#include "game/QVSaveLoad.h"
#include "game/scene/QVScene.h"
#include "runtime/core/QVID.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
// Larger inputs only slow the fuzzer down without reaching new code.
constexpr size_t QV_MAX_INPUT = 1 << 18;

QVGameplayContext* gGameplay = nullptr;
QVSaveLoad* gSaveLoad = nullptr;

// The scenes' identifiers in order, the current one's last (none: 0).
std::vector<uint32_t> SceneIDs()
{
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < gGameplay->GetSceneCount(); ++i)
        ids.push_back(gGameplay->GetScene(i)->GetSceneID().GetValue());
    const QVScene* current = gGameplay->GetCurrentScene();
    ids.push_back(current ? current->GetSceneID().GetValue() : 0u);
    return ids;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Saves go to the user-data folder of the process's own working folder.
    QVFuzzGameplay& game = QVFuzzGameplay::Start("tolvar-savegame-fuzz", true);
    gGameplay = &game.GetContext();
    gSaveLoad = static_cast<QVSaveLoad*>(&game.GetSubsystems().GetSaveLoad());
    std::filesystem::create_directories("UserData");
    std::filesystem::copy_file(std::filesystem::path(QV_FUZZ_SOURCE_DIR) / "tests/fuzz/corpus/fuzz_savegames/start-scene.sav",
                               "UserData/Start.sav", std::filesystem::copy_options::overwrite_existing);
    if (!gSaveLoad->LoadGame(QVString("UserData\\Start.sav")) || !gGameplay->GetCurrentScene())
        std::abort();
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
    const std::vector<uint32_t> scenesBefore = SceneIDs();
    if (!gSaveLoad->LoadGame(QVString("UserData\\Fuzz.sav")))
    {
        // A refused file changed nothing of the running game.
        if (SceneIDs() != scenesBefore)
            std::abort();
    }
    // The identifier counter is never lowered by a file (one may raise it to its end, as the game
    // that wrote it may have).
    if (QVID::GetNextValue() < counterBefore)
        std::abort();
    // The next input starts from a game with the start scene again.
    if (!gGameplay->GetCurrentScene() && !gSaveLoad->LoadGame(QVString("UserData\\Start.sav")))
        std::abort();
    return 0;
}

// Fuzz target for the savegame reader: a save is a file the player (or anyone) can hand the
// game. The bytes go through the whole load of a gameplay context on the default scripts, in
// either form (QVON table, or the older text form when they start with "TOLVAR SAVE"). Any
// bytes may be refused with a report or read as far as they hold; nothing may crash, hang, read
// past the data or make an allocation the file cannot account for. A refused file leaves the
// running game as it was.
#include "content/manager/QVContentManager.h"
#include "game/QVGame.h"
#include "main/QVEngineSetup.h"
#include "game/QVGameplayContext.h"
#include "game/QVSaveLoad.h"
#include "game/scene/QVScene.h"
#include "game/services/QVGameSubsystems.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVID.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
// Larger inputs only slow the fuzzer down without reaching new code.
constexpr size_t QV_MAX_INPUT = 1 << 18;

QVGameplayContext* gGameplay = nullptr;
QVSaveLoad* gSaveLoad = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Reports are logged and the run goes on; nobody answers boxes here.
    QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
    // A working folder of the process's own with the default scripts; saves go to its user-data
    // folder.
    // The folder goes when the process ends, after the context (made after it) is gone.
    struct Folder
    {
        std::filesystem::path mPath =
            std::filesystem::temp_directory_path() / ("tolvar-savegame-fuzz-" + std::to_string(getpid()));
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(mPath, ignored);
        }
    };
    static Folder sFolder;
    const std::filesystem::path& folder = sFolder.mPath;
    std::filesystem::create_directories(folder);
    std::filesystem::copy(std::filesystem::path(QV_FUZZ_SOURCE_DIR) / "content" / "Scripts", folder / "Scripts",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    std::filesystem::current_path(folder);
    static QVGameSubsystems subsystems;
    // The other contexts are left out: nothing is posted to them.
    static QVGameplayContext gameplay(subsystems);
    gameplay.SetContexts(&gameplay, nullptr, nullptr);
    QVContextBlock::GetForThread() = QVContextBlock{&gameplay, &gameplay, nullptr, nullptr};
    // The game's start-up set-up: the script interfaces, the object codecs.
    QVSetUpEngine();
    gameplay.InitScriptState();
    QVGame::InstallEntityConstructors();
    gGameplay = &gameplay;
    gSaveLoad = static_cast<QVSaveLoad*>(&subsystems.GetSaveLoad());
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

#pragma once

#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/services/QVGameSubsystems.h"
#include "main/QVEngineSetup.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/core/QVErrorReporter.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

// The gameplay context the fuzz targets of the game's own readers drive (savegames, profiles,
// the persistent info, the mods' load order, the options): made once per process, as the game
// makes it at start, on a copy of the default scripts in a working folder of the process's own
// (QV_FUZZ_SOURCE_DIR is the source tree). The folder goes when the process ends, after the
// context. Reports are logged and the run goes on.
class QVFuzzGameplay
{
public:
    // inName: "tolvar-profile-fuzz". inLoadScripts: the context's script folders are loaded too,
    // as the game's start does after the script state (the gameplay scripts: key bindings,
    // options); a savegame load needs only the state.
    static QVFuzzGameplay& Start(const std::string& inName, bool inLoadScripts)
    {
        static QVFuzzGameplay sGameplay(inName, inLoadScripts);
        return sGameplay;
    }

    QVGameplayContext& GetContext() { return mGameplay; }
    QVGameSubsystems& GetSubsystems() { return mSubsystems; }
    const std::filesystem::path& GetFolder() const { return mFolder.mPath; }

private:
    struct Folder
    {
        explicit Folder(const std::string& inName)
            : mPath(std::filesystem::temp_directory_path() / (inName + "-" + std::to_string(getpid())))
        {
            std::filesystem::create_directories(mPath);
            std::filesystem::copy(std::filesystem::path(QV_FUZZ_SOURCE_DIR) / "content" / "Scripts", mPath / "Scripts",
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
            std::filesystem::current_path(mPath);
        }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(mPath, ignored);
        }
        std::filesystem::path mPath;
    };

    QVFuzzGameplay(const std::string& inName, bool inLoadScripts) : mFolder(inName), mGameplay(mSubsystems)
    {
        QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
        // The other contexts are left out: what is posted to them is dropped.
        mGameplay.SetContexts(&mGameplay, nullptr, nullptr);
        QVContextBlock::GetForThread() = QVContextBlock{&mGameplay, &mGameplay, nullptr, nullptr};
        // The game's start-up set-up: the script interfaces, the object codecs.
        QVSetUpEngine();
        mGameplay.InitScriptState();
        QVGame::InstallEntityConstructors();
        if (inLoadScripts)
            mGameplay.ReloadScripts();
    }

    Folder mFolder;
    QVGameSubsystems mSubsystems;
    QVGameplayContext mGameplay;
};

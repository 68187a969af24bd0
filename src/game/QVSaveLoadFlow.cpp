// QVSaveLoad: the save and load requests of the scripts, carried out at a fixed point of the
// gameplay frame, and the background writes of the saves.

#include "game/QVSaveLoad.h"

#include "content/qvon/QVONParser.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/QVSavegameTask.h"
#include "audio/QVAudioInterface.h"
#include "game/services/QVGameSubsystems.h"
#include "game/scene/QVScene.h"
#include "planets/QVGenerationMessages.h"
#include "platform/os/QVOSPath.h"
#include "rules/values/QVSLTable.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/io/QVBinaryFileStream.h"
#include "runtime/io/QVFileSystem.h"
#include "runtime/io/QVTextFileStream.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

namespace
{
const char* const QV_TEXT_SAVE_MAGIC = "TOLVAR SAVE";
// Lua's collector runs until the memory it reports stops shrinking, at most this many steps.
constexpr int32_t QV_LOAD_GARBAGE_STEPS = 64;
constexpr int32_t QV_LOAD_GARBAGE_STEP_SIZE = 1000;

void ReportRefusedName(const QVString& inName)
{
    // Control characters are shown as codes: the report stays one line of the log.
    std::string shown;
    for (const char character : inName.GetStd())
    {
        const auto code = static_cast<unsigned char>(character);
        if (code < 0x20 || code == 0x7F)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", code);
            shown += escaped;
        }
        else
            shown += character;
    }
    QV_REPORT_ERROR(QVString("Savegame name refused, not a file name of the save folder: ") + QVString(shown));
}

// True when a line of the text file is "END SCENE": the file holds its whole scene block.
bool HasTextEnd(const QVString& inPath)
{
    std::ifstream file(QVOSResolvePath(inPath.GetStd()), std::ios::binary);
    std::string line;
    while (std::getline(file, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "END SCENE")
            return true;
    }
    return false;
}
} // namespace

bool QVSaveLoad::ResolveSavegameName(const QVString& inName, QVString& outPath)
{
    const QVString folder = QVContext::GetDirectoryName(QV_DIR_USERDATA);
    QVString name = inName;
    // A name may carry the folder's own name in front (as the folder's listing gives it).
    if (!folder.IsEmpty() && name.GetStd().compare(0, static_cast<size_t>(folder.Length()), folder.GetStd()) == 0)
        name = QVString(name.GetStd().substr(static_cast<size_t>(folder.Length())));
    const std::string& text = name.GetStd();
    if (!QVIsValidFileName(name) || text.find('\\') != std::string::npos || text == "." || text == "..")
        return false;
    // Control characters (a newline, a tab, an escape) make names that lists and logs cannot show.
    for (const char character : text)
    {
        if (static_cast<unsigned char>(character) < 0x20 || character == 0x7F)
            return false;
    }
    outPath = folder + name;
    return true;
}

void QVSaveLoad::RemoveUnfinishedWrites()
{
    const QVString folder = QVContext::GetDirectoryName(QV_DIR_USERDATA);
    std::error_code error;
    const std::filesystem::directory_iterator end;
    for (std::filesystem::directory_iterator entry(QVOSResolvePath(folder.GetView()), error); !error && entry != end;
         entry.increment(error))
    {
        std::error_code typeError;
        if (entry->path().extension() != ".tmp" || !entry->is_regular_file(typeError) || entry->is_symlink(typeError))
            continue;
        std::error_code removeError;
        if (std::filesystem::remove(entry->path(), removeError))
            QVLog::Write("Removed ", folder + entry->path().filename().string().c_str(),
                         ", a write that an ended game left unfinished");
    }
}

void QVSaveLoad::UpdateSaveLoad()
{
    RunPendingLoad();
    RunPendingSave();
    PollSaveTask();
}

void QVSaveLoad::RequestSave(const QVString& inName)
{
    const QVString name = inName;
    mPendingSaveName = name;
    mRecentSavegame = name;
}

void QVSaveLoad::RequestLoad(const QVString& inName)
{
    const QVString name = inName;
    mPendingLoadName = name;
    mRecentSavegame = name;
}

void QVSaveLoad::RunPendingLoad()
{
    if (!mpContext || mPendingLoadName.IsEmpty())
        return;
    const QVString name = mPendingLoadName;
    mPendingLoadName = QVString();
    QVString path;
    if (!ResolveSavegameName(name, path))
    {
        ReportRefusedName(name);
        return;
    }
    if (!QVFileExists(path))
    {
        QV_REPORT_ERROR(QVString("Savegame ") + path + " does not exist and was not loaded; the game goes on");
        return;
    }
    LoadGame(path);
}

void QVSaveLoad::RunPendingSave()
{
    if (!mpContext || mPendingSaveName.IsEmpty())
        return;
    const QVString name = mPendingSaveName;
    mPendingSaveName = QVString();
    QVString path;
    if (!ResolveSavegameName(name, path))
    {
        ReportRefusedName(name);
        return;
    }
    const QVScriptVar option = mpContext->GetOption("SaveBackupCount");
    int32_t backups = option.IsNumber() ? option.AsInt(QV_DEFAULT_BACKUP_COUNT) : QV_DEFAULT_BACKUP_COUNT;
    // Every save copies each backup one number up: a count from the profile is held to what
    // the numbered names hold and a save can copy in a frame.
    if (backups < 0 || backups > QV_MAX_BACKUP_COUNT)
    {
        const int32_t bounded = backups < 0 ? 0 : QV_MAX_BACKUP_COUNT;
        QVLog::Write("SaveBackupCount ", backups, " is out of range (0 to ", QV_MAX_BACKUP_COUNT, "); ", bounded,
                     " backups are kept");
        backups = bounded;
    }
    QVBackupFile(path, backups);
    SaveGame(path);
}

void QVSaveLoad::SaveGame(const QVString& inPath)
{
    if (!mpContext)
        return;
    QVLog::Write("Save Game: ", inPath);
    QVSmartReference<QVSLTable> root(QVSLTable::TakeFromPool());
    EncodeGame(*root);
    QVSmartReference<QVSavegameTask> task(new QVSavegameTask(inPath, std::move(root)));
    mWrites.Add(task);
    mpContext->QueueTask(task.Get());
}

void QVSaveLoad::FinishSaves()
{
    // A save asked for in the last frame has not been encoded yet: the game is still whole here.
    RunPendingSave();
    if (mWrites.IsEmpty())
        return;
    QVLog::Write("Finishing ", mWrites.GetCount(), " savegame write(s) before shut-down");
    // In the order they were asked for, one at a time as the task queue runs them: two saves of
    // one name never write at once.
    for (int32_t i = 0; i < mWrites.GetCount(); ++i)
    {
        QVSavegameTask& task = *mWrites[i];
        if (!task.IsStarted())
            task.Launch();
        const auto start = std::chrono::steady_clock::now();
        while (!task.IsFinished() &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < QV_SHUTDOWN_WRITE_SECONDS)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!task.IsFinished())
            QV_REPORT_ERROR(QVString("Savegame ") + task.GetPath() + " was still being written at shut-down after " +
                            static_cast<int32_t>(QV_SHUTDOWN_WRITE_SECONDS) +
                            " seconds and is lost; the file before it is kept");
    }
    PollSaveTask();
    if (!mWrites.IsEmpty())
        mWrites.Clear();
    else
        QVLog::Write("Savegame writes finished");
}

void QVSaveLoad::PollSaveTask()
{
    for (int32_t i = mWrites.GetCount() - 1; i >= 0; --i)
    {
        QVSavegameTask& task = *mWrites[i];
        if (!task.IsFinished())
            continue;
        if (!task.HasSucceeded())
        {
            QV_REPORT_ERROR(QVString("Writing file ") + task.GetPath() +
                            " failed. Either the filename is invalid or your cloud storage is full. Try choosing a "
                            "different filename and / or deleting some saves! (" +
                            QVString(std::strerror(task.GetError())) + ")");
        }
        mWrites.RemoveAt(i);
    }
}

bool QVSaveLoad::LoadGame(const QVString& inPath)
{
    if (!mpContext)
        return false;
    QVLog::Write("Load Game: ", inPath);

    // The file is read and checked before anything of the running game is touched.
    bool isText = false;
    {
        QVTextFileStream probe;
        if (probe.Open(inPath, false, false))
            isText = probe.IsNextString(QV_TEXT_SAVE_MAGIC);
    }
    QVSmartReference<QVSLTable> root;
    if (isText && !HasTextEnd(inPath))
    {
        // The text form is read into the game as it goes: a file cut short is refused first.
        QV_REPORT_ERROR(QVString("Savegame ") + inPath + " is damaged and was not loaded (it has no line \"END SCENE\"); "
                        "the game goes on");
        return false;
    }
    if (!isText)
    {
        QVONParser parser;
        QVBinaryFileStream file;
        if (!file.Open(inPath, true, false))
        {
            file.ReportOpenError();
            QV_REPORT_ERROR(QVString("Savegame ") + inPath + " cannot be read; the game goes on");
            return false;
        }
        const uint32_t size = file.GetSize();
        file.ReadBytes(parser.GetData(), static_cast<int32_t>(size));
        file.Close();
        root = QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool());
        if (size == 0 || parser.GetData().GetCount() != static_cast<int32_t>(size) || !parser.Decode(inPath, *root))
        {
            QV_REPORT_ERROR(QVString("Savegame ") + inPath + " is damaged and was not loaded; the game goes on");
            return false;
        }
        QVString reason;
        if (!CheckLoadable(*root, reason))
        {
            QV_REPORT_ERROR(QVString("Savegame ") + inPath + " is damaged and was not loaded (" + reason +
                            "); the game goes on");
            return false;
        }
    }

    // The text form is read into the game as it goes, so its damage is found after the reset:
    // the running game is kept as a table first and comes back from it when the read fails.
    QVSmartReference<QVSLTable> snapshot;
    if (isText)
    {
        snapshot = QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool());
        EncodeGame(*snapshot);
    }
    ResetAndDecode(root.Get(), isText ? &inPath : nullptr);
    if (!mTextLoadFailed)
        return true;
    QV_REPORT_ERROR(QVString("Savegame ") + inPath + " is damaged and was not loaded; the game before it is restored");
    ResetAndDecode(snapshot.Get(), nullptr);
    return false;
}

void QVSaveLoad::ResetAndDecode(const QVSLTable* inRoot, const QVString* inTextPath)
{
    mTextLoadFailed = false;
    ResetForLoad();
    // Only the game's own gameplay context resets the other contexts.
    QVGame* game = mpContext->GetGame();
    if (game && game->GetGameplay() == mpContext)
        game->ResetContexts();
    mpContext->SetReadingSavegame(true);
    if (inTextPath)
    {
        QVTextFileStream stream;
        mTextLoadFailed = !stream.Open(*inTextPath, false, false) || !LoadText(stream);
    }
    else if (inRoot)
        DecodeGame(*inRoot);
    mpContext->SetReadingSavegame(false);
    // A text read that failed left a half-made game that the restore replaces at once: its
    // scripts are not told that a game was loaded (their scene may not exist).
    if (!mTextLoadFailed)
        FinalizeLoadGame();
}

void QVSaveLoad::ResetForLoad()
{
    QVLog::Write("Preparing to load game");
    mpContext->SetLoading();
    mpContext->SetLoadingFlag(true);
    // No sound of the game before outlives it.
    mpContext->GetSubsystems().GetAudio().StopAllSounds();
    mpContext->ReleaseScenes();
    if (QVContext* render = mpContext->GetRenderContext())
        render->PostMessage(QVMessage::Acquire(QV_MESSAGE_RESET_CONTEXT));
    mpContext->FlushOutgoingMessages();
    if (QVScript* script = mpContext->GetScript())
    {
        int32_t before = script->GetMemoryKilobytes();
        for (int32_t i = 0; i < QV_LOAD_GARBAGE_STEPS; ++i)
        {
            script->CollectGarbageStep(QV_LOAD_GARBAGE_STEP_SIZE);
            const int32_t after = script->GetMemoryKilobytes();
            if (after == before)
                break;
            before = after;
        }
    }
    if (mpContext->GetEntityCount() != 0)
        QV_REPORT_ERROR(QVString("mEntities.Length() == 0 (") + mpContext->GetEntityCount() +
                        " entities outlived the reset before a load)");
}

void QVSaveLoad::FinalizeLoadGame()
{
    QVLog::Write("Finalize Load Game");
    for (int32_t i = 0; i < mpContext->GetSceneCount(); ++i)
        mpContext->GetScene(i)->LoadFinalize();
    if (QVScript* script = mpContext->GetScript())
        script->GetGlobal("gGame").CallMethod("LoadFinalize");
    if (QVContext* generation = mpContext->GetGenerationContext())
        generation->PostMessage(QVMessage::Acquire(QV_MSG_LOADING_SAVEGAME));
}

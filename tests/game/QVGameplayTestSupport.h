/*
 * Gives gameplay tests a working gameplay context whose subsystems are fakes that write down what
 * they were asked to do. A test makes the fixture, drives its context and takes the recorded lines
 * back with GetCalls. Fakes and Lua callbacks append to the same table in the script state, so one
 * list shows engine steps and script calls in their common order. The fakes share one log by
 * reference, and it drops lines until the fixture has given it a context with a script state.
 * Construction and tear-down follow a strict order, because scenes, script tables and contexts
 * point at each other.
 */
#pragma once

#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "entities/creation/QVStoredEntity.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "audio/QVAudioInterface.h"
#include "game/services/QVConsoleInterface.h"
#include "game/services/QVDebugToolsInterface.h"
#include "game/services/QVGameSubsystems.h"
#include "game/services/QVInteriorsStub.h"
#include "game/QVPlayerProfile.h"
#include "game/services/QVProfileInterface.h"
#include "game/services/QVSaveLoadInterface.h"
#include "game/services/QVWorldBodiesInterface.h"
#include "game/scene/QVScene.h"
#include "planets/QVGenerationContext.h"
#include "render/context/QVRenderContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Records each call of the subsystem fakes in one list with the scripts' callbacks: every call
// appends a line to the Lua table "Calls" of the context, as the test scripts do. The context is
// known once it exists (the fakes are made before it).
class QVCallLog
{
public:
    // Null switches recording off again. The fixture uses that on its way down, so that a fake
    // called late does not reach into a dying script state.
    void SetContext(QVGameplayContext* inContext) { mpContext = inContext; }
    // The line travels as Lua source, not through a table interface, so the global "Calls" must
    // already be a table when this runs.
    void Record(const std::string& inLine)
    {
        if (!mpContext || !mpContext->GetScript())
            return;
        std::string escaped;
        // The line ends up inside a single-quoted Lua literal, where a bare quote would end the
        // string early: Bob's becomes Bob\'s and reads back as Bob's.
        for (char c : inLine)
            escaped += c == '\'' ? std::string("\\'") : std::string(1, c);
        mpContext->GetScript()->RunString(("Calls[#Calls + 1] = '" + escaped + "'").c_str());
    }
    // Four decimals, the same format the Lua callbacks use, so that times from both sides compare
    // as plain text: 0.025 gives "0.0250".
    static std::string Seconds(double inSeconds)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.4f", inSeconds);
        return text;
    }
    static std::string Ids(QVID inScene, QVID inPlanet)
    {
        return std::to_string(inScene.GetValue()) + "/" + std::to_string(inPlanet.GetValue());
    }
    // The casts cut towards zero, which keeps the lines short and free of rounding noise: (1.9,
    // -0.5, 3) gives "(1,0,3)".
    static std::string Vector(const QVPreciseVector& inVector)
    {
        return "(" + std::to_string(static_cast<int>(inVector.x)) + "," + std::to_string(static_cast<int>(inVector.y)) +
               "," + std::to_string(static_cast<int>(inVector.z)) + ")";
    }

private:
    QVGameplayContext* mpContext = nullptr;
};

// Some overrides are left silent on purpose of the list: attaching a world, forgetting a listener
// and stopping all sounds add no line, so an expected list must not name them.
class QVRecordingAudio : public QVAudioInterface
{
public:
    explicit QVRecordingAudio(QVCallLog& ioLog) : mrLog(ioLog) {}
    void AttachWorld(QVAudioWorld*) override {}
    void ForgetListener(QVID) override {}
    void StopAllSounds() override {}
    void Update(float inRealSeconds) override { mrLog.Record("UpdateAudio " + QVCallLog::Seconds(inRealSeconds)); }
    void ApplyOptions() override { mrLog.Record("ApplyAudioOptions"); }
    void SetListenerEntity(QVID inEntity) override { mrLog.Record("SetListenerEntity " + std::to_string(inEntity.GetValue())); }
    // The owner is reduced to present or absent and the unnamed float is left out of the line. A
    // sound "Hit" with an owner at offset (1, 2, 3) gives "PlaySound Hit owner (1,2,3)".
    void PlaySound(const QVString& inName, float, QVEntity* inOwner, const QVVector& inOffset) override
    {
        mrLog.Record("PlaySound " + inName.GetStd() + (inOwner ? " owner" : " none") + " " +
                     QVCallLog::Vector(QVPreciseVector(inOffset.x, inOffset.y, inOffset.z)));
    }
    void PlaySoundKeys(const QVString& inName, const QVScriptVar&, float, QVEntity*) override
    {
        mrLog.Record("PlaySoundKeys " + inName.GetStd());
    }
    void SetSoundPitch(const QVString& inName, float, QVEntity* inOwner) override
    {
        mrLog.Record("SetSoundPitch " + inName.GetStd() + (inOwner ? " owner" : " none"));
    }
    void LoadSound(const QVScriptVar&) override { mrLog.Record("LoadSound"); }
    void PlayMusic(const QVScriptVar&) override { mrLog.Record("PlayMusic"); }
    void QueueMusic(const QVScriptVar&) override { mrLog.Record("QueueMusic"); }
    void FadeMusic(float, float) override { mrLog.Record("FadeMusic"); }
    // Asking is itself recorded, and the answer stays false even after PlayMusic or QueueMusic,
    // since the fake keeps no state.
    bool IsMusicPlaying() override
    {
        mrLog.Record("IsMusicPlaying");
        return false;
    }

private:
    QVCallLog& mrLog;
};

// Stands in for storage without keeping any entity. Save and load requests leave no line in
// "Calls"; a test sees them through the public name fields instead.
class QVRecordingSaveLoad : public QVSaveLoadInterface
{
public:
    explicit QVRecordingSaveLoad(QVCallLog& ioLog) : mrLog(ioLog) {}
    void AttachContext(QVGameplayContext*) override {}
    void UpdateStoredEntities(float inSeconds) override { mrLog.Record("UpdateStoredEntities " + QVCallLog::Seconds(inSeconds)); }
    void FlushStoredDeletions() override { mrLog.Record("FlushStoredDeletions"); }
    void ClearStorage() override { mrLog.Record("ClearStorage"); }
    void UpdateSaveLoad() override { mrLog.Record("UpdateSaveLoad"); }
    // The names are kept as asked for; nothing is saved or loaded.
    void RequestSave(const QVString& inName) override { mPendingSaveName = mRecentSavegame = inName; }
    // Saves and loads write the same recent name, so the later request wins: a save of "A"
    // followed by a load of "B" leaves "B" as recent and "A" still pending as the save.
    void RequestLoad(const QVString& inName) override { mPendingLoadName = mRecentSavegame = inName; }
    const QVString& GetRecentSavegame() const override { return mRecentSavegame; }
    void FinishSaves() override { mrLog.Record("FinishSaves"); }
    void OnEntityRegistered(QVID, QVEntity&) override {}
    void OnEntityUnregistered(QVID) override {}
    // Reports success although nothing is kept; GetStoredEntity still answers null for the same
    // entity afterwards.
    bool StoreEntity(QVEntity& ioEntity) override
    {
        mrLog.Record("StoreEntity " + std::to_string(ioEntity.GetID().GetValue()));
        return true;
    }
    QVSmartReference<QVStoredEntity> GetStoredEntity(QVID) const override { return nullptr; }
    void DeleteStoredEntity(QVID inID) override { mrLog.Record("DeleteStoredEntity " + std::to_string(inID.GetValue())); }
    void ResetStoredEntity(QVID inID, const QVCreationInfo&, bool) override
    {
        mrLog.Record("ResetStoredEntity " + std::to_string(inID.GetValue()));
    }
    void AddStoredOwner(QVEntity& ioOwner) override
    {
        mrLog.Record("AddStoredOwner " + std::to_string(ioOwner.GetID().GetValue()));
    }

    // Nothing in the fake clears these names, so a test that makes several requests must reset
    // them itself to tell a new one from an old one.
    QVString mPendingSaveName;
    QVString mPendingLoadName;
    QVString mRecentSavegame;

private:
    QVCallLog& mrLog;
};

class QVRecordingConsole : public QVConsoleInterface
{
public:
    explicit QVRecordingConsole(QVCallLog& ioLog) : mrLog(ioLog) {}
    void ApplyKeyBindings(QVGameplayContext&) override { mrLog.Record("ApplyKeyBindings"); }
    void Update(QVGameplayContext&) override { mrLog.Record("UpdateConsole"); }
    // Answers whatever the test last wrote into mSelected, and no entity until then.
    QVID GetSelectedEntityID() const override { return mSelected; }
    // The entity the console shows as selected.
    QVID mSelected = QVID::None();

private:
    QVCallLog& mrLog;
};

class QVRecordingDebugTools : public QVDebugToolsInterface
{
public:
    explicit QVRecordingDebugTools(QVCallLog& ioLog) : mrLog(ioLog) {}
    void Init(void*) override { mrLog.Record("InitDebugInterface"); }
    void Shutdown() override { mrLog.Record("ShutdownDebugInterface"); }
    void NewFrame() override { mrLog.Record("NewDebugFrame"); }
    void UpdateEditor(QVGameplayContext&) override { mrLog.Record("UpdateEditor"); }
    void SendDrawData() override { mrLog.Record("SendDebugDrawData"); }
    // Window messages get 0 and leave no line.
    int HandleWindowMessage(void*, uint32_t, uint64_t, int64_t) override { return 0; }
    void DrawWindows(QVGameplayContext&) override { mrLog.Record("DrawDebugWindows"); }
    // The two directions give different lines, but no state is kept: IsEditorOpen answers false
    // even right after "OpenEditor" was recorded.
    void SetEditorOpen(bool inOpen) override { mrLog.Record(inOpen ? "OpenEditor" : "CloseEditor"); }
    bool IsEditorOpen() const override { return false; }

private:
    QVCallLog& mrLog;
};

// Mixes recording with a real player profile, so code that reads or changes profile data through
// GetPlayerProfile works on a live object owned by this fake.
class QVRecordingProfile : public QVProfileInterface
{
public:
    explicit QVRecordingProfile(QVCallLog& ioLog) : mrLog(ioLog) {}
    void SetCurrentProfile(QVGameplayContext&, const QVString&) override { mrLog.Record("SetCurrentProfile"); }
    // The name comes from the profile object. SetCurrentProfile only records its call and does not
    // change what is returned here.
    QVString GetCurrentProfileName(QVGameplayContext&) override { return mProfile.GetName(); }
    void BuildCurrentOptions(QVGameplayContext&, bool) override { mrLog.Record("BuildCurrentOptions"); }
    QVScriptVar LoadPersistentInfo(QVGameplayContext&) override
    {
        mrLog.Record("LoadPersistentInfo");
        // A default-made script value stands for the persistent data, so callers start without
        // stored information.
        return QVScriptVar();
    }
    void SavePersistentInfo(QVGameplayContext&) override { mrLog.Record("SavePersistentInfo"); }
    void InitMods(QVGameplayContext&) override { mrLog.Record("InitMods"); }
    QVPlayerProfile& GetPlayerProfile() override { return mProfile; }
    void Reset() override { mProfile.Reset(); }

private:
    QVCallLog& mrLog;
    QVPlayerProfile mProfile;
};

class QVRecordingWorldBodies : public QVWorldBodiesInterface
{
public:
    explicit QVRecordingWorldBodies(QVCallLog& ioLog) : mrLog(ioLog) {}
    // Scene and planet are joined by a slash, then come face, level and the two vectors:
    // "AttachPlanetPhysics 7/12 face 3 level 2 A (0,0,0) B (1,0,0)". The object pointer is not
    // part of the line.
    void AttachPlanetPhysics(const QVEntityRegistry&, QVID inScene, QVID inPlanet, QVRefObject*, int32_t inFace, const QVPreciseVector& inA,
                             const QVPreciseVector& inB, int32_t inLevel) override
    {
        mrLog.Record("AttachPlanetPhysics " + QVCallLog::Ids(inScene, inPlanet) + " face " + std::to_string(inFace) +
                     " level " + std::to_string(inLevel) + " A " + QVCallLog::Vector(inA) + " B " + QVCallLog::Vector(inB));
    }
    void DetachPlanetPhysics(const QVEntityRegistry&, QVID inScene, QVID inPlanet, QVRefObject* inBody) override
    {
        mrLog.Record("DetachPlanetPhysics " + QVCallLog::Ids(inScene, inPlanet) + (inBody ? " body" : " null"));
    }
    // Pointers appear just as given or null, because their addresses would differ from run to run
    // and could not be put in an expected list.
    void SetPlanetHeights(const QVEntityRegistry&, QVID inScene, QVID inPlanet, QVRefObject* inHeights, int32_t inFace, int32_t inLevel,
                          QVRefObject* inExtra, const QVPreciseVector& inA, const QVPreciseVector& inB) override
    {
        mrLog.Record("SetPlanetHeights " + QVCallLog::Ids(inScene, inPlanet) + (inHeights ? " heights" : " null") +
                     " face " + std::to_string(inFace) + " level " + std::to_string(inLevel) +
                     (inExtra ? " extra" : " null") + " A " + QVCallLog::Vector(inA) + " B " + QVCallLog::Vector(inB));
    }

private:
    QVCallLog& mrLog;
};

// The interiors' stub with the hand-over of generated maps and the generators asked for
// recorded.
class QVRecordingInteriors : public QVInteriorsStub
{
public:
    explicit QVRecordingInteriors(QVCallLog& ioLog) : mrLog(ioLog) {}
    void AttachInteriorMap(QVID inEntity, QVRefObject*) override
    {
        mrLog.Record("AttachInteriorMap " + std::to_string(inEntity.GetValue()));
    }
    // No generator is made; whoever asks receives null after the request was recorded.
    QVRefObject* CreateInteriorGen() override
    {
        mrLog.Record("CreateInteriorGen");
        return nullptr;
    }

private:
    QVCallLog& mrLog;
};

// The game's subsystems with every one replaced by its recording fake.
class QVRecordingSubsystems : public QVGameSubsystems
{
public:
    // Each fake keeps a reference to the log, so the log must outlive this object. A single fake
    // can be swapped afterwards through the same setters, as the savegame tests do with
    // SetSaveLoad.
    explicit QVRecordingSubsystems(QVCallLog& ioLog)
    {
        SetAudio(std::make_unique<QVRecordingAudio>(ioLog));
        SetSaveLoad(std::make_unique<QVRecordingSaveLoad>(ioLog));
        SetConsole(std::make_unique<QVRecordingConsole>(ioLog));
        SetDebugTools(std::make_unique<QVRecordingDebugTools>(ioLog));
        SetProfile(std::make_unique<QVRecordingProfile>(ioLog));
        SetWorldBodies(std::make_unique<QVRecordingWorldBodies>(ioLog));
        SetInteriors(std::make_unique<QVRecordingInteriors>(ioLog));
    }
};

// A gameplay context with the default core scripts of the content folder in a working folder of
// its own, linked to a render context (which is never run: the test reads its inbox) and a
// generation context; the subsystems are the recording fakes and "Calls" is empty. A game given
// is the context's owner (its input, its shut-down).
class QVGameplayFixture
{
public:
    // The members are made in the order of their declaration: the folder, the scripts copied into
    // it, the change of working path, and then the contexts. The thread's old context block is
    // saved before the gameplay context is made.
    explicit QVGameplayFixture(QVGame* inGame = nullptr)
        : mScripts(CopyScripts(mFolder))
        , mWorking(mFolder.GetPath())
        , mSavedBlock(QVContextBlock::GetForThread())
        , mSubsystems(mCallLog)
        , mGameplay(mSubsystems, inGame)
    {
        // Every context gets all three pointers, itself included, so that each can reach the
        // others before the first script runs.
        for (QVContext* context : {static_cast<QVContext*>(&mGameplay), static_cast<QVContext*>(&mRender),
                                   static_cast<QVContext*>(&mGeneration)})
            context->SetContexts(&mGameplay, &mRender, &mGeneration);
        QVContextBlock::GetForThread() = QVContextBlock{&mGameplay, &mGameplay, &mRender, &mGeneration};
        mGameplay.InitScriptState();
        // Set after the script state exists, and directly followed by the creation of "Calls".
        // Fake calls made during InitScriptState are dropped, so a test starts from an empty list.
        mCallLog.SetContext(&mGameplay);
        Run("Calls = {}");
    }
    // The order here cannot be left to the members. They die in reverse order of declaration,
    // which would take the render context away before the gameplay context that still holds
    // scenes.
    ~QVGameplayFixture()
    {
        // The scenes leave while the render context they tell still exists.
        mGameplay.ReleaseScenes();
        // The process-wide content manager holds script tables of the gameplay state (the
        // editor data): they go before the state does, as at the game's shut-down.
        QVContentManager::Get().Cleanup();
        // The log and the fakes outlive the gameplay context, so the pointer is cleared before
        // that context is destroyed.
        mCallLog.SetContext(nullptr);
        // Puts back the block found at the start, so the thread is not left pointing at contexts
        // that are about to go.
        QVContextBlock::GetForThread() = mSavedBlock;
    }

    void Run(const std::string& inCode) { mGameplay.GetScript()->RunString(inCode.c_str()); }
    // A scene of the script table named, started and made current; its "Update" and
    // "UpdatePaused" record their frame time in "Calls".
    QVScene* AddRecordingScene(const char* inName)
    {
        // The name is pasted into Lua source and must be a valid identifier. Using it again
        // replaces the global table, while scenes added earlier stay in the context's list. Both
        // callbacks write "UpdateScene", so a line does not tell which of them ran.
        Run(std::string(inName) + " = {}\n"
            "function " + inName + ":Update(seconds, input) Calls[#Calls + 1] = string.format('UpdateScene %.4f', seconds) end\n"
            "function " + inName + ":UpdatePaused(seconds) Calls[#Calls + 1] = string.format('UpdateScene %.4f', seconds) end");
        mGameplay.AddScene(mGameplay.GetScript()->GetGlobal(inName));
        // The scene just added is taken from the end of the list.
        QVScene* scene = mGameplay.GetScene(mGameplay.GetSceneCount() - 1);
        mGameplay.SetCurrentScene(scene);
        return scene;
    }
    // The lines of "Calls", in order.
    std::vector<std::string> GetCalls()
    {
        std::vector<std::string> calls;
        const QVScriptVar table = mGameplay.GetScript()->GetGlobal("Calls");
        // Lua lists start at 1, and the first value that is not a string, normally the nil after
        // the last entry, ends the walk.
        for (int32_t i = 1;; ++i)
        {
            const QVScriptVar line = table.GetTableValue(i);
            if (!line.IsString())
                break;
            calls.push_back(line.AsString("").GetStd());
        }
        // Reading empties the list, so a second GetCalls returns only what was recorded after the
        // first.
        Run("Calls = {}");
        return calls;
    }

    // The order of these members is part of the set-up: moving one changes when it is made and
    // destroyed. The subsystems must come before the gameplay context that is built on them.
    QVTempFolder mFolder;
    // Exists so that the copy runs in the initializer list, between making the folder and
    // switching to it.
    bool mScripts;
    QVScopedCurrentPath mWorking;
    QVContextBlock mSavedBlock;
    QVCallLog mCallLog;
    QVRecordingSubsystems mSubsystems;
    QVGameplayContext mGameplay;
    QVRenderContext mRender;
    QVGenerationContext mGeneration;

private:
    // Needs QV_SOURCE_DIR in the environment. A failed copy throws from std::filesystem::copy, so
    // the fixture is then not made at all; the result is true whenever the function returns.
    static bool CopyScripts(QVTempFolder& ioFolder)
    {
        // Without the recursive option the subfolders of the scripts would be left out.
        std::filesystem::copy(std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Scripts",
                              ioFolder.GetPath() / "Scripts", std::filesystem::copy_options::recursive);
        return true;
    }
};

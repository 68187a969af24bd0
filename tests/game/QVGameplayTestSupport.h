#pragma once

#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "content/QVContentManager.h"
#include "game/QVGameplayContext.h"
#include "game/QVGameplayServices.h"
#include "game/scene/QVScene.h"
#include "planets/QVGenerationContext.h"
#include "render/QVRenderContext.h"
#include "runtime/QVContextBlock.h"
#include "runtime/QVScript.h"
#include "runtime/QVScriptVar.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Gameplay services that record each call, in one list with the scripts' callbacks: every call
// appends a line to the Lua table "Calls" of the context, as the test scripts do.
class QVRecordingGameplayServices : public QVGameplayServices
{
public:
    explicit QVRecordingGameplayServices(QVGameplayContext& ioContext) : mrContext(ioContext) {}

    void Record(const std::string& inLine)
    {
        std::string escaped;
        for (char c : inLine)
            escaped += c == '\'' ? std::string("\\'") : std::string(1, c);
        mrContext.GetScript()->RunString(("Calls[#Calls + 1] = '" + escaped + "'").c_str());
    }
    static std::string Seconds(double inSeconds)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.4f", inSeconds);
        return text;
    }

    void StartPhysics(QVGameplayContext&) override { Record("StartPhysics"); }
    void ApplyAudioOptions(QVGameplayContext&) override { Record("ApplyAudioOptions"); }
    void ApplyKeyBindings(QVGameplayContext&) override { Record("ApplyKeyBindings"); }
    void ScanTextures() override { Record("ScanTextures"); }
    void SavePersistentInfo(QVGameplayContext&) override { Record("SavePersistentInfo"); }
    void UpdateAudio(float inRealSeconds) override { Record("UpdateAudio " + Seconds(inRealSeconds)); }
    void UpdateStoredEntities(float inSeconds) override { Record("UpdateStoredEntities " + Seconds(inSeconds)); }
    void UpdateViewerInterior() override { Record("UpdateViewerInterior"); }
    void RefreshLightAddons() override { Record("RefreshLightAddons"); }
    void UpdateConsole() override { Record("UpdateConsole"); }
    void FlushStoredDeletions() override { Record("FlushStoredDeletions"); }
    void ClearStorage() override { Record("ClearStorage"); }
    void UpdateSaveLoad() override { Record("UpdateSaveLoad"); }
    bool GetWindowPosition(int32_t& outX, int32_t& outY) override
    {
        Record("GetWindowPosition");
        outX = 150;
        outY = 75;
        return true;
    }
    void DrawDebugWindows(QVGameplayContext&) override { Record("DrawDebugWindows"); }
    void SearchForNewAssets() override { Record("SearchForNewAssets"); }

    void AttachPlanetPhysics(QVID inScene, QVID inPlanet, QVRefObject*, int32_t inFace, const QVPreciseVector& inA,
                             const QVPreciseVector& inB, int32_t inLevel) override
    {
        Record("AttachPlanetPhysics " + Ids(inScene, inPlanet) + " face " + std::to_string(inFace) + " level " +
               std::to_string(inLevel) + " A " + Vector(inA) + " B " + Vector(inB));
    }
    void DetachPlanetPhysics(QVID inScene, QVID inPlanet, QVRefObject* inBody) override
    {
        Record("DetachPlanetPhysics " + Ids(inScene, inPlanet) + (inBody ? " body" : " null"));
    }
    void SetPlanetHeights(QVID inScene, QVID inPlanet, QVRefObject* inHeights, int32_t inFace, int32_t inLevel,
                          QVRefObject* inExtra, const QVPreciseVector& inA, const QVPreciseVector& inB) override
    {
        Record("SetPlanetHeights " + Ids(inScene, inPlanet) + (inHeights ? " heights" : " null") + " face " +
               std::to_string(inFace) + " level " + std::to_string(inLevel) + (inExtra ? " extra" : " null") +
               " A " + Vector(inA) + " B " + Vector(inB));
    }
    void AddDebugTextureEntity(const QVString& inName, QVRefObject* inTexture) override
    {
        Record("AddDebugTextureEntity " + inName.GetStd() + (inTexture ? " texture" : " null"));
    }
    void RemoveDebugTextureEntities() override { Record("RemoveDebugTextureEntities"); }
    void AttachInteriorMap(QVID inEntity, QVRefObject*) override
    {
        Record("AttachInteriorMap " + std::to_string(inEntity.GetValue()));
    }

private:
    static std::string Ids(QVID inScene, QVID inPlanet)
    {
        return std::to_string(inScene.GetValue()) + "/" + std::to_string(inPlanet.GetValue());
    }
    static std::string Vector(const QVPreciseVector& inVector)
    {
        return "(" + std::to_string(static_cast<int>(inVector.x)) + "," + std::to_string(static_cast<int>(inVector.y)) +
               "," + std::to_string(static_cast<int>(inVector.z)) + ")";
    }

    QVGameplayContext& mrContext;
};

// A gameplay context with the default core scripts of the content folder in a working folder of
// its own, linked to a render context (which is never run: the test reads its inbox) and a
// generation context; the recording services are installed and "Calls" is empty.
class QVGameplayFixture
{
public:
    QVGameplayFixture()
        : mScripts(CopyScripts(mFolder))
        , mWorking(mFolder.GetPath())
        , mSavedBlock(QVContextBlock::GetForThread())
        , mServices(mGameplay)
    {
        for (QVContext* context : {static_cast<QVContext*>(&mGameplay), static_cast<QVContext*>(&mRender),
                                   static_cast<QVContext*>(&mGeneration)})
            context->SetContexts(&mGameplay, &mRender, &mGeneration);
        QVContextBlock::GetForThread() = QVContextBlock{&mGameplay, &mGameplay, &mRender, &mGeneration};
        mGameplay.InitScriptState();
        mGameplay.SetServices(&mServices);
        Run("Calls = {}");
    }
    ~QVGameplayFixture()
    {
        // The scenes leave while the render context they tell still exists.
        mGameplay.ReleaseScenes();
        // The process-wide content manager holds script tables of the gameplay state (the
        // editor data): they go before the state does, as at the game's shut-down.
        QVContentManager::Get().Cleanup();
        mGameplay.SetServices(nullptr);
        QVContextBlock::GetForThread() = mSavedBlock;
    }

    void Run(const std::string& inCode) { mGameplay.GetScript()->RunString(inCode.c_str()); }
    // A scene of the script table named, started and made current; its "Update" and
    // "UpdatePaused" record their frame time in "Calls".
    QVScene* AddRecordingScene(const char* inName)
    {
        Run(std::string(inName) + " = {}\n"
            "function " + inName + ":Update(seconds, input) Calls[#Calls + 1] = string.format('UpdateScene %.4f', seconds) end\n"
            "function " + inName + ":UpdatePaused(seconds) Calls[#Calls + 1] = string.format('UpdateScene %.4f', seconds) end");
        mGameplay.AddScene(mGameplay.GetScript()->GetGlobal(inName));
        QVScene* scene = mGameplay.GetScene(mGameplay.GetSceneCount() - 1);
        mGameplay.SetCurrentScene(scene);
        return scene;
    }
    // The lines of "Calls", in order.
    std::vector<std::string> GetCalls()
    {
        std::vector<std::string> calls;
        const QVScriptVar table = mGameplay.GetScript()->GetGlobal("Calls");
        for (int32_t i = 1;; ++i)
        {
            const QVScriptVar line = table.GetTableValue(i);
            if (!line.IsString())
                break;
            calls.push_back(line.AsString("").GetStd());
        }
        Run("Calls = {}");
        return calls;
    }

    QVTempFolder mFolder;
    bool mScripts;
    QVScopedCurrentPath mWorking;
    QVContextBlock mSavedBlock;
    QVGameplayContext mGameplay;
    QVRenderContext mRender;
    QVGenerationContext mGeneration;
    QVRecordingGameplayServices mServices;

private:
    static bool CopyScripts(QVTempFolder& ioFolder)
    {
        std::filesystem::copy(std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Scripts",
                              ioFolder.GetPath() / "Scripts", std::filesystem::copy_options::recursive);
        return true;
    }
};

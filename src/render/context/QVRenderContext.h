#pragma once

#include "platform/gpu/QVGpuAnnotation.h"
#include "render/textures/QVTexture.h"
#include "render/passes/QVPerFrameConstants.h"
#include "render/passes/QVRenderPassState.h"
#include "render/animation/QVTileState.h"
#include "render/geometry/QVGeometerySharedData.h"
#include "render/particles/QVParticleRegistry.h"
#include "render/planet/QVPlanetPass.h"
#include "render/renderer/QVRendererParts.h"
#include "render/context/QVScriptPassList.h"
#include "render/targets/QVRenderTargetSet.h"
#include "render/timing/QVGPUFrameTiming.h"
#include "render/views/QVViewRegistry.h"
#include "runtime/core/QVMutex.h"
#include "runtime/containers/QVArray.h"
#include "runtime/context/QVContext.h"
#include "runtime/core/QVMutex.h"
#include "runtime/text/QVString.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/script/QVScriptAPIRegistry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

// The fonts the render context draws its own text with: the console's lines and the debug text.
QV_ENUM(CONSOLE_FONT);
QV_ENUM(DEBUG_FONT);

class QVLight;
class QVObject;
class QVPlanetDef;
class QVPlanetView;
class QVRenderCollector;
class QVRenderContextSequenceHost;
class QVRenderPlanetResources;
class QVPlanetViewResources;
class QVRenderer;
class QVSceneView;
class QVView;

// The render context (kind 1, "Render"): it owns the renderer, draws and presents one frame per
// step and handles the messages the other contexts send it. It runs on a thread of its own on
// machines with more than 3 processors, in lock-step with the main thread, else on the main
// thread; its frames are paced by the hand-over and the swap chain, not by the frame-rate limit.
//
// The GL context: Init (main thread) creates the device on it and presents the first frame,
// then lets go of it; whichever thread runs the frames takes it at its first BeginFrame and
// lets go in its thread-exit hook; the destructor takes it back on the main thread.
class QVRenderContext : public QVContext
{
public:
    // inRendererParts: what the context's renderer is made with (the game gives the built-in
    // pass table; without one the renderer has no passes).
    explicit QVRenderContext(const QVRendererParts& inRendererParts = {});
    ~QVRenderContext() override;

    // Base start-up, the device, the annotation interface, the options, the scripts, five
    // console lines, and one cleared frame presented. Without a device it reports, asks the
    // game to quit and leaves every GPU step out.
    void Init() override;

    const char* GetName() const override { return "Render"; }
    // Takes the GL context when another thread had it, then the base's frame start and the
    // frame's GPU timing record (QVRenderContextTiming.cpp).
    void BeginFrame() override;
    // Closes the frame's GPU timing, publishes the GPU times of the frames whose queries have
    // answered, then the base's frame end.
    void EndFrame() override;
    void OnThreadExit() override;
    // The common script interface, then this context's own (QVRegisterRenderScriptAPI).
    void RegisterScriptAPI() override { QVScriptAPIRegistry::Register(QV_KIND_RENDER, GetScript()); }
    void Update() override;
    // Compares the type with every handled type in a fixed order (QVRenderContextMessages.cpp);
    // each match sets the handled flag and runs its handler. Unhandled types go to the base.
    bool HandleMessage(QVMessage* inMessage) override;
    // Appends every handled type in comparison order; returns their count.
    static int32_t GetHandledMessageTypes(QVArray<QVEnum>& outTypes);
    // Nothing while the renderer has no device; else "RetroMode" and "VSync", then the
    // antialiasing and the main render target.
    void ApplyOptions() override;
    // The base check, then the shader folder: files written after the newest time seen; with
    // inReload the shaders are refreshed.
    void CheckScriptFolders(bool inReload) override;

    // The sample count of "AntialiasingType" (1 for every type the renderer offers today).
    int32_t ApplyAntialiasing();
    // (Re)creates the swap chain when the resolution or the sample count changed; a size the
    // swap chain refuses falls back once to 1280 x 1024.
    void UpdateMainRenderTarget();
    // Asks every pass to release and recreate its shaders, then runs the script reload.
    void RefreshShaders();
    // The planet pass maps emptied (their queued work dropped); with "ShaderRefreshesSkybox" the
    // skybox built again; MSG_RENDER_SCRIPTS_RELOADED to the gameplay context; every scene
    // view's Update; then the base reload.
    void OnScriptsReloaded() override;

    QVRenderer* GetRenderer() const { return mpRenderer.get(); }
    // The frame state the passes read while they draw (textures by name, current planet view
    // and fog, portal depth, vertex lighting); one per render context.
    QVRenderPassState& GetFrameState() { return mFrameState; }
    // The planet views' terrain sets and textures (the scene views hand them to the planet
    // views they make); made by Init, null before.
    QVPlanetViewResources* GetPlanetResources() const;
    QVGpuAnnotation* GetAnnotation() const { return mpAnnotation.Get(); }
    bool IsRetroMode() const { return mRetroMode; }
    int32_t GetSampleCount() const { return mSampleCount; }
    int64_t GetNewestShaderTime() const { return mNewestShaderTime; }
    // The noise textures the passes sample (QVRenderContextNoise.cpp): white and cellular
    // noise computed from fixed seeds, Perlin noise loaded from the texture folder. Replaces
    // the three; Init makes them once the device exists.
    void CreateNoiseTextures();
    // Render-target sets (QVRenderContextTargets.cpp). Replaces the set's thirteen targets by
    // new ones made from its size, full size, sample count and name.
    void CreateRenderTargets(QVRenderTargetSet& ioSet);
    // The set of the key, inserted empty when missing.
    QVRenderTargetSet& FindOrAddRenderTargetSet(QVID inKey) { return mRenderTargetSets[inKey]; }
    // The set of the key or null.
    const QVRenderTargetSet* FindRenderTargetSet(QVID inKey) const;
    // Textures assigned to objects by identifier (an additional scene's colour texture under
    // its target set's identifier); null when none.
    QVTexture* FindTextureByID(QVID inID) const;
    void SetTextureByID(QVID inID, QVTexture* inTexture);
    QVID GetMainRenderTargetKey() const { return mMainRenderTargetKey; }
    QVID GetCurrentRenderTargetKey() const { return mCurrentRenderTargetKey; }
    // The set the renderer clears and binds: a scene view's set while it is drawn, the main
    // set otherwise.
    void SetCurrentRenderTargetKey(QVID inKey) { mCurrentRenderTargetKey = inKey; }
    // The current set, or null when no set has its key.
    QVRenderTargetSet* GetCurrentRenderTargetSet();
    // A multisample count lowered to what the device supports for every target format (1 at
    // least); failing checks are reported and skipped.
    int32_t LimitSampleCount(int32_t inRequested);
    bool IsFXAA() const { return mFXAA; }
    QVTexture* GetWhiteNoise() const { return mpWhiteNoise.Get(); }
    QVTexture* GetPerlinNoise() const { return mpPerlinNoise.Get(); }
    QVTexture* GetCellularNoise() const { return mpCellularNoise.Get(); }
    const QVArray<QVString>& GetConsoleLines() const { return mConsoleLines; }

    // --- GPU frame timing (QVRenderContextTiming.cpp) ---
    // A timestamp marker: the GPU time from here to the next marker is section inSection's
    // (0 to 78; 79 ends the frame). Nothing while GPU timing is off or without a frame record.
    void MarkGPUTime(int32_t inSection);
    // Reads whether GPU timing is off for the frames that begin from now: the option
    // "DisableGPUTiming" is true or debug information is off. The frame calls it first.
    void UpdateGPUTimingSwitch();
    bool IsGPUTimingOff() const { return mGPUTimingOff; }
    // Copies the 80 published GPU times (milliseconds; entry 79 the total). Any thread.
    void GetGPUTimes(float* outTimes);
    // Frame records whose queries have not all answered yet.
    int32_t GetPendingGPUFrameCount() const { return mGPUFrames.GetCount(); }

    // --- the scene mirror (QVRenderContextScenes.cpp) ---
    // The views by the id of the object each mirrors (plain pointers; views file themselves).
    QVViewRegistry& GetViewRegistry() { return mViewRegistry; }
    QVView* FindViewByID(QVID inID) const { return mViewRegistry.Find(inID); }
    // The first scene view of the list with the id, or null.
    QVSceneView* FindSceneView(QVID inID) const;
    QVSceneView* GetCurrentSceneView() const { return mpCurrentSceneView.Get(); }
    const QVArray<QVSmartReference<QVSceneView>>& GetSceneViews() const { return mSceneViews; }
    const QVArray<QVSmartReference<QVSceneView>>& GetAdditionalSceneViews() const { return mAdditionalSceneViews; }
    QVArray<QVSmartReference<QVSceneView>>& GetFinishedOneShotSceneViews() { return mFinishedOneShotSceneViews; }
    // The object kept under the id for later messages, or null.
    QVObject* FindStoredObject(QVID inID) const;
    // The definition of the planet name (QV_MSG_ADD_PLANET), or null.
    QVPlanetDef* FindPlanetDef(QVEnum inName) const;
    // The planet view of the scene's current planet: only it refreshes its terrain textures.
    // Set by the render frame; null when none.
    QVPlanetView* GetCurrentPlanetView() const { return mpCurrentPlanetView.Get(); }
    void SetCurrentPlanetView(QVPlanetView* inView);
    float GetTimeDelta() const { return mTimeDelta; }
    int32_t GetGameplayFrame() const { return mGameplayFrame; }
    // Drops the scene views (current, additional, finished, the list) and the planet
    // definitions; views by id, stored objects and textures stay. Pending room connection
    // retries from before the reset are dropped when they come back.
    void ResetContext();
    // Requests to open a room connection that wait for their room view: each is tried once a
    // frame and dropped after this many frames.
    static constexpr int32_t QV_OPEN_CONNECTION_FRAMES = 600;

    // --- the render frame (QVRenderContextFrame.cpp) ---
    // Frames drawn since construction (counted at the start of every Update).
    int32_t GetRenderFrameCount() const { return mRenderFrameCount; }
    QVRenderCollector* GetCollector() const { return mpCollector.Get(); }
    // The scene view being drawn; the current scene view outside the frame's scene loop.
    QVSceneView* GetRenderingSceneView() const { return mpRenderingSceneView; }
    // The scene views the last frame drew, in drawing order (plain pointers).
    const QVArray<QVSceneView*>& GetFrameList() const { return mFrameList; }
    // The blur toggles for the scene view being drawn: the toggle, and (with a scene view)
    // its blur-in or blur-out amount of that step above 0.
    bool IsBlur1Active() const;
    bool IsBlur2Active() const;
    // The free camera: debug information is on and the option "FreeCam" is true (default
    // false). Every room of an interior then collects itself instead of only the rooms the
    // current room's graph reaches.
    bool IsFreeCam() const;
    // The frame's options "AnnotateRenderEvents", "ShaderDepthFixDistance" and
    // "GlobalParticleRateMult".
    bool IsAnnotatingEvents() const { return mAnnotateEvents; }
    double GetDepthFixDistance() const { return mDepthFixDistance; }
    float GetGlobalParticleRate() const { return mGlobalParticleRate; }
    // The particle definitions by name and the particle systems' quad mesh.
    QVParticleRegistry& GetParticleRegistry() { return mParticleRegistry; }
    // The tube every beam draws, built the first time.
    QVGeometerySharedData* GetBeamTubeMesh();

    // --- value animations of views and stored objects (QVRenderContextAnimations.cpp) ---
    // Appends a state playing the animation on the object.
    void PlayAnimation(QVID inObject, QVEnum inAnimation);
    // Removes every state of the object, keeping the order of the others.
    void RemoveTileStates(QVID inObject);
    // Advances, by the frame's time delta, every state whose object is a view of the scene view.
    void AdvanceTileStates(QVSceneView& ioSceneView);
    const QVArray<QVTileState>& GetTileStates() const { return mTileStates; }

    // --- skybox and textures by name (QVRenderContextSkybox.cpp) ---
    static constexpr int32_t QV_SKYBOX_FACES = 6;
    // Generated skybox faces are drawn in square tiles of this many texels.
    static constexpr int32_t QV_SKYBOX_TILE = 128;
    // The texture filed under the name for the passes, whatever the flags; else the file of
    // the content manager's texture record, loaded and filed (also when the load fails, so
    // that the next call tries again). A name the content manager does not know gives null
    // without a message.
    QVTexture* GetTexture(QVEnum inName, bool inGenerateMips, bool inReportErrors);
    // Loads the named textures that are not filed yet as GetTexture would, their files read and
    // decoded at once, and files them; GetTexture then finds them.
    void LoadTextures(const QVEnum* inNames, int32_t inCount, bool inGenerateMips, bool inReportErrors);
    // A new cube of six quads around the camera showing the faces of the skybox name. When a
    // face is missing or regeneration was asked for, all six faces are generated first.
    QVSmartReference<QVView> BuildSkybox();
    // Queues the tiles of one face on the skybox generator's planet pass (made from the script
    // table of the generator name on first use) and files the face texture under its name.
    QVSmartReference<QVTexture> GenerateSkyboxFace(QVEnum inGenerator, QVEnum inFaceName, int32_t inResolution,
                                                   int32_t inFaceIndex);
    // Writes the six faces into the texture folder and clears the regenerate flag; nothing
    // unless the flag is set. The frame calls it only when no planet task was queued.
    void SaveGeneratedSkybox();
    // The start-up step "Load Texture Images": every texture file the data scripts name, then
    // the skybox (generated when a face file is missing).
    void LoadTextureImages();
    // "SetSkybox": the name (a plain name: it becomes file names) and the RGB flag.
    void SetSkyboxName(const QVString& inName, bool inRGB);
    // "SetSkyboxGenerator": the name of the script table the faces are generated from; true
    // asks for regeneration (a later false does not cancel it).
    void SetSkyboxGeneratorName(const QVString& inName, bool inRegenerate);
    const QVString& GetSkyboxName() const { return mSkyboxName; }
    const QVString& GetSkyboxGeneratorName() const { return mSkyboxGeneratorName; }
    // Regeneration asked for and not yet begun, or generated faces not yet written.
    bool IsSkyboxRegenerating() const { return mRegenerateSkybox || mSkyboxSavePending; }
    QVTexture* GetSkyboxFace(int32_t inFace) const { return mpSkyboxFaces[inFace].Get(); }

    // --- planet texture work (QVRenderContextPlanets.cpp) ---
    // The three kinds of planet map pass, one map of passes by planet name each.
    enum PlanetMapKind : int32_t
    {
        QV_PLANET_HEIGHT_MAPS = 0,
        QV_PLANET_NORMAL_MAPS = 1,
        QV_PLANET_DIFFUSE_MAPS = 2,
        QV_PLANET_MAP_KINDS = 3,
    };
    // Runs up to "PlanetHeightRenderRate" (normal, diffuse) tasks of every pass of the kind,
    // sets the frame's task counts and returns the tasks queued when the frame began.
    int32_t ProcessPlanetPasses();
    // Copies the frame's task counts for the generation context.
    void PublishPlanetTaskCounts();
    // The published counts: heights, normals, diffuse. Any thread.
    void GetPlanetTaskCounts(int32_t& outHeights, int32_t& outNormals, int32_t& outDiffuse);
    // The pass of the kind for the planet name, or null.
    QVPlanetPass* FindPlanetPass(PlanetMapKind inKind, QVEnum inName) const;
    // The pass of the kind for the planet name; made, given the renderer and set up with the
    // planet and its definition when missing.
    QVPlanetPass* GetPlanetPass(PlanetMapKind inKind, QVEnum inName, QVID inPlanetID, QVPlanetDef* inDefinition);
    // Empties the three pass maps: the passes and every queued task are released. Skybox faces
    // still being generated are then not written; the next skybox generates them again.
    void ClearPlanetPasses();
    // A height texture whose targets were copied for reading; held until its read-back is done.
    void AddPendingHeightReadback(QVPlanetHeightTexture* inTexture);
    // Polls the pending read-backs in order without waiting; the finished ones leave the list.
    void PollHeightReadbacks();
    int32_t GetPendingHeightReadbackCount() const { return mPendingHeightReadbacks.GetCount(); }
    // Files the texture under the name for the passes (replacing; null removes), or removes it.
    void SetTextureByName(QVEnum inName, QVTexture* inTexture);
    void RemoveTextureByName(QVEnum inName);

    // --- script passes ("CreateRenderPass" and the rest of the render scripts' passes) ---
    // The passes the render scripts made and those they destroyed during this frame (released
    // when the frame ends).
    QVScriptPassList& GetScriptPasses() { return mScriptPasses; }

private:
    // Declared before the renderer: the passes hold it until the renderer goes.
    QVRenderPassState mFrameState;
    std::unique_ptr<QVRenderer> mpRenderer;
    // The render scripts' passes: emptied by the destructor while the renderer lives.
    QVScriptPassList mScriptPasses{*this};
    std::unique_ptr<QVRenderPlanetResources> mpPlanetResources;
    QVGpuPtr<QVGpuAnnotation> mpAnnotation;
    QVArray<QVString> mConsoleLines;
    int64_t mNewestShaderTime = 0;
    bool mRetroMode = false;
    bool mFXAA = false;
    int32_t mSampleCount = 1;
    std::map<QVID, QVRenderTargetSet> mRenderTargetSets;
    QVID mMainRenderTargetKey;
    QVID mCurrentRenderTargetKey = mMainRenderTargetKey;
    QVSmartReference<QVTexture> mpWhiteNoise;
    QVSmartReference<QVTexture> mpPerlinNoise;
    QVSmartReference<QVTexture> mpCellularNoise;
    std::unordered_map<QVID, QVSmartReference<QVTexture>> mTexturesByID;

    // GPU timing: records oldest first; the working table is written by the frame, the
    // published one read by other threads under the lock.
    // Ends a new timestamp query as a marker of the frame's record, when the frame has one.
    void AddGPUMarker(int32_t inSection);
    void ResolveGPUFrames();
    bool mGPUTimingOff = true;
    // The newest record belongs to the frame being drawn (begun and not yet ended).
    bool mGPUFrameOpen = false;
    QVArray<QVGPUFrameTiming> mGPUFrames;
    float mGPUTimes[QVGPUFrameTiming::QV_TIME_COUNT] = {};
    QVMutex mGPUTimesLock;
    float mPublishedGPUTimes[QVGPUFrameTiming::QV_TIME_COUNT] = {};

    // Message handlers (QVRenderContextMirror.cpp, QVRenderContextViewMessages.cpp).
    friend class QVRenderMessageHandlers;
    // Scenes, views and stored objects. The view table is declared first so that it outlives
    // every view the other members hold.
    QVViewRegistry mViewRegistry;
    float mTimeDelta = 0.0f;
    int32_t mGameplayFrame = 0;
    QVSmartReference<QVSceneView> mpCurrentSceneView;
    QVArray<QVSmartReference<QVSceneView>> mAdditionalSceneViews;
    QVArray<QVSmartReference<QVSceneView>> mSceneViews;
    QVArray<QVSmartReference<QVSceneView>> mFinishedOneShotSceneViews;
    // The planets' definitions by name, each with the scene that added it: a scene's removal
    // takes away only its own, not one another scene (or a scene made again) added since.
    struct PlanetDefEntry
    {
        QVSmartReference<QVPlanetDef> mpDef;
        QVID mScene;
    };
    std::unordered_map<QVEnum, PlanetDefEntry> mPlanetDefs;
    std::unordered_map<QVID, QVSmartReference<QVObject>> mStoredObjects;
    QVSmartReference<QVPlanetView> mpCurrentPlanetView;
    // Counts resets: a room connection retry sent before the last reset is dropped.
    int32_t mResetCount = 0;
    // Message types whose handler is not built yet, reported once each.
    std::unordered_set<QVEnum> mReportedUnbuiltTypes;
    // Empties the scene mirror before the renderer goes (its views hold GPU objects).
    void ClearSceneMirror();

    // The render frame.
    void ReadFrameOptions();
    // The five console lines in the console font, drawn by the menu pass into the back buffer.
    void DrawConsoleLines();
    void RenderSceneView(QVSceneView& ioSceneView);
    void DropFinishedSceneViews();
    void BeginFrameEvent(const char16_t* inName);
    void EndFrameEvent();
    QVSmartReference<QVRenderCollector> mpCollector;
    std::unique_ptr<QVRenderContextSequenceHost> mpSequenceHost;
    int32_t mRenderFrameCount = 0;
    // Reused from frame to frame; holds no references.
    QVArray<QVSceneView*> mFrameList{4};
    QVSceneView* mpRenderingSceneView = nullptr;
    // The scene view's lights and camera as the per-frame constants read them.
    QVArray<QVLight*> mFrameLights;
    QVPerFrameSceneData mFrameScene;
    float mGlobalParticleRate = 1.0f;
    QVParticleRegistry mParticleRegistry;
    QVSmartReference<QVGeometerySharedData> mpBeamTubeMesh;
    // Running value animations in the order they were started (they survive resets).
    QVArray<QVTileState> mTileStates{4};
    double mDepthFixDistance = 40.0;
    bool mAnnotateEvents = false;
    int32_t mPlanetRenderRates[3] = {10, 10, 10};
    // The debug window's switches "Blur1", "Blur2", "WireframeOnly" and "Wireframe".
    bool mBlur1 = true;
    bool mBlur2 = true;
    bool mWireframeOnly = false;
    bool mWireframe = false;

    // Planet texture work: passes by planet name per kind, the frame's task counts and their
    // published copies (counts lock), and the height textures waiting for their read-back.
    std::unordered_map<QVEnum, QVSmartReference<QVPlanetPass>> mPlanetPasses[QV_PLANET_MAP_KINDS];
    int32_t mPlanetTaskCounts[QV_PLANET_MAP_KINDS] = {};
    int32_t mPublishedPlanetTaskCounts[QV_PLANET_MAP_KINDS] = {};
    QVMutex mPlanetCountsLock;
    QVArray<QVSmartReference<QVPlanetHeightTexture>> mPendingHeightReadbacks{64};

    // The skybox.
    QVString mSkyboxName = "Tolvar_Skybox";
    QVString mSkyboxGeneratorName = "TolvarSkybox";
    bool mRGBSkybox = false;
    // Asked for by the scripts; served (cleared) by the next BuildSkybox.
    bool mRegenerateSkybox = false;
    // Faces generated and not yet written (SaveGeneratedSkybox).
    bool mSkyboxSavePending = false;
    QVSmartReference<QVTexture> mpSkyboxFaces[QV_SKYBOX_FACES];
};

#pragma once

#include "entities/entity/QVEntityScene.h"
#include "game/QVGameplayMessages.h"
#include "game/scene/QVScenePickResult.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/context/QVScheduler.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVTransform.h"
#include "runtime/script/QVScriptVar.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

class QVCameraEntity;
class QVGameplayContext;
class QVPhysicsWorld;
class QVSceneComponents;
class QVSLTable;
class QVStream;
class QVMenuSystem;
class QVTileTable;


// One world of the game (script class QVSystemScene): the container of its entities, the owner
// of the physics world they move in, of the component store that holds their components and of
// the menu system of the game's screens. A script table of its own drives it.
//
// Entity lists: the roots (entities without an entity parent, owned through references), every
// entity in order of addition, and kind lists (planets, anchors, interiors, vehicles,
// targetables, rooms, portals) that hold no references. One round-robin scheduler per schedule
// type spreads the entities' script updates over frames.
//
// The update runs once per frame on the current scene: the scene script, the components, the
// entities, then as many fixed steps of 1/60 s as the accumulated time holds, then transforms.
//
// Gameplay thread only; the render context hears of the scene by posted messages.
class QVScene : public QVRefObject, public QVEntityScene
{
public:
    // Schedule types of entities.
    static constexpr int32_t QV_SCHEDULE_ENTITIES = 0;
    static constexpr int32_t QV_SCHEDULE_ACTORS = 1;
    static constexpr int32_t QV_SCHEDULE_PLANETS = 2;
    // The accumulators of the fixed steps are rebased (whole steps taken off both) once the
    // stepped time passes this many seconds, so that float time never grows coarse.
    static constexpr float QV_REBASE_SECONDS = 64.0f;

    // Stores the scene's script object in the table under the key; installed by the gameplay
    // script interface. Without one the scene's table gets no "SystemScene".
    using ScriptPublisher = void (*)(const QVScriptVar& ioTable, const char* inKey, QVScene* inScene);

    QVScene();
    ~QVScene() override;

    static void SetScriptPublisher(ScriptPublisher inPublisher);
    // The scene a script object of the class QVSystemScene holds (the binding's conversion).
    using ScriptReader = QVScene* (*)(const QVScriptVar& inValue);
    static void SetScriptReader(ScriptReader inReader);
    static QVScene* FromScript(const QVScriptVar& inValue);

    // The gameplay context that owns the scene: its profiling sections, debug values and
    // physics system. Null (tools, tests) leaves those out.
    void SetGameplayContext(QVGameplayContext* inContext) { mpContext = inContext; }
    QVGameplayContext* GetGameplayContext() const { return mpContext; }
    void SetScript(const QVScriptVar& inScript) { mScript = inScript; }
    QVScriptVar GetScript() const { return mScript; }

    // Starts the scene (after its script table was set): schedulers while a savegame loads, the
    // menu system, the script's "OnEngineInit", the physics world, the component types, and the
    // render context told.
    void OnEngineInit();

    // --- QVEntityScene ---
    QVID GetSceneID() const override { return mID; }
    // The host of the scene's gameplay context; the detached host before it has one.
    QVEntityHost& GetEntityHost() const override;
    // The scene's script table (what entity:GetScene() answers).
    QVScriptVar GetScriptObject() const override { return mScript; }
    QVPhysicsWorld* GetPhysicsWorld() const override { return mrPhysicsWorld.Get(); }
    // Some anchor of the scene covers the entity's scene position.
    bool HasAnchorFor(const QVEntity& inEntity) const override;
    void AddEntity(QVEntity& ioEntity) override;
    void RemoveEntity(QVEntity& ioEntity) override;
    QVEntity* CreateEntity(QVObject* inParent, QVCreationInfo* inInfo, QVID inID, const QVScriptVar& inScript) override;
    // The camera actor, else the player-controlled actor; null when neither.
    QVEntity* GetReferenceEntity() const override;
    QVEntity* FindWorldspace(QVEntity& ioEntity) override { return FindParentFor(ioEntity); }
    int32_t GetScheduleLevel(int32_t inScheduleType, const QVEntity& inEntity) const override;
    QVSceneComponents* GetComponentStore() const override;
    // The interior records of the component store (QVSceneInteriorRecords.cpp). The records
    // answer what they hold; the fire grid and pressure flow that change them belong to the
    // interior components, and until those run the calls that need them do nothing.
    void StartInteriorFire(QVID inInterior, const QVVector* inPoint) override;
    void StopInteriorFire(QVID inInterior) override;
    bool IsInteriorOnFire(QVID inInterior) const override;
    float GetInteriorFireAmount(QVID inInterior) const override;
    float GetInteriorFireSurrounding(QVID inInterior, const QVEntity& inEntity) const override;
    void ExtinguishInteriorFire(QVID inInterior, const QVVector& inPoint, bool inInstant, int32_t inRadius) override;
    float GetRoomAirPressure(QVID inInterior, int32_t inKey) const override;
    QVVector GetAirDecompressionForce(QVID inInterior, const QVEntity& inEntity) const override;
    void ResetInteriorRecords(QVID inInterior) override;

    // --- entities ---
    // CreateEntity with no parent, a default creation info, no identifier and the table.
    QVEntity* AddEntity(const QVScriptVar& inTable);
    // Every entity leaves the scene (last first), then every list is emptied.
    void Reset();
    // The destruction pass: each entity whose ShouldBeRemoved answers true (marked for
    // destruction; an empty anchor) leaves the scene with its entity children and is released.
    void RemoveMarkedEntities();
    // Appends a world the scene steps (an interior's); the owner takes it out itself.
    void AddPhysicsWorld(QVPhysicsWorld* inWorld) override;
    void RemovePhysicsWorld(QVPhysicsWorld* inWorld) override;
    // Every entity's per-frame update once (last first), then the menus made again.
    void OnScriptsReloaded();
    // The reset flag: raised, and kept, when the scripts ask for the way back to the main menu
    // (System.ResetToMainMenu) while this scene is current.
    void RaiseResetFlag() { mResetFlag = true; }
    bool IsResetFlagRaised() const { return mResetFlag; }

    // --- queries ---
    bool Contains(const QVEntity& inEntity) const { return mMembers.count(&inEntity) != 0; }
    // The first planet of the name / identifier; null when none.
    QVEntity* GetPlanet(const QVString& inName) const;
    QVEntity* FindPlanetByID(QVID inID) const;
    // Appends every actor of the scene, in list order.
    void CollectActors(QVArray<QVEntity*>& ioActors) const override;
    // The entities whose bounding sphere the ray meets in front of its start, nearest first
    // (equal distances in list order). The ray starts at the origin's translation and runs along
    // the direction turned by the origin's rotation and scaled by its scale; a zero direction
    // meets nothing.
    QVArray<QVScenePickResult> PickEntities(const QVTransform& inOrigin, const QVVector& inDirection) const;

    // --- placement ---
    // The worldspace a parentless entity belongs to: none for planets and anchors, else the
    // interior containing it, the nearest planet containing it, the viewer's anchor containing
    // it, or an anchor found or made for it.
    QVEntity* FindParentFor(QVEntity& ioEntity);
    QVEntity* FindInteriorContaining(QVEntity& ioEntity) const;
    QVEntity* FindNearestPlanet(const QVPreciseVector& inPosition) const;
    QVEntity* FindOrCreateAnchor(QVEntity& ioEntity);
    // Whether the scene makes anchors (on from the start). Without, an entity no anchor covers
    // stays a root of the scene.
    void SetMakesAnchors(bool inMakesAnchors) { mMakesAnchors = inMakesAnchors; }
    // The first anchor of the list whose cube holds the scene position; null when none does.
    QVEntity* FindAnchorAt(const QVPreciseVector& inScenePosition) const;

    // --- player ---
    // Each change of either actor moves the physics world to the viewer's worldspace.
    void SetPlayerControlledActor(QVEntity* inActor) override;
    void SetPlayerCameraActor(QVEntity* inActor) override;
    // Puts the scene's characters (in list order) at the open grid positions of the interior of
    // the vehicle named "Player Vehicle": the n-th character at the n-th position. Without that
    // vehicle, or without a processed map of its interior, it reports and moves nothing.
    void ResetActors();
    // The camera entity among the children of the reference entity (the camera actor, else the
    // player-controlled actor); null when there is none.
    QVCameraEntity* GetViewerCamera() const;
    // The scene became the context's current scene: the script's "OnCurrentScene", then the
    // audio listener follows the camera actor (when there is a player-controlled actor).
    void OnCurrentScene();
    // The scene's physics world is owned by the first worldspace, from the viewer's own up
    // through its parents, whose physics world it is (the owner stays when none is); then the
    // world re-centres. Every frame, and after each change of either actor.
    void UpdatePhysicsWorldOwner();
    // A generated texture shown in the scene on a debug entity ("DEBUG TEXTURE ENTITY"), once
    // per texture name; RemoveDebugTextureEntities takes every such entity out again.
    void AddDebugTextureEntity(const QVString& inName);
    void RemoveDebugTextureEntities();
    QVEntity* GetPlayerControlledActor() const override { return mpPlayerControlledActor; }
    QVEntity* GetPlayerCameraActor() const override { return mpPlayerCameraActor; }
    // Tells the render context which entity the scene's camera follows (its anchor or planet
    // becomes the render side's centre); nothing without a camera actor. Every frame.
    void SendCurrentPlayer() const;
    // The rooms shown (QVSceneRooms.cpp): the viewer's room and the rooms that seed the walk
    // (those touching an entrance while the viewer is inside an interior, those of no interior,
    // every room with the free camera) and every room reached from them through open doors.
    // Rooms that dropped out are hidden, new ones shown. Every frame.
    void UpdateVisibleRooms();
    // Each portal follows its door: open while the door opens or is not fully shut; a change is
    // sent to the render context. A portal without a door keeps its state. Every frame.
    void UpdatePortals();
    const QVArray<QVEntity*>& GetVisibleRooms() const { return mVisibleRooms; }
    // The reference entity was re-parented: the render side hears at once which entity the
    // camera follows, not only at the end of the frame.
    void OnReferenceEntityMoved() override { SendCurrentPlayer(); }
    // The worldspace the player is in (the player-controlled actor's, else the camera actor's)
    // is marked as visited by the player. Every frame, after the transforms.
    void MarkPlayerVisit() const;
    // The look-at of the camera the viewer carries. Actors run their camera's look-at in their
    // own update, right after their camera update; a plain entity carrying the camera (the start
    // scene's viewer) has it run here, every frame once the transforms are up to date.
    void UpdateCarriedCameraLookAt();
    // The scene's ambient light (colour components, linear) to the render context.
    void SetAmbientLight(float inRed, float inGreen, float inBlue) const;
    // An actor that becomes the camera / controlled actor when it is added.
    void SetPendingPlayerCameraActorID(QVID inID) { mPendingPlayerCameraActorID = inID; }
    void SetPendingPlayerControlledActorID(QVID inID) { mPendingPlayerControlledActorID = inID; }

    // --- savegames (QVScenePersistence.cpp) ---
    // "SCENE".
    QVEnum GetSaveTag() const;
    // The table form: the script's own keys ("Encode"), "ScriptClass", "ID", the player's two
    // actors, the time left over since the last fixed step ("TimeRemainder") and "RootEntities" (each saved root as its object record; an unsaved one leaves
    // an empty entry). inSaveGame goes to every entity's encoding.
    void Encode(QVSLTable& ioTable, bool inSaveGame);
    // Fills a scene made empty from its record (its gameplay context set): the script of the
    // saved class, the identifiers, the start (OnEngineInit), then the root entities; entries
    // that make no entity are reported and skipped. The saved actors become the scene's as
    // soon as entities of their identifiers are added.
    void Decode(const QVSLTable& inTable);
    // The text form: script block, identifiers, the root entities' object records and an
    // empty spawn-group block.
    void Save(QVStream& ioStream);
    // Reads the text form at the stream's object version (4 and up: the camera line from 5,
    // the spawn-group block from 9, its marker lines from 12). False, after a report, when the
    // stream is damaged past where its reading can go on.
    bool Load(QVStream& ioStream);
    // Every entity's "LoadFinalize", once all scenes of a savegame exist.
    void LoadFinalize();

    // --- render settings of the scene's script (QVSceneRenderSettings.cpp) ---
    // A directional light of the scene: the name, then the two vectors in order (colour and
    // direction) to the render context, which keeps one such light per name.
    void SetDirectionalLight(const QVString& inName, const QVVector& inFirst, const QVVector& inSecond) const;
    // The skybox passes' two control values (no scene: the renderer's skybox).
    void SetSkyboxControl(float inFirst, float inSecond) const;
    // Blur in and out (radius 1, radius 2, depth near, depth far; out also the force flag): kept
    // by the scene and sent to the render context.
    void SetBlurIn(float inRadius1, float inRadius2, float inDepthNear, float inDepthFar);
    void SetBlurOut(float inRadius1, float inRadius2, float inDepthNear, float inDepthFar, bool inForce);
    // The blur values as widgets of the debug window's current frame (drag sliders for the
    // radii, number inputs for the depths, the force flag), both blur messages sent every time.
    void ShowBlurControls();
    const float* GetBlurIn() const { return mBlurIn; }
    const float* GetBlurOut() const { return mBlurOut; }
    bool GetForceBlur() const { return mbForceBlur; }

    // --- update ---
    // One frame: inSeconds is the context's (scaled) frame time, 0 while paused.
    void Update(float inSeconds, bool inPaused);

    // --- state ---
    bool IsMarkedForRemoval() const { return mbMarkedForRemoval; }
    void SetMarkedForRemoval(bool inMarked) { mbMarkedForRemoval = inMarked; }
    const QVArray<QVSmartReference<QVEntity>>& GetRootEntities() const { return mRootEntities; }
    const QVArray<QVEntity*>& GetAllEntities() const { return mAllEntities; }
    const QVArray<QVEntity*>& GetPlanets() const override { return mPlanets; }
    const QVArray<QVEntity*>& GetAnchors() const { return mAnchors; }
    const QVArray<QVEntity*>& GetInteriors() const { return mInteriors; }
    const QVArray<QVEntity*>& GetVehicles() const override { return mVehicles; }
    const QVArray<QVEntity*>& GetTargetables() const override { return mTargetables; }
    const QVArray<QVEntity*>& GetRooms() const { return mRooms; }
    const QVArray<QVEntity*>& GetPortals() const { return mPortals; }
    const QVArray<QVPhysicsWorld*>& GetPhysicsWorlds() const { return mPhysicsWorlds; }
    QVSceneComponents& GetComponents() const { return *mrComponents; }
    // The scheduler of the type, made with the defaults when absent.
    QVScheduler& GetScheduler(int32_t inScheduleType);
    float GetTimeTotal() const { return mTimeTotal; }
    float GetTimeStepped() const { return mTimeStepped; }
    float GetTimeRemainder() const { return mTimeRemainder; }
    double GetOrbitTimeDelta() const override { return mOrbitTimeDelta; }
    double GetRotationTimeDelta() const override { return mRotationTimeDelta; }
    // The fixed steps run by the last update.
    int32_t GetLastStepCount() const { return mLastStepCount; }

    // The scene's menu system, made when the scene starts in a gameplay context (null before, and
    // for a scene outside one). The scene holds it; it goes with the scene.
    QVMenuSystem* GetMenuSystem() const { return mrMenuSystem.Get(); }
    void SetMenuSystem(const QVSmartReference<QVMenuSystem>& inMenuSystem);
    // The menu system's tiles (the part of it the tiles reach); null without a menu system.
    QVTileTable* GetTileTable() const;

private:
    void SetProfileSection(int32_t inSection) const;
    void PostRenderMessage(class QVMessage* inMessage) const;
    // Every root entity (last first) forgets the removed entity as its current planet, and the
    // scene's physics world lets go of it when it owned the world.
    void NotifyEntityRemoved(QVEntity& ioEntity);
    int32_t AdvanceTime(float inSeconds);
    void RunFixedSteps(int32_t inSteps);
    void UpdateDebugValues() const;
    QVString GetScriptClassName() const;
    // mScript made anew by the "New" of the script global of the class name; empty when there
    // is no such global.
    void CreateScriptOfClass(const QVString& inClassName);

    QVID mID;
    QVScriptVar mScript;
    QVGameplayContext* mpContext = nullptr;
    QVEntity* mpPlayerControlledActor = nullptr;
    QVEntity* mpPlayerCameraActor = nullptr;
    bool mResetFlag = false;
    QVArray<QVSmartReference<QVEntity>> mRootEntities;
    QVArray<QVEntity*> mAllEntities;
    QVArray<QVEntity*> mPlanets;
    QVArray<QVEntity*> mAnchors;
    bool mMakesAnchors = true;
    QVArray<QVEntity*> mInteriors;
    QVArray<QVEntity*> mVehicles;
    QVArray<QVEntity*> mTargetables;
    QVArray<QVEntity*> mRooms;
    QVArray<QVEntity*> mPortals;
    std::unordered_map<int32_t, QVScheduler> mSchedulers;
    QVSmartReference<QVSceneComponents> mrComponents;
    QVArray<QVPhysicsWorld*> mPhysicsWorlds;
    QVSmartReference<QVPhysicsWorld> mrPhysicsWorld;
    QVSmartReference<QVMenuSystem> mrMenuSystem;
    float mTimeTotal = 0.0f;
    float mTimeStepped = 0.0f;
    float mTimeRemainder = 0.0f;
    double mOrbitTimeDelta = 0.0;
    double mRotationTimeDelta = 0.0;
    QVArray<QVEntity*> mVisibleRooms;
    bool mbMarkedForRemoval = false;
    QVID mPendingPlayerCameraActorID = QVID::None();
    QVID mPendingPlayerControlledActorID = QVID::None();
    bool mbForceBlur = false;
    float mBlurOut[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float mBlurIn[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Membership of mAllEntities, for the constant-time tests of adding and removing.
    std::unordered_set<const QVEntity*> mMembers;
    int32_t mLastStepCount = 0;
};

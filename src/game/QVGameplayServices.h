#pragma once

#include "runtime/QVID.h"
#include "runtime/QVString.h"
#include "runtime/QVVectorT.h"

#include <cstdint>

class QVEntity;
class QVGameplayContext;
class QVRefObject;

// What the gameplay context's start-up, frame and message handlers ask of the game parts that
// sit beside it: the player profile and the persistent info, mods, physics, audio, key
// bindings, the entities' planets, physics bodies and interiors, stored entities, the console,
// the savegames and the debug windows (the scenes, the entity registry, the tasks and the
// editor data are the context's own). Every operation of this base does nothing (and a query
// answers "none"), so the context runs its frame without them; each part installs its own
// services object (QVGameplayContext::SetServices) or is called directly once it exists.
// All calls come from the gameplay (main) thread.
class QVGameplayServices
{
public:
    virtual ~QVGameplayServices() = default;

    // --- start-up and options ---
    // The player's profile made current: loaded, the current options rebuilt, the profile and
    // the persistent info saved (the end of the context's script state).
    virtual void SetCurrentProfile(QVGameplayContext& ioContext) { (void)ioContext; }
    // The mods of "Mods\LoadOrder.lua" read into the context's list of mod folders.
    virtual void InitMods(QVGameplayContext& ioContext) { (void)ioContext; }
    // The physics kit started with the context's physics system, and shut down.
    virtual void StartPhysics(QVGameplayContext& ioContext) { (void)ioContext; }
    virtual void StopPhysics(QVGameplayContext& ioContext) { (void)ioContext; }
    // The audio options applied and every sound object refreshed from its definition.
    virtual void ApplyAudioOptions(QVGameplayContext& ioContext) { (void)ioContext; }
    virtual void ApplyKeyBindings(QVGameplayContext& ioContext) { (void)ioContext; }
    // "Load Textures": the content's texture files registered.
    virtual void ScanTextures() {}
    virtual void SavePersistentInfo(QVGameplayContext& ioContext) { (void)ioContext; }

    // --- the frame, in the update's order ---
    virtual void UpdateAudio(float inRealSeconds) { (void)inRealSeconds; }
    // Stored entities: the expiry clocks advanced, then the stored owners' children made.
    virtual void UpdateStoredEntities(float inSeconds) { (void)inSeconds; }
    // The viewer's interior: the exterior of the entity it is inside hidden away from entrances.
    virtual void UpdateViewerInterior() {}
    virtual void RefreshLightAddons() {}
    virtual void UpdateConsole() {}
    virtual void FlushStoredDeletions() {}
    // The stored entities emptied (the context empties its seed-id maps itself).
    virtual void ClearStorage() {}
    // The pending save and load, then the save task's poll.
    virtual void UpdateSaveLoad() {}
    // The window's left and top edges; false when there is no window to read.
    virtual bool GetWindowPosition(int32_t& outX, int32_t& outY)
    {
        (void)outX, (void)outY;
        return false;
    }
    virtual void DrawDebugWindows(QVGameplayContext& ioContext) { (void)ioContext; }
    virtual void SearchForNewAssets() {}

    // --- entities ---
    // An entity was registered under the identifier / its identifier was unregistered: the
    // stored-entity side notes owners of stored children and entities back from storage.
    virtual void OnEntityRegistered(QVID inID, QVEntity& ioEntity) { (void)inID, (void)ioEntity; }
    virtual void OnEntityUnregistered(QVID inID) { (void)inID; }
    // The velocity of the player's actor (units per second, scene frame).
    virtual QVVector GetPlayerVelocity(QVEntity& inActor)
    {
        (void)inActor;
        return QVVector(0.0f, 0.0f, 0.0f);
    }

    // --- messages from the other contexts ---
    // A terrain body of a planet's face and level, attached or detached (the body may be null).
    virtual void AttachPlanetPhysics(QVID inScene, QVID inPlanet, QVRefObject* inBody, int32_t inFace,
                                     const QVPreciseVector& inA, const QVPreciseVector& inB, int32_t inLevel)
    {
        (void)inScene, (void)inPlanet, (void)inBody, (void)inFace, (void)inA, (void)inB, (void)inLevel;
    }
    virtual void DetachPlanetPhysics(QVID inScene, QVID inPlanet, QVRefObject* inBody)
    {
        (void)inScene, (void)inPlanet, (void)inBody;
    }
    // The heights of one terrain node for a planet's height receiver: face, level, corner
    // (A.x, A.y, 0) and B.
    virtual void SetPlanetHeights(QVID inScene, QVID inPlanet, QVRefObject* inHeights, int32_t inFace,
                                  int32_t inLevel, QVRefObject* inExtra, const QVPreciseVector& inA,
                                  const QVPreciseVector& inB)
    {
        (void)inScene, (void)inPlanet, (void)inHeights, (void)inFace, (void)inLevel, (void)inExtra, (void)inA,
            (void)inB;
    }
    virtual void AddDebugTextureEntity(const QVString& inName, QVRefObject* inTexture)
    {
        (void)inName, (void)inTexture;
    }
    virtual void RemoveDebugTextureEntities() {}
    // A generated interior map for the entity of the identifier (the map is never null).
    virtual void AttachInteriorMap(QVID inEntity, QVRefObject* inMap) { (void)inEntity, (void)inMap; }
};

#pragma once

#include "entities/QVObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

#include <cstdint>

class QVEntity;
class QVMessage;
class QVStoredEntity;

// What entities need of the gameplay context that owns them: the identifier registry, the
// frame time, the game's loading, starting and shut-down flags, the render context's inbox and
// the hand-over of the entity to its script. The gameplay context installs its own host
// (QVGameplayEntityHost); until then, and in tools and tests, QVDetachedEntityHost stands in.
// Gameplay thread only.
class QVEntityHost
{
public:
    virtual ~QVEntityHost() = default;

    virtual void RegisterEntity(QVEntity& inEntity) = 0;
    virtual void UnregisterEntity(QVID inID) = 0;
    // The live entity of the identifier, or null.
    virtual QVEntity* FindEntity(QVID inID) const = 0;
    // The seed-id maps: the identifier given to the child a parent made from a seed, so that a
    // child made again from the same parent and seed gets it back. Invalid when none.
    virtual QVID FindSeedEntityID(QVID inParent, uint32_t inSeed) const = 0;
    virtual void SetSeedEntityID(QVID inParent, uint32_t inSeed, QVID inChild) = 0;
    virtual void RemoveSeedEntityID(QVID inParent, uint32_t inSeed) = 0;
    // Seconds of the current gameplay frame.
    virtual float GetFrameTime() const = 0;
    // A saved game is being loaded.
    virtual bool IsLoadingGame() const = 0;
    // The gameplay context is still bringing a loaded game in (waiting for generation, render
    // work or its buffer time); the game is paused.
    virtual bool IsGameplayLoading() const = 0;
    virtual bool IsGamePaused() const = 0;
    // A new game is starting (raised by the script, lowered after the next gameplay update).
    virtual bool IsStartingGame() const = 0;
    virtual bool IsShuttingDown() const = 0;
    // A boolean gameplay option ("ScriptRefreshesInterior"), or the default.
    virtual bool GetGameOption(const char* inName, bool inDefault) const = 0;
    // The free camera of the debug options: the context's debug information is on and its
    // option "FreeCam" (default false) is true.
    virtual bool IsFreeCamOn() const = 0;
    // Hands the message to the render context (its inbox, under its lock); a message nobody
    // can take goes back to the pool.
    virtual void PostRenderMessage(QVMessage* inMessage) = 0;
    // script.Engine = the entity, through the script binding of the entity class; a state
    // without that binding gets nothing.
    virtual void PublishEngine(const QVScriptVar& ioScript, QVEntity* inEntity) = 0;
    // Plays the loaded sound of the name at the volume for the owner (null: none), at the
    // position in the owner's own frame, through the game's audio.
    virtual void PlaySound(const QVString& inName, float inVolume, QVEntity* inOwner, const QVVector& inPosition) = 0;
    // A physics effect object named inName at the position, started with the physics-effect
    // record inEffect and the source entity; null when none can be made.
    virtual QVSmartReference<QVObject> CreatePhysicsEffect(QVEnum inName, QVEnum inEffect, const QVVector& inPosition,
                                                           QVEntity* inSource) = 0;

    // --- debug geometry and interiors ---
    // A debug geometry for the render side, named inName and known there by inID: a unit line
    // (an open cylinder of radius 1 and height 1 along +y) or a unit sphere, with an unlit
    // material drawn by the debug passes (transparent when inAlpha < 1); the render side lets
    // it go after its life. Null when none can be made.
    virtual QVSmartReference<QVObject> CreateDebugGeometry(QVEnum inName, bool inSphere, float inAlpha, QVID inID) = 0;
    // Hands the message to the generation context; a message nobody can take goes back to the
    // pool.
    virtual void PostGenerationMessage(QVMessage* inMessage) = 0;
    // A new, empty interior entity, and an interior map read from a file; null when none.
    virtual QVSmartReference<QVEntity> CreateInteriorEntity() = 0;
    virtual QVSmartReference<QVRefObject> LoadInteriorMap(const QVString& inPath) = 0;

    // --- loading ---
    // A new instance's class table of the gameplay script.
    virtual QVScriptVar GetClassTable(const QVString& inClassName) const = 0;
    // Defines the class of a modified interior light ("Light-" + its description).
    virtual void CreateModifiedInteriorLight(const QVString& inClassName) = 0;
    // The version of the save game being loaded; without one, the current version (INT32_MAX).
    virtual int32_t GetSaveGameVersion() const = 0;
    // One draw in [0, 2147483647] of the gameplay context's random generator.
    virtual int32_t DrawRandom() = 0;

    // --- storage ---
    // Unloads every child entity of the owner that is not an actor (forced, not removed).
    virtual void StoreChildEntities(QVEntity& ioOwner) = 0;
    // The gameplay context's stored entities (the game's save and load subsystem keeps them):
    // the entity encoded into storage, filed under its parent; the record of an identifier
    // (null when none); a record dropped; an owner that gained its first stored child noted.
    virtual void StoreEntity(QVEntity& ioEntity) = 0;
    virtual QVSmartReference<QVStoredEntity> GetStoredEntity(QVID inID) const = 0;
    virtual void DeleteStoredEntity(QVID inID) = 0;
    virtual void AddStoredOwner(QVEntity& ioOwner) = 0;
    // A new entity of the kind the script's "EntityType" names, holding the script, not yet set
    // up; null when none can be made.
    virtual QVSmartReference<QVEntity> CreateEntityFromScript(const QVScriptVar& inScript) = 0;
    // The global of the gameplay script (module classes are found there).
    virtual QVScriptVar GetScriptGlobal(const QVString& inName) const = 0;

    // The installed host, or the detached one.
    static QVEntityHost& Get();
    // Installs a host (not owned; it must outlive its use); null restores the detached one.
    static void Install(QVEntityHost* inHost);

protected:
    // StoreChildEntities' work, the same for every host: the owner's child entities that are not
    // actors are unloaded (forced, not removed); the unload decides what is stored.
    static void UnloadChildEntitiesExceptActors(QVEntity& ioOwner);
};

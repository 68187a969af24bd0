#pragma once

#include "entities/QVObject.h"
#include "runtime/core/QVEnum.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

#include <cstdint>
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"


#include <cstdint>

class QVEntity;
class QVMessage;
class QVStoredEntity;

// What entities need of the gameplay context that owns them: the identifier registry, the
// frame time, the game's loading, starting and shut-down flags, the render context's inbox and
// the hand-over of the entity to its script. The gameplay context installs its own host; until
// then (and in tools and tests) the default one keeps no registry and no storage, reports a
// frame time of 0, and posts render messages to the render context of the calling thread's
// context block.
// Gameplay thread only.
class QVEntityHost
{
public:
    virtual ~QVEntityHost() = default;

    virtual void RegisterEntity(QVEntity& /*inEntity*/) {}
    virtual void UnregisterEntity(QVID /*inID*/) {}
    // The live entity of the identifier, or null.
    virtual QVEntity* FindEntity(QVID /*inID*/) const { return nullptr; }
    // The seed-id maps: the identifier given to the child a parent made from a seed, so that a
    // child made again from the same parent and seed gets it back. Invalid when none.
    virtual QVID FindSeedEntityID(QVID /*inParent*/, uint32_t /*inSeed*/) const { return QVID::None(); }
    virtual void SetSeedEntityID(QVID /*inParent*/, uint32_t /*inSeed*/, QVID /*inChild*/) {}
    virtual void RemoveSeedEntityID(QVID /*inParent*/, uint32_t /*inSeed*/) {}
    // Seconds of the current gameplay frame.
    virtual float GetFrameTime() const { return 0.0f; }
    // A saved game is being loaded.
    virtual bool IsLoadingGame() const { return false; }
    // A new game is starting (raised by the script, lowered after the next gameplay update).
    virtual bool IsStartingGame() const { return false; }
    virtual bool IsShuttingDown() const { return false; }
    // A boolean gameplay option ("ScriptRefreshesInterior"), or the default.
    virtual bool GetGameOption(const char* /*inName*/, bool inDefault) const { return inDefault; }
    // The free camera of the debug options: the current context's debug information is on and
    // its option "FreeCam" (default false) is true.
    virtual bool IsFreeCamOn() const;
    // Hands the message to the render context (its inbox, under its lock); a message nobody
    // can take goes back to the pool.
    virtual void PostRenderMessage(QVMessage* inMessage);
    // script.Engine = the entity, through the script binding of the entity class; a state
    // without that binding gets nothing.
    virtual void PublishEngine(const QVScriptVar& ioScript, QVEntity* inEntity);
    // A physics effect object named inName at the position, started with the physics-effect
    // record inEffect and the source entity; null until the physics side installs its host.
    virtual QVSmartReference<QVObject> CreatePhysicsEffect(QVEnum /*inName*/, QVEnum /*inEffect*/,
                                                           const QVVector& /*inPosition*/, QVEntity* /*inSource*/)
    {
        return nullptr;
    }

    // --- debug geometry and interiors ---
    // A debug geometry for the render side, named inName and known there by inID: a unit line
    // (an open cylinder of radius 1 and height 1 along +y) or a unit sphere, with an unlit
    // material drawn by the debug passes (transparent when inAlpha < 1); the render side lets
    // it go after its life. Null until the render side installs its host.
    virtual QVSmartReference<QVObject> CreateDebugGeometry(QVEnum /*inName*/, bool /*inSphere*/, float /*inAlpha*/,
                                                           QVID /*inID*/)
    {
        return nullptr;
    }
    // Hands the message to the generation context; a message nobody can take goes back to the
    // pool.
    virtual void PostGenerationMessage(QVMessage* inMessage);
    // A new, empty interior entity, and an interior map read from a file: null until interiors
    // are built (the first call of each logs so).
    virtual QVSmartReference<QVEntity> CreateInteriorEntity();
    virtual QVSmartReference<QVRefObject> LoadInteriorMap(const QVString& inPath);

    // --- loading ---
    // A new instance's class table of the gameplay script; the default asks the current
    // context's script.
    virtual QVScriptVar GetClassTable(const QVString& inClassName) const;
    // Defines the class of a modified interior light ("Light-" + its description); nothing
    // until interiors install their host.
    virtual void CreateModifiedInteriorLight(const QVString& /*inClassName*/) {}
    // The version of the save game being loaded; without one, the current version.
    virtual int32_t GetSaveGameVersion() const { return INT32_MAX; }
    // One draw in [0, 2147483647] of the gameplay context's random generator.
    virtual int32_t DrawRandom();

    // --- storage ---
    // Unloads every child entity of the owner that is not an actor (forced, not removed).
    virtual void StoreChildEntities(QVEntity& ioOwner);
    // The gameplay context's stored entities (the game's save and load subsystem keeps them):
    // the entity encoded into storage, filed under its parent; the record of an identifier
    // (null when none); a record dropped; an owner that gained its first stored child noted.
    virtual void StoreEntity(QVEntity& ioEntity) = 0;
    virtual QVSmartReference<QVStoredEntity> GetStoredEntity(QVID inID) const = 0;
    virtual void DeleteStoredEntity(QVID inID) = 0;
    virtual void AddStoredOwner(QVEntity& ioOwner) = 0;
    // A new entity of the kind the script's "EntityType" names, holding the script, not yet set
    // up; null when none can be made. The default makes a plain entity of every kind.
    virtual QVSmartReference<QVEntity> CreateEntityFromScript(const QVScriptVar& inScript);
    // The global of the gameplay script (module classes are found there); the default asks the
    // current context's script.
    virtual QVScriptVar GetScriptGlobal(const QVString& inName) const;

    // The installed host, or the default one.
    static QVEntityHost& Get();
    // Installs a host (not owned; it must outlive its use); null restores the default.
    static void Install(QVEntityHost* inHost);
};

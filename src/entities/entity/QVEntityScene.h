#pragma once

#include <cstdint>

#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"
#include "runtime/script/QVScriptVar.h"

class QVCreationInfo;
class QVSLTable;
struct QVEncodeContext;
class QVEntity;
class QVEntityHost;
class QVObject;
class QVPhysicsWorld;
class QVSceneComponents;

// What an entity needs of the scene it lives in: its identifier, membership, the reference
// entity that distances are measured from, the worldspace search, the script schedulers and the
// component store. The scene implements it. Gameplay thread only.
class QVEntityScene
{
public:
    virtual ~QVEntityScene() = default;

    virtual QVID GetSceneID() const = 0;
    // The host of the gameplay context the scene belongs to; its entities reach it through
    // their scene.
    virtual QVEntityHost& GetEntityHost() const = 0;
    // The scene's own script object, or nil.
    virtual QVScriptVar GetScriptObject() const = 0;
    // The physics world the scene's worldspaces share (interiors keep their own); null before
    // the scene started.
    virtual QVPhysicsWorld* GetPhysicsWorld() const = 0;
    // A physics world of the scene's interiors joins / leaves the worlds the scene steps (the
    // scene holds no reference: the interior takes its world out before letting it go).
    virtual void AddPhysicsWorld(QVPhysicsWorld* inWorld) = 0;
    virtual void RemovePhysicsWorld(QVPhysicsWorld* inWorld) = 0;
    // Adds the entity and calls its OnAddedToScene.
    virtual void AddEntity(QVEntity& ioEntity) = 0;
    // Removes the entity and calls its OnRemovedFromScene.
    virtual void RemoveEntity(QVEntity& ioEntity) = 0;
    // Has the game's factory make an entity of the script class's kind, sets it up from the
    // script and the creation info (an invalid identifier gets a new one), places it under the
    // parent object (or the worldspace the scene finds) and adds it. Null when the kind is
    // unknown.
    virtual QVEntity* CreateEntity(QVObject* /*inParent*/, QVCreationInfo* /*inInfo*/, QVID /*inID*/,
                                   const QVScriptVar& /*inScript*/) { return nullptr; }
    // The player camera actor, else the player-controlled actor; null when there is none.
    virtual QVEntity* GetReferenceEntity() const { return nullptr; }
    // The actor the player controls; null when there is none.
    virtual QVEntity* GetPlayerControlledActor() const = 0;
    // The actor whose camera the player looks through; null when there is none (the reference
    // entity is then the player-controlled actor).
    virtual QVEntity* GetPlayerCameraActor() const = 0;
    // Makes the actor (null: none) the one the player controls / looks through; actors ask for
    // it through their SetPlayerControlled.
    virtual void SetPlayerControlledActor(QVEntity* inActor) = 0;
    virtual void SetPlayerCameraActor(QVEntity* inActor) = 0;
    // The rates at which the scene's planets move along their orbits and spin (the scene
    // script's "OrbitTimeDelta" and "RotationTimeDelta"); planets stand still at 0.
    virtual double GetOrbitTimeDelta() const = 0;
    virtual double GetRotationTimeDelta() const = 0;
    // The worldspace the scene finds for the entity, or null.
    virtual QVEntity* FindWorldspace(QVEntity& /*inEntity*/) { return nullptr; }
    // The worldspace an entity without an owner is placed under; by default the one that
    // contains it.
    virtual QVEntity* FindWorldspaceFor(QVEntity& ioEntity) { return FindWorldspace(ioEntity); }
    // Appends every actor of the scene, in the scene's order.
    virtual void CollectActors(QVArray<QVEntity*>& ioActors) const = 0;
    // The scene's vehicle actors, read in place.
    virtual const QVArray<QVEntity*>& GetVehicles() const = 0;
    // The scene holds an anchor object for the entity.
    virtual bool HasAnchorFor(const QVEntity& inEntity) const = 0;
    // 2 when the entity falls in the current window of the scheduler inScheduleType, 1 otherwise.
    virtual int32_t GetScheduleLevel(int32_t /*inScheduleType*/, const QVEntity& /*inEntity*/) const { return 2; }
    // The entity or one of its ancestors is the reference entity and was re-parented (or got a
    // new render parent): the scene sends its current-player message again, so the render side
    // finds the player's view under its new parent.
    virtual void OnReferenceEntityMoved() = 0;

    // --- what the camera's look-at reads ---
    // The entities with the flag "HACKTargetable" and the planet entities, in the order they
    // joined the scene. The player-controlled actor is GetPlayerControlledActor.
    virtual const QVArray<QVEntity*>& GetTargetables() const = 0;
    virtual const QVArray<QVEntity*>& GetPlanets() const = 0;

    // --- interior records: fire and air pressure, found by the interior's identifier ---
    // The "InteriorFire" record of the interior: start a fire at the point (null: anywhere),
    // stop every fire, its on-fire flag and fire amount (false / 0 without a record), the fire
    // around an entity (0 without a record), put out fire around a point.
    virtual void StartInteriorFire(QVID inInterior, const QVVector* inPoint) = 0;
    virtual void StopInteriorFire(QVID inInterior) = 0;
    virtual bool IsInteriorOnFire(QVID inInterior) const = 0;
    virtual float GetInteriorFireAmount(QVID inInterior) const = 0;
    virtual float GetInteriorFireSurrounding(QVID inInterior, const QVEntity& inEntity) const = 0;
    virtual void ExtinguishInteriorFire(QVID inInterior, const QVVector& inPoint, bool inInstant, int32_t inRadius) = 0;
    // The "RoomPressure" record of the interior: the pressure kept under the key (1.0 when it
    // keeps none; 0 without a record) and the push of escaping air on the entity (zero without
    // a record).
    virtual float GetRoomAirPressure(QVID inInterior, int32_t inKey) const = 0;
    virtual QVVector GetAirDecompressionForce(QVID inInterior, const QVEntity& inEntity) const = 0;
    // The interior got a new map: the pressure record starts again for it and the fire stops.
    virtual void ResetInteriorRecords(QVID inInterior) = 0;

    // --- component store ---
    // The scene's component sets and their registrar; null only for a scene without one.
    virtual QVSceneComponents* GetComponentStore() const = 0;
};

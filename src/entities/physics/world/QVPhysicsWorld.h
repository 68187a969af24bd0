#pragma once

#include "entities/physics/world/QVPickResult.h"
#include "platform/physics/QVKitTypes.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"

#include <memory>

class QVBroadPhaseBorder;
class QVKitGroupFilter;
class QVKitWorld;
class QVEntity;
class QVPhysicsObject;
class QVPhysicsWorldOwner;
class QVTransform;
class QVWorldspaceFrame;

// Collision layers of the physics worlds (filter info = layer | system group << 16).
constexpr uint32_t QV_LAYER_TERRAIN = 1;
constexpr uint32_t QV_LAYER_VEHICLE = 2;
constexpr uint32_t QV_LAYER_CRASHED_VEHICLE = 3;
constexpr uint32_t QV_LAYER_WALKWAY = 4;
constexpr uint32_t QV_LAYER_CHARACTER = 5;
constexpr uint32_t QV_LAYER_INTERIOR = 6;
constexpr uint32_t QV_LAYER_EFFECT = 7;
constexpr uint32_t QV_LAYER_AVOIDANCE = 8;
constexpr uint32_t QV_LAYER_DEBRIS = 9;
constexpr uint32_t QV_LAYER_SHIELD = 10;
constexpr uint32_t QV_LAYER_PROJECTILE = 11;
constexpr uint32_t QV_LAYER_PORTAL = 12;
constexpr uint32_t QV_LAYER_RAY = 13;
constexpr uint32_t QV_LAYER_DEFAULT = 14;

// The fixed step of every scene: 1/60 s.
constexpr float QV_PHYSICS_STEP = 0.016666668f;

// One simulation space with the game's bookkeeping around it: the worldspace entity that owns
// it, the floating centre its kit positions are relative to, the lists of physics objects in
// it, the collision layers, the broadphase border and rays that continue through portals.
// Kit positions are floats in world units relative to the centre, in the owner's frame; no
// scale lies between game and kit positions. Gameplay thread (a throw-away bounds world may
// live on the generation thread; one thread at a time).
class QVPhysicsWorld : public QVRefObject
{
public:
    double mHalfExtent = 25000.0;
    double mQuarterExtent = 6250.0;
    float mPoseTime = 0.0f;      // kit time of the last step plus the remainder; set by the scene
    float mStepRemainder = 0.0f; // the scene's accumulator left unstepped (< 1/60 s)
    QVPreciseVector mCentre;     // the world-local origin in the owner's frame
    bool mRecentre = true;

    QVPhysicsWorld();
    ~QVPhysicsWorld() override;

    virtual bool IsActive() const;

    // Builds the kit world: half-extent 1000 when small, else 25000, around the centre;
    // no gravity, continuous simulation, the border and the layer filter. Once.
    void CreateWorld(bool inSmall);
    QVKitWorld* GetKitWorld() const { return mpKitWorld; }
    QVKitGroupFilter* GetFilter() const { return mpFilter.get(); }
    QVPhysicsWorldOwner* GetOwner() const { return mpOwner; }

    // Moves the world and its objects to another owner (not null).
    void SetOwner(QVPhysicsWorldOwner* inOwner);
    // Clears the owner without the moves (the scene drops its world).
    void ClearOwner() { mpOwner = nullptr; }

    // --- membership: each list holds a counted reference, once ---
    void AddBody(QVPhysicsObject* inBody);
    void RemoveBody(QVPhysicsObject* inBody);
    void AddActor(QVPhysicsObject* inActor);
    void RemoveActor(QVPhysicsObject* inActor);
    // Lists the terrain (once) and, while its kit body is in no kit world, places that body
    // and adds it when the terrain's world box lies inside the broadphase.
    void AddTerrain(QVPhysicsObject* inTerrain);
    void RemoveTerrain(QVPhysicsObject* inTerrain);
    void AddProjectile(QVPhysicsObject* inProjectile);
    void RemoveProjectile(QVPhysicsObject* inProjectile);
    // Files the phantom, and in the sensor, vision-sensor and effect lists by its kind.
    void AddPhantom(QVPhysicsObject* inPhantom);
    void RemovePhantom(QVPhysicsObject* inPhantom);
    // Every object's ReleasePhysics, list by list, last to first.
    void RemoveAllObjects();
    const QVArray<QVSmartReference<QVPhysicsObject>>& GetBodies() const { return mBodies; }
    const QVArray<QVSmartReference<QVPhysicsObject>>& GetActors() const { return mActors; }
    const QVArray<QVSmartReference<QVPhysicsObject>>& GetTerrains() const { return mTerrains; }
    const QVArray<QVSmartReference<QVPhysicsObject>>& GetProjectiles() const { return mProjectiles; }
    const QVArray<QVSmartReference<QVPhysicsObject>>& GetPhantoms() const { return mPhantoms; }
    const QVArray<QVSmartReference<QVPhysicsObject>>& GetSensors() const { return mSensors; }
    const QVArray<QVSmartReference<QVPhysicsObject>>& GetVisionSensors() const { return mVisionSensors; }
    const QVArray<QVSmartReference<QVPhysicsObject>>& GetEffects() const { return mEffects; }

    // --- floating origin and bounds ---
    // Every frame: empties the world when the owner left its scene; re-centres on the
    // camera actor (else the player) in quarter-extent steps; adds terrains now inside.
    void UpdateCentre();
    // Shifts the kit by -d; the centre moves by the applied shift, game positions stay.
    void Shift(const QVPreciseVector& inDelta);
    // Poses the bodies, actors and phantoms again from their game positions (after the first
    // centring, for those posed from a far origin, whose float poses lost their detail there).
    void RestorePoses();
    void AddTerrainsInBounds();
    bool IsWellInside(const QVEntity* inEntity) const;
    // Whether a listed terrain covers the direction of the position (from the owner's centre):
    // same cube face and min.u <= u < max.u, min.v <= v < max.v of its face rectangle. False
    // for the centre itself and for owners without terrain faces.
    bool IsOverTerrain(const QVPreciseVector& inPosition) const;
    bool IsOutside(const QVEntity* inEntity) const;

    // --- conversions (planet: the worldspace of the caller's values; null = the owner's) ---
    QVPreciseVector GetEntityPosition(const QVEntity* inEntity) const;
    void ToWorldLocal(const QVWorldspaceFrame* inPlanet, QVTransform& ioTransform) const;
    void ToWorldLocalPosition(const QVWorldspaceFrame* inPlanet, const QVPreciseVector& inPosition, QVPreciseVector& outPosition) const;
    void ToWorldVector(const QVWorldspaceFrame* inPlanet, const QVVector& inVector, QVVector& outVector) const;
    void FromWorldLocal(const QVWorldspaceFrame* inPlanet, QVTransform& ioTransform) const;
    void FromWorldLocalPosition(const QVWorldspaceFrame* inPlanet, const QVPreciseVector& inPosition, QVPreciseVector& outPosition) const;
    void FromWorldVector(const QVWorldspaceFrame* inPlanet, const QVVector& inVector, QVVector& outVector) const;

    // --- queries and per-step services ---
    // A ray in the caster's planet frame; hits nearest first, through portals into the world
    // behind them. Appends to the results; nothing found leaves them unchanged.
    void CastRay(const QVEntity* inCaster, const QVPreciseVector& inOrigin, const QVVector& inDirection, float inLength,
                 QVArray<QVPickResult>& ioResults, float inTravelled = 0.0f) const;
    // Once per fixed step, before the fixed updates and the kit step.
    void UpdateEffects(float inDeltaTime);
    // Once per frame after the fixed steps: five sensors and five vision sensors, round-robin.
    void UpdateSensors();
    // The scene's fixed step: the effects, then (after the entities' fixed updates) Step.
    void BeginStep(float inDeltaTime) { UpdateEffects(inDeltaTime); }
    // One kit step.
    void Step(float inDeltaTime);
    // After a frame's steps: the remainder and pose time, then the sensors.
    void EndSteps(float inRemainder);

private:
    static void AddOnce(QVArray<QVSmartReference<QVPhysicsObject>>& ioList, QVPhysicsObject* inObject);
    // Removes the object; its index, or -1 when it was not listed.
    static int32_t RemoveFrom(QVArray<QVSmartReference<QVPhysicsObject>>& ioList, QVPhysicsObject* inObject);
    // Lists the object once, then adds its kit object (inAddKit) to the kit world; nothing for
    // null or an object listed already.
    void AddListed(QVArray<QVSmartReference<QVPhysicsObject>>& ioList, QVPhysicsObject* inObject,
                   void (QVPhysicsWorld::*inAddKit)(QVPhysicsObject*));
    // Takes a listed object's kit object (inRemoveKit) out of the kit world, then the object off
    // the list (held meanwhile); nothing for null or an object not listed.
    void RemoveListed(QVArray<QVSmartReference<QVPhysicsObject>>& ioList, QVPhysicsObject* inObject,
                      void (QVPhysicsWorld::*inRemoveKit)(QVPhysicsObject*));
    void AddKitBody(QVPhysicsObject* inObject);
    void RemoveKitBody(QVPhysicsObject* inObject);
    void AddKitPhantom(QVPhysicsObject* inObject);
    void RemoveKitPhantom(QVPhysicsObject* inObject);
    // The terrain's world box lies inside the broadphase (false without a box).
    bool IsTerrainInBounds(QVPhysicsObject* inTerrain) const;
    // A listed terrain whose kit body is in no kit world: placed, then added when inside.
    void AddTerrainIfInBounds(QVPhysicsObject* inTerrain);
    // The owner's frame when the planet and the owner's frame are both known and differ (their
    // positions then need a change of frame); null otherwise.
    const QVWorldspaceFrame* GetOtherOwnerFrame(const QVWorldspaceFrame* inPlanet) const;
    // Owner frame -> planet frame (and back); false when they are the same frame.
    bool GetPlanetToOwner(const QVWorldspaceFrame* inPlanet, QVTransform& outTransform) const;
    bool GetOwnerToPlanet(const QVWorldspaceFrame* inPlanet, QVTransform& outTransform) const;

    QVKitWorld* mpKitWorld = nullptr;
    std::unique_ptr<QVKitGroupFilter> mpFilter;
    std::unique_ptr<QVBroadPhaseBorder> mpBorder;
    QVArray<QVSmartReference<QVPhysicsObject>> mBodies{1};
    QVArray<QVSmartReference<QVPhysicsObject>> mActors{1};
    QVArray<QVSmartReference<QVPhysicsObject>> mTerrains{1};
    QVArray<QVSmartReference<QVPhysicsObject>> mProjectiles{1};
    QVArray<QVSmartReference<QVPhysicsObject>> mPhantoms{1};
    QVArray<QVSmartReference<QVPhysicsObject>> mSensors{1};
    int32_t mSensorCursor = 0;
    QVArray<QVSmartReference<QVPhysicsObject>> mVisionSensors{1};
    int32_t mVisionSensorCursor = 0;
    QVArray<QVSmartReference<QVPhysicsObject>> mEffects{1};
    QVPhysicsWorldOwner* mpOwner = nullptr;
    // Whether the origin has been placed around a focus since the world was made or emptied.
    // Until then objects are posed from the kit origin, which can lie far from them (a loaded
    // game attaches its planet's bodies before its player is known).
    bool mCentred = false;
};

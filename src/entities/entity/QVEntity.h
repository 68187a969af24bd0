#pragma once

#include <cfloat>
#include <cstdint>
#include <type_traits>
#include <unordered_map>

#include "content/records/QVDataPersistenceProfile.h"
#include "entities/QVObject.h"
#include "entities/QVPlanetTransform.h"
#include "entities/creation/QVCreationInfo.h"
#include "entities/entity/QVEntityPhysicsFace.h"
#include "runtime/containers/QVLifeToken.h"
#include "runtime/core/QVID.h"
#include "runtime/io/QVStream.h"
#include "runtime/script/QVScriptVar.h"

class QVActorFace;
class QVEntityHost;
class QVEntityScene;
class QVFiredProjectile;
class QVInteriorMapOwner;
class QVRoomInterior;
class QVTerrainSurface;
class QVMessage;
class QVSLTable;
class QVStoredEntity;

// Messages an entity sends to the render context. The first two arguments of each are the
// scene's identifier and the entity's.
QV_ENUM(QV_MSG_ADD_ENTITY);
QV_ENUM(MESSAGE_REMOVE_ENTITY);
QV_ENUM(MESSAGE_ATTACH_ENTITY_OBJECT);
QV_ENUM(MESSAGE_ATTACH_ENTITY_OBJECT_ID);
QV_ENUM(QV_MESSAGE_PLAY_ANIMATION);
QV_ENUM(MESSAGE_DETACH_ENTITY_OBJECT_ID);
QV_ENUM(MESSAGE_ATTACH_ENTITY);
QV_ENUM(MESSAGE_DETACH_ENTITY);
QV_ENUM(MESSAGE_SET_ENTITY_TRANSFORM);
QV_ENUM(QV_MESSAGE_SET_PARTICLE_SYSTEM);
QV_ENUM(QV_MESSAGE_SET_PARTICLE_BEAMLENGTH);
QV_ENUM(QV_MSG_SET_LIGHT);
QV_ENUM(QV_MSG_SET_LIGHT_CROSSWORLDSPACE);
QV_ENUM(QV_MSG_SET_PART_ALPHA);
QV_ENUM(QV_MSG_SET_ALPHA);
QV_ENUM(QV_APPLY_PALETTE);
QV_ENUM(QV_APPLY_PALETTE_NAME);
QV_ENUM(QV_MSG_EYE_CLASS);
QV_ENUM(QV_MSG_EYE_LOOKAT_DILATION);
QV_ENUM(QVMSG_SET_OBJECT_TRANSLATE);
QV_ENUM(QVMSG_SET_OBJECT_ROTATE);
// Scene, entity, debug geometry identifier, transform, colour (vector), alpha (float): the
// stored debug geometry is moved and tinted.
QV_ENUM(MESSAGE_UPDATE_DEBUGGEOMETRY);

// The save tag of entities.
inline const QVEnum QV_SAVE_TAG_ENTITY{"ENTITY"};

// Physics types of an entity (what its physics object, when it has one, does for it).
QV_ENUM(QV_PHYSICS_DISABLED); // no physics object
QV_ENUM(QV_PHYSICS_PASSIVE);  // a physics object that does not drive the entity
QV_ENUM(QV_PHYSICS_RAGDOLL);  // a ragdoll; counts as passive
QV_ENUM(QV_PHYSICS_DRIVEN);   // the entity is driven through its physics object
QV_ENUM(QV_PHYSICS_CRASHED);  // a crashed vehicle

// The script-driven scene object of the gameplay context: a scene-graph node paired with the
// instance table of a Lua class. It carries a process-wide identifier, named components, an
// optional 3D object that the render context mirrors, a lifecycle stage (1 constructed .. 8
// fully active) that follows its distance from the player, and a high-process state that
// switches the 3D attach, physics and interior on and off.
//
// Gameplay thread only; the render side learns about it from messages alone.
class QVEntity : public QVObject
{
public:
    // Distances from the reference entity that bound stages 4 and 5 and the high process.
    static constexpr double QV_ACTIVE_DISTANCE = 250000.0;
    static constexpr double QV_CHILDREN_DISTANCE = 225000.0;
    static constexpr int32_t QV_STAGE_MAX = 8;

    QVEntity();
    ~QVEntity() override;

    // Live entities in the process.
    static int32_t GetEntityCount();

    // --- node overrides ---
    // The per-frame update the scene runs on its root entities (and on every entity after a
    // script reload): by default the transform pass below, which also reads the physics back
    // and sends the transform; entities with work of their own each frame (actors, planets) add
    // it around that.
    void Update() override { UpdateTransformsAndBounds(); }
    void UpdateTransformsAndBounds() override;
    void UpdateWorldTransform() override;
    void UpdateBounds() override;
    void OnScriptsReloaded() override;
    QVEntity* AsEntity() override { return this; }
    bool IsEntity() const override { return true; }
    QVWorldspaceEntity* GetPlanet() override { return mpPlanet; }
    void SetParent(QVObject* inParent) override;

    // --- persistence ---
    // Saved unless the class answers QV_DO_NOT_SAVE.
    bool IsSaved() const override { return GetSaveTag() != QV_DO_NOT_SAVE; }
    QVEnum GetSaveTag() const override;
    // The script's own keys (its "Encode"), "ScriptClass", "ID", "Seed",
    // "DefaultChildrenCreated", the creation keys, "ChildModules", "StoredChildren" (when
    // there are any), "LODLevel", "PersistenceProfile", "Components", then the node's keys.
    void Encode(QVSLTable& ioTable, const QVEncodeContext& inContext) override;
    // Makes the script instance of "ScriptClass", lets it read its keys, restores the engine's
    // own, sets the entity up and raises its stage to the saved one.
    void Decode(const QVSLTable& inTable) override;
    // The text block: the script's lines between "BEGIN SCRIPT" and "END SCRIPT", the
    // identifier, the module list and the stage, then what Load reads beyond that (the
    // creation flag and parent, the node block with the saved entity children).
    void Save(QVStream& ioStream) override;
    // Reads the text block (what it holds depends on the stream's data version), then the node
    // block, sets the entity up and raises its stage.
    void Load(QVStream& ioStream) override;
    // The script's "LoadFinalize", once the whole load is done.
    virtual void LoadFinalize();

    // --- set-up ---
    // The script instance and creation data, before InitFromScript.
    void SetScript(const QVScriptVar& inScript) { mScript = inScript; }
    const QVScriptVar& GetScript() const { return mScript; }
    // The creation data the entity was made from; null when it was not made from one.
    void SetCreationInfo(QVCreationInfo* inInfo) { mCreationInfo = inInfo; }
    QVCreationInfo* GetCreationInfo() const { return mCreationInfo.Get(); }
    virtual void InitFromScript();
    virtual void Create3D();
    virtual void ApplyScriptTransform();
    virtual void ApplyScriptScale();
    virtual void OnEngineInit();
    virtual void CreateComponents();
    // Per-frame steps the scene runs: before the script update, after the components, after
    // the physics step.
    virtual void StepEntity() {}
    // Actors and projectiles move into the worldspace that contains them (Lifecycle).
    virtual void UpdateWorldspace();
    virtual void UpdateEntity(float /*inDeltaTime*/) {}
    virtual void FixedUpdate() {}
    virtual void SendTransform();
    bool IsMarkedForDestruction() const { return mMarkedForDestruction; }
    // --- removal by the scene ---
    // Whether the scene's destruction pass takes the entity out of the scene and releases it:
    // an entity marked for destruction (anchors answer by their own rule).
    virtual bool ShouldBeRemoved() const { return mMarkedForDestruction; }
    virtual bool ContainsEntity(const QVEntity& inEntity) const { return inEntity.GetParent() == this; }
    // The planet is going: the entity that has it as current planet looks for another; other
    // entities (not actors) pass the news to their entity children.
    virtual void OnPlanetRemoved(QVEntity& inPlanet);
    virtual bool CanEnterStage(int32_t inStage, int32_t inParentStage);
    virtual bool MustLeaveStage(int32_t inStage, int32_t inParentStage);
    // Refresh / ReleasePhysics with the entity's physics world: its physics objects join or
    // leave the world of its worldspace.
    virtual void EnterPhysicsWorld();
    virtual void LeavePhysicsWorld();
    // From stage 6 on, the base refresh (world transform, the children's refresh, by which the
    // physics objects join the world, and the bounds); below it nothing.
    void Refresh(QVPhysicsWorld* inWorld) override;
    // The physics world of the entity's worldspace; null without one.
    QVPhysicsWorld* GetPhysicsWorld() override;
    // The world translation (in its planet's frame) lies over a terrain patch listed in the
    // physics world of the planet entity that is its worldspace, and the planet knows its terrain
    // heights there; false in any other worldspace.
    virtual bool IsOverTerrain() const;
    // The distance from the current planet's surface under the entity: the length of the
    // planet-frame position minus the surface radius there; FLT_MAX without a current planet or
    // when the current planet has no surface (actors answer their own).
    virtual double GetPlanetDistance() const;
    // The physics object is in a physics world (its bounds then stand for the entity's).
    bool IsPhysicsObjectInWorld() const;
    // Whether the physics world of the worldspace takes the entity (IsWellInside: inside 0.9 of
    // its box) / must let it go (IsOutside: outside its box). Without a world: never taken,
    // always let go.
    virtual bool PhysicsWorldAccepts() const;
    virtual bool PhysicsWorldRejects() const;
    bool IsHeld() const { return mHeld && mLifecycleStage < 7; }
    // The entity's velocity in its worldspace frame: at rest (actors give their own).
    virtual QVVector GetLocalVelocity() const { return QVVector(0.0f, 0.0f, 0.0f); }
    // High process began: the interior the script names is asked for (not again).
    void CreateInterior() { RequestInterior(false); }
    // The first interior among the ancestors, or null.
    virtual QVEntity* GetCurrentInterior();

    // --- capabilities: what some kinds of entity answer beyond what every entity has ---
    // Each is null for an entity without it; the kind that has one answers itself.
    virtual const QVTerrainSurface* GetTerrainSurface() const { return nullptr; }
    virtual QVInteriorMapOwner* GetInteriorMapOwner() { return nullptr; }
    virtual QVRoomInterior* GetRoomInterior() { return nullptr; }
    virtual const QVActorFace* GetActorFace() const { return nullptr; }
    virtual const QVFiredProjectile* GetFiredProjectile() const { return nullptr; }
    // What the physics worlds read of the entity and tell it: every entity has one.
    virtual QVPhysicsFace& GetPhysicsFace() const { return mPhysicsFace; }
    // Takes the parent entity's physics type (passive under a planet) through SetPhysicsType;
    // projectiles, actors and doors keep their own, and so does an entity without one.
    void InheritPhysicsType();
    // Asks for the interior the script names (again: even when an "Interior" child exists):
    // from the script's generator through the generation context, else from the map file the
    // script's "InteriorPath" names (inside the content folders only), else the script's own
    // "InteriorMap". Needs high process, a scene, no save game being loaded and no stored
    // children; a request already posted is not repeated.
    virtual void RequestInterior(bool inAgain);
    virtual void Attach3D();
    // Particle systems and beams of the render-side view (high process and in a scene only).
    // The value is clamped to [0, 1]; not-a-number becomes 0.
    virtual void SetParticleSystem(QVEnum inInstance, QVEnum inSystem, float inValue, const QVTransform& inTransform);
    // The direction becomes the yaw and pitch of the instance's transform.
    virtual void SetParticleSystemDirected(QVEnum inInstance, QVEnum inSystem, float inValue, const QVVector& inPosition,
                                           const QVVector& inDirection);
    virtual void SetBeamLength(QVEnum inInstance, float inLength);
    virtual void AttachParticles(const QVString& inInstance, const QVString& inSystem, float inValue,
                                 const QVVector& inPosition, const QVVector& inDirection);
    // A physics effect object named inName, placed at the position and started with the effect
    // record, attached under this entity. The float and the second vector are not used.
    virtual void PlayPhysicsEffect(const QVString& inName, const QVString& inEffect, float inUnused,
                                   const QVVector& inPosition, const QVVector& inUnusedVector, QVEntity* inSource);
    // The box of the physics object while it is in a physics world, else the box around the 3D
    // object's sphere, in entity-local coordinates.
    virtual void GetLocalBounds(QVVector& outMin, QVVector& outMax);
    virtual QVEnum GetAddMessageType() const { return QV_MSG_ADD_ENTITY; }
    virtual void OnAddedToScene(QVEntityScene& ioScene);
    virtual void OnRemovedFromScene(QVEntityScene& ioScene);
    // The other entity's distance from this one, measured in this entity's own frame: the
    // length of GetLocalVectorTo (other).
    virtual double GetLocalDistanceTo(const QVEntity& inOther) const;

    // --- placement ---
    // Moves the local transform into the parent's frame (relative to a sibling when given) and
    // applies the script's "ExtraRotation".
    void PlaceInParent(QVObject* inParent, QVObject* inRelativeTo);
    // After a script reload with "ScriptRefreshesInterior": the interior again, and each
    // interior child leaves and re-enters its physics world.
    void RefreshInterior();

    // --- render side ---
    void Detach3D();
    void SetObject3D(QVObject* inObject);
    // The script's "GeometryScale" on the object: a number is its uniform scale, a vector its
    // geometry scale.
    void ApplyGeometryScale(QVObject* ioObject);
    // The palette the script's "Palette" names, applied to the object when the content manager
    // has it.
    void ApplyScriptPalette(QVObject* ioObject);
    // With finite world translation: the worldspace (when re-registering), render parent,
    // transform message and high process; otherwise the entity is logged and marked for
    // destruction and nothing is sent.
    void ValidateTransform(bool inReRegister);
    void UpdateRenderParent();
    // The "LightAddon" table again: a light message for an attached object, the target node
    // replaced for an owned one.
    void UpdateLightAddon();
    // Messages to the view; lights, alpha and particles need high process and a scene, eyes
    // and parts a scene, palettes an attached object.
    void SetLight(const char* inName, const QVString& inType, const QVVector& inColor, double inRadius, double inRange);
    void SetLightCrossWorldspace(const char* inName);
    void SetPartAlpha(const QVString& inPart, float inAlpha);
    void SetAlpha(float inAlpha);
    void ApplyPalette(QVEnum inName);
    void ApplyPalette(const QVScriptVar& inTable);
    void SetEyeClass(const char* inClass, int32_t inValue);
    void SetEyeLookAtAndDilation(const QVVector& inPoint, float inDilation);
    void SetPartTranslate(const QVString& inPart, const QVVector& inTranslation);
    void SetPartRotate(const QVString& inPart, const QVVector& inRotation);
    // The named node's world transform in the 3D object's frame; the identity, with a report,
    // without a 3D object or such a node.
    QVTransform GetLocalObjectOrientation(const QVString& inPart);

    // --- lifecycle and activation ---
    void UpdateLifecycleStage(bool inRecursive);
    void UpdateHighProcess();
    void SetHighProcess(bool inOn);
    void UpdateCurrentPlanet();
    void SetCurrentPlanet(QVEntity* inPlanet);

    // --- unloading and modules ---
    // Below the persistence profile's level (or forced): the children that are not actors are
    // stored, the entity itself is stored (kept in storage by its profile, or owning stored
    // children) or its creation seed forgotten, then it is taken out of its parent (inRemove)
    // or marked for destruction.
    void Unload(bool inForce, bool inRemove);
    // Every child entity not yet marked is stored or forgotten and marked for destruction.
    void UnloadChildren();
    // The module child of the name, or null.
    QVEntity* FindModuleEntity(QVEnum inName) const;
    // Creates the child from the script instance under the identifier (a creation info with
    // this entity as parent), through the scene.
    QVEntity* AddEntityChildWithID(const QVScriptVar& inScript, QVID inID);

    // --- components ---
    // Lists the name and creates its record in the scene's store when the entity's stage is at
    // or above the name's threshold.
    void AddComponent(QVEnum inName);
    // Destroys every listed component's record (as leaving the scene does) and clears the list.
    void RemoveAllComponents();
    const QVArray<QVEnum>& GetComponents() const { return mComponents; }

    // --- script operations ---
    // A child made through the scene from the script table, with a creation info naming this
    // entity as its parent; the sibling goes under this entity's worldspace, placed relative
    // to it. Null outside a scene or when the scene makes none.
    QVEntity* AddEntityChild(const QVScriptVar& inScript);
    QVEntity* AddEntitySibling(const QVScriptVar& inScript);
    // The module child's script instance, or nil.
    QVScriptVar GetChildModule(QVEnum inName) const;
    QVScriptVar GetSceneScript() const;
    // A worldspace entity's own worldspace (the one above it); any other entity's GetPlanet.
    QVEntity* GetParentWorldspace();
    // The first vehicle / character actor among this entity and its ancestors, the first actor
    // among the ancestors; nil when there is none.
    QVScriptVar GetVehicleOwner();
    QVScriptVar GetCharacterOwner();
    QVScriptVar FindParentActorScript();
    // Fills a table for watching the entity.
    virtual void ToScript(QVScriptVar& ioTable);
    double GetBoundsRadius() const { return mBounds.mRadius; }
    QVVector GetBoundsPosition() const;

    // --- script ---
    void UpdateScript();
    void MarkForDestruction() { mMarkedForDestruction = true; }
    void SetScheduleType(int32_t inType) { mScheduleType = inType; }
    int32_t GetScheduleType() const { return mScheduleType; }
    void SetHeld(bool inHeld) { mHeld = inHeld; }
    void SetPhysicsDrivesTransform(bool inDrives) { mPhysicsDrivesTransform = inDrives; }
    void SetPhysicsRefused() { mPhysicsRefused = true; }

    // --- spatial queries (QVEntitySpatial.cpp) ---
    // Frames: own (the world transform's axes, origin and scale), local (the parent's), world
    // (the worldspace's, GetPlanet), current planet (mpCurrentPlanet's) and scene. A null target
    // never crashes: the answer is the identity or zero, reported where noted.
    // The target's transform in this entity's own frame: a direct child's local transform as it
    // is; the relative world transform within one worldspace; the transform between two
    // worldspace entities; else the target carried into this worldspace first.
    void GetTransformTo(const QVEntity& inTarget, QVTransform& outTransform) const;
    QVTransform GetTransformTo(const QVEntity* inTarget) const;
    // The target's world transform moved to the centre of its bounding sphere, in this entity's
    // own frame.
    void GetTransformToCenter(const QVEntity& inTarget, QVTransform& outTransform) const;
    // The transform in the current planet's frame: the world transform when the current planet
    // is the worldspace (or both are none), the current planet's GetTransformTo this entity,
    // or the local transform without a current planet.
    QVTransform GetCurrentPlanetTransform() const;
    QVPreciseVector GetPlanetPosition() const { return GetCurrentPlanetTransform().mTranslation; }
    // Puts the entity at the position of its current planet's frame (rotation and scale stay),
    // then updates its transforms and bounds and tells its physics object. Without a current
    // planet the position is the local translation (what GetPlanetPosition then answers).
    void SetPlanetPosition(const QVPreciseVector& inPosition);
    // Puts an entity that left every floor back at the position of its current planet's frame
    // where it can stand: placed as SetPlanetPosition places it, its body's motion stopped (it
    // would otherwise go on falling at the speed of its fall).
    void PutBackAt(const QVPreciseVector& inPosition);
    // The transform in the scene: the worldspace's scene transform concatenated with the world
    // transform; the world transform without a worldspace. Worldspaces answer their own.
    virtual QVTransform GetSceneOrientation() const;
    QVPreciseVector GetScenePosition() const { return GetSceneOrientation().mTranslation; }
    // The point at the offset in the target's frame, in this entity's own frame. A null target
    // is reported ("No Target") and gives zero.
    QVVector GetLocalVectorTo(const QVEntity* inTarget, const QVVector& inOffset) const;
    // The same in double arithmetic on the single-precision matrix of GetTransformTo.
    QVPreciseVector GetPreciseLocalVectorTo(const QVEntity* inTarget, double inX, double inY, double inZ) const;
    // The centre of the target's bounding sphere in this entity's own frame.
    QVVector GetLocalVectorToCenter(const QVEntity* inTarget) const;
    QVPreciseVector GetPreciseLocalVectorToCenter(const QVEntity* inTarget) const;
    // Where the point at the offset will be after inTime at both entities' velocities, seen
    // from this entity.
    QVVector PredictLocalVectorTo(const QVEntity* inTarget, const QVVector& inOffset, float inTime) const;
    // The length of the translation of GetTransformTo divided by its scale (0 for a zero
    // scale); a null target is reported ("No Target") and gives 0.
    double GetWorldDistanceTo(const QVEntity* inTarget) const;
    // The gap between the two bounding spheres; 0 when they touch or overlap.
    double GetWorldBoundsDifference(const QVEntity* inTarget) const;
    // The target's velocity turned into this entity's frame, minus this entity's velocity. A
    // null target is reported and gives zero.
    QVVector GetTargetLocalVelocity(const QVEntity* inTarget) const;
    // Between the own frame and the world frame: points by the whole transform, directions by
    // its rotation alone. A zero-scale transform has no inverse: the point comes back as it is.
    QVVector GetLocalVectorToWorldPos(const QVVector& inPoint) const;
    QVVector GetWorldPosForLocalVector(const QVVector& inPoint) const;
    QVVector GetWorldDirForLocalVector(const QVVector& inDirection) const;
    QVVector GetLocalDirForWorldVector(const QVVector& inDirection) const;
    // The direction turned into the world frame, then expressed in the given worldspace.
    QVVector GetWorldDirForLocalVectorIn(const QVVector& inDirection, QVWorldspaceEntity* inWorldspace) const;
    // (0, pitch, roll) that levels the entity on its current planet; zero without one or when
    // the current planet is no planet entity.
    QVVector GetYawPitchRollToLevel() const;
    // Beyond the current planet's atmosphere (its radius plus atmosphere altitude); false
    // without a worldspace, inside an interior, without a current planet or when the current
    // planet has no atmosphere to leave.
    bool GetIsInSpace() const;
    // The up direction at the entity: away from the centre of a planet worldspace, else +z.
    QVVector GetPlanetUp() const;
    // The nearest live actor of the scene other than this entity (ties keep the earlier one);
    // the same over the scene's vehicles. Null without a scene or candidate.
    QVEntity* GetClosestActor() const;
    QVEntity* GetClosestVehicle() const;
    // Stores the script instance of every actor of the scene into the table under 1 .. n;
    // other keys stay. Nothing without a scene.
    void GetLocalActors(QVScriptVar& ioTable) const;
    // The world transform tagged with the worldspace; the same with the translation moved to
    // the centre of the bounding sphere.
    QVPlanetTransform GetWorldspaceTransform() const;
    QVPlanetTransform GetBoundsCentreWorldspaceTransform() const;
    // The bounding sphere in the frame of the given worldspace.
    QVBoundingSphere GetBoundsInWorldspace(const QVWorldspaceEntity* inWorldspace) const;
    // Sets the local transform so that the entity sits at the transform of the given
    // worldspace's frame; nothing under a parent that is not an entity.
    void SetTransformFromWorldspace(QVWorldspaceEntity* inWorldspace, const QVTransform& inTransform);

    // --- physics set-up ---
    // Builds the physics object from the script's "Physics" table (or a box around the 3D
    // object's geometry without one) while physics is enabled; drops it while it is disabled.
    // An existing object is kept.
    virtual void CreatePhysics();
    // Holds the object (null: none) as the entity's physics object and hangs it under the
    // entity; the old one is taken out of its parent.
    void SetPhysicsObject(QVObject* inObject);
    QVObject* GetEntityPhysicsObject() const { return mpPhysicsObject.Get(); }
    // Disabled: type QV_PHYSICS_DISABLED, below stage 6 or out of high process. The other tests
    // are false while physics is disabled; passive includes ragdolls.
    virtual bool IsPhysicsDisabled() const;
    virtual bool IsPhysicsPassive() const;
    virtual bool IsPhysicsDriven() const;
    virtual bool IsPhysicsCrashed() const;
    // The type the entity takes for a requested one: driven, crashed and ragdoll become passive
    // under a vehicle, ragdoll for a ragdoll, stay with "PhysicsWhileHeld", else disabled; the
    // other types are taken as they are.
    virtual QVEnum ResolvePhysicsType(QVEnum inRequested);
    // Resolves the type (an unknown one is reported and still used; the free camera of the debug
    // options disables the player's), and on a change leaves the physics world, takes the type,
    // hands it down to the entity children and enters the world again.
    void SetPhysicsType(QVEnum inType);
    QVEnum GetPhysicsType() const { return mPhysicsType; }
    bool GetPhysicsDrivesTransform() const { return mPhysicsDrivesTransform; }
    // What a parent's release does to an entity child: it leaves its own physics world.
    void OnParentReleasePhysics(QVPhysicsWorld* /*inWorld*/) override { LeavePhysicsWorld(); }

private:
    // The physics object the "Physics" table describes; null for no shape kind, an unknown one
    // (reported) or a model that cannot be loaded.
    QVSmartReference<QVObject> MakeScriptPhysicsObject(const QVScriptVar& inPhysics) const;
    // A fixed body with a box around the 3D object's first geometry at the entity's uniform
    // scale, placed at the box's centre. Without geometry vertex data: none when inNeedVertexData,
    // else the cube around the 3D object's sphere.
    QVSmartReference<QVObject> MakeGeometryBox(bool inNeedVertexData) const;

public:
    // --- interiors, rooms, fire, gravity, debug geometry ---
    // This node or the first descendant (depth first, children in order) with the name, when
    // it is an entity; else null.
    QVEntity* FindChildEntity(const QVString& inName);
    // The script instance of FindChildEntity, or nil.
    QVScriptVar GetChildEntity(const QVString& inName);
    // Appends the direct children that are entities, in child order.
    void CollectChildEntities(QVArray<QVEntity*>& ioChildren) const;
    // From the current interior upwards (the interior itself first) the first vehicle actor,
    // as its script instance; nil when none.
    QVScriptVar GetCurrentInteriorVehicle();
    // The current interior's parent when it is an entity, as its script instance; else nil.
    QVScriptVar GetCurrentInteriorOwner();
    QVScriptVar GetCurrentInteriorScript();
    // The room of the current interior the entity stands in (an actor looks from its camera,
    // then 0.25 above and below it); null without an interior with a map.
    QVEntity* GetCurrentRoom();
    // The room at the point offset from this entity (its own frame); null for rooms,
    // worldspaces and without an interior with a map.
    QVEntity* GetRoomAtLocalOffset(const QVVector& inOffset);
    QVScriptVar GetCurrentRoomScript();
    QVScriptVar GetRoomAtLocalOffsetScript(const QVVector& inOffset);
    // The worldspace's gravity at this entity; zero without a worldspace.
    QVVector GetWorldGravity();

    // The interior child: a direct child named "Interior" that is an interior entity, or null.
    QVEntity* GetInteriorEntity() const;
    QVScriptVar GetInteriorScript() const;
    // The map of the interior child, or null.
    QVRefObject* GetInteriorMap() const;
    // Makes (or reuses) the interior child for the map and hands it the map.
    void SetInteriorMap(QVRefObject* inMap);
    // The local transform of the 3D object's "InteriorRoot" node with unit scale; false, with
    // a report and the transform unchanged, when there is no such node.
    bool GetInteriorRootTransform(QVTransform& ioTransform);
    // The script form: the identity unless the root is found.
    QVTransform GetInteriorRootTransformScript();
    // The interior child's default player orientation; the identity without one.
    QVTransform GetDefaultPlayerOrientation() const;
    bool IsInteriorCreated() const { return mInteriorCreated; }

    // Fire and air pressure through the scene's records: the fire of this entity (an
    // interior), the pressure of the current interior. Zero values without a scene or record.
    void StartFire(const QVVector* inPoint);
    void StopFire();
    bool GetOnFire() const;
    float GetOnFireAmount() const;
    float GetFireSurrounding(const QVEntity* inEntity) const;
    void ExtinguishFire(const QVVector& inPoint, bool inFlag, int32_t inValue);
    float GetRoomAirPressure();
    QVVector GetAirDecompressionForce(const QVEntity* inEntity);

    // Debug lines and spheres drawn on the render side, reused by name (the default name makes
    // a new one each time; the render side lets every one go after its life).
    void AddDebugLine(QVEnum inName, const QVVector& inStart, const QVVector& inDirection, float inLength,
                      float inRadius, const QVVector& inColor, float inAlpha);
    void AddDebugSphere(QVEnum inName, const QVVector& inCentre, float inRadius, const QVVector& inColor,
                        float inAlpha);
    // The debug geometries the entity keeps for reuse, the identifier the render side knows
    // the one of the name by (invalid when none is kept), and the geometries kept by all.
    int32_t GetDebugGeometryCount() const;
    QVID FindDebugGeometryID(QVEnum inName) const;
    static int32_t GetDebugGeometryTotal();
    // --- children and storage ---
    // Once in the entity's life, on entering stage 5: the children of the script's
    // "GetDefaultChildManifest" made from their creation infos. Nothing while a saved game is
    // loaded into an entity read from a text block.
    virtual void CreateDefaultChildrenOnce();
    // Appends a creation info per child table of the manifest (entries 1, 2, ... up to the first
    // that is not a table): "Type", "Seed", "Rotation", "Position" (a vector, or "RandomCube":
    // a random point of a planet's surface), every other key into the creation data.
    void CreateDefaultChildren(QVArray<QVCreationInfo>& ioList);
    // The child of the creation info: the live entity the seed map recorded for this entity
    // and the seed (kept), a stored one (restored; null), a destroyed one (null), or a new
    // entity of the class "Type" placed by the info and recorded in the seed map.
    QVEntity* CreateChildFromInfo(const QVCreationInfo& inInfo);
    // Storage filed the record under this entity: its identifier joins the stored children and
    // the first one makes this entity an owner of stored entities.
    void AddStoredChild(QVStoredEntity& ioStored);
    // Storage moved the record elsewhere: every occurrence of its identifier leaves the stored
    // children and the record has no owner.
    void RemoveStoredChild(QVStoredEntity& ioStored);
    // From stage 5 on, with a reference entity: every stored child (last to first) whose rating
    // reaches its persistence profile's level comes back.
    virtual void UpdateStoredChildren();
    // The stage a stored child of the owner would have: 5 within 225000 of the reference, 4
    // within 250000, beyond that 3 when the owner is the planet the reference is on, else 2.
    static int32_t RateStoredChild(QVEntity& inReference, QVEntity& inOwner, const QVStoredEntity& inStored);
    // The entity decoded from the record's encoding, placed under (or beside) this entity; the
    // record is deleted and its identifier leaves the stored children. Nothing for a null or
    // empty record.
    void RestoreStoredChild(const QVStoredEntity* inStored);
    // An entity back from storage under a planet: the terrain under it is made anew around the
    // player, so it is held without a physics body (and below stage 7) until the terrain is there,
    // as actors are; a body let go sooner would fall through the planet. Actors hold themselves,
    // and nothing is held outside a planet's terrain.
    void HoldUntilTerrain();
    // Every child entity (last to first) except the scene's player is unloaded and taken out.
    void UnloadPlayerlessChildren();
    // What the object codec sets on an entity it makes from an encoding, before Decode: the
    // decoded mark, the identifier under "ID" (one the identifier counter cannot take is
    // reported and left out) and the seed under "Seed".
    void DecodeIdentity(const QVSLTable& inTable);
    const QVArray<QVID>& GetStoredChildren() const { return mStoredChildren; }
    bool HasCreatedDefaultChildren() const { return mDefaultChildrenCreated; }

    // --- fields ---
    QVID GetID() const { return mID; }
    void SetID(QVID inID) { mID = inID; }
    uint32_t GetSeed() const { return mSeed; }
    void SetSeed(uint32_t inSeed) { mSeed = inSeed; }
    QVEntityScene* GetScene() const { return mpScene; }
    // The host of the gameplay context the entity belongs to: the one handed to it by its maker,
    // else its scene's, else its parent entity's; the detached host when it has none of them.
    QVEntityHost& GetHost() const;
    void SetHost(QVEntityHost& ioHost) { mpHost = &ioHost; }
    // Leaves the current scene and joins the new one (null: none), through the scenes'
    // RemoveEntity and AddEntity; nothing when the scene is the current one.
    void SetScene(QVEntityScene* inScene);
    QVEntity* GetCurrentPlanet() const { return mpCurrentPlanet; }
    // Moves the entity (and, unless it is a worldspace itself, its entity subtree) into the
    // frame of another worldspace: out of the old one's lists and, when the physics world
    // changes, out of the old world; into the new one's lists and world.
    virtual void SetPlanet(QVWorldspaceEntity* inPlanet);
    QVObject* GetObject3D() const { return mpObject3D.Get(); }
    QVID GetObject3DID() const { return mObject3DID; }
    QVID GetRenderParentID() const { return mRenderParentID; }
    const QVBoundingSphere& GetObject3DBounds() const { return mObject3DBounds; }
    int32_t GetLifecycleStage() const { return mLifecycleStage; }
    bool IsHighProcess() const { return mHighProcess; }
    bool IsInitialised() const { return mInitialised; }
    bool IsRebuildingModules() const { return mRebuildModules; }
    bool IsTransformDirty() const { return mTransformDirty; }
    void MarkTransformDirty() { mTransformDirty = true; }
    bool HasInterior() const { return mHasInterior; }
    QVEnum GetPersistenceProfile() const { return mPersistenceProfile; }
    // From now on the entity persists by the profile of the name (a script's choice once its
    // entity is where it should be kept, e.g. a prop put down on the ground).
    void SetPersistenceProfile(QVEnum inProfile) { mPersistenceProfile = inProfile; }
    bool GetIgnoreNPCVision() const { return mIgnoreNPCVision; }
    bool GetShowExteriorWhileInside() const { return mShowExteriorWhileInside; }
    bool GetCollectInteriorPastEntrance() const { return mCollectInteriorPastEntrance; }
    bool GetPhysicsWhileHeld() const { return mPhysicsWhileHeld; }
    bool IsTargetable() const { return mTargetable; }
    bool IsRagdoll() const { return mRagdoll; }
    void SetIsLoaded(bool inLoaded) { mIsLoaded = inLoaded; }
    void SetIsDecoded(bool inDecoded) { mIsDecoded = inDecoded; }

    // How often a blocked interior position of the entity was replaced.
    static int32_t GetRelocationCount(QVID inID);

    // A message of the type carrying the scene's and this entity's identifiers.
    QVMessage* MakeEntityMessage(QVEnum inType) const;

    // The token that scripts hold the entity through: cleared as the entity is freed, so a
    // script keeping the entity past that finds it gone at its next call.
    QVLifeToken& GetLifeToken() const { return *mpLifeToken; }

protected:
    void OnLastRelease() override;
    // Posts the message to the render context (through the entity host).
    void PostRender(QVMessage* inMessage) const;
    // The first entity among the ancestors, or null.
    QVEntity* GetParentEntity() const;

    QVID mID = QVID::None();
    uint32_t mSeed = 0;
    QVSmartReference<QVLifeToken> mpLifeToken{new QVLifeToken()};
    QVScriptVar mScript;
    QVScriptVar mUpdateFunction;
    QVSmartReference<QVCreationInfo> mCreationInfo;
    QVEntityScene* mpScene = nullptr;
    QVEntityHost* mpHost = nullptr;
    QVEntity* mpCurrentPlanet = nullptr;
    QVWorldspaceEntity* mpPlanet = nullptr;
    QVSmartReference<QVObject> mpObject3D;
    QVID mRenderID = QVID::None();
    QVID mObject3DID = QVID::None();
    QVSmartReference<QVObject> mpPhysicsObject;
    int32_t mLifecycleStage = 1;
    QVEnum mPhysicsType = QV_PHYSICS_DISABLED;
    int32_t mScheduleType = 0;
    QVID mRenderParentID = QVID::None();
    bool mInitialised = false;
    bool mTransformDirty = true;
    bool mHeld = false;
    bool mPhysicsRefused = false;
    bool mMarkedForDestruction = false;
    bool mIsLoaded = false;
    bool mIsDecoded = false;
    bool mDefaultChildrenCreated = false;
    bool mForceScriptUpdate = false;
    bool mRagdoll = false;
    bool mIgnoreNPCVision = false;
    bool mShowExteriorWhileInside = false;
    bool mCollectInteriorPastEntrance = true;
    bool mPhysicsDrivesTransform = false;
    bool mPhysicsWhileHeld = false;
    bool mTargetable = false;
    bool mRebuildModules = false;
    bool mHighProcess = false;
    QVBoundingSphere mObject3DBounds;
    bool mHasInterior = false;
    bool mInteriorCreated = false;
    QVEnum mPersistenceProfile;
    std::unordered_map<QVEnum, QVID> mModuleIDs;
    QVArray<QVEnum> mComponents;
    QVSmartReference<QVSLTable> mComponentData;
    QVArray<QVID> mStoredChildren;

private:
    friend class QVEntityPhysicsFace;
    // The physics worlds hold entities as const while they read them; the out-of-bounds notice
    // is their one write.
    mutable QVEntityPhysicsFace mPhysicsFace{*this};

    // The debug geometry of the name (a new one, kept for reuse unless the name is the
    // default), attached, scaled, then moved and tinted on the render side.
    void DrawDebugGeometry(QVEnum inName, bool inSphere, const QVVector& inScale, const QVTransform& inTransform,
                           const QVVector& inColor, float inAlpha);
    // Drops the entity's entry of the debug-geometry maps (at its last release).
    void ForgetDebugGeometries();
    // The light of a "LightAddon" table in the place of its target node: the light takes the
    // node's name and local transform and hangs where the node hung. False when the node is not
    // found.
    static bool ReplaceNodeByLight(QVObject& ioObject, QVEnum inTarget, int32_t inType, const QVVector& inColor,
                                   float inRadius);
    // The colour of a "LightAddon" table: three numbers, each 1 when absent.
    static QVVector ReadLightColor(const QVScriptVar& inAddon);
    bool IsFarFrom(const QVEntity* inReference, double inDistance) const;
    bool IsNearEnough(double inDistance) const;
    void EnterStage(int32_t inStage);
    // Enters the stages above the current one up to inStage (a refusing physics world stops
    // it) and creates the components reached.
    void RaiseToStage(int32_t inStage);
    // The script's "FullName", or "NO SCRIPT".
    QVString GetScriptClassName() const;
    // A new instance of the named class ("New" on its class table); empty, with a report, when
    // there is no such class ("NO SCRIPT" is never reported).
    QVScriptVar CreateScriptOfClass(const QVString& inClassName) const;
    // Robots of old save games rebuild their modules.
    void ApplyOldModulesRule();
    // On the first parenting of a saved entity: a position the interior map rejects is
    // replaced by the creation position (made by that interior) or the next open position.
    void CheckInteriorPosition();
    QVEntity* CreateChild(const QVScriptVar& inScript, QVID inID, bool inAsSibling);
    // Steps 3 to 5 of Unload: children stored, the entity stored or its seed forgotten.
    void StoreOrForget(const QVDataPersistenceProfile& inProfile);
    // Stage 7's terrain rule: whether the entity must wait for terrain (inLeaving: the wider
    // band used for leaving).
    bool IsWaitingForTerrain(bool inLeaving) const;
    void DropToStage(int32_t inStage);
    void ApplyComponentStage(int32_t inOld, int32_t inNew);
    void CreateModuleChildren();
    void ForgetModules();
    // High process and in a scene: the condition of the effect messages.
    bool CanSendEffects() const;
    // A clone of the content manager's model; null when it cannot be loaded.
    static QVSmartReference<QVObject> LoadModel(const QVString& inPath);
    // The module list of an encoding / a text block, checked against what the data holds (a
    // damaged list is reported with the entity's name and none of it is kept).
    void DecodeChildModules(const QVSLTable& inTable, const QVString& inName);
    void LoadChildModules(QVStream& ioStream, const QVString& inClassName);
};

// The stored-children list as "StoredChildren" ("Length", "Capacity", an "ID" table per entry
// under 0, 1, ...), and back. Decoding appends to the list; an entry that is not a table is
// reported and keeps its place with the invalid identifier. Saved data is checked: a length
// beyond the entries the table holds is reported with the owner's name and the list skipped,
// an identifier the identifier counter cannot take is reported and its entry skipped, and no
// more room is taken than the entries need, whatever "Capacity" says.
void QVEncodeStoredChildren(const QVArray<QVID>& inChildren, QVSLTable& ioTable);
void QVDecodeStoredChildren(const QVSLTable& inTable, QVArray<QVID>& outChildren, const QVString& inOwnerName);

// Scripts hold entities through checked handles (QVScriptEntityHandle): luabind converts a
// pointer to an entity class with the converters declared here and defined in
// "entities/entity/QVScriptEntityHandle.h". Declaring them beside the class makes a file that
// converts an entity pointer without that header fail to compile, instead of handing scripts
// a plain pointer that outlives its entity.
template <typename T>
inline constexpr bool QVIsScriptEntity = std::is_base_of_v<QVEntity, std::remove_cv_t<T>>;

namespace luabind
{
template <class T, class Enable>
struct default_converter;
template <class T>
struct default_converter<T*, std::enable_if_t<QVIsScriptEntity<T> && !std::is_const_v<T>>>;
template <class T>
struct default_converter<T const*, std::enable_if_t<QVIsScriptEntity<T>>>;
// luabind::object(state, pointer) converts the pointer as a constant value.
template <class T>
struct default_converter<T* const, std::enable_if_t<QVIsScriptEntity<T> && !std::is_const_v<T>>>;
template <class T>
struct default_converter<T const* const, std::enable_if_t<QVIsScriptEntity<T>>>;
} // namespace luabind

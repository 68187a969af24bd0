#pragma once

#include <cstdint>
#include <unordered_map>

#include "content/records/QVDataPersistenceProfile.h"
#include "entities/QVObject.h"
#include "entities/creation/QVCreationInfo.h"
#include "physics/QVPhysicsEntityInfo.h"
#include "runtime/core/QVID.h"
#include "runtime/io/QVStream.h"
#include "runtime/script/QVScriptVar.h"

class QVEntityScene;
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

// The save tag of entities.
inline const QVEnum QV_SAVE_TAG_ENTITY{"ENTITY"};

QV_ENUM(QV_PHYSICS_DISABLED);

// The script-driven scene object of the gameplay context: a scene-graph node paired with the
// instance table of a Lua class. It carries a process-wide identifier, named components, an
// optional 3D object that the render context mirrors, a lifecycle stage (1 constructed .. 8
// fully active) that follows its distance from the player, and a high-process state that
// switches the 3D attach, physics and interior on and off.
//
// Gameplay thread only; the render side learns about it from messages alone.
class QVEntity : public QVObject, public QVPhysicsEntityInfo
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
    virtual bool IsMarkedForDestruction() const { return mMarkedForDestruction; }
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
    // An actor marked dead (the actors give it a body).
    virtual bool IsDeadActor() const { return false; }
    // The world translation lies over a loaded terrain patch of the planet's physics world. The
    // terrain queries give it a body; without them nothing is over terrain.
    virtual bool IsOverTerrain() const { return false; }
    // The distance from the current planet's surface; FLT_MAX without a current planet (actors
    // give it a body).
    virtual double GetPlanetDistance() const;
    // The physics object is in a physics world (its bounds then stand for the entity's).
    virtual bool IsPhysicsObjectInWorld() const { return false; }
    // Whether the physics world of the worldspace takes the entity (IsWellInside: inside 0.9 of
    // its box) / must let it go (IsOutside: outside its box). Without a world: never taken,
    // always let go.
    virtual bool PhysicsWorldAccepts() const;
    virtual bool PhysicsWorldRejects() const;
    virtual bool IsHeld() const { return mHeld && mLifecycleStage < 7; }
    // The entity's velocity in its worldspace frame: at rest (actors give their own).
    virtual QVVector GetLocalVelocity() const { return QVVector(0.0f, 0.0f, 0.0f); }
    virtual void CreateInterior() {}
    // The first interior among the ancestors, or null.
    virtual QVEntity* GetCurrentInterior();

    // --- what interior entities answer about their interior map ---
    // Plain entities have no map: no position is rejected and there are no rooms.
    virtual bool HasInteriorMap() const { return false; }
    // The map rejects the position (interior frame).
    virtual bool InteriorRejectsPosition(const QVPreciseVector& /*inPosition*/) const { return false; }
    // The inIndex-th open position near the position (interior frame).
    virtual QVPreciseVector GetOpenPositionNear(const QVPreciseVector& inPosition, int32_t /*inIndex*/) const
    {
        return inPosition;
    }
    // The room entity at the position (interior frame), or null.
    virtual QVEntity* GetRoomAtPosition(const QVPreciseVector& /*inPosition*/) { return nullptr; }
    // Objects outside every room hang under no render parent.
    virtual bool OutsideRoomsHaveNoParent() const { return false; }
    // Takes the physics type the new parent hands down; the physics set-up gives it its body.
    virtual void InheritPhysicsType() {}
    // Asks for the interior the script names (forced: again, even when it exists). The interior
    // code gives it its body; a plain entity has none to ask for.
    virtual void RequestInterior(bool /*inForce*/) {}
    virtual void ReleaseInterior() {}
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
    // The other entity's distance from this one, measured in this entity's worldspace frame.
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
    void AddComponent(QVEnum inName);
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
    // Every child entity (last to first) except the scene's player is unloaded and taken out.
    void UnloadPlayerlessChildren();
    // What the object codec sets on an entity it makes from an encoding, before Decode: the
    // decoded mark, the identifier under "ID" (one the identifier counter cannot take is
    // reported and left out) and the seed under "Seed".
    void DecodeIdentity(const QVSLTable& inTable);
    const QVArray<QVID>& GetStoredChildren() const { return mStoredChildren; }
    bool HasCreatedDefaultChildren() const { return mDefaultChildrenCreated; }
    // The radius of a planet entity's definition; 0 for every other entity (planet entities
    // answer it).
    virtual double GetPlanetRadius() const { return 0.0; }

    // --- fields ---
    QVID GetID() const { return mID; }
    void SetID(QVID inID) { mID = inID; }
    uint32_t GetSeed() const { return mSeed; }
    void SetSeed(uint32_t inSeed) { mSeed = inSeed; }
    QVEntityScene* GetScene() const { return mpScene; }
    // Leaves the current scene and joins the new one (null: none), through the scenes'
    // RemoveEntity and AddEntity; nothing when the scene is the current one.
    void SetScene(QVEntityScene* inScene);
    QVEntity* GetCurrentPlanet() const { return mpCurrentPlanet; }
    void SetPlanet(QVWorldspaceEntity* inPlanet) { mpPlanet = inPlanet; }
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
    bool GetIgnoreNPCVision() const { return mIgnoreNPCVision; }
    bool GetShowExteriorWhileInside() const { return mShowExteriorWhileInside; }
    bool GetCollectInteriorPastEntrance() const { return mCollectInteriorPastEntrance; }
    bool GetPhysicsWhileHeld() const { return mPhysicsWhileHeld; }
    bool IsTargetable() const { return mTargetable; }
    bool IsRagdoll() const { return mRagdoll; }
    void SetIsLoaded(bool inLoaded) { mIsLoaded = inLoaded; }
    void SetIsDecoded(bool inDecoded) { mIsDecoded = inDecoded; }

    // --- what the physics worlds read (QVEntityPhysicsInfo.cpp) ---
    QVID GetPhysicsEntityID() const override { return mID; }
    QVWorldspaceFrame* GetPhysicsPlanet() const override;
    QVPreciseVector GetPhysicsPosition() const override { return mWorldTransform.mTranslation; }
    float GetPhysicsBoundingRadius() const override;
    bool IsPhysicsPortal() const override { return IsPortalEntity(); }
    // A body left the world's broadphase: the physics stage is refused until it is back.
    void SetPhysicsOutOfBounds() override { mPhysicsRefused = true; }
    // How often a blocked interior position of the entity was replaced.
    static int32_t GetRelocationCount(QVID inID);

    // A message of the type carrying the scene's and this entity's identifiers.
    QVMessage* MakeEntityMessage(QVEnum inType) const;

protected:
    void OnLastRelease() override;
    // Posts the message to the render context (through the entity host).
    void PostRender(QVMessage* inMessage) const;
    // The first entity among the ancestors, or null.
    QVEntity* GetParentEntity() const;

    QVID mID = QVID::None();
    uint32_t mSeed = 0;
    QVScriptVar mScript;
    QVScriptVar mUpdateFunction;
    QVSmartReference<QVCreationInfo> mCreationInfo;
    QVEntityScene* mpScene = nullptr;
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
    static QVScriptVar CreateScriptOfClass(const QVString& inClassName);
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

#pragma once

#include <cstdint>

#include "entities/QVBoundingSphere.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"
#include "runtime/math/QVAABB.h"
#include "runtime/math/QVTransform.h"
#include "runtime/text/QVString.h"

struct QVEncodeContext;
struct QVFrustumPlanes;
class QVRenderCollector;
class QVSLTable;
class QVStream;
class QVTileState;

// Every class a node can be, answered by the As and Is queries below.
class QVActor;
class QVAnchorObject;
class QVAnchorView;
class QVAsteroidBelt;
class QVAsteroidBucket;
class QVBeamGeometry;
class QVCameraEntity;
class QVCharacterActor;
class QVDocumentNode;
class QVDoorEntity;
class QVEntity;
class QVEntityView;
class QVGeometry;
class QVInteriorEntity;
class QVInteriorGenView;
class QVInteriorView;
class QVLight;
class QVMaterial;
class QVParticleGeometry;
class QVPhysicsActor;
class QVPhysicsBody;
class QVPhysicsEffect;
class QVPhysicsObject;
class QVPhysicsPhantom;
class QVPhysicsProjectile;
class QVPhysicsTerrain;
class QVPhysicsVehicle;
class QVPhysicsWorld;
class QVPlanetEntity;
class QVPlanetView;
class QVPortalEntity;
class QVPortalView;
class QVProjectile;
class QVRoomEntity;
class QVRoomView;
class QVSceneView;
class QVSensor;
class QVSensorObject;
class QVTerrainGeometry;
class QVTerrainNode;
class QVTile;
class QVVehicleActor;
class QVView;
class QVVisionSensor;
class QVWorldspaceEntity;

// The kinds of physics mirror ClonePhysics builds from geometry.
QV_ENUM(QV_CLONE_PHYSICS_MESH);
QV_ENUM(QV_CLONE_PHYSICS_CONVEX);
QV_ENUM(QV_CLONE_PHYSICS_RAGDOLL);

// The node of every tree in the engine: entities and their 3D objects on the gameplay side;
// views, geometry, lights and terrain nodes on the render side; physics objects, menu tiles
// and markup document nodes. A node has a name, a parent, an ordered list of counted children,
// a local and a world transform and a bounding sphere.
//
// Most virtual operations pass the call on to the children, so a subclass answers for itself
// and the tree carries the call to it. The As and Is queries stand in for run-time type casts:
// a class answers its own queries (As returns the node, Is true) and inherits its bases'
// answers.
//
// A parent holds one reference per child; the parent pointer is never counted, so a node that
// nothing else holds dies when its parent lets it go. Callers that move or detach a node hold a
// reference of their own for the operation. A tree belongs to one thread and takes no lock;
// only GetName reads the process-wide name table under its lock.
class QVObject : public QVRefObject
{
public:
    QVObject();
    // Clears every child's parent pointer, then releases the children from the last to the
    // first; a child still held elsewhere lives on as a root.
    ~QVObject() override;
    QVObject(const QVObject&) = delete;
    QVObject& operator=(const QVObject&) = delete;

    // --- life and copying ---
    // A deep copy (children cloned by their own Clone), without a parent.
    virtual QVSmartReference<QVObject> Clone() const;
    // A mirror of the tree for the physics side: a plain node with this node's name, sphere
    // and transforms (after its world transform is updated), holding what each child's
    // ClonePhysics yields. inKind is one of the QV_CLONE_PHYSICS_ kinds.
    virtual QVSmartReference<QVObject> ClonePhysics(QVEnum inKind, const QVVector& inScale);

    // --- transforms and bounds ---
    // The world transform, then the children's Update from the last to the first, then the
    // sphere rebuilt from theirs. Subclasses add their per-frame work.
    virtual void Update();
    // The same pass without subclass work.
    virtual void UpdateTransformsAndBounds();
    // A copy of the local transform when there is no parent or the parent is a worldspace
    // entity (which starts a frame of its own); else the parent's current world transform
    // concatenated with the local transform. The parent is not updated first.
    virtual void UpdateWorldTransform();
    // Passes the animation state on to the children, from the last to the first.
    virtual void Animate(QVTileState* inState);
    virtual const QVTransform& GetOrientation() const { return mWorldTransform; }
    // The world transform as a float matrix (rotation rows times the uniform scale,
    // translation in the last row).
    virtual QVMatrix GetWorldMatrix() const { return mWorldTransform.GetMatrix(); }
    // Merges each child's sphere into this one, in child order (empty children are skipped).
    // Subclasses set their own sphere first and then call this.
    virtual void UpdateBounds();

    // --- render side ---
    virtual void OnAddedToSceneView(QVSceneView* inSceneView);
    virtual void OnRemovedFromSceneView(QVSceneView* inSceneView);
    // Passes the call on to the children when this node is visible in the frustum.
    virtual void Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum);
    // The bounding sphere against the frustum's side planes.
    virtual bool IsVisible(const QVFrustumPlanes& inFrustum) const;

    // --- physics side ---
    // The world transform, OnParentRefresh on the children in order, then the sphere rebuilt.
    virtual void Refresh(QVPhysicsWorld* inWorld);
    // OnParentReleasePhysics on the children in order.
    virtual void ReleasePhysics(QVPhysicsWorld* inWorld);
    // What a parent's Refresh does to this child: its own Refresh. Worldspace entities make it
    // do nothing, so their subtrees keep their own physics world.
    virtual void OnParentRefresh(QVPhysicsWorld* inWorld) { Refresh(inWorld); }
    // What a parent's ReleasePhysics does to this child: its own ReleasePhysics.
    virtual void OnParentReleasePhysics(QVPhysicsWorld* inWorld) { ReleasePhysics(inWorld); }

    // --- passed on to the children ---
    virtual void AddLight(QVLight* inLight, bool inInRoom);
    virtual void RemoveLight(QVLight* inLight);
    // The planet view whose horizon hides geometry, or null.
    virtual void SetHorizonOccluder(QVPlanetView* inPlanetView);
    virtual void SetGeometryScale(float inX, float inY, float inZ);
    virtual void OnTeleported();
    virtual void OnScriptsReloaded();
    virtual void OnTransformChanged();
    virtual void SetMotionType(int32_t inMotionType);
    virtual void SetIsChair();
    virtual void SetIsHoloscreen();
    virtual bool IsHoloscreen() const { return false; }
    virtual void SetCollisionFilter(int32_t inLayer, int32_t inGroup);
    virtual void SetAlpha(float inAlpha);
    virtual bool IsPlayerOrCamera() const { return false; }
    // The name's text, read from the name table under its lock.
    virtual QVString GetName() const { return mName.GetString(); }

    // --- class queries: this node as that class, or null ---
    virtual QVTile* AsTile() { return nullptr; }
    virtual QVEntity* AsEntity() { return nullptr; }
    virtual QVActor* AsActor() { return nullptr; }
    virtual QVPlanetEntity* AsPlanetEntity() { return nullptr; }
    virtual QVInteriorEntity* AsInteriorEntity() { return nullptr; }
    virtual QVAnchorObject* AsAnchorObject() { return nullptr; }
    virtual QVAnchorView* AsAnchorView() { return nullptr; }
    virtual QVVehicleActor* AsVehicleActor() { return nullptr; }
    virtual QVCharacterActor* AsCharacterActor() { return nullptr; }
    virtual QVProjectile* AsProjectile() { return nullptr; }
    virtual QVView* AsView() { return nullptr; }
    virtual QVEntityView* AsEntityView() { return nullptr; }
    virtual QVPlanetView* AsPlanetView() { return nullptr; }
    virtual QVInteriorView* AsInteriorView() { return nullptr; }
    virtual QVRoomView* AsRoomView() { return nullptr; }
    virtual QVSceneView* AsSceneView() { return nullptr; }
    virtual QVPortalView* AsPortalView() { return nullptr; }
    virtual QVGeometry* AsGeometry() { return nullptr; }
    virtual QVLight* AsLight() { return nullptr; }
    virtual QVParticleGeometry* AsParticleGeometry() { return nullptr; }
    virtual QVBeamGeometry* AsBeamGeometry() { return nullptr; }
    virtual QVDocumentNode* AsDocumentNode() { return nullptr; }
    virtual QVAsteroidBucket* AsAsteroidBucket() { return nullptr; }
    virtual QVAsteroidBelt* AsAsteroidBelt() { return nullptr; }
    virtual QVRoomEntity* AsRoomEntity() { return nullptr; }
    virtual QVPortalEntity* AsPortalEntity() { return nullptr; }
    virtual QVDoorEntity* AsDoorEntity() { return nullptr; }
    virtual QVWorldspaceEntity* AsWorldspaceEntity() { return nullptr; }
    virtual QVTerrainGeometry* AsTerrainGeometry() { return nullptr; }
    virtual QVTerrainNode* AsTerrainNode() { return nullptr; }
    virtual QVCameraEntity* AsCameraEntity() { return nullptr; }
    virtual QVSensorObject* AsSensorObject() { return nullptr; }
    virtual QVSensor* AsSensor() { return nullptr; }
    virtual QVVisionSensor* AsVisionSensor() { return nullptr; }
    virtual QVPhysicsObject* AsPhysicsObject() { return nullptr; }
    virtual QVPhysicsActor* AsPhysicsActor() { return nullptr; }
    virtual QVPhysicsBody* AsPhysicsBody() { return nullptr; }
    virtual QVPhysicsPhantom* AsPhysicsPhantom() { return nullptr; }
    virtual QVPhysicsTerrain* AsPhysicsTerrain() { return nullptr; }
    virtual QVPhysicsProjectile* AsPhysicsProjectile() { return nullptr; }
    virtual QVPhysicsVehicle* AsPhysicsVehicle() { return nullptr; }
    virtual QVPhysicsEffect* AsPhysicsEffect() { return nullptr; }
    virtual QVInteriorGenView* AsInteriorGenView() { return nullptr; }

    // --- class queries: whether this node is of that class ---
    // Entity views answer IsEntity while their AsEntity stays null. IsWorldspaceView is true
    // for the views of worldspace entities (interior, planet, anchor), IsFrameRootView for the
    // views that root a render frame of their own (planet, anchor).
    virtual bool IsAsteroidBelt() const { return false; }
    virtual bool IsEntity() const { return false; }
    virtual bool IsActor() const { return false; }
    virtual bool IsPlanetEntity() const { return false; }
    virtual bool IsInteriorEntity() const { return false; }
    virtual bool IsVehicleActor() const { return false; }
    virtual bool IsCharacterActor() const { return false; }
    virtual bool IsGeometry() const { return false; }
    virtual bool IsLight() const { return false; }
    virtual bool IsProjectile() const { return false; }
    virtual bool IsAnchorObject() const { return false; }
    virtual bool IsView() const { return false; }
    virtual bool IsEntityView() const { return false; }
    virtual bool IsPlanetView() const { return false; }
    virtual bool IsInteriorView() const { return false; }
    virtual bool IsRoomView() const { return false; }
    virtual bool IsSceneView() const { return false; }
    virtual bool IsPortalView() const { return false; }
    virtual bool IsAsteroidBucket() const { return false; }
    virtual bool IsParticleGeometry() const { return false; }
    virtual bool IsBeamGeometry() const { return false; }
    virtual bool IsRoomEntity() const { return false; }
    virtual bool IsPortalEntity() const { return false; }
    virtual bool IsDoorEntity() const { return false; }
    virtual bool IsWorldspaceEntity() const { return false; }
    virtual bool IsTerrainGeometry() const { return false; }
    virtual bool IsTerrainNode() const { return false; }
    virtual bool IsCameraEntity() const { return false; }
    virtual bool IsSensorObject() const { return false; }
    virtual bool IsSensor() const { return false; }
    virtual bool IsVisionSensor() const { return false; }
    virtual bool IsPhysicsObject() const { return false; }
    virtual bool IsPhysicsActor() const { return false; }
    virtual bool IsPhysicsBody() const { return false; }
    virtual bool IsPhysicsPhantom() const { return false; }
    virtual bool IsPhysicsTerrain() const { return false; }
    virtual bool IsPhysicsProjectile() const { return false; }
    virtual bool IsPhysicsVehicle() const { return false; }
    virtual bool IsPhysicsEffect() const { return false; }
    virtual bool IsInteriorGenView() const { return false; }
    virtual bool IsWorldspaceView() const { return false; }
    virtual bool IsFrameRootView() const { return false; }

    // --- lookups through the tree ---
    // The first non-null answer of the children, in child order.
    virtual QVMaterial* GetMaterial();
    virtual void SetColor(float inRed, float inGreen, float inBlue);
    // Asks, in child order, each child that is particle geometry; the first non-null answer.
    virtual QVParticleGeometry* FindParticleGeometry(QVEnum inName);
    // The first non-null answer of the children, in child order.
    virtual QVGeometry* GetGeometry();
    virtual void CollectGeometries(QVArray<QVGeometry*>& ioGeometries);
    // The first non-null answer of the children, in child order.
    virtual QVPhysicsWorld* GetPhysicsWorld();
    // The parent's answer; null at a root.
    virtual QVRoomView* GetRoomView();
    // The first non-null answer of the children, in child order.
    virtual QVPhysicsObject* GetPhysicsObject();
    // The parent's answer; null at a root. Worldspace entities answer themselves.
    virtual QVWorldspaceEntity* GetPlanet();

    // --- persistence ---
    virtual bool IsSaved() const { return false; }
    // "3DOBJECT" for a plain node.
    virtual QVEnum GetSaveTag() const;
    // "TransformTranslate", "TransformRotate" (yaw, pitch, roll), "TransformScale",
    // "TransformVectorScale" from the local transform, and "Name".
    virtual void Encode(QVSLTable& ioTable, const QVEncodeContext& inContext);
    // The local transform (missing keys give the identity's parts), "Name" (the empty name
    // when absent), then DecodeChildren.
    virtual void Decode(const QVSLTable& inTable);
    // Encode, then EncodeChildren.
    virtual void EncodeTree(QVSLTable& ioTable, const QVEncodeContext& inContext);
    // Writes nothing for a plain node.
    virtual void Save(QVStream& ioStream);
    // The text form: "NAME" and the name, the local transform's text block, "CHILDREN" and the
    // count, each child through the object loader, "END OBJECT".
    virtual void Load(QVStream& ioStream);
    // Moves this node under inParent (appended at the end of its children) or, with null,
    // out of its tree. Nothing happens when inParent is already the parent. A parent that
    // would make the node its own ancestor is refused with a report.
    virtual void SetParent(QVObject* inParent);
    // Grows the box by this node's extent placed by inTransform; nothing for a plain node.
    virtual void ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const;

    // --- name and children ---
    void SetName(const QVString& inName) { mName = QVEnum(inName); }
    const QVEnum& GetNameEnum() const { return mName; }
    QVObject* GetParent() const { return mpParent; }
    int32_t GetChildCount() const { return mChildren.GetCount(); }
    // The child at the index; null outside 0 .. GetChildCount() - 1.
    QVObject* GetChild(int32_t inIndex) const;
    // The first direct child with the name; children's children are not searched.
    QVObject* FindChild(QVEnum inName) const;
    // This node when it has the name, else the first descendant with it, depth first with
    // the children in order.
    QVObject* FindNamed(QVEnum inName);
    QVObject* GetSubObject(const QVString& inName) { return FindNamed(QVEnum(inName)); }
    // Detaches every direct child with the name, from the last to the first.
    void RemoveChildNamed(QVEnum inName);
    // Detaches the first child until there is none.
    void RemoveAllChildren();
    // SetParent(null) under a reference held for the call.
    void RemoveFromParent();

    // --- transforms ---
    QVTransform& GetLocalTransform() { return mLocalTransform; }
    const QVTransform& GetLocalTransform() const { return mLocalTransform; }
    // Copies all of it: rotation, translation, scale and vector scale.
    void SetLocalTransform(const QVTransform& inTransform) { mLocalTransform = inTransform; }
    void SetWorldTransform(const QVTransform& inTransform) { mWorldTransform = inTransform; }
    // Takes the other transform's rotation (its matrix with the last row reset to 0, 0, 0, 1);
    // translation and scales stay.
    void SetRotateFromTransform(const QVTransform& inTransform) { mLocalTransform.SetRotation(inTransform.mRotation); }
    void SetTranslate(double inX, double inY, double inZ) { mLocalTransform.mTranslation.Set(inX, inY, inZ); }
    const QVPreciseVector& GetLocalTranslate() const { return mLocalTransform.mTranslation; }
    const QVPreciseVector& GetWorldTranslate() const { return mWorldTransform.mTranslation; }
    // The local rotation of the angles (x yaw, y pitch, z roll), in radians.
    void SetYawPitchRoll(const QVVector& inAngles) { mLocalTransform.SetYawPitchRoll(inAngles); }
    // Adds the angles to the local rotation's yaw, pitch and roll.
    void AddYawPitchRoll(const QVVector& inAngles);
    void AddYawPitchRoll(float inYaw, float inPitch, float inRoll) { AddYawPitchRoll(QVVector(inYaw, inPitch, inRoll)); }
    // The rotation of the angles applied before the local rotation.
    void PrependYawPitchRoll(float inYaw, float inPitch, float inRoll) { mLocalTransform.PrependYawPitchRoll(inYaw, inPitch, inRoll); }

    const QVBoundingSphere& GetBounds() const { return mBounds; }
    void SetBounds(const QVBoundingSphere& inBounds) { mBounds = inBounds; }

    // --- finders up the tree ---
    // From this node up: the first planet view / room, scene or planet view / planet entity /
    // anchor object.
    QVPlanetView* FindParentPlanetView();
    QVView* FindParentView();
    QVPlanetEntity* FindParentPlanetEntity();
    QVAnchorObject* FindParentAnchorObject();
    // From the parent up: the first interior view / actor / entity. A node that answers the
    // Is query but not the As query (an entity view met by FindParentEntity) gives null.
    QVInteriorView* FindParentInteriorView();
    QVActor* FindParentActor();
    QVEntity* FindParentEntity();

    // The transform from this node to the frame-root view above it (the identity for a frame
    // root, the local transform below one or at a root).
    QVTransform GetTransformToFrameRoot() const;
    // The box of the subtree: each descendant's ExpandAABB with the product of the local
    // transforms below this node (this node's own local transform is not applied). Empty
    // (min above max) when nothing grows it.
    QVAABB GetTreeAABB() const;
    // As UpdateTransformsAndBounds, but a worldspace entity met on the way keeps its subtree
    // untouched and rebuilds its sphere from the spheres its children already have.
    void UpdateTransformsAndBoundsWithinWorldspace();

    // Copies the other node's name, sphere and both transforms, drops this node's children and
    // attaches a clone of each of the other's. This node keeps its own place in a tree.
    void CopyFrom(const QVObject& inOther);
    // "Children": "Length", "Capacity" and one table per child under 0, 1, ... (filled by the
    // object encoder for saved children, empty for the others). Nothing without children.
    void EncodeChildren(QVSLTable& ioTable, const QVEncodeContext& inContext);
    // Creates, attaches and decodes a child for each non-empty table of "Children".
    void DecodeChildren(const QVSLTable& inTable);

protected:
    // Empties the sphere, then UpdateBounds.
    void RebuildBounds();
    // Calls inCall with each child from the last to the first. A call may remove children (its
    // own node among them): indices past the new end are skipped, and the child is held while
    // its call runs so that removing itself cannot free it under the call.
    template <typename TCall>
    void ForEachChildBackward(TCall&& inCall)
    {
        for (int32_t i = GetChildCount() - 1; i >= 0; --i)
        {
            if (i < GetChildCount())
            {
                const QVSmartReference<QVObject> child = mChildren[i];
                inCall(*child);
            }
        }
    }

    QVEnum mName;
    QVObject* mpParent = nullptr;
    QVArray<QVSmartReference<QVObject>> mChildren;
    QVTransform mLocalTransform;
    QVTransform mWorldTransform;
    QVBoundingSphere mBounds;
};

// Takes the node out of its tree (its RemoveFromParent).
void QVDetachObject(QVObject* inObject);

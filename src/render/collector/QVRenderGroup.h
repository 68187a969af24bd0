#pragma once

#include "content/records/QVDataFog.h"
#include "entities/QVBoundingSphere.h"
#include "render/passes/QVRenderGeometries.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>

class QVGeometry;
class QVObject;
class QVPlanetView;
class QVRenderSequenceHost;

// The unit into which the render collector sorts one frame's drawables: one bucket of
// geometries per built-in pass kind, the fog and planet view they are drawn under, a bounding
// sphere for the far-to-near order, and child groups for nested volumes (a transparent geometry
// with its children, the geometry of a room seen through a portal).
//
// Groups are made and dropped by the hundred every frame, so they come from a process-wide free
// list: Acquire takes one, and the last release resets the group (its children go back the same
// way) and returns it there instead of deleting it. Buckets keep their storage across resets.
// Render thread only; the pool has no lock.
class QVRenderGroup : public QVRefObject
{
public:
    // One bucket per pass kind of the renderer's pass table.
    static constexpr int32_t QV_BUCKET_COUNT = 47;

    // The last group of the free list, or a new one; the caller's reference is the first.
    // inHost: the renderer side whose passes give a new group's buckets their instancing flags
    // and whose wireframe switches and depth-fix distance AddByMaterial follows (the
    // collector's). Null: no instancing, no wireframe, the default depth-fix distance.
    static QVSmartReference<QVRenderGroup> Acquire(QVRenderSequenceHost* inHost);
    // Deletes every group of the free list (the render context's destruction).
    static void FreePool();
    // Groups waiting in the free list.
    static int32_t GetFreeCount();
    // The host the group was acquired with.
    QVRenderSequenceHost* GetHost() const { return mpHost; }

    // Nothing for null. Else the object's world sphere and name, the atmosphere flag of an
    // atmosphere geometry, and the fog of the nearest room, scene or planet view: a room's own
    // fog; a planet's fog record by the definition's fog name (and the planet becomes the
    // group's planet view); a scene view's fog record when the scene names one (the editor's
    // fog preview); otherwise white, slope 1, density 0 (the name stays).
    void SetFromView(QVObject* inObject);
    // Files the geometry into the buckets of its material's passes (the "Unlit" bucket without
    // a material); with "Wireframe" also into the "Wireframe" bucket, with "WireframeOnly" only
    // there.
    void AddByMaterial(QVGeometry* inGeometry);
    // Files the geometry into the bucket of the kind and marks the group as having content. A
    // kind outside the pass table is reported once and ignored.
    void AddToBucket(int32_t inKind, QVGeometry* inGeometry);

    // The child joins the end of the children; this group becomes its parent.
    void AddChild(QVRenderGroup* inChild);
    // Removes the child when it is the last one; otherwise reports the mismatch with the
    // child's name and changes nothing.
    void RemoveLastChild(QVRenderGroup* inChild);
    // The children's sort keys for the camera, then the children ordered by key, ascending
    // (farthest first), when there are two or more.
    virtual void SortChildren(const QVObject& inCamera);
    // Minus the gap between the camera and the sphere's surface (minus its absolute value for
    // an atmosphere group, whose sphere may hold the camera).
    virtual void ComputeSortKey(const QVObject& inCamera);
    // SortChildren here and in every group below, depth first.
    void SortTree(const QVObject& inCamera);
    // The root groups' end of frame: atmosphere flag off, children released, no content, all
    // buckets emptied.
    void ClearContents();

    QVRenderGeometries& GetBucket(int32_t inKind) { return mBuckets[inKind]; }
    const QVRenderGeometries& GetBucket(int32_t inKind) const { return mBuckets[inKind]; }
    QVEnum GetName() const { return mName; }
    void SetName(QVEnum inName) { mName = inName; }
    QVRenderGroup* GetParent() const { return mpParent; }
    bool HasContent() const { return mHasContent; }
    const QVArray<QVSmartReference<QVRenderGroup>>& GetChildren() const { return mChildren; }
    const QVBoundingSphere& GetSphere() const { return mSphere; }
    void SetSphere(const QVBoundingSphere& inSphere) { mSphere = inSphere; }
    double GetSortKey() const { return mSortKey; }
    QVPlanetView* GetPlanetView() const { return mpPlanetView; }
    void SetPlanetView(QVPlanetView* inPlanetView) { mpPlanetView = inPlanetView; }
    const QVDataFog& GetFog() const { return mFog; }
    void SetFog(const QVDataFog& inFog) { mFog = inFog; }
    bool IsAtmosphere() const { return mAtmosphere; }

protected:
    // Resets the group and appends it to the free list instead of deleting it.
    void OnLastRelease() override;

private:
    explicit QVRenderGroup(QVRenderSequenceHost* inHost);
    ~QVRenderGroup() override = default;

    // Everything back to the defaults; the buckets keep their storage and instancing flags.
    void Reset();
    // The fog of the nearest room, scene or planet view of the object (QVRenderGroupFog.cpp).
    void TakeFogFrom(QVObject& inObject);

    QVRenderSequenceHost* mpHost = nullptr;
    QVEnum mName;
    QVRenderGroup* mpParent = nullptr;
    QVRenderGeometries mBuckets[QV_BUCKET_COUNT];
    bool mHasContent = false;
    QVArray<QVSmartReference<QVRenderGroup>> mChildren{10};
    QVBoundingSphere mSphere;
    double mSortKey = 0.0;
    QVPlanetView* mpPlanetView = nullptr;
    QVDataFog mFog;
    bool mAtmosphere = false;
};

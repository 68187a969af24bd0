// QVObject: the render-side and physics-side hooks and the calls passed on to the children,
// and the lookups that ask down or up the tree.

#include "entities/QVObject.h"

#include "entities/QVFrustumPlanes.h"

// --- render side ---

void QVObject::OnAddedToSceneView(QVSceneView* inSceneView)
{
    // The count is read again on each pass, so the index stays in range if a call changes the
    // list. Unlike ForEachChildBackward, no reference is held during the call, so an override must
    // not drop the last one to its own node.
    for (int32_t i = 0; i < GetChildCount(); ++i)
        mChildren[i]->OnAddedToSceneView(inSceneView);
}

void QVObject::OnRemovedFromSceneView(QVSceneView* inSceneView)
{
    for (int32_t i = 0; i < GetChildCount(); ++i)
        mChildren[i]->OnRemovedFromSceneView(inSceneView);
}

void QVObject::Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum)
{
    // A failed test drops the whole subtree without asking the children, so this node's sphere has
    // to enclose theirs.
    if (!IsVisible(inFrustum))
        return;
    for (int32_t i = 0; i < GetChildCount(); ++i)
        mChildren[i]->Collect(ioCollector, inFrustum);
}

bool QVObject::IsVisible(const QVFrustumPlanes& inFrustum) const
{
    // Uses the sphere as last stored. After a child has moved, the bounds must be rebuilt before
    // this answer is right.
    return inFrustum.ContainsSphere(mBounds);
}

// --- physics side ---

void QVObject::Refresh(QVPhysicsWorld* inWorld)
{
    // Must come before the children, whose world transforms build on this one: with no rotation
    // and unit scale, a parent at x = 10 puts a child with local x = 5 at 15.
    UpdateWorldTransform();
    for (int32_t i = 0; i < GetChildCount(); ++i)
        mChildren[i]->OnParentRefresh(inWorld);
    // Must come after the children, since it merges the spheres they have just refreshed. It
    // empties the old sphere first, so bounds can shrink as well as grow.
    RebuildBounds();
}

void QVObject::ReleasePhysics(QVPhysicsWorld* inWorld)
{
    // Leaves transforms and bounds as they are. Going through the OnParent hook lets a child
    // decline its parent's release without changing what its own ReleasePhysics does.
    for (int32_t i = 0; i < GetChildCount(); ++i)
        mChildren[i]->OnParentReleasePhysics(inWorld);
}

// --- passed on to the children ---

void QVObject::AddLight(QVLight* inLight, bool inInRoom)
{
    // A plain node keeps no record of the light. An override that does not call this version ends
    // the walk at its own node.
    for (int32_t i = 0; i < GetChildCount(); ++i)
        mChildren[i]->AddLight(inLight, inInRoom);
}

void QVObject::RemoveLight(QVLight* inLight)
{
    for (int32_t i = 0; i < GetChildCount(); ++i)
        mChildren[i]->RemoveLight(inLight);
}

void QVObject::SetHorizonOccluder(QVPlanetView* inPlanetView)
{
    for (int32_t i = 0; i < GetChildCount(); ++i)
        mChildren[i]->SetHorizonOccluder(inPlanetView);
}

void QVObject::SetGeometryScale(float inX, float inY, float inZ)
{
    for (int32_t i = 0; i < GetChildCount(); ++i)
        mChildren[i]->SetGeometryScale(inX, inY, inZ);
}

void QVObject::OnTeleported()
{
    for (int32_t i = 0; i < GetChildCount(); ++i)
        mChildren[i]->OnTeleported();
}

void QVObject::OnScriptsReloaded()
{
    for (int32_t i = 0; i < GetChildCount(); ++i)
        mChildren[i]->OnScriptsReloaded();
}

void QVObject::OnTransformChanged()
{
    for (int32_t i = 0; i < GetChildCount(); ++i)
        mChildren[i]->OnTransformChanged();
}

void QVObject::SetMotionType(int32_t inMotionType)
{
    for (int32_t i = 0; i < GetChildCount(); ++i)
        mChildren[i]->SetMotionType(inMotionType);
}

void QVObject::SetIsChair()
{
    for (int32_t i = 0; i < GetChildCount(); ++i)
        mChildren[i]->SetIsChair();
}

void QVObject::SetIsHoloscreen()
{
    // Sets nothing on this node: IsHoloscreen still answers false for a plain one.
    for (int32_t i = 0; i < GetChildCount(); ++i)
        mChildren[i]->SetIsHoloscreen();
}

void QVObject::SetCollisionFilter(int32_t inLayer, int32_t inGroup)
{
    for (int32_t i = 0; i < GetChildCount(); ++i)
        mChildren[i]->SetCollisionFilter(inLayer, inGroup);
}

void QVObject::SetAlpha(float inAlpha)
{
    // The value is handed down unchanged, not multiplied per level: 0.5 is still 0.5 three plain
    // nodes further down.
    for (int32_t i = 0; i < GetChildCount(); ++i)
        mChildren[i]->SetAlpha(inAlpha);
}

void QVObject::SetColor(float inRed, float inGreen, float inBlue)
{
    for (int32_t i = 0; i < GetChildCount(); ++i)
        mChildren[i]->SetColor(inRed, inGreen, inBlue);
}

void QVObject::CollectGeometries(QVArray<QVGeometry*>& ioGeometries)
{
    // Appends to what the array already holds, so the caller clears it if needed. The pointers are
    // not counted and are good only while the geometries live.
    for (int32_t i = 0; i < GetChildCount(); ++i)
        mChildren[i]->CollectGeometries(ioGeometries);
}

// --- lookups through the tree ---

QVMaterial* QVObject::GetMaterial()
{
    for (const QVSmartReference<QVObject>& child : mChildren)
    {
        // Depth first: the first child's whole subtree is searched before the second child is
        // asked.
        if (QVMaterial* material = child->GetMaterial())
            return material;
    }
    return nullptr;
}

QVParticleGeometry* QVObject::FindParticleGeometry(QVEnum inName)
{
    for (const QVSmartReference<QVObject>& child : mChildren)
    {
        // Stops the search at children of other classes, so particle geometry below a plain
        // grouping node is not found from here. The name is not compared here but left to the
        // child's own answer.
        if (!child->IsParticleGeometry())
            continue;
        if (QVParticleGeometry* found = child->FindParticleGeometry(inName))
            return found;
    }
    return nullptr;
}

QVGeometry* QVObject::GetGeometry()
{
    for (const QVSmartReference<QVObject>& child : mChildren)
    {
        if (QVGeometry* geometry = child->GetGeometry())
            return geometry;
    }
    return nullptr;
}

QVPhysicsWorld* QVObject::GetPhysicsWorld()
{
    for (const QVSmartReference<QVObject>& child : mChildren)
    {
        if (QVPhysicsWorld* world = child->GetPhysicsWorld())
            return world;
    }
    return nullptr;
}

QVRoomView* QVObject::GetRoomView()
{
    // Climbs until an ancestor overrides the query or the root is passed.
    return mpParent ? mpParent->GetRoomView() : nullptr;
}

QVPhysicsObject* QVObject::GetPhysicsObject()
{
    for (const QVSmartReference<QVObject>& child : mChildren)
    {
        if (QVPhysicsObject* object = child->GetPhysicsObject())
            return object;
    }
    return nullptr;
}

QVWorldspaceEntity* QVObject::GetPlanet()
{
    return mpParent ? mpParent->GetPlanet() : nullptr;
}

// Leaves the box as it was, so a subtree of plain nodes alone keeps GetTreeAABB empty.
void QVObject::ExpandAABB(const QVTransform& /*inTransform*/, QVAABB& /*ioBox*/) const
{
}

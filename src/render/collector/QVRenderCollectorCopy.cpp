// QVRenderCollector: the geometry that straddles a portal, copied to the other side.

#include "render/collector/QVRenderCollector.h"

#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterial.h"
#include "render/views/QVPortalView.h"

namespace
{
// The buckets that portal copies carry over: the opaque, atmosphere, alpha, glow, particle,
// beam and debug kinds.
constexpr int32_t kFirstCopiedBucket = 11;
// Both ends are included, so 22 kinds are copied. Kinds below 11, among them the portal surfaces,
// and above 32, among them the menus, stay with the group they were collected into.
constexpr int32_t kLastCopiedBucket = 32;

// A geometry without a material is copied; testing for that first also guards the two calls on the
// material.
bool IsCopiedThroughPortals(QVGeometry& inGeometry)
{
    const QVMaterial* material = inGeometry.GetMaterial();
    return !material || (!material->IsAtmosphere() && !material->IsMaterialTerrain());
}

// A child group copied under the destination: sphere and name of the source, the destination's
// planet view.
QVRenderGroup* AddCopiedChild(QVRenderGroup& inSourceChild, QVRenderGroup& ioDestination)
{
    // The raw pointer returned outlives this local reference because the destination's child list
    // holds the group from AddChild on.
    QVSmartReference<QVRenderGroup> copy = QVRenderGroup::Acquire(ioDestination.GetHost());
    copy->SetSphere(inSourceChild.GetSphere());
    copy->SetName(inSourceChild.GetName());
    copy->SetPlanetView(ioDestination.GetPlanetView());
    ioDestination.AddChild(copy.Get());
    return copy.Get();
}
} // namespace

// Only pointers are added, so a copied geometry is drawn by both groups. BuildStage copies from
// the far group into a side group first and from the near group into the far one second; in the
// reverse order, near geometry would come straight back as a copy.
void QVRenderCollector::CopyPortalGeometry(QVRenderGroup& inSource, QVPortalView& inPortal, QVRenderGroup& ioDestination)
{
    for (int32_t kind = kFirstCopiedBucket; kind <= kLastCopiedBucket; ++kind)
    {
        const QVArray<QVGeometry*>& geometries = inSource.GetBucket(kind).GetAll();
        for (int32_t i = 0; i < geometries.GetCount(); ++i)
        {
            QVGeometry* geometry = geometries[i];
            const QVBoundingSphere& sphere = geometry->GetBounds();
            if (IsCopiedThroughPortals(*geometry) && inPortal.SphereTouchesRectangle(sphere.mCenter, sphere.mRadius))
                ioDestination.AddToBucket(kind, geometry);
        }
    }
    for (const QVSmartReference<QVRenderGroup>& child : inSource.GetChildren())
    {
        const QVBoundingSphere& sphere = child->GetSphere();
        // A child whose sphere misses the opening is skipped with its whole subtree, so a group's
        // sphere has to enclose its descendants.
        if (inPortal.SphereTouchesRectangle(sphere.mCenter, sphere.mRadius))
            CopyPortalGeometry(*child, inPortal, *AddCopiedChild(*child, ioDestination));
    }
}

// BuildStage merges its side group this way after the portal loop, when the contents have already
// passed the tests. Merging earlier would offer them to the portals still to be followed.
void QVRenderCollector::CopyGroupGeometry(QVRenderGroup& inSource, QVRenderGroup& ioDestination)
{
    for (int32_t kind = kFirstCopiedBucket; kind <= kLastCopiedBucket; ++kind)
    {
        const QVArray<QVGeometry*>& geometries = inSource.GetBucket(kind).GetAll();
        for (int32_t i = 0; i < geometries.GetCount(); ++i)
            ioDestination.AddToBucket(kind, geometries[i]);
    }
    for (const QVSmartReference<QVRenderGroup>& child : inSource.GetChildren())
        CopyGroupGeometry(*child, *AddCopiedChild(*child, ioDestination));
}

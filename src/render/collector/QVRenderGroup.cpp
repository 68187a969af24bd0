/*
 * Gathers a frame's geometries into buckets by pass kind and puts nested groups in far-to-near
 * order. A group is taken with Acquire, described by SetFromView, filled through AddByMaterial and
 * AddChild, and sorted from the top by SortTree. Its last release empties it into sFreeGroups, the
 * list that Acquire pops from. Parents hold counted references to their children, while a child's
 * link to its parent is a plain pointer that has to be cut before the reference is dropped.
 */
#include "render/collector/QVRenderGroup.h"

#include "entities/QVObject.h"
#include "render/collector/QVRenderSequenceHost.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterial.h"
#include "runtime/core/QVErrorReporter.h"

#include <cmath>

namespace
{
// The free groups. The array's storage is freed at process exit; the groups in it only by
// FreePool.
QVArray<QVRenderGroup*> sFreeGroups;

constexpr int32_t kWireframeBucket = 19;
constexpr int32_t kUnlitBucket = 11;
} // namespace

QVSmartReference<QVRenderGroup> QVRenderGroup::Acquire(QVRenderSequenceHost* inHost)
{
    if (sFreeGroups.IsEmpty())
        return QVSmartReference<QVRenderGroup>(new QVRenderGroup(inHost));
    QVSmartReference<QVRenderGroup> group(sFreeGroups.Pop());
    group->mpHost = inHost;
    return group;
}

void QVRenderGroup::FreePool()
{
    // Deleting cannot add to the list during the loop: these groups were reset on their way in and
    // hold no children to release.
    for (int32_t i = sFreeGroups.GetCount() - 1; i >= 0; --i)
        delete sFreeGroups[i];
    sFreeGroups.Reset();
}

int32_t QVRenderGroup::GetFreeCount()
{
    return sFreeGroups.GetCount();
}

QVRenderGroup::QVRenderGroup(QVRenderSequenceHost* inHost) : mpHost(inHost)
{
    // The instancing flags are the passes' and stay with the buckets for the group's life.
    for (int32_t kind = 0; kind < QV_BUCKET_COUNT; ++kind)
        mBuckets[kind].SetInstancing(mpHost && mpHost->IsInstancing(kind));
    Reset();
}

void QVRenderGroup::OnLastRelease()
{
    // Resetting first lets children held only by this group enter the free list before it. With
    // one such child the list ends in child, parent, so the next Acquire pops the parent.
    Reset();
    // A free group reaches no host until it is acquired again.
    mpHost = nullptr;
    sFreeGroups.Add(this);
}

void QVRenderGroup::Reset()
{
    ClearContents();
    mFog = QVDataFog();
    mpPlanetView = nullptr;
    mSphere.SetEmpty();
    mSortKey = 0.0;
    mpParent = nullptr;
    mName = QVEnum();
}

void QVRenderGroup::ClearContents()
{
    mAtmosphere = false;
    // Released children with no other holder come back through their own OnLastRelease.
    for (QVSmartReference<QVRenderGroup>& child : mChildren)
        child->mpParent = nullptr;
    // The links are cut before this because a child held elsewhere outlives the list and would
    // keep pointing at a recycled parent.
    mChildren.Reset();
    mHasContent = false;
    for (QVRenderGeometries& bucket : mBuckets)
        bucket.Clear();
}

void QVRenderGroup::SetFromView(QVObject* inObject)
{
    if (!inObject)
        return;
    mSphere = inObject->GetBounds();
    mName = inObject->GetNameEnum();
    if (QVGeometry* geometry = inObject->AsGeometry())
    {
        QVMaterial* material = geometry->GetMaterial();
        // The flag is only raised here; ClearContents is what lowers it again.
        if (material && material->IsAtmosphere())
            mAtmosphere = true;
    }
    TakeFogFrom(*inObject);
}

void QVRenderGroup::AddToBucket(int32_t inKind, QVGeometry* inGeometry)
{
    if (inKind < 0 || inKind >= QV_BUCKET_COUNT)
    {
        QV_REPORT_ERROR(QVString("Render group: no pass of kind ") + QVString(static_cast<int>(inKind)));
        return;
    }
    QVRenderGeometries& bucket = mBuckets[inKind];
    // Set on every add, since a bucket outlives the frame and the host's value may have changed.
    bucket.SetDepthFixDistance(mpHost ? mpHost->GetDepthFixDistance() : QVRenderGeometries::QV_DEFAULT_DEPTH_FIX_DISTANCE);
    bucket.AddGeometry(inGeometry);
    mHasContent = true;
}

// The geometry must not be null. For a material with passes 3 and 8, "Wireframe" fills buckets 19,
// 3 and 8, and "WireframeOnly" just 19.
void QVRenderGroup::AddByMaterial(QVGeometry* inGeometry)
{
    if (mpHost && mpHost->IsWireframeOnly())
    {
        AddToBucket(kWireframeBucket, inGeometry);
        mHasContent = true;
        return;
    }
    if (mpHost && mpHost->IsWireframe())
        AddToBucket(kWireframeBucket, inGeometry);
    if (QVMaterial* material = inGeometry->GetMaterial())
    {
        for (const int32_t kind : material->GetPasses())
            AddToBucket(kind, inGeometry);
    }
    else
    {
        AddToBucket(kUnlitBucket, inGeometry);
    }
    // Also covers a material with an empty pass list: the group then counts as having content
    // though no bucket received the geometry.
    mHasContent = true;
}

void QVRenderGroup::AddChild(QVRenderGroup* inChild)
{
    inChild->mpParent = this;
    mChildren.Add(QVSmartReference<QVRenderGroup>(inChild));
}

void QVRenderGroup::RemoveLastChild(QVRenderGroup* inChild)
{
    if (mChildren.IsEmpty() || mChildren[mChildren.GetCount() - 1].Get() != inChild)
    {
        QV_REPORT_ERROR(QVString("QVRenderGroup::RemoveLastChild() last child does not match apChild: ") +
                        (inChild ? inChild->GetName().GetString() : QVString("<null>")));
        return;
    }
    // Cleared before the pop, which may drop the last reference and recycle the child.
    inChild->mpParent = nullptr;
    mChildren.Pop();
}

void QVRenderGroup::ComputeSortKey(const QVObject& inCamera)
{
    // At distance 100 and radius 30 the gap is 70 and the key -70, which sorts ahead of a nearer
    // group's -40. With the camera inside, at distance 20, the gap is -10: an ordinary group gets
    // key 10 and sorts late, an atmosphere gets -10.
    const QVPreciseVector offset = mSphere.mCenter - inCamera.GetWorldTranslate();
    const double gap = offset.Length() - mSphere.mRadius;
    mSortKey = mAtmosphere ? -std::fabs(gap) : -gap;
}

void QVRenderGroup::SortChildren(const QVObject& inCamera)
{
    for (QVSmartReference<QVRenderGroup>& child : mChildren)
        child->ComputeSortKey(inCamera);
    if (mChildren.GetCount() < 2)
        return;
    mChildren.QuickSort(0, mChildren.GetCount() - 1,
                        [](const QVSmartReference<QVRenderGroup>* inA, const QVSmartReference<QVRenderGroup>* inB) {
                            const double a = (*inA)->mSortKey;
                            const double b = (*inB)->mSortKey;
                            // Compared rather than subtracted, because a difference such as 0.4
                            // would become 0 as an integer and read as equal.
                            return a < b ? -1 : (a > b ? 1 : 0);
                        });
}

void QVRenderGroup::SortTree(const QVObject& inCamera)
{
    SortChildren(inCamera);
    for (QVSmartReference<QVRenderGroup>& child : mChildren)
        child->SortTree(inCamera);
}

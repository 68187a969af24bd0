/*
 * Keeps a sorted box and answers overlap queries by running it through the world's broadphase. The
 * phantom has no proxy of its own, so moving it only changes the stored corners, and the next
 * GetOverlaps works from them. Bullet calls the collector for each box it meets, and the collector
 * applies the group filter before adding to the caller's list.
 */
#include "platform/physics/QVKitAabbPhantom.h"

#include "platform/physics/QVKitGroupFilter.h"
#include "platform/physics/QVKitSystem.h"
#include "platform/physics/QVKitWorldPrivate.h"

namespace
{
// The collidables whose broadphase boxes the test box meets, through the filter.
class OverlapCollector : public btBroadphaseAabbCallback
{
public:
    OverlapCollector(const QVKitGroupFilter* inFilter, uint32_t inFilterInfo, std::vector<QVKitCollidable*>& outOverlaps)
        : mpFilter(inFilter), mFilterInfo(inFilterInfo), mrOverlaps(outOverlaps)
    {
    }

    bool process(const btBroadphaseProxy* inProxy) override
    {
        // Objects without a collidable are skipped; without a filter, each collidable found is
        // accepted.
        QVKitCollidable* collidable = QVKitGetCollidable(QVKitGetObject(inProxy));
        if (collidable && (!mpFilter || mpFilter->IsEnabled(mFilterInfo, collidable->GetFilterInfo())))
            mrOverlaps.push_back(collidable);
        return true;
    }

private:
    const QVKitGroupFilter* mpFilter;
    uint32_t mFilterInfo;
    std::vector<QVKitCollidable*>& mrOverlaps;
};

// Each axis is sorted by itself: corners (5, 0, 3) and (1, 2, 0) become (1, 0, 0) and (5, 2, 3).
void SortCorners(QVKitVec3& ioMin, QVKitVec3& ioMax)
{
    if (ioMin.x > ioMax.x)
        std::swap(ioMin.x, ioMax.x);
    if (ioMin.y > ioMax.y)
        std::swap(ioMin.y, ioMax.y);
    if (ioMin.z > ioMax.z)
        std::swap(ioMin.z, ioMax.z);
}
} // namespace

QVKitAabbPhantom::QVKitAabbPhantom() : QVKitCollidable(QVKitCollidableKind::AabbPhantom) {}

QVKitAabbPhantom* QVKitAabbPhantom::Create(const QVKitVec3& inMin, const QVKitVec3& inMax, uint32_t inFilterInfo)
{
    QVKitInstallAllocator();
    if (!QVKitIsFinite(inMin) || !QVKitIsFinite(inMax))
    {
        QVKitSystem::Warn(QV_KIT_WARN_NON_FINITE, "AABB phantom: the box is not finite; no phantom made");
        return nullptr;
    }
    auto* phantom = new QVKitAabbPhantom;
    phantom->mFilterInfo = inFilterInfo;
    phantom->mMin = inMin;
    phantom->mMax = inMax;
    SortCorners(phantom->mMin, phantom->mMax);
    return phantom;
}

void QVKitAabbPhantom::Destroy()
{
    // When the destruction is put off, the lambda calls Destroy again later and nothing may be
    // touched now.
    if (PostponeDestroy([this] { Destroy(); }))
        return;
    // Leaves the world before the memory goes, so the world keeps no pointer to a deleted phantom.
    if (mpWorld)
        mpWorld->RemoveAabbPhantom(this);
    delete this;
}

void QVKitAabbPhantom::SetAabb(const QVKitVec3& inMin, const QVKitVec3& inMax)
{
    // Both corners are checked before either is stored, so a refused call leaves the old box
    // whole.
    if (!QVKitIsFinite(inMin) || !QVKitIsFinite(inMax))
    {
        QVKitSystem::Warn(QV_KIT_WARN_NON_FINITE, "AABB phantom: a box that is not finite was refused");
        return;
    }
    mMin = inMin;
    mMax = inMax;
    SortCorners(mMin, mMax);
}

void QVKitAabbPhantom::GetAabb(QVKitVec3& outMin, QVKitVec3& outMax) const
{
    outMin = mMin;
    outMax = mMax;
}

void QVKitAabbPhantom::GetOverlaps(std::vector<QVKitCollidable*>& outOverlaps) const
{
    // Cleared before the world check, so results of an earlier query do not survive a call made
    // outside a world.
    outOverlaps.clear();
    if (!mpWorld)
        return;
    OverlapCollector collector(mpWorld->GetFilter(), mFilterInfo, outOverlaps);
    mpWorld->GetPrivate()->mBroadphase.aabbTest(QVKitToBt(mMin), QVKitToBt(mMax), collector);
}

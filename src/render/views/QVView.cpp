/*
 * Ties a view's identifier and lifetime to the thread's view table and collects its subtree. SetID
 * files the view and remembers the table; the destructor, the next SetID or the table's own end
 * through ForgetRegistry breaks that link, so neither side is left pointing at a dead other.
 */
#include "render/views/QVView.h"

#include "entities/QVFrustumPlanes.h"
#include "render/views/QVFrustum.h"
#include "render/views/QVViewRegistry.h"

QVView::~QVView()
{
    if (mpRegistry)
        mpRegistry->Remove(mID, this);
}

void QVView::SetID(QVID inID)
{
    // The old entry must go before mID changes, since mID is the key it was filed under.
    if (mpRegistry)
        mpRegistry->Remove(mID, this);
    mID = inID;
    mpRegistry = inID.IsValid() ? QVViewRegistry::GetForThread() : nullptr;
    if (mpRegistry)
        mpRegistry->File(inID, this);
}

void QVView::ForgetRegistry(const QVViewRegistry* inRegistry)
{
    // A view filed in another table since then keeps its link.
    if (mpRegistry == inRegistry)
        mpRegistry = nullptr;
}

void QVView::CollectView(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum)
{
    Collect(ioCollector, inFrustum);
}

void QVView::CollectStage(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum)
{
    Collect(ioCollector, inFrustum);
}

void QVView::Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum)
{
    if (!mEnabled || !IsVisible(inFrustum))
        return;
    for (int32_t i = 0; i < GetChildCount(); ++i)
        GetChild(i)->Collect(ioCollector, inFrustum);
}

bool QVView::IsInFrustum(const QVFrustum& inFrustum) const
{
    return inFrustum.ContainsSphere(*this);
}

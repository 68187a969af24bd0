/*
 * Orders a menu's tiles by depth and collects them in that order. The base pass must come before
 * the sort, which compares the world positions it computes.
 */
#include "render/views/QVMenuView.h"

void QVMenuView::UpdateTransformsAndBounds()
{
    QVObject::UpdateTransformsAndBounds();
    if (mChildren.GetCount() < 2)
        return;
    mChildren.QuickSort(0, mChildren.GetCount() - 1,
                        [](const QVSmartReference<QVObject>* inA, const QVSmartReference<QVObject>* inB) {
                            const double a = (*inA)->GetWorldTranslate().z;
                            const double b = (*inB)->GetWorldTranslate().z;
                            // Compared rather than subtracted: a depth difference of 0.4 would
                            // become 0 as an integer.
                            return a < b ? -1 : (a > b ? 1 : 0);
                        });
}

void QVMenuView::Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum)
{
    for (int32_t i = 0; i < mChildren.GetCount(); ++i)
        mChildren[i]->Collect(ioCollector, inFrustum);
}

/*
 * Collects the children directly, without the first-person switching of the entity view's Collect.
 */
#include "render/views/entity/QVAnchorView.h"

void QVAnchorView::Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum)
{
    for (int32_t i = 0; i < GetChildCount(); ++i)
        GetChild(i)->Collect(ioCollector, inFrustum);
}

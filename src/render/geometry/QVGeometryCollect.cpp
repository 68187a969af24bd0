// QVGeometry: collection into the render collector's groups.

#include "render/geometry/QVGeometry.h"

#include "render/collector/QVRenderCollector.h"

void QVGeometry::Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum)
{
    const bool visible = IsVisible(inFrustum);
    QVMaterial* material = GetMaterial();
    const bool menu = !material || material->IsMaterialMenu();
    if ((!visible && !menu) || mAlpha <= 0.0f)
        return;
    // A transparent geometry and its children are sorted as one unit. Without a collector (a
    // walk that only visits the tree) nothing is filed, and the children are still walked.
    const bool ownGroup = ioCollector && material && material->IsTransparent() && !menu;
    if (ownGroup)
        ioCollector->BeginGroup(this);
    if (ioCollector)
        ioCollector->AddGeometry(this);
    for (int32_t i = 0; i < GetChildCount(); ++i)
        GetChild(i)->Collect(ioCollector, inFrustum);
    if (ownGroup)
        ioCollector->EndGroup();
}

/*
 * Places, collects and dismantles the render subtree of an entity. Collect brackets its whole walk
 * with the collector's first-person flag, so children need not know whether a camera is attached
 * above them.
 */
#include "render/views/entity/QVEntityView.h"

#include "render/collector/QVRenderCollector.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterial.h"
#include "render/views/planet/QVPlanetView.h"
#include "runtime/core/QVErrorReporter.h"

void QVEntityView::UpdateWorldTransform()
{
    if (mpParent)
        mWorldTransform = mpParent->GetOrientation().ComposePrecise(mLocalTransform);
    else
        mWorldTransform = mLocalTransform;
}

void QVEntityView::Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum)
{
    // What a camera-carrying view collects goes to the first-person layer.
    if (mCameraAttached && ioCollector)
        ioCollector->SetFirstPerson(true);
    if (IsEnabled())
    {
        if (IsVisible(inFrustum))
        {
            for (int32_t i = 0; i < GetChildCount(); ++i)
                GetChild(i)->Collect(ioCollector, inFrustum);
        }
        // Tile indicators kept on screen are drawn even when their carrier is out of view.
        for (int32_t i = 0; i < GetChildCount(); ++i)
        {
            QVObject* child = GetChild(i);
            const QVMaterial* material = child->GetMaterial();
            // The child's own Collect is called past this view's frustum test, but an indicator
            // under a disabled view is still left out.
            if (material && material->IsMaterialMenu() && material->IsIndicatorKeptOnScreen())
                child->Collect(ioCollector, inFrustum);
        }
    }
    // The flag is cleared rather than restored, which relies on a single camera-carrying view in
    // the tree.
    if (mCameraAttached && ioCollector)
        ioCollector->SetFirstPerson(false);
}

void QVEntityView::CheckPlanetView(QVView* inView)
{
    if (!inView || !inView->IsPlanetView())
        return;
    QVGeometry* geometry = GetGeometry();
    if (geometry && static_cast<QVObject*>(geometry->GetPlanetView()) == inView)
        QVReportError("QVEntityView", 111, QVString("Assertion failed: the geometry is already bound to the planet view"));
}

void QVEntityView::DetachChildren(QVSceneView* inSceneView)
{
    // Detaching takes children out of the list during the walk; going from last to first keeps the
    // positions still to be visited unchanged.
    ForEachChildBackward([inSceneView](QVObject& inChild) {
        if (inChild.IsParticleGeometry())
            return;
        inChild.SetHorizonOccluder(nullptr);
        inChild.OnRemovedFromSceneView(inSceneView);
        // Comes last, so the scene view's removal step still finds the child under its parent.
        inChild.SetParent(nullptr);
    });
}

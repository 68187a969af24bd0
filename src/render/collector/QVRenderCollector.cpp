#include "render/collector/QVRenderCollector.h"

#include "render/collector/QVRenderSequenceHost.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterial.h"
#include "render/views/QVCamera.h"

#include <algorithm>

namespace
{
// Bucket kinds the routing names.
constexpr int32_t kPortalOutside = 0;
constexpr int32_t kPortalClearDepth = 1;
constexpr int32_t kPortalUndoStencil = 4;
constexpr int32_t kAtmosphereFilter = 5;
constexpr int32_t kDepthOnly2 = 8;
constexpr int32_t kPortalTurnedOff = 9;
constexpr int32_t kPortalSurface = 10;

// The camera sphere is never smaller than this while drawing (world units).
constexpr double kMinCameraRadius = 0.2;
} // namespace

QVRenderCollector::QVRenderCollector() = default;

QVRenderCollector::~QVRenderCollector()
{
    mPlayerStages.Clear();
    mOutsideStages.Clear();
}

void QVRenderCollector::SetHost(QVRenderSequenceHost* inHost)
{
    mpHost = inHost;
    mpMainGroup = QVRenderGroup::Acquire(mpHost);
    mpFirstPersonGroup = QVRenderGroup::Acquire(mpHost);
    mpCurrentGroup = mpMainGroup;
}

void QVRenderCollector::SetCamera(QVCamera* inCamera)
{
    mpCamera = inCamera;
    TakeCameraSphere();
}

void QVRenderCollector::TakeCameraSphere()
{
    if (!mpCamera)
        return;
    mCameraSphere = mpCamera->GetBounds();
    mCameraSphere.mCenter = mpCamera->GetWorldTranslate();
    mCameraSphere.mRadius = std::max(mCameraSphere.mRadius, kMinCameraRadius);
}

void QVRenderCollector::BeginGroup(QVGeometry* inGeometry)
{
    QVSmartReference<QVRenderGroup> group = QVRenderGroup::Acquire(mpHost);
    group->SetFromView(inGeometry);
    if (mpCurrentGroup)
        mpCurrentGroup->AddChild(group.Get());
    mpCurrentGroup = group;
}

void QVRenderCollector::EndGroup()
{
    if (!mpCurrentGroup)
        return;
    QVRenderGroup* parent = mpCurrentGroup->GetParent();
    // A root group (main, first person, a stage's) is never closed by an unmatched End.
    if (!parent)
        return;
    if (!mpCurrentGroup->HasContent() && mpCurrentGroup->GetChildren().IsEmpty())
        parent->RemoveLastChild(mpCurrentGroup.Get());
    mpCurrentGroup = parent;
}

void QVRenderCollector::AddGeometry(QVGeometry* inGeometry)
{
    if (!inGeometry || !mpCurrentGroup)
        return;
    QVMaterial* material = inGeometry->GetMaterial();
    if (material && material->IsScreen())
    {
        if (mOutside)
        {
            mpCurrentGroup->AddToBucket(kPortalTurnedOff, inGeometry);
            return;
        }
        for (const int32_t kind : {kPortalOutside, kPortalClearDepth, kDepthOnly2, kPortalUndoStencil})
            mpMainGroup->AddToBucket(kind, inGeometry);
        mpCurrentGroup->AddToBucket(kPortalSurface, inGeometry);
        return;
    }
    // A portal's own surface is drawn by the stages, never by its material.
    if (material && material->IsPortal())
        return;
    if (material && material->IsAtmosphere() && IsPlanetAtmosphere(*inGeometry))
    {
        mpCurrentGroup->AddByMaterial(inGeometry);
        mpMainGroup->AddToBucket(kAtmosphereFilter, inGeometry);
        return;
    }
    if (mFirstPerson)
    {
        mpFirstPersonGroup->AddByMaterial(inGeometry);
        return;
    }
    // Menus drawn on the screen and the skybox belong to the whole frame, not to a volume.
    if (material && (material->IsMaterialMenu() || material->IsSkybox()))
    {
        mpMainGroup->AddByMaterial(inGeometry);
        return;
    }
    mpCurrentGroup->AddByMaterial(inGeometry);
}


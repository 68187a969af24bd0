// QVRenderCollector: the volume stages of a frame, built from the volume that holds the camera
// and followed through open portals.

#include "render/collector/QVRenderCollector.h"

#include "content/planets/QVPlanetDef.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterial.h"
#include "render/views/QVCamera.h"
#include "render/views/QVFrustum.h"
#include "render/views/QVPortalView.h"
#include "render/views/QVView.h"
#include "render/views/QVViewRegistry.h"
#include "render/views/entity/QVEntityView.h"
#include "render/views/entity/QVRoomView.h"
#include "render/views/planet/QVPlanetView.h"
#include "render/views/scene/QVSceneView.h"

namespace
{
constexpr int32_t kStagesPortalOutside = 0;
constexpr int32_t kStagesPortalClearDepth = 1;
constexpr int32_t kStagesPortalRoom = 3;
constexpr int32_t kStagesPortalUndoStencil = 4;
constexpr int32_t kStagesDepthOnly2 = 8;
constexpr int32_t kStagesPortalSurface = 10;

QVView* FindView(QVID inID)
{
    QVViewRegistry* registry = QVViewRegistry::GetForThread();
    return registry && inID.IsValid() ? registry->Find(inID) : nullptr;
}

QVSceneView* FindSceneView(QVObject* inObject)
{
    for (QVObject* node = inObject; node; node = node->GetParent())
    {
        if (QVSceneView* scene = node->AsSceneView())
            return scene;
    }
    return nullptr;
}

// The first entity view at or above the node.
QVEntityView* FindEntityViewFrom(QVObject* inObject)
{
    for (QVObject* node = inObject; node; node = node->GetParent())
    {
        if (QVEntityView* view = node->AsEntityView())
            return view;
    }
    return nullptr;
}

int32_t FindStageOfPortal(const QVRenderCollector::StageList& inStages, const QVPortalView* inPortal)
{
    for (int32_t i = 0; i < inStages.GetCount(); ++i)
    {
        if (inStages[i]->GetPortal() == inPortal)
            return i;
    }
    return -1;
}

} // namespace

QVRenderVolumeStage* QVRenderCollector::AddStage(QVPortalView* inPortal, QVView* inView, StageList& ioStages)
{
    QVSmartReference<QVRenderGroup> group = QVRenderGroup::Acquire(mpHost);
    group->SetFromView(inView);
    QVSmartReference<QVRenderVolumeStage> stage(new QVRenderVolumeStage(inPortal, inView, group));
    ioStages.Add(stage);
    mpCurrentGroup = group;
    return stage.Get();
}

void QVRenderCollector::CollectSceneView(QVSceneView& ioSceneView, const QVFrustum& inFrustum)
{
    mOutside = false;
    QVView* enclosing = mpCamera ? mpCamera->FindParentView() : nullptr;
    if (enclosing && enclosing->IsRoomView())
    {
        BuildStage(nullptr, enclosing, inFrustum, mPlayerStages);
        mOutside = true;
        BuildStage(nullptr, &ioSceneView, inFrustum, mOutsideStages);
    }
    else
    {
        mOutside = true;
        BuildStage(nullptr, &ioSceneView, inFrustum, mPlayerStages);
    }
    mOutside = false;
}

QVRenderVolumeStage* QVRenderCollector::BuildStage(QVPortalView* inPortal, QVView* inView, const QVFrustum& inFrustum,
                                                   StageList& ioStages)
{
    QVRenderVolumeStage* current = AddStage(inPortal, inView, ioStages);
    if (inPortal)
    {
        if (QVGeometry* surface = inPortal->GetGeometry())
        {
            current->GetGroup()->AddToBucket(kStagesPortalRoom, surface);
            current->GetGroup()->AddToBucket(kStagesPortalUndoStencil, surface);
        }
    }
    if (!inView)
        return current;

    inView->CollectStage(this, inFrustum.GetPlanes());
    inView->SortPlanetViews();
    if (const QVArray<QVPlanetView*>* planets = inView->GetPlanetViews())
    {
        for (int32_t i = 0; i < planets->GetCount(); ++i)
            BuildStage(nullptr, (*planets)[i], inFrustum, ioStages);
    }

    QVSceneView* scene = FindSceneView(inView);
    if (!scene)
        return current;
    const QVArray<QVPortalView*>& portals = scene->GetPortals(inView->GetID());
    if (portals.IsEmpty())
        return current;

    // What stands in the portals' openings on the far sides, drawn with this volume too.
    QVSmartReference<QVRenderGroup> extra = QVRenderGroup::Acquire(mpHost);
    for (int32_t i = 0; i < portals.GetCount(); ++i)
    {
        QVPortalView* portal = portals[i];
        const bool crossing = IsCrossing(*portal);
        const bool visible = portal->IsInFrustum(inFrustum);
        if (!(visible || crossing))
            continue;
        if (!portal->IsOpen())
        {
            // A shut door is not looked through, but its leaf, which hangs on the far side,
            // still fills the opening. A room collects its door neighbours' contents itself;
            // from outside an interior, only this brings the entrance's leaf.
            if (visible && !inView->IsRoomView())
                CollectBehindClosedPortal(*portal, inFrustum, *extra);
            continue;
        }

        // A portal followed already in this frame is not followed again: its stage moves to
        // the end of the list, which makes it draw first.
        const int32_t followed = FindStageOfPortal(ioStages, portal);
        if (followed >= 0)
        {
            if (followed != ioStages.GetCount() - 1)
            {
                QVSmartReference<QVRenderVolumeStage> stage = ioStages[followed];
                ioStages.RemoveAt(followed);
                ioStages.Add(stage);
            }
            continue;
        }

        QVView* target = FindView(portal->GetTargetId());
        QVView* partnerView = FindView(portal->GetPartnerId());
        QVPortalView* partner = partnerView ? partnerView->AsPortalView() : nullptr;
        const bool front = mpCamera && portal->IsInFront(*mpCamera);
        const bool partnerLost = partner && !FindView(partner->GetTargetId());
        QVGeometry* surface = portal->GetGeometry();

        if (target)
        {
            if (front || (partnerLost && !crossing))
            {
                QVFrustum narrowed;
                const QVFrustum* through = &inFrustum;
                if (!portal->SphereTouchesRectangle(mCameraSphere.mCenter, mCameraSphere.mRadius))
                {
                    inFrustum.NarrowThroughPortal(narrowed, *portal);
                    through = &narrowed;
                }
                QVRenderVolumeStage* behind = BuildStage(portal, target, *through, ioStages);
                CopyPortalGeometry(*behind->GetGroup(), *portal, *extra);
                CopyPortalGeometry(*current->GetGroup(), *portal, *behind->GetGroup());
                if (surface)
                    current->GetGroup()->AddToBucket(kStagesPortalSurface, surface);
            }
            else if (crossing)
            {
                // The camera has passed through the portal: the volume behind it is now the
                // one the camera is in, seen through the partner.
                current = AddStage(partner, nullptr, ioStages);
                BuildStage(nullptr, target, inFrustum, ioStages);
            }
            continue;
        }

        // A portal to the outside: its surface shows the outside stages.
        if (front && surface)
        {
            for (const int32_t kind : {kStagesPortalOutside, kStagesPortalClearDepth, kStagesDepthOnly2, kStagesPortalUndoStencil})
                mpMainGroup->AddToBucket(kind, surface);
            current->GetGroup()->AddToBucket(kStagesPortalSurface, surface);
        }
    }
    CopyGroupGeometry(*extra, *current->GetGroup());
    return current;
}

void QVRenderCollector::CollectBehindClosedPortal(QVPortalView& ioPortal, const QVFrustum& inFrustum,
                                                  QVRenderGroup& ioNear)
{
    QVView* target = FindView(ioPortal.GetTargetId());
    QVRoomView* room = target ? target->AsRoomView() : nullptr;
    if (!room || !mpCamera || !ioPortal.IsInFront(*mpCamera))
        return;
    QVFrustum narrowed;
    const QVFrustum* through = &inFrustum;
    if (!ioPortal.SphereTouchesRectangle(mCameraSphere.mCenter, mCameraSphere.mRadius))
    {
        inFrustum.NarrowThroughPortal(narrowed, ioPortal);
        through = &narrowed;
    }
    // Only the things that hang in the room (its door leaves among them) are collected, into a
    // group of their own that is never drawn: the room itself stays hidden behind the shut
    // door, shown or not, and what touches the opening is taken over.
    const QVSmartReference<QVRenderGroup> near = mpCurrentGroup;
    QVSmartReference<QVRenderGroup> far = QVRenderGroup::Acquire(mpHost);
    far->SetFromView(room);
    mpCurrentGroup = far;
    room->GetContentsNode()->Collect(this, through->GetPlanes());
    mpCurrentGroup = near;
    CopyPortalGeometry(*far, ioPortal, ioNear);
}

bool QVRenderCollector::IsCrossing(QVPortalView& inPortal) const
{
    if (!mpCamera)
        return false;
    QVEntityView* carrier = FindEntityViewFrom(mpCamera->GetParent());
    if (carrier && carrier->IsCameraAttached())
        carrier = FindEntityViewFrom(carrier->GetParent());
    if (!carrier)
        return false;
    return inPortal.LineCrossesRectangle(mpCamera->GetWorldTranslate(), carrier->GetWorldTranslate());
}

bool QVRenderCollector::IsPlanetAtmosphere(QVGeometry& inGeometry)
{
    QVPlanetView* planet = inGeometry.GetPlanetView();
    QVPlanetDef* definition = planet ? planet->GetPlanetDef() : nullptr;
    return definition && !definition->IsStar();
}

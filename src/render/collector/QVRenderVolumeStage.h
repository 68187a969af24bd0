#pragma once

#include "render/collector/QVRenderGroup.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"

class QVPortalView;
class QVView;

// One visible volume of a frame: the view whose contents it holds (the player's room, a room
// seen through a portal, a planet, the scene outside), the portal it is seen through, and the
// render group its geometry was collected into. Made by the collector's stage building and
// dropped with its stage list at the end of the frame. Render thread only.
class QVRenderVolumeStage : public QVRefObject
{
public:
    QVRenderVolumeStage(QVPortalView* inPortal, QVView* inView, QVSmartReference<QVRenderGroup> inGroup)
        : mpPortal(inPortal), mpView(inView), mpGroup(std::move(inGroup))
    {
    }

    QVPortalView* GetPortal() const { return mpPortal; }
    QVView* GetView() const { return mpView; }
    QVRenderGroup* GetGroup() const { return mpGroup.Get(); }

private:
    // Both plain: the scene view holds its views for the whole frame.
    QVPortalView* mpPortal = nullptr;
    QVView* mpView = nullptr;
    QVSmartReference<QVRenderGroup> mpGroup;
};

#pragma once

#include "render/views/entity/QVEntityView.h"
#include "runtime/core/QVID.h"

class QVFrustum;

// The render-side view of a portal, a doorway between volumes. Its rectangle lies in its local
// x-z plane (x in [-width/2, width/2], z in [0, height]); its front side is local y positive.
// The portal's own geometry is drawn by the render stages, so it collects nothing. Render
// thread only.
class QVPortalView : public QVEntityView
{
public:
    // The node name of every portal view, "Portal View".
    static const QVEnum& GetViewName();

    QVPortalView();
    ~QVPortalView() override;

    // Target, partner and size: width is the size's x, height its z.
    void Init(QVID inTargetId, QVID inPartnerId, const QVVector& inSize);
    void SetOpen(bool inOpen) { mOpen = inOpen; }

    QVID GetTargetId() const { return mTargetId; }
    QVID GetPartnerId() const { return mPartnerId; }
    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }
    bool IsOpen() const { return mOpen; }

    void Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum) override;
    // The sphere test of the planes alone; IsInFrustum adds the behind-the-eye test.
    bool IsVisible(const QVFrustumPlanes& inFrustum) const override;
    // The bounding sphere in the cone and the rectangle not wholly behind the eye.
    bool IsInFrustum(const QVFrustum& inFrustum) const override;
    // The view of the partner id in the render context's view table, as a portal, or null.
    QVPortalView* GetPartner() const;
    QVPortalView* AsPortalView() override { return this; }
    bool IsPortalView() const override { return true; }

    // The sphere reaches the rectangle (not only its plane).
    bool SphereTouchesRectangle(const QVPreciseVector& inCenter, double inRadius) const;
    // The object's world position lies on the front side (local y >= 0).
    bool IsInFront(const QVObject& inObject) const;
    // The whole line through a and b (not only the segment) meets the plane y = 0 within
    // x in [-width/2, width/2] and z in [-1, height]. A line parallel to the plane never does.
    bool LineCrossesRectangle(const QVPreciseVector& inA, const QVPreciseVector& inB) const;

    // A world point in the portal's frame (the inverse world transform, in doubles).
    QVPreciseVector ToLocal(const QVPreciseVector& inWorld) const;

private:
    QVID mTargetId = QVID::None();   // the view on the other side; none = the outside
    QVID mPartnerId = QVID::None();  // the matching portal on the other side
    float mWidth = 1.0f;
    float mHeight = 1.0f;
    bool mOpen = true;
};

#pragma once

#include "render/views/QVView.h"

class QVSceneView;

// The render-side view of a gameplay entity: its geometry, lights and particle systems hang
// under it as children, it follows the entity's transform and is collected into the frame's
// render stages. Base of the anchor, interior, room, planet and portal views. It answers
// IsEntity, so a search for "the entity" up a render-side parent chain stops at it.
// Render thread only.
class QVEntityView : public QVView
{
public:
    QVEntityView() = default;
    ~QVEntityView() override = default;

    // True on the one view that carries the scene's camera: while it collects, everything
    // below it goes to the collector's first-person list.
    bool IsCameraAttached() const { return mCameraAttached; }
    void SetCameraAttached(bool inAttached) { mCameraAttached = inAttached; }

    // The parent's world transform composed with the local one in double precision, under
    // every parent (also a worldspace); a copy of the local transform at a root.
    void UpdateWorldTransform() override;
    // The children when enabled and in the frustum; then, in or out of it, once more the
    // children whose menu material keeps its indicator on screen. The first-person flag is
    // set around it while the camera is attached here.
    void Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum) override;
    // Reports an assertion failure when inView is a planet view that the first geometry
    // below this view is already bound to; nothing else.
    virtual void CheckPlanetView(QVView* inView);
    // The removal step: every child that is not particle geometry, last first, loses its
    // planet view and lights, leaves the scene view and is detached. Particle systems stay
    // and finish on their own.
    void DetachChildren(QVSceneView* inSceneView);

    QVEntityView* AsEntityView() override { return this; }
    bool IsEntityView() const override { return true; }
    bool IsEntity() const override { return true; }

private:
    bool mCameraAttached = false;
};

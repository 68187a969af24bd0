#pragma once

#include "render/views/entity/QVEntityView.h"

// The view of a gameplay anchor object: a worldspace that can serve as the render anchor of
// its scene (the frame every other view is placed relative to). Render thread only.
class QVAnchorView : public QVEntityView
{
public:
    QVAnchorView() = default;
    ~QVAnchorView() override = default;

    // Every child, with no enabled check and no frustum test.
    void Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum) override;

    QVAnchorView* AsAnchorView() override { return this; }
    bool IsWorldspaceView() const override { return true; }
    // The views the scene view may choose as its render anchor.
    bool IsFrameRootView() const override { return true; }
};

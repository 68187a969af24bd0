#pragma once

#include "render/views/QVView.h"

#include <cfloat>

// The render-side view of one open menu: its children are the display objects of the menu's
// tiles, kept in depth order so that nearer tiles draw over farther ones. The scene view makes
// one per added menu and files it under the menu's id. Menus are always drawn: collection
// tests neither the enabled flag nor the frustum. Render thread only.
class QVMenuView : public QVView
{
public:
    QVMenuView() = default;
    ~QVMenuView() override = default;

    // The node's pass, then the children sorted by the z of their world translation, smallest
    // first (a quicksort, not stable: tiles at equal depth may swap).
    void UpdateTransformsAndBounds() override;
    // Every child's Collect, in order.
    void Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum) override;

    // The depth of the menu's root tile, which orders the menus' views (the greatest is drawn
    // last, over the others); a view added without one (a dragged tile's) lies above them all.
    float GetMenuDepth() const { return mMenuDepth; }
    void SetMenuDepth(float inDepth) { mMenuDepth = inDepth; }

private:
    float mMenuDepth = FLT_MAX;
};

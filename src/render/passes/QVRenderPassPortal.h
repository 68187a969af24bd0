#pragma once

#include "render/passes/QVRenderPass.h"

// The portal passes of the pass sequence's portal stages, chosen by pass index:
//  0 "Portal Outside" and 3 "Portal Room": mark the portal's pixels, incrementing the stencil
//    where it equals the portal depth (no depth test), and write the camera distance into the
//    scene's portal target (second target, independent blending).
//  1 "Portal Clear Depth": resets the depth to far inside the marked area (stencil reference
//    one above the portal depth); its colour is blended with alpha 0, so it shows nothing.
//  4 "Portal Undo Stencil": writes the portal surface's depth and sets the stencil back to the
//    reference where the surface is drawn; no colour is written.
// Portal surfaces use no textures.
class QVRenderPassPortal : public QVRenderPass
{
public:
    static constexpr int32_t QV_PASS_OUTSIDE = 0;
    static constexpr int32_t QV_PASS_CLEAR_DEPTH = 1;
    static constexpr int32_t QV_PASS_ROOM = 3;
    static constexpr int32_t QV_PASS_UNDO_STENCIL = 4;

    QVRenderPassPortal() = default;
    ~QVRenderPassPortal() override = default;

    // The states of the pass index; the inside-portal state is the same with the stencil on
    // and LESS_EQUAL on front faces. Sets the stencil reference offset 1 for the clear-depth
    // pass.
    void CreateDepthStencilStates() override;
    // States, empty texture slots, the main colour target (with the portal target second for
    // the marking passes); the planet block is left as it is.
    void BeginRender(QVObject* inCamera) override;
    // Empties pixel slots 0 to 8.
    void SetMaterialTextures(QVMaterial* inMaterial) override;
    void CreateBlendState() override;

    // Whether the pass index marks the portal (0 and 3).
    static bool IsMarkingPass(int32_t inPassIndex)
    {
        return inPassIndex == QV_PASS_OUTSIDE || inPassIndex == QV_PASS_ROOM;
    }
};

#pragma once

#include "render/passes/QVRenderPass.h"

// The atmosphere passes: planet atmospheres and stars drawn from the inside of their spheres
// (the built-in table sets clockwise front faces for all of them). What each draws is chosen
// by its pass index:
//  5 "Atmosphere Filter": a colour filter into the scene's filter target (overwrite); the
//    skybox and the star pass multiply by it, so stars fade in daylight.
// 20 "Atmosphere Scatter": scattered light added to the main colour target, the background
//    dimmed by the shader's second output (dual-source SRC_ALPHA / SRC1_ALPHA).
// 21 "Atmosphere Scatter" (blur file): the atmosphere's haze into the fourth colour target
//    (overwrite).
// 22 "Star": star surfaces into the main colour target (dual-source SRC_ALPHA / SRC1_COLOR),
//    reading the filter target in pixel slot 0; the only one of the four that writes depth.
// Depth is tested (LESS_EQUAL) by all four; no material textures are bound.
class QVRenderPassAtmosphere : public QVRenderPass
{
public:
    static constexpr int32_t QV_PASS_FILTER = 5;
    static constexpr int32_t QV_PASS_SCATTER = 20;
    static constexpr int32_t QV_PASS_BLUR = 21;
    static constexpr int32_t QV_PASS_STAR = 22;

    QVRenderPassAtmosphere() = default;
    ~QVRenderPassAtmosphere() override = default;

    // The base descriptor without depth writes, except for the star pass.
    void CreateDepthStencilStates() override;
    // States; the pass's one target alone; pixel slots emptied but for the filter target in
    // slot 0 of the star pass. The planet block is left as it is: the first geometry's planet
    // view uploads its own.
    void BeginRender(QVObject* inCamera) override;
    // Object constants and the current planet view's block; no textures.
    void RenderObject(QVGeometry* inGeometry) override;
    // Overwrite (5, 21) or dual-source (20, 22) blending of the first target; the alpha
    // channel ONE / ZERO / ADD. Another index keeps the base blend.
    void CreateBlendState() override;
    // The base buffers, the planet buffer starting with the no-planet block: BeginRender
    // uploads none, and a GPU buffer never written holds anything, so a shell drawn before any
    // planet view reached the pass would take its size from whatever the memory held. Without a
    // planet the shell collapses and nothing is drawn.
    void CreateConstantBuffers() override;

    // The scene target the pass index draws into (a QVRenderTargetSet index).
    static int32_t GetTargetIndex(int32_t inPassIndex);
};

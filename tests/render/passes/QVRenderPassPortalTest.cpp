#include "render/passes/QVPassPixelTest.h"

#include "render/passes/QVRenderPassPortal.h"

using QVRenderPassPortalTest = QVPassPixelTest;

// The factory's portal rows and the states their indices give: the marking passes increment
// where the stencil equals the portal depth without a depth test and blend the portal target
// independently; clear-depth always passes the depth test and writes; undo-stencil writes depth
// and replaces the stencil, but no colour. Inside portals each compares LESS_EQUAL.
TEST_F(QVRenderPassPortalTest, StatesFollowThePassIndex)
{
    struct Case
    {
        int32_t index;
        const char* name;
        bool depthTest;
        uint32_t depthFunc;
        uint32_t depthWrites;
        uint32_t frontFunc;
        uint32_t frontDepthFail;
        uint32_t frontPass;
        uint32_t backFunc;
        bool independent;
        uint32_t source;
        uint32_t destination;
        uint8_t writeMask;
    };
    const Case cases[] = {
        {0, "Portal Outside", false, QV_COMPARISON_LESS_EQUAL, 0, QV_COMPARISON_EQUAL, QV_STENCIL_OP_KEEP,
         QV_STENCIL_OP_INCR, QV_COMPARISON_NEVER, true, QV_BLEND_SRC_ALPHA, QV_BLEND_INV_SRC_ALPHA, 0xF},
        {1, "Portal Clear Depth", true, QV_COMPARISON_ALWAYS, 1, QV_COMPARISON_LESS_EQUAL, QV_STENCIL_OP_KEEP,
         QV_STENCIL_OP_KEEP, QV_COMPARISON_ALWAYS, false, QV_BLEND_SRC_ALPHA, QV_BLEND_INV_SRC_ALPHA, 0xF},
        {3, "Portal Room", false, QV_COMPARISON_LESS_EQUAL, 0, QV_COMPARISON_EQUAL, QV_STENCIL_OP_KEEP,
         QV_STENCIL_OP_INCR, QV_COMPARISON_NEVER, true, QV_BLEND_SRC_ALPHA, QV_BLEND_INV_SRC_ALPHA, 0xF},
        {4, "Portal Undo Stencil", true, QV_COMPARISON_LESS_EQUAL, 1, QV_COMPARISON_ALWAYS, QV_STENCIL_OP_REPLACE,
         QV_STENCIL_OP_REPLACE, QV_COMPARISON_ALWAYS, false, QV_BLEND_ZERO, QV_BLEND_ONE, 0x0},
    };
    for (const Case& c : cases)
    {
        QVRenderPassPortal* pass = MakeBuiltInPass<QVRenderPassPortal>(c.index);
        ASSERT_TRUE(pass);
        EXPECT_EQ(pass->GetName(), QVString(c.name));
        EXPECT_EQ(pass->GetPassIndex(), c.index);
        ASSERT_TRUE(pass->GetBlendState() && pass->GetDepthStencilState() && pass->GetStencilDepthStencilState());
        EXPECT_TRUE(pass->GetRasterizerState()->GetDesc().FrontCounterClockwise) << c.index;

        const QVGpuDepthStencilDesc& depth = pass->GetDepthStencilState()->GetDesc();
        EXPECT_EQ(depth.DepthEnable, c.depthTest) << c.index;
        if (c.depthTest)
        {
            EXPECT_EQ(depth.DepthFunc, c.depthFunc) << c.index;
        }
        EXPECT_EQ(depth.DepthWriteMask, c.depthWrites) << c.index;
        EXPECT_TRUE(depth.StencilEnable) << c.index;
        EXPECT_EQ(depth.StencilReadMask, 0xFF) << c.index;
        EXPECT_EQ(depth.StencilWriteMask, 0xFF) << c.index;
        EXPECT_EQ(depth.FrontFace.StencilFunc, c.frontFunc) << c.index;
        EXPECT_EQ(depth.FrontFace.StencilFailOp, static_cast<uint32_t>(QV_STENCIL_OP_KEEP)) << c.index;
        EXPECT_EQ(depth.FrontFace.StencilDepthFailOp, c.frontDepthFail) << c.index;
        EXPECT_EQ(depth.FrontFace.StencilPassOp, c.frontPass) << c.index;
        EXPECT_EQ(depth.BackFace.StencilFunc, c.backFunc) << c.index;
        EXPECT_EQ(depth.BackFace.StencilPassOp, static_cast<uint32_t>(QV_STENCIL_OP_KEEP)) << c.index;

        // Inside portals: the same with LESS_EQUAL on front faces.
        const QVGpuDepthStencilDesc& inside = pass->GetStencilDepthStencilState()->GetDesc();
        EXPECT_TRUE(inside.StencilEnable) << c.index;
        EXPECT_EQ(inside.FrontFace.StencilFunc, static_cast<uint32_t>(QV_COMPARISON_LESS_EQUAL)) << c.index;
        EXPECT_EQ(inside.FrontFace.StencilPassOp, c.frontPass) << c.index;
        EXPECT_EQ(inside.DepthWriteMask, c.depthWrites) << c.index;

        const QVGpuBlendDesc& blend = pass->GetBlendState()->GetDesc();
        EXPECT_EQ(blend.IndependentBlendEnable, c.independent) << c.index;
        const QVGpuRenderTargetBlendDesc& colour = blend.RenderTarget[0];
        EXPECT_TRUE(colour.BlendEnable) << c.index;
        EXPECT_EQ(colour.SrcBlend, c.source) << c.index;
        EXPECT_EQ(colour.DestBlend, c.destination) << c.index;
        EXPECT_EQ(colour.SrcBlendAlpha, static_cast<uint32_t>(QV_BLEND_ZERO)) << c.index;
        EXPECT_EQ(colour.DestBlendAlpha, static_cast<uint32_t>(QV_BLEND_ONE)) << c.index;
        EXPECT_EQ(colour.RenderTargetWriteMask, c.writeMask) << c.index;
        if (c.independent)
        {
            const QVGpuRenderTargetBlendDesc& portal = blend.RenderTarget[1];
            EXPECT_TRUE(portal.BlendEnable) << c.index;
            EXPECT_EQ(portal.SrcBlend, static_cast<uint32_t>(QV_BLEND_ONE)) << c.index;
            EXPECT_EQ(portal.DestBlend, static_cast<uint32_t>(QV_BLEND_ZERO)) << c.index;
            EXPECT_EQ(portal.SrcBlendAlpha, static_cast<uint32_t>(QV_BLEND_ZERO)) << c.index;
            EXPECT_EQ(portal.DestBlendAlpha, static_cast<uint32_t>(QV_BLEND_ONE)) << c.index;
        }
    }
    EXPECT_TRUE(mReports.GetReports().empty()) << mReports.GetReports()[0].text.GetStd();
}

// One portal sequence on the 64 x 64 set, read back after each step at the four quadrants:
// marking at depth 0 and, inside, at depth 1; clearing the depth one level deeper; undoing the
// mark. The marking passes draw with alpha 0 and the others with opaque red, so any colour that
// reaches the main target is a fault.
TEST_F(QVRenderPassPortalTest, StencilDepthAndPortalTargetFollowThePortalSequence)
{
    QVRenderPassPortal* outside = MakeBuiltInPass<QVRenderPassPortal>(0);
    QVRenderPassPortal* clearDepth = MakeBuiltInPass<QVRenderPassPortal>(1);
    QVRenderPassPortal* room = MakeBuiltInPass<QVRenderPassPortal>(3);
    QVRenderPassPortal* undo = MakeBuiltInPass<QVRenderPassPortal>(4);
    ASSERT_TRUE(outside && clearDepth && room && undo);
    QVMaterial* clear = MakeMaterial(1, 0, 0, 0);
    QVMaterial* red = MakeMaterial(1, 0, 0, 1);
    QVGeometry* left = MakeRect(-1, -1, 0, 1, 0.5f, clear);
    QVGeometry* top = MakeRect(-1, 0, 1, 1, 0.5f, clear);
    QVGeometry* whole = MakeRect(-1, -1, 1, 1, 0.5f, clear);
    QVGeometry* leftRed = MakeRect(-1, -1, 0, 1, 0.5f, red);
    QVGeometry* wholeRed = MakeRect(-1, -1, 1, 1, 0.5f, red);

    // Depth 0.25 everywhere, stencil 0: the marking passes ignore the depth.
    mpRenderer->GetContext()->ClearDepthStencilView(Target(QVRenderTargetSet::QV_TARGET_DEPTH)->GetDepthStencilView(),
                                                    QV_CLEAR_DEPTH | QV_CLEAR_STENCIL, 0.25f, 0);
    struct Point
    {
        const char* name;
        float x;
        float y;
    };
    const Point tl{"top left", -0.5f, 0.5f}, tr{"top right", 0.5f, 0.5f}, bl{"bottom left", -0.5f, -0.5f},
        br{"bottom right", 0.5f, -0.5f};
    auto expectStencil = [&](const char* inStep, std::initializer_list<std::pair<Point, uint32_t>> inExpected) {
        const Texels depth = Read(QVRenderTargetSet::QV_TARGET_DEPTH, 4);
        for (const auto& [point, value] : inExpected)
            EXPECT_EQ(depth.Stencil(point.x, point.y), value) << inStep << ", " << point.name;
    };

    // Depth 0: the left half goes from 0 to 1.
    Draw(outside, {left}, 0);
    expectStencil("outside at 0", {{tl, 1}, {tr, 0}, {bl, 1}, {br, 0}});
    // Depth 1 (the inside state): the top half increments only where the stencil is at least 1.
    Draw(room, {top}, 1);
    expectStencil("room at 1", {{tl, 2}, {tr, 0}, {bl, 1}, {br, 0}});
    // The portal target holds the camera distance where a mark was drawn, 0 elsewhere.
    const Texels portal = Read(QVRenderTargetSet::QV_TARGET_PORTAL_DEPTH, 4);
    for (const Point& point : {tl, bl})
    {
        EXPECT_GT(portal.Float(point.x, point.y), 0.4f) << point.name;
        EXPECT_LT(portal.Float(point.x, point.y), 1.5f) << point.name;
    }
    EXPECT_EQ(portal.Float(tr.x, tr.y), 0.0f);
    EXPECT_EQ(portal.Float(br.x, br.y), 0.0f);
    // Depth 0 again, all over: only where the stencil equals 0.
    Draw(outside, {whole}, 0);
    expectStencil("outside over all", {{tl, 2}, {tr, 1}, {bl, 1}, {br, 1}});

    // Clearing at depth 1 compares against 2: only the top left goes back to far.
    Draw(clearDepth, {wholeRed}, 1);
    Texels depth = Read(QVRenderTargetSet::QV_TARGET_DEPTH, 4);
    EXPECT_FLOAT_EQ(depth.Depth(tl.x, tl.y), 1.0f);
    for (const Point& point : {tr, bl, br})
        EXPECT_NEAR(depth.Depth(point.x, point.y), 0.25f, 1e-4f) << point.name;
    expectStencil("clear depth", {{tl, 2}, {tr, 1}, {bl, 1}, {br, 1}});

    // Undoing at depth 0 over the left half: the stencil drops to 0 where drawn, even where the
    // depth test fails; the depth is written where it passes.
    Draw(undo, {leftRed}, 0);
    depth = Read(QVRenderTargetSet::QV_TARGET_DEPTH, 4);
    EXPECT_NEAR(depth.Depth(tl.x, tl.y), 0.5f, 1e-4f);
    EXPECT_NEAR(depth.Depth(bl.x, bl.y), 0.25f, 1e-4f);
    expectStencil("undo", {{tl, 0}, {tr, 1}, {bl, 0}, {br, 1}});

    // No pass of the sequence showed any colour.
    const Texels colour = Read(QVRenderTargetSet::QV_TARGET_COLOUR, 8);
    for (const Point& point : {tl, tr, bl, br})
        EXPECT_EQ(colour.Half(point.x, point.y, 0), 0.0f) << point.name;
    EXPECT_TRUE(mReports.GetReports().empty()) << mReports.GetReports()[0].text.GetStd();
}

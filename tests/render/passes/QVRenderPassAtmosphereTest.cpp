#include "render/passes/QVPassPixelTest.h"

#include "content/planets/QVPlanetDef.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/lights/QVLight.h"
#include "render/passes/QVRenderPassAtmosphere.h"
#include "runtime/script/QVScript.h"

#include <cfloat>

namespace
{
// The inputs the test's planet-view source hands out for any view.
QVPlanetConstantsInputs sInputs;
bool Source(QVPlanetView*, QVPlanetConstantsInputs& outInputs)
{
    outInputs = sInputs;
    return true;
}
} // namespace

// A planet of radius 600 with 130 units of atmosphere (altitude 100), 1500 units in front of
// the camera (60 degree view, 64 x 64): its ground fills the middle of the view, the shell alone a
// ring from 0.76 to 0.96 of the half-width, the corners are empty space. The star stands behind
// the camera, so the side seen is in full daylight.
class QVRenderPassAtmosphereTest : public QVPassPixelTest
{
protected:
    void SetUp() override
    {
        QVPassPixelTest::SetUp();
        if (IsSkipped())
            return;
        mPlanet = Decode("{ Radius = 600, AtmosphereAltitude = 100, AtmosphereDensity = 1,"
                         "  AtmosphereScatterColor1 = {0.2, 0.4, 1}, AtmosphereScatterColor2 = {1, 0.5, 0.2},"
                         "  AtmosphereFilterColor1 = {0.1, 0.2, 0.3}, AtmosphereFilterColor2 = {0.1, 0.2, 0.3},"
                         "  LightingStarColor = {1, 0.5, 0.25} }");
        mStar = Decode("{ Radius = 1000, IsStar = true }");
        sInputs = QVPlanetConstantsInputs{};
        sInputs.mpDef = mPlanet.Get();
        sInputs.mpStarDef = mStar.Get();
        sInputs.mPlanetPosition = QVPreciseVector(0.0, 0.0, 1500.0);
        sInputs.mStarLightPosition = QVPreciseVector(0.0, 0.0, -1e7);
        sInputs.mStarLightRange = 1e12;
        sInputs.mStarLightType = QV_LIGHT_STAR;
        mPlanetInputsSource = &Source;
        mRender->GetFrameState().SetCurrentPlanetView(reinterpret_cast<QVPlanetView*>(&mPlanetViewStandIn));
        mScene.mProjection = QVMatrixPerspectiveFovLH(60.0f * 3.14159265f / 180.0f, 1.0f, 1.0f, 1e5f);

        QVSmartReference<QVGeometry> shell(new QVGeometry());
        QVMakeSphereGeometry(*shell, 8, 1.0f);
        shell->SetTranslate(0.0, 0.0, 1500.0);
        mpShell = Keep(shell, MakeMaterial(1, 1, 1));
    }

    QVSmartReference<QVPlanetDef> Decode(const char* inTable)
    {
        QVScript* script = mRender->GetScript();
        EXPECT_TRUE(script->RunString((std::string("__planet = ") + inTable).c_str()));
        QVSmartReference<QVPlanetDef> def(new QVPlanetDef());
        def->Decode(script->GetGlobal("__planet"));
        return def;
    }

    void ClearColour(int32_t inTarget, float inValue)
    {
        const float value[4] = {inValue, inValue, inValue, inValue};
        mpRenderer->GetContext()->ClearRenderTargetView(Target(inTarget)->GetRenderTargetView(), value);
    }

    // Clip-space points: the middle of the ground, the shell's ring, an empty corner.
    static constexpr float kGround[2] = {0.05f, 0.05f};
    static constexpr float kRing[2] = {0.82f, 0.06f};
    static constexpr float kSpace[2] = {0.94f, 0.94f};

    QVSmartReference<QVPlanetDef> mPlanet;
    QVSmartReference<QVPlanetDef> mStar;
    QVGeometry* mpShell = nullptr;
    int mPlanetViewStandIn = 0;
};

// The factory's atmosphere rows and the states their indices give: all draw the inside of their
// spheres with a depth test; only the star writes depth; the filter and the haze overwrite, the
// scatter and the star blend with the shader's second output.
TEST_F(QVRenderPassAtmosphereTest, StatesFollowThePassIndex)
{
    struct Case
    {
        int32_t index;
        const char* name;
        bool logarithmicDepth;
        uint32_t source;
        uint32_t destination;
        uint32_t depthWrites;
    };
    const Case cases[] = {
        {5, "Atmosphere Filter", false, QV_BLEND_ONE, QV_BLEND_ZERO, 0},
        {20, "Atmosphere Scatter", true, QV_BLEND_SRC_ALPHA, QV_BLEND_SRC1_ALPHA, 0},
        {21, "Atmosphere Scatter", true, QV_BLEND_ONE, QV_BLEND_ZERO, 0},
        {22, "Star", true, QV_BLEND_SRC_ALPHA, QV_BLEND_SRC1_COLOR, 1},
    };
    for (const Case& c : cases)
    {
        QVRenderPassAtmosphere* pass = MakeBuiltInPass<QVRenderPassAtmosphere>(c.index);
        ASSERT_TRUE(pass);
        EXPECT_EQ(pass->GetName(), QVString(c.name));
        EXPECT_EQ(pass->IsLogarithmicDepth(), c.logarithmicDepth) << c.index;
        ASSERT_TRUE(pass->GetRasterizerState() && pass->GetBlendState() && pass->GetDepthStencilState());
        EXPECT_FALSE(pass->GetRasterizerState()->GetDesc().FrontCounterClockwise) << c.index;
        EXPECT_EQ(pass->GetRasterizerState()->GetDesc().CullMode, static_cast<uint32_t>(QV_CULL_BACK)) << c.index;

        const QVGpuBlendDesc& blend = pass->GetBlendState()->GetDesc();
        EXPECT_FALSE(blend.IndependentBlendEnable) << c.index;
        const QVGpuRenderTargetBlendDesc& target = blend.RenderTarget[0];
        EXPECT_TRUE(target.BlendEnable) << c.index;
        EXPECT_EQ(target.SrcBlend, c.source) << c.index;
        EXPECT_EQ(target.DestBlend, c.destination) << c.index;
        EXPECT_EQ(target.BlendOp, static_cast<uint32_t>(QV_BLEND_OP_ADD)) << c.index;
        EXPECT_EQ(target.SrcBlendAlpha, static_cast<uint32_t>(QV_BLEND_ONE)) << c.index;
        EXPECT_EQ(target.DestBlendAlpha, static_cast<uint32_t>(QV_BLEND_ZERO)) << c.index;
        EXPECT_EQ(target.RenderTargetWriteMask, QV_COLOR_WRITE_ENABLE_ALL) << c.index;

        const QVGpuDepthStencilDesc& depth = pass->GetDepthStencilState()->GetDesc();
        EXPECT_TRUE(depth.DepthEnable) << c.index;
        EXPECT_EQ(depth.DepthFunc, static_cast<uint32_t>(QV_COMPARISON_LESS_EQUAL)) << c.index;
        EXPECT_EQ(depth.DepthWriteMask, c.depthWrites) << c.index;
        EXPECT_FALSE(depth.StencilEnable) << c.index;
        const QVGpuDepthStencilDesc& inside = pass->GetStencilDepthStencilState()->GetDesc();
        EXPECT_TRUE(inside.StencilEnable) << c.index;
        EXPECT_EQ(inside.FrontFace.StencilFunc, static_cast<uint32_t>(QV_COMPARISON_LESS_EQUAL)) << c.index;
    }
    EXPECT_TRUE(mReports.GetReports().empty()) << mReports.GetReports()[0].text.GetStd();
}

// The filter pass replaces the white of the filter target under the atmosphere (thin haze over
// the ground, thick haze along the ring, tinted towards the filter colour) and leaves it white in
// empty space.
TEST_F(QVRenderPassAtmosphereTest, FilterIsReplacedUnderTheAtmosphereAndStaysWhiteOutside)
{
    Draw(MakeBuiltInPass<QVRenderPassAtmosphere>(5), {mpShell});
    const Texels filter = Read(QVRenderTargetSet::QV_TARGET_QUARTER, 4);
    const uint8_t* space = filter.AtClip(kSpace[0], kSpace[1]);
    EXPECT_EQ((std::array<uint8_t, 4>{space[0], space[1], space[2], space[3]}), (std::array<uint8_t, 4>{255, 255, 255, 255}));
    const uint8_t* ground = filter.AtClip(kGround[0], kGround[1]);
    const uint8_t* ring = filter.AtClip(kRing[0], kRing[1]);
    for (const uint8_t* texel : {ground, ring})
    {
        EXPECT_LT(texel[0], 128);
        EXPECT_LT(texel[0], texel[1]);
        EXPECT_LT(texel[1], texel[2]);
    }
    // More air along the ring: nearer the filter colour itself.
    EXPECT_LT(ring[0], ground[0]);
    EXPECT_TRUE(mReports.GetReports().empty()) << mReports.GetReports()[0].text.GetStd();
}

// Before any planet view reached a pass (no current planet view: the pass uploads no planet
// block of its own) the shell has no size: nothing is drawn, whatever the new GPU buffer held.
TEST_F(QVRenderPassAtmosphereTest, NothingIsDrawnBeforeAPlanetReachesThePass)
{
    mRender->GetFrameState().SetCurrentPlanetView(nullptr);
    for (int32_t index : {5, 20, 22})
    {
        ClearColour(QVRenderTargetSet::QV_TARGET_COLOUR, 1.0f);
        QVRenderPassAtmosphere* pass = MakeBuiltInPass<QVRenderPassAtmosphere>(index);
        // The buffer was written with the no-planet block when it was made (this driver may
        // zero new buffers, the image says what was uploaded).
        EXPECT_EQ(pass->GetPlanetConstants().mRegisters[10].x, FLT_MAX) << index;
        EXPECT_EQ(pass->GetPlanetConstants().mRegisters[10].y, 0.0f) << index;
        Draw(pass, {mpShell});
        const Texels filter = Read(QVRenderTargetSet::QV_TARGET_QUARTER, 4);
        EXPECT_EQ(filter.AtClip(kGround[0], kGround[1])[0], 255) << index;
        const Texels colour = Read(QVRenderTargetSet::QV_TARGET_COLOUR, 8);
        EXPECT_EQ(colour.Half(kGround[0], kGround[1], 0), 1.0f) << index;
        EXPECT_EQ(colour.Half(kRing[0], kRing[1], 2), 1.0f) << index;
    }
}

// Which passes write depth, and what each writes into its own target where the shell shows: the
// scatter dims a white background and adds the sky's blue; the haze target takes the haze, empty
// space keeps what it had.
TEST_F(QVRenderPassAtmosphereTest, EachPassWritesItsTargetUnderTheShellAndOnlyTheStarWritesDepth)
{
    for (int32_t index : {5, 20, 21, 22})
    {
        mpRenderer->GetContext()->ClearDepthStencilView(Target(QVRenderTargetSet::QV_TARGET_DEPTH)->GetDepthStencilView(),
                                                        QV_CLEAR_DEPTH | QV_CLEAR_STENCIL, 1.0f, 0);
        ClearColour(QVRenderTargetSet::QV_TARGET_COLOUR, 1.0f);
        ClearColour(QVRenderTargetSet::QV_TARGET_OUTPUT_3, 0.0f);
        Draw(MakeBuiltInPass<QVRenderPassAtmosphere>(index), {mpShell});
        const Texels depth = Read(QVRenderTargetSet::QV_TARGET_DEPTH, 4);
        if (index == 22)
            EXPECT_LT(depth.Depth(kGround[0], kGround[1]), 1.0f);
        else
            EXPECT_EQ(depth.Depth(kGround[0], kGround[1]), 1.0f) << index;

        const Texels colour = Read(QVRenderTargetSet::QV_TARGET_COLOUR, 8);
        const Texels haze = Read(QVRenderTargetSet::QV_TARGET_OUTPUT_3, 2);
        EXPECT_EQ(colour.Half(kSpace[0], kSpace[1], 0), 1.0f) << index;
        EXPECT_EQ(haze.Half(kSpace[0], kSpace[1], 0), 0.0f) << index;
        if (index == 20)
        {
            const float red = colour.Half(kGround[0], kGround[1], 0);
            const float blue = colour.Half(kGround[0], kGround[1], 2);
            EXPECT_GT(red, 0.7f);
            EXPECT_LT(red, 0.9f);
            EXPECT_GT(blue, red + 0.1f);
            // Along the ring the background is dimmed further.
            EXPECT_LT(colour.Half(kRing[0], kRing[1], 0), red);
        }
        if (index == 21)
        {
            EXPECT_GT(haze.Half(kGround[0], kGround[1], 0), 0.15f);
            EXPECT_LT(haze.Half(kGround[0], kGround[1], 0), 0.3f);
            EXPECT_GT(haze.Half(kRing[0], kRing[1], 0), haze.Half(kGround[0], kGround[1], 0));
        }
        if (index != 20 && index != 22)
        {
            EXPECT_EQ(colour.Half(kGround[0], kGround[1], 0), 1.0f) << index;
        }
    }
    EXPECT_TRUE(mReports.GetReports().empty()) << mReports.GetReports()[0].text.GetStd();
}

// The star covers the background with its colour, and takes the filter target's tint where an
// atmosphere's filter was drawn, keeping its brightness.
TEST_F(QVRenderPassAtmosphereTest, StarTakesTheFilterTint)
{
    ClearColour(QVRenderTargetSet::QV_TARGET_COLOUR, 0.0f);
    QVRenderPassAtmosphere* star = MakeBuiltInPass<QVRenderPassAtmosphere>(22);
    Draw(star, {mpShell});
    Texels colour = Read(QVRenderTargetSet::QV_TARGET_COLOUR, 8);
    EXPECT_NEAR(colour.Half(kGround[0], kGround[1], 0), 1.05f, 0.01f);
    EXPECT_NEAR(colour.Half(kGround[0], kGround[1], 1) / colour.Half(kGround[0], kGround[1], 0), 0.5f, 0.01f);
    EXPECT_EQ(colour.Half(kSpace[0], kSpace[1], 0), 0.0f);

    Draw(MakeBuiltInPass<QVRenderPassAtmosphere>(5), {mpShell});
    ClearColour(QVRenderTargetSet::QV_TARGET_COLOUR, 0.0f);
    mpRenderer->GetContext()->ClearDepthStencilView(Target(QVRenderTargetSet::QV_TARGET_DEPTH)->GetDepthStencilView(),
                                                    QV_CLEAR_DEPTH | QV_CLEAR_STENCIL, 1.0f, 0);
    Draw(star, {mpShell});
    colour = Read(QVRenderTargetSet::QV_TARGET_COLOUR, 8);
    const float red = colour.Half(kGround[0], kGround[1], 0);
    const float green = colour.Half(kGround[0], kGround[1], 1);
    const float blue = colour.Half(kGround[0], kGround[1], 2);
    // The filter there is bluest: blue keeps its value, red and green drop.
    EXPECT_NEAR(blue, 0.2625f, 0.02f);
    EXPECT_LT(red, 0.8f);
    EXPECT_GT(green / red, 0.6f);
    EXPECT_TRUE(mReports.GetReports().empty()) << mReports.GetReports()[0].text.GetStd();
}

/*
 * Draws small quads and a copied texture through real render passes, and checks the result by
 * reading targets back and by looking at the states, buffers and shaders the passes hold. The
 * fixture brings up the shader files, compiler, renderer and camera data in that order. Its
 * helpers then build passes, materials and geometries, which it owns while the tests use plain
 * pointers to them. A test configures a pass, calls Create, renders through it and compares texels
 * or descriptors. Many tests end by requiring an empty report list, so a reported problem fails
 * them even when the values match.
 */
#include "render/QVRenderTestFixture.h"

#include "render/textures/QVTextureFormats.h"
#include "render/geometry/QVGeometry.h"
#include "render/passes/QVPerFrameConstants.h"
#include "render/passes/QVRenderGeometries.h"
#include "render/passes/QVRenderPass.h"
#include "render/passes/QVRenderPassCopy.h"
#include "render/passes/QVRenderPassSkybox.h"
#include "render/passes/QVRenderPassState.h"

#include <cstring>
#include <fstream>

namespace
{
// A pass effect over the engine's constant buffers: each object drawn in its material's first
// slot colour, with the variant in the alpha (1 standard, 0.5 logarithmic depth, 0.25
// instanced), so a read-back shows which shader drew what.
const char* kPassTestEffect = R"(
#include "TolvarCommon.fxh"
#include "TolvarConstants.fxh"

struct QVTestVertexOut
{
    float4 Position : SV_Position;
    float4 Color : COLOR0;
};

QVTestVertexOut VS(QVVertexIn input, uint instance : SV_InstanceID)
{
    QVTestVertexOut output;
    const float4 world = mul(float4(input.Position, 1.0f), GetWorldMatrix(instance));
    output.Position = mul(mul(world, View), Projection);
    float variant = 1.0f;
#ifdef QV_INSTANCING_COUNT
    variant = 0.25f;
#endif
#ifdef QV_SHADER_PIXEL_LOGARITHMIC_DEPTH
    variant = 0.5f;
#endif
    output.Color = float4(GetSlotDiffuse(0).rgb, variant);
    return output;
}

float4 PS(QVTestVertexOut input) : SV_Target0
{
    return input.Color;
}
)";

// Rebuilds the value from the sign bit, five exponent bits and ten mantissa bits. For example
// 0x3C00 has exponent 15 and mantissa 0, so it gives 1024 * 2^-10 = 1. Exponent 31 goes through
// the same formula, so the encodings for infinity and NaN come out as ordinary numbers.
float HalfToFloatRenderPass(uint16_t inHalf)
{
    const uint32_t sign = (inHalf >> 15) & 1u;
    const int32_t exponent = (inHalf >> 10) & 0x1F;
    const uint32_t mantissa = inHalf & 0x3FFu;
    // Exponent 0 holds zero and the subnormals, which have no implied leading bit and a fixed
    // scale of 2^-24. The other exponents add the implied bit 0x400, and the 25 is the exponent
    // bias of 15 plus the ten mantissa bits.
    float value = exponent == 0 ? std::ldexp(static_cast<float>(mantissa), -24)
                                : std::ldexp(static_cast<float>(mantissa | 0x400u), exponent - 25);
    return sign ? -value : value;
}
} // namespace

// The initialised render context (64 x 64 main set, GL context on the test thread) with the
// engine's effect files and the test effect, the process's shader compiler, and identity
// camera matrices as the scene whose per-frame constants the target binding uploads.
class QVRenderPassTest : public QVRenderTest
{
protected:
    // The order matters here: the test effect must be on disk before the compiler starts and
    // passes ask for it, and the renderer is fetched only after Init and BeginFrame. ClearFrame
    // comes last so that texels no test draws on have a known value.
    void SetUp() override
    {
        QVRenderTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // lines below would run with no usable render context.
        if (IsSkipped())
            return;
        mRender->GetFrameState().Reset();
        // The stream is a temporary that is destroyed at the end of this statement, so the file is
        // flushed and closed before the compiler is started.
        std::ofstream(CopyEngineShaders() / "QVPassTest.fx") << kPassTestEffect;
        StartShaderCompiler();
        mRender->Init();
        mRender->BeginFrame();
        mpRenderer = mRender->GetRenderer();
        ASSERT_TRUE(mpRenderer && mpRenderer->HasDevice());
        QVSetPerFrameScene(&mScene);
        mpRenderer->ClearFrame();
    }

    // Releases what the test built while the renderer still exists, and only then lets the base
    // class tear the context down. The per-frame scene pointer is cleared because it points at
    // mScene, a member that dies with the fixture.
    void TearDown() override
    {
        mPasses.clear();
        mGeometries.clear();
        QVSetPerFrameScene(nullptr);
        // mRender can be null when the base SetUp skipped, as TearDown still runs then. The reset
        // also drops settings a test changed, such as vertex lighting.
        if (mRender)
            mRender->GetFrameState().Reset();
        QVRenderTest::TearDown();
    }

    // Configures a pass but leaves Create to the caller, so that a test can still set alpha
    // blending, defines, shader entries or vertex lighting support first. The returned pointer is
    // owned by mPasses and is valid until TearDown. Passes are appended in the order they are
    // made, and some tests rely on this when they fetch one by position.
    template <class TPass = QVRenderPass>
    TPass* MakePass(int32_t inIndex, const char* inFile = "QVPassTest.fx", bool inInstancing = false)
    {
        QVSmartReference<TPass> pass(new TPass());
        pass->SetName("Pass test");
        pass->SetPassIndex(inIndex);
        pass->SetShaderFiles(inFile, inFile);
        pass->SetInstancing(inInstancing);
        pass->SetRenderer(mpRenderer);
        mPasses.emplace_back(pass.Get());
        return pass.Get();
    }

    // Sets the diffuse colour of entry 0, the slot the test effect reads with GetSlotDiffuse(0),
    // so the colour given here is the one expected in the read-back.
    QVMaterial* MakeMaterial(float inRed, float inGreen, float inBlue)
    {
        QVSmartReference<QVMaterial> material(new QVMaterial());
        material->GetEntry(0).mDiffuse = QVVector(inRed, inGreen, inBlue);
        mMaterials.push_back(material);
        return material.Get();
    }

    // A quad of half a unit on a side in clip space, at (x, y), wound as the full-screen quad.
    QVGeometry* MakeQuad(float inX, float inY, QVGeometerySharedData* inData, QVMaterial* inMaterial,
                         double inSurfaceDistance)
    {
        QVSmartReference<QVGeometry> geometry(new QVGeometry());
        // Quads given the same shared data use one mesh, which is what lets them be drawn together
        // as instances. With null the geometry gets a mesh of its own.
        if (inData)
            geometry->SetSharedData(inData);
        QVArray<QVVertex> vertices(4);
        for (const auto& corner : {QVVector(-0.25f, -0.25f, 0.5f), QVVector(0.25f, -0.25f, 0.5f),
                                   QVVector(-0.25f, 0.25f, 0.5f), QVVector(0.25f, 0.25f, 0.5f)})
            vertices.Add(QVVertex(corner, QVVector(0, 0, -1), 0, 0));
        // Both triangles run counter-clockwise with y up: corners 0, 1, 2 and then 2, 1, 3. The
        // passes cull back faces and take counter-clockwise as front, so the reverse order would
        // make the quads vanish.
        QVArray<int32_t> indices(6);
        for (int32_t index : {0, 1, 2, 2, 1, 3})
            indices.Add(index);
        // Only the first quad of a shared mesh fills it in. A later one finds a nonzero index
        // count and leaves the data alone.
        if (!inData || inData->GetIndexCount() == 0)
            geometry->SetGeometryData(vertices, indices);
        geometry->CreateBuffers(*mpRenderer);
        geometry->SetMaterial(inMaterial);
        geometry->SetTranslate(inX, inY, 0.0);
        geometry->UpdateWorldTransform();
        // Puts the sphere's centre one unit beyond the wanted distance with radius 1, so its
        // nearest point lies exactly at inSurfaceDistance from the origin. A distance of 10 gives
        // a centre at 11. The sphere has nothing to do with where the quad appears on screen; it
        // only makes the geometry count as near or far.
        geometry->SetBounds(QVBoundingSphere(QVPreciseVector(inSurfaceDistance + 1.0, 0.0, 0.0), 1.0));
        mGeometries.emplace_back(geometry.Get());
        return geometry.Get();
    }

    // The back buffer's texel at a position in clip space (y up).
    std::array<uint8_t, 4> BackBufferAt(const std::vector<uint8_t>& inBytes, float inX, float inY)
    {
        // Maps -1..1 to 0..kSize, with the row flipped because texel rows run downwards. With
        // kSize 64, the position (-0.5, 0.5) gives column 16 and row 16. An x of 1 or a y of -1
        // would land one past the last texel, so callers must stay inside those edges.
        const int32_t column = static_cast<int32_t>((inX * 0.5f + 0.5f) * kSize);
        const int32_t row = static_cast<int32_t>((0.5f - inY * 0.5f) * kSize);
        // Rows are taken as tightly packed, with four bytes to a texel. Column 16 of row 16 starts
        // at byte (16 * 64 + 16) * 4 = 4160.
        const size_t at = (static_cast<size_t>(row) * kSize + static_cast<size_t>(column)) * 4;
        return {inBytes[at], inBytes[at + 1], inBytes[at + 2], inBytes[at + 3]};
    }

    std::vector<uint8_t> ReadBackBuffer()
    {
        return ReadBack(*mpRenderer, TextureOf(mpRenderer->GetBackBuffer()->GetRenderTargetView()));
    }

    QVRenderer* mpRenderer = nullptr;
    // Handed to the renderer by address in SetUp, so it has to outlive every draw of the test.
    QVPerFrameSceneData mScene;
    // Holds the references that keep the passes alive behind the plain pointers returned by
    // MakePass.
    std::vector<QVSmartReference<QVRenderPass>> mPasses;
    std::vector<QVSmartReference<QVMaterial>> mMaterials;
    std::vector<QVSmartReference<QVGeometry>> mGeometries;
};

// Covers the three ways a pass draws its geometries in one Render call, and tells them apart by
// the alpha that each shader variant writes.
TEST_F(QVRenderPassTest, DrawsBatchesThenDepthFixThenStandardListsWithTheirVariants)
{
    // The HUD pass draws into the back buffer with the menu matrices (identity here).
    QVRenderPass* pass = MakePass(35, "QVPassTest.fx", true);
    pass->Create();
    // Stops here when a variant is missing and prints the log, since a compile failure would
    // otherwise only show up as wrong pixels further down.
    ASSERT_TRUE(pass->GetVertexShader(QVRenderPass::QV_VARIANT_INSTANCED)) << testing::PrintToString(mLog.GetTexts());
    ASSERT_TRUE(pass->GetPixelShader(QVRenderPass::QV_VARIANT_LOGARITHMIC_DEPTH));

    QVSmartReference<QVGeometerySharedData> shared(new QVGeometerySharedData());
    QVMaterial* red = MakeMaterial(1, 0, 0);
    QVMaterial* green = MakeMaterial(0, 1, 0);
    QVMaterial* blue = MakeMaterial(0, 0, 1);
    QVRenderGeometries geometries;
    geometries.SetInstancing(true);
    // Two far quads of one mesh: one instanced draw. A near quad: the depth-fix list. A far quad
    // of a mesh of its own: a batch of one, drawn from the standard list.
    QVGeometry* first = MakeQuad(-0.5f, 0.5f, shared.Get(), red, 100.0);
    geometries.AddGeometry(first);
    geometries.AddGeometry(MakeQuad(0.5f, 0.5f, shared.Get(), red, 100.0));
    geometries.AddGeometry(MakeQuad(-0.5f, -0.5f, nullptr, green, 10.0));
    geometries.AddGeometry(MakeQuad(0.5f, -0.5f, nullptr, blue, 100.0));

    // The counter is static and may already hold earlier draws, so only the difference across
    // Render is compared.
    const int32_t drawsBefore = QVRenderer::GetDrawCallCount();
    pass->Render(&geometries, nullptr);
    // Four quads take three draws: one for the instanced red pair, one for the near green quad and
    // one for the far blue quad.
    EXPECT_EQ(QVRenderer::GetDrawCallCount() - drawsBefore, 3);
    EXPECT_TRUE(mReports.GetReports().empty()) << mReports.GetReports()[0].text.GetStd();

    const std::vector<uint8_t> pixels = ReadBackBuffer();
    // Pass 35 does not blend, so the shader's alpha reaches the target unchanged. 0.25 * 255 =
    // 63.75 is stored as 64 for the instanced pair, 0.5 becomes 128 for the depth-fix quad and 1
    // becomes 255 for the standard one.
    EXPECT_EQ(BackBufferAt(pixels, -0.5f, 0.5f), (std::array<uint8_t, 4>{255, 0, 0, 64}));
    EXPECT_EQ(BackBufferAt(pixels, 0.5f, 0.5f), (std::array<uint8_t, 4>{255, 0, 0, 64}));
    EXPECT_EQ(BackBufferAt(pixels, -0.5f, -0.5f), (std::array<uint8_t, 4>{0, 255, 0, 128}));
    EXPECT_EQ(BackBufferAt(pixels, 0.5f, -0.5f), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    // Outside the quads nothing was drawn.
    EXPECT_EQ(BackBufferAt(pixels, 0.0f, 0.0f), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST_F(QVRenderPassTest, StatesAndBuffersFollowThePassIndex)
{
    // The index and alphaBlend are what the pass is given; the remaining fields are what its state
    // descriptors must then contain. depthWrites is 0 when depth is not written and 1 when it is.
    struct Case
    {
        int32_t index;
        bool alphaBlend;
        uint32_t fill;
        uint32_t cull;
        bool frontCounterClockwise;
        bool blend;
        uint32_t source;
        uint32_t destination;
        uint8_t writeMask;
        bool depthTest;
        uint32_t depthWrites;
    };
    // Index 14 appears twice to show that the alpha flag alone turns blending on. Index 8 shows
    // the opposite: it is given the flag, yet is expected to have no blending and a write mask of
    // 0, so there the index wins over the flag.
    const Case cases[] = {
        {14, false, QV_FILL_SOLID, QV_CULL_BACK, true, false, QV_BLEND_ONE, QV_BLEND_ZERO, 0xF, true, 1},
        {14, true, QV_FILL_SOLID, QV_CULL_BACK, true, true, QV_BLEND_SRC_ALPHA, QV_BLEND_INV_SRC_ALPHA, 0xF, true, 1},
        {19, false, QV_FILL_WIREFRAME, QV_CULL_BACK, true, false, QV_BLEND_ONE, QV_BLEND_ZERO, 0xF, true, 1},
        {32, false, QV_FILL_SOLID, QV_CULL_NONE, true, false, QV_BLEND_ONE, QV_BLEND_ZERO, 0xF, true, 0},
        {33, false, QV_FILL_WIREFRAME, QV_CULL_NONE, true, false, QV_BLEND_ONE, QV_BLEND_ZERO, 0xF, true, 1},
        {8, true, QV_FILL_SOLID, QV_CULL_BACK, true, false, QV_BLEND_ONE, QV_BLEND_ZERO, 0x0, true, 1},
        {35, false, QV_FILL_SOLID, QV_CULL_BACK, true, false, QV_BLEND_ONE, QV_BLEND_ZERO, 0xF, false, 0},
        {27, false, QV_FILL_SOLID, QV_CULL_BACK, true, true, QV_BLEND_SRC_ALPHA, QV_BLEND_ONE, 0xF, true, 0},
        {26, false, QV_FILL_SOLID, QV_CULL_BACK, true, true, QV_BLEND_ONE, QV_BLEND_SRC_ALPHA, 0xF, true, 1},
        {6, false, QV_FILL_SOLID, QV_CULL_BACK, true, false, QV_BLEND_ONE, QV_BLEND_ZERO, 0xF, true, 0},
    };
    for (const Case& c : cases)
    {
        QVRenderPass* pass = MakePass(c.index);
        // Has to come before Create, which builds the state objects read below.
        pass->SetAlphaBlend(c.alphaBlend);
        pass->Create();
        ASSERT_TRUE(pass->GetRasterizerState() && pass->GetBlendState() && pass->GetDepthStencilState());
        const QVGpuRasterizerDesc& raster = pass->GetRasterizerState()->GetDesc();
        EXPECT_EQ(raster.FillMode, c.fill) << c.index;
        EXPECT_EQ(raster.CullMode, c.cull) << c.index;
        EXPECT_EQ(raster.FrontCounterClockwise, c.frontCounterClockwise) << c.index;
        const QVGpuRenderTargetBlendDesc& blend = pass->GetBlendState()->GetDesc().RenderTarget[0];
        EXPECT_EQ(blend.BlendEnable, c.blend) << c.index;
        EXPECT_EQ(blend.SrcBlend, c.source) << c.index;
        EXPECT_EQ(blend.DestBlend, c.destination) << c.index;
        EXPECT_EQ(blend.RenderTargetWriteMask, c.writeMask) << c.index;
        // The alpha factors are the same in every row, even where colour is blended: the source
        // alpha replaces the one in the target.
        EXPECT_EQ(blend.SrcBlendAlpha, QV_BLEND_ONE) << c.index;
        EXPECT_EQ(blend.DestBlendAlpha, QV_BLEND_ZERO) << c.index;
        const QVGpuDepthStencilDesc& depth = pass->GetDepthStencilState()->GetDesc();
        EXPECT_EQ(depth.DepthEnable, c.depthTest) << c.index;
        EXPECT_EQ(depth.DepthWriteMask, c.depthWrites) << c.index;
        EXPECT_EQ(depth.DepthFunc, static_cast<uint32_t>(QV_COMPARISON_LESS_EQUAL)) << c.index;
        EXPECT_FALSE(depth.StencilEnable) << c.index;
        // Each pass has a second depth-stencil state with the stencil test on. Its depth writes
        // must agree with those of the first, so that switching between the two does not change
        // what reaches the depth buffer.
        const QVGpuDepthStencilDesc& stencil = pass->GetStencilDepthStencilState()->GetDesc();
        EXPECT_TRUE(stencil.StencilEnable) << c.index;
        EXPECT_EQ(stencil.FrontFace.StencilFunc, static_cast<uint32_t>(QV_COMPARISON_LESS_EQUAL)) << c.index;
        EXPECT_EQ(stencil.DepthWriteMask, c.depthWrites) << c.index;
    }

    // Clockwise front faces, except for the three passes that set their own.
    QVRenderPass* inside = MakePass(5);
    inside->SetClockwiseFrontFaces(true);
    inside->Create();
    EXPECT_FALSE(inside->GetRasterizerState()->GetDesc().FrontCounterClockwise);

    // Buffers: the shared per-frame buffer, object, planet; the instanced set shares two.
    QVRenderPass* instanced = MakePass(14, "QVPassTest.fx", true);
    instanced->Create();
    EXPECT_EQ(instanced->GetConstantBufferCount(), 3);
    // Comparing pointers proves that the pass uses the renderer's own per-frame buffer and not a
    // copy of equal size. An upload to it is therefore seen by every pass that shares it.
    EXPECT_EQ(instanced->GetConstantBuffer(0), mpRenderer->GetPerFrameConstants());
    EXPECT_EQ(instanced->GetConstantBuffer(1)->GetDesc().ByteWidth, 1312u);
    EXPECT_EQ(instanced->GetConstantBuffer(2)->GetDesc().ByteWidth, 384u);
    EXPECT_EQ(instanced->GetInstancingConstantBuffer(0), mpRenderer->GetPerFrameConstants());
    // Only the object buffer differs between the two sets. The instanced one is much larger, 18560
    // bytes against 1312.
    EXPECT_EQ(instanced->GetInstancingConstantBuffer(1)->GetDesc().ByteWidth, 18560u);
    EXPECT_EQ(instanced->GetInstancingConstantBuffer(2), instanced->GetConstantBuffer(2));
    // Every variant of an instancing pass; none of the instanced ones without instancing.
    for (int32_t variant = 0; variant < QVRenderPass::QV_VARIANT_COUNT; ++variant)
    {
        EXPECT_TRUE(instanced->GetVertexShader(variant)) << variant;
        EXPECT_TRUE(instanced->GetPixelShader(variant)) << variant;
    }
    // This is the pass made for the first table row, index 14 without instancing. Making another
    // pass before the loop would change which one is fetched here.
    QVRenderPass* plain = mPasses[0].Get();
    EXPECT_FALSE(plain->GetVertexShader(QVRenderPass::QV_VARIANT_INSTANCED));
    EXPECT_FALSE(plain->GetVertexShader(QVRenderPass::QV_VARIANT_VERTEX_LIT_INSTANCED));
    EXPECT_TRUE(plain->GetVertexShader(QVRenderPass::QV_VARIANT_VERTEX_LIT_LOGARITHMIC_DEPTH));
    EXPECT_FALSE(plain->GetInstancingConstantBuffer(1));
    EXPECT_TRUE(mReports.GetReports().empty());
}

TEST_F(QVRenderPassTest, VertexLightingRecompilesOnlyPassesThatSupportIt)
{
    QVRenderPass* supporting = MakePass(14);
    QVRenderPass* refusing = MakePass(13);
    // Set before Create, so the vertex-lit variant is not built for this pass at all, as the check
    // on QV_VARIANT_VERTEX_LIT shows.
    refusing->SetVertexLightingSupported(false);
    supporting->Create();
    refusing->Create();
    EXPECT_FALSE(supporting->IsVertexLighting());
    EXPECT_FALSE(refusing->GetVertexShader(QVRenderPass::QV_VARIANT_VERTEX_LIT));
    // Held, so a new shader cannot take the old one's address.
    const QVGpuPtr<QVGpuVertexShader> supportingBefore(supporting->GetVertexShader(QVRenderPass::QV_VARIANT_STANDARD));
    const QVGpuPtr<QVGpuPixelShader> supportingPixelBefore(supporting->GetPixelShader(QVRenderPass::QV_VARIANT_STANDARD));
    const QVGpuPtr<QVGpuVertexShader> refusingBefore(refusing->GetVertexShader(QVRenderPass::QV_VARIANT_STANDARD));

    // The passes take the new setting over when UpdateVertexLightingMode is called. The supporting
    // pass must then hold different shader objects in its standard slot, while the refusing one
    // keeps the very same object.
    mRender->GetFrameState().SetVertexLighting(true);
    supporting->UpdateVertexLightingMode();
    refusing->UpdateVertexLightingMode();
    EXPECT_TRUE(supporting->IsVertexLighting());
    EXPECT_FALSE(refusing->IsVertexLighting());
    EXPECT_NE(supporting->GetVertexShader(QVRenderPass::QV_VARIANT_STANDARD), supportingBefore.Get());
    EXPECT_NE(supporting->GetPixelShader(QVRenderPass::QV_VARIANT_STANDARD), supportingPixelBefore.Get());
    EXPECT_EQ(refusing->GetVertexShader(QVRenderPass::QV_VARIANT_STANDARD), refusingBefore.Get());
}

TEST_F(QVRenderPassTest, DefinesAreInternedOnceWithTheValueOne)
{
    // A pass on the stack with no renderer is enough, because adding defines only fills its two
    // lists. It must not be put in a smart reference.
    QVRenderPass pass;
    pass.AddShaderDefine("QV_SHADER_UNLIT");
    pass.AddShaderDefine("QV_SHADER_DIFFUSE_MAP");
    pass.AddShaderDefine("QV_SHADER_UNLIT");
    // Three calls leave two entries in both the vertex and the pixel list. The repeated name is
    // dropped and the first-added order is kept, so entry 1 is the diffuse map define.
    ASSERT_EQ(pass.GetVertexDefines().GetCount(), 2);
    ASSERT_EQ(pass.GetPixelDefines().GetCount(), 2);
    EXPECT_EQ(pass.GetVertexDefines()[0].mName, QVEnum("QV_SHADER_UNLIT"));
    EXPECT_EQ(pass.GetPixelDefines()[1].mValue, QVEnum("1"));
}

TEST_F(QVRenderPassTest, SkyboxPassesTakeTheControlValuesAndTheirOwnBuffers)
{
    for (const char* file : {"TolvarSkybox.fx", "TolvarSkyboxRGB.fx"})
    {
        QVRenderPassSkybox* skybox = MakePass<QVRenderPassSkybox>(6, file);
        skybox->AddShaderDefine("QV_SHADER_WRITE_EMISSIVE");
        skybox->Create();
        EXPECT_TRUE(skybox->GetVertexShader(QVRenderPass::QV_VARIANT_STANDARD)) << file;
        EXPECT_TRUE(skybox->GetPixelShader(QVRenderPass::QV_VARIANT_STANDARD)) << file;
        // The three buffers of an ordinary pass plus one of its own in slot 3, which carries the
        // control values.
        EXPECT_EQ(skybox->GetConstantBufferCount(), 4);
        EXPECT_EQ(skybox->GetConstantBuffer(3)->GetDesc().ByteWidth, 16u);
    }
    EXPECT_TRUE(mReports.GetReports().empty()) << mReports.GetReports()[0].text.GetStd();

    // The renderer's two skybox passes both change.
    mpRenderer->GetPasses()[6] = mPasses[0];
    mpRenderer->GetPasses()[7] = mPasses[1];
    auto* skybox = static_cast<QVRenderPassSkybox*>(mPasses[0].Get());
    EXPECT_EQ(skybox->GetControl1(), 1.0f);
    EXPECT_EQ(skybox->GetControl2(), 1.0f);
    // Changes whatever passes sit in the renderer's slots 6 and 7, which is why the two were put
    // there first. The second pass is checked directly and the first through the constants it
    // uploads.
    QVSetSkyboxControl(*mpRenderer, 0.25f, 3.0f);
    EXPECT_EQ(static_cast<QVRenderPassSkybox*>(mPasses[1].Get())->GetControl1(), 0.25f);

    // The next draw uploads the two values.
    QVRenderGeometries geometries;
    geometries.AddGeometry(MakeQuad(0.0f, 0.0f, nullptr, MakeMaterial(1, 1, 1), 100.0));
    skybox->Render(&geometries, nullptr);
    EXPECT_EQ(skybox->GetSkyboxConstants().mControl[0], 0.25f);
    EXPECT_EQ(skybox->GetSkyboxConstants().mControl[1], 3.0f);
    // Empties the slots again, so that the renderer is not left with passes that belong to this
    // test.
    mpRenderer->GetPasses()[6] = nullptr;
    mpRenderer->GetPasses()[7] = nullptr;

    // Four buffers leave no room for the instanced set.
    MakePass<QVRenderPassSkybox>(7, "TolvarSkybox.fx", true)->Create();
    // The report is the expected outcome here, which is why the check for an empty list comes
    // earlier in the test.
    EXPECT_TRUE(mReports.Contains("mpInstancingConstantBuffers initializations expects mConstantBufferCount to be 3, not: 4"));
}

TEST_F(QVRenderPassTest, CopyIgnoresAndKeepsTheDepthBuffer)
{
    QVRenderPassCopy* copy = MakePass<QVRenderPassCopy>(37, "TolvarCopy.fx");
    // Replaces the default entry points before Create compiles them.
    copy->SetShaderEntries("VS_COPY", "PS");
    copy->Create();
    EXPECT_TRUE(copy->IsRenderPassCopy());
    // AsRenderPassCopy gives the pass itself for a copy pass and null for other passes, so callers
    // can test the result instead of casting.
    EXPECT_EQ(copy->AsRenderPassCopy(), copy);
    QVRenderPass* other = MakePass(14);
    EXPECT_EQ(other->AsRenderPassCopy(), nullptr);
    EXPECT_FALSE(other->IsRenderPassCopy());

    QVTexelGrid<uint32_t> grid;
    grid.mWidth = kSize;
    grid.mHeight = kSize;
    for (int32_t i = 0; i < kSize * kSize; ++i)
        grid.mTexels.Add(0xFF0000FFu);  // red, opaque (bytes R, G, B, A)
    QVSmartReference<QVTexture> source(new QVTexture());
    source->SetSize(QVVector(kSize, kSize, 0.0f));
    mpRenderer->CreateTextureFromData(source.Get(), TEXTURE_FORMAT_UNORM4, 1, grid, "Copy source");

    // The scene's depth holds the nearest depth everywhere: a depth test would reject the quad.
    QVRenderTargetSet* set = mRender->GetCurrentRenderTargetSet();
    ASSERT_TRUE(set);
    // Depth 0 serves both halves of the test. It would reject a depth-tested quad lying behind it,
    // and any depth the copy wrote would show up as a nonzero value afterwards.
    mpRenderer->GetContext()->ClearDepthStencilView(set->mTargets[QVRenderTargetSet::QV_TARGET_DEPTH]->GetDepthStencilView(),
                                                    QV_CLEAR_DEPTH | QV_CLEAR_STENCIL, 0.0f, 0);
    QVTexture* target = set->mTargets[QVRenderTargetSet::QV_TARGET_COLOUR].Get();
    copy->Copy(source.Get(), target);

    // The colour target has eight bytes per texel, four half floats, so the texel is copied into
    // 16-bit values and decoded.
    const std::vector<uint8_t> bytes = ReadBack(*mpRenderer, TextureOf(target->GetRenderTargetView()), 8);
    uint16_t texel[4];
    // Picks the texel at column 32, row 32, near the middle of the target: (64 * 32 + 32) * 8 =
    // byte 16640.
    std::memcpy(texel, bytes.data() + (static_cast<size_t>(kSize) * 32 + 32) * 8, sizeof(texel));
    EXPECT_EQ(HalfToFloatRenderPass(texel[0]), 1.0f);
    EXPECT_EQ(HalfToFloatRenderPass(texel[1]), 0.0f);
    EXPECT_EQ(HalfToFloatRenderPass(texel[3]), 1.0f);
    const std::vector<uint8_t> depth =
        ReadBack(*mpRenderer, TextureOf(set->mTargets[QVRenderTargetSet::QV_TARGET_DEPTH]->GetDepthStencilView()), 4);
    uint32_t depthStencil = 0;
    std::memcpy(&depthStencil, depth.data() + (static_cast<size_t>(kSize) * 32 + 32) * 4, 4);
    // The low 24 bits hold the depth and the top 8 the stencil, so the mask leaves the stencil out
    // of the comparison.
    EXPECT_EQ(depthStencil & 0x00FFFFFFu, 0u);
    EXPECT_TRUE(mReports.GetReports().empty()) << mReports.GetReports()[0].text.GetStd();
}

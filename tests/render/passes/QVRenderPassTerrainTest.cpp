// The terrain pass on the 64 x 64 test context: which tier shader draws which node (by
// surface distance, depth-fix list and altitude), which faces are set up, which terrains
// fill the texture records, and the built-in pass made from the engine's terrain effect.
#include "render/QVRenderTestFixture.h"

#include "content/planets/QVPlanetDef.h"
#include "render/geometry/QVTerrainGeometry.h"
#include "render/materials/QVMaterial.h"
#include "render/passes/QVBuiltInRenderPasses.h"
#include "render/passes/QVPerFrameConstants.h"
#include "render/passes/QVRenderGeometries.h"
#include "render/passes/QVRenderPassState.h"
#include "render/passes/QVRenderPassTerrain.h"
#include "render/targets/QVRenderTargetSet.h"
#include "render/views/planet/QVPlanetView.h"
#include "runtime/script/QVScript.h"

#include <cstring>
#include <fstream>

namespace
{
// Draws each node in a code of the tier shader that drew it: red the texture tier (0.125
// detail, 0.25 mid, 0.375 distant, 0.5 very distant, 0.625 none), green 1 with the planet
// texture, blue 1 with logarithmic depth (+ 0.5 for the vertex-lit set), alpha the record count
// / 8 of the texture constants, or -1 when the shader was compiled for fewer terrain layers than
// the records filled.
const char* kTerrainTestEffect = R"(
#include "TolvarCommon.fxh"
#include "TolvarConstants.fxh"

cbuffer PlanetTextureConstants : register(b3)
{
    float4 TextureHeader[6];
    float4 TerrainRecords[184] : packoffset(c6);
};

float4 VS_TERRAIN(QVVertexIn input) : SV_Position
{
    return mul(mul(mul(float4(input.Position, 1.0f), World), View), Projection);
}

float4 PS(float4 position : SV_Position) : SV_Target0
{
    float tier = 0.625f;
#if defined(QV_TERRAIN_TEXTURE_DETAIL)
    tier = 0.125f;
#elif defined(QV_TERRAIN_TEXTURE_MID)
    tier = 0.25f;
#elif defined(QV_TERRAIN_TEXTURE_DISTANT)
    tier = 0.375f;
#elif defined(QV_TERRAIN_TEXTURE_VERY_DISTANT)
    tier = 0.5f;
#endif
    float planet = 0.0f;
#ifdef QV_TERRAIN_TEXTURE_PLANET
    planet = 1.0f;
#endif
    float logarithmic = 0.0f;
#ifdef QV_SHADER_PIXEL_LOGARITHMIC_DEPTH
    logarithmic = 1.0f;
#endif
#ifdef QV_SHADER_VERTEX_LIGHTING
    logarithmic += 0.5f;
#endif
    const int count = asint(TextureHeader[0].x);
#ifdef QV_TERRAIN_LAYERS
    if (count > QV_TERRAIN_LAYERS)
        return float4(tier, planet, logarithmic, -1.0f);
#endif
    return float4(tier, planet, logarithmic, count / 8.0f);
}
)";

float HalfToFloat(uint16_t inHalf)
{
    const uint32_t sign = (inHalf >> 15) & 1u;
    const int32_t exponent = (inHalf >> 10) & 0x1F;
    const uint32_t mantissa = inHalf & 0x3FFu;
    const float value = exponent == 0 ? std::ldexp(static_cast<float>(mantissa), -24)
                                      : std::ldexp(static_cast<float>(mantissa | 0x400u), exponent - 25);
    return sign ? -value : value;
}

// Serves one terrain set: terrain i has HeightFade i (so a record shows which terrain filled
// it) and the enabled flag of its entry; every named texture exists.
class QVTerrainSetResources : public QVPlanetViewResources
{
public:
    QVPlanetTerrainSetInfo GetPlanetTerrains(QVEnum /*inSetName*/) override
    {
        QVPlanetTerrainSetInfo set;
        for (size_t i = 0; i < mEnabled.size(); ++i)
        {
            QVPlanetTerrainInfo& terrain = set.mTerrains.AddDefault();
            terrain.mTerrain.mEnabled = mEnabled[i];
            terrain.mTerrain.mHeightFade = static_cast<float>(i);
            terrain.mTextures[0] = QVEnum("Rock");
        }
        return set;
    }
    QVSmartReference<QVTexture> GetTexture(QVEnum inName) override
    {
        return inName.IsEmpty() ? nullptr : QVSmartReference<QVTexture>(new QVTexture());
    }
    std::vector<bool> mEnabled;
};

struct Colour
{
    float r, g, b, a;
    bool operator==(const Colour&) const = default;
};

std::ostream& operator<<(std::ostream& ioStream, const Colour& inColour)
{
    return ioStream << "(" << inColour.r << ", " << inColour.g << ", " << inColour.b << ", " << inColour.a << ")";
}
} // namespace

class QVRenderPassTerrainTest : public QVRenderTest
{
protected:
    void SetUp() override
    {
        QVRenderTest::SetUp();
        if (IsSkipped())
            return;
        mRender->GetFrameState().Reset();
        std::ofstream(CopyEngineShaders() / "QVTerrainTest.fx") << kTerrainTestEffect;
        StartShaderCompiler();
        mRender->Init();
        mRender->BeginFrame();
        mpRenderer = mRender->GetRenderer();
        ASSERT_TRUE(mpRenderer && mpRenderer->HasDevice());
        QVSetPerFrameScene(&mScene);
        mpRenderer->ClearFrame();
        ASSERT_TRUE(mScript.Open());
        mpMaterial = new QVMaterial();
    }

    void TearDown() override
    {
        if (mRender)
            mRender->GetFrameState().SetCurrentPlanetView(nullptr);
        if (mRender)
            mRender->SetCurrentPlanetView(nullptr);
        mNodes.clear();
        mPass.Reset();
        mpView.Reset();
        QVSetPerFrameScene(nullptr);
        if (mRender)
            mRender->GetFrameState().Reset();
        QVRenderTest::TearDown();
    }

    // The test pass, made with the test effect.
    QVRenderPassTerrain* MakePass()
    {
        mPass = new QVRenderPassTerrain();
        mPass->SetName("Terrain test");
        mPass->SetPassIndex(17);
        mPass->SetShaderFiles("QVTerrainTest.fx", "QVTerrainTest.fx");
        mPass->SetShaderEntries("VS_TERRAIN", "PS");
        mPass->SetRenderer(mpRenderer);
        mPass->Create();
        return mPass.Get();
    }

    // The current planet, with the terrain set the resources serve.
    void MakeCurrentPlanet(const std::vector<bool>& inEnabled)
    {
        mResources.mEnabled = inEnabled;
        EXPECT_TRUE(mScript.RunString("__planet = { Name = 'Terra', Radius = 1000, PlanetTerrainName = 'Lush' }"));
        QVSmartReference<QVPlanetDef> definition(new QVPlanetDef());
        definition->Decode(mScript.GetGlobal("__planet"));
        mpView = new QVPlanetView(&mResources);
        mpView->SetPlanetDef(definition.Get());
        mRender->SetCurrentPlanetView(mpView.Get());
        mpView->UpdateTransformsAndBounds();
        mRender->GetFrameState().SetCurrentPlanetView(mpView.Get());
    }

    // A terrain node on a face: a quad an eighth of the view wide at (x, y) in clip space, with
    // a bounding sphere whose surface distance is inSurfaceDistance.
    QVTerrainGeometry* MakeNode(int32_t inFace, float inX, float inY, double inSurfaceDistance)
    {
        QVSmartReference<QVTerrainGeometry> node(new QVTerrainGeometry());
        node->SetFace(inFace);
        QVArray<QVVertex> vertices(4);
        for (const auto& corner : {QVVector(-0.1f, -0.1f, 0.5f), QVVector(0.1f, -0.1f, 0.5f),
                                   QVVector(-0.1f, 0.1f, 0.5f), QVVector(0.1f, 0.1f, 0.5f)})
            vertices.Add(QVVertex(corner, QVVector(0, 0, -1), 0, 0));
        QVArray<int32_t> indices(6);
        for (int32_t index : {0, 1, 2, 2, 1, 3})
            indices.Add(index);
        node->SetGeometryData(vertices, indices);
        node->CreateBuffers(*mpRenderer);
        node->SetMaterial(mpMaterial.Get());
        node->SetTranslate(inX, inY, 0.0);
        node->UpdateWorldTransform();
        node->SetBounds(QVBoundingSphere(QVPreciseVector(inSurfaceDistance + 2.0, 0.0, 0.0), 2.0));
        mNodes.emplace_back(node.Get());
        return node.Get();
    }

    Colour ColourAt(float inX, float inY)
    {
        QVTexture* target = mRender->GetCurrentRenderTargetSet()->mTargets[QVRenderTargetSet::QV_TARGET_COLOUR].Get();
        const std::vector<uint8_t> bytes = ReadBack(*mpRenderer, TextureOf(target->GetRenderTargetView()), 8);
        const int32_t column = static_cast<int32_t>((inX * 0.5f + 0.5f) * kSize);
        const int32_t row = static_cast<int32_t>((0.5f - inY * 0.5f) * kSize);
        uint16_t texel[4];
        std::memcpy(texel, bytes.data() + (static_cast<size_t>(row) * kSize + static_cast<size_t>(column)) * 8, 8);
        return Colour{HalfToFloat(texel[0]), HalfToFloat(texel[1]), HalfToFloat(texel[2]), HalfToFloat(texel[3])};
    }

    // A pass whose last planet-constant update left this altitude.
    class AltitudePass : public QVRenderPassTerrain
    {
    public:
        void SetAltitude(float inAltitude) { mAltitude = inAltitude; }
    };

    QVRenderer* mpRenderer = nullptr;
    QVPerFrameSceneData mScene;
    QVScript mScript;
    QVTerrainSetResources mResources;
    QVSmartReference<QVMaterial> mpMaterial;
    QVSmartReference<QVPlanetView> mpView;
    QVSmartReference<QVRenderPassTerrain> mPass;
    std::vector<QVSmartReference<QVTerrainGeometry>> mNodes;
};

// Nodes of the standard list go to a bucket by surface distance (450, 4500 and 45000 start the
// next bucket), nodes of the depth-fix list to the depth-fix bucket whatever their distance;
// above 45000 units of altitude the planet-texture tiers draw.
TEST_F(QVRenderPassTerrainTest, BucketsAndAltitudePickTheTierShaders)
{
    struct Node
    {
        double distance;
        bool depthFix;
        float x;
        float y;
        float tier;
    };
    const Node nodes[] = {
        {449.9, false, -0.75f, 0.75f, 0.125f},  {450.0, false, -0.25f, 0.75f, 0.25f},
        {4499.0, false, 0.25f, 0.75f, 0.25f},   {4500.0, false, 0.75f, 0.75f, 0.375f},
        {44999.9, false, -0.75f, 0.25f, 0.375f}, {45000.0, false, -0.25f, 0.25f, 0.5f},
        {1.0e6, true, 0.25f, 0.25f, 0.625f},     {1.0, false, 0.75f, 0.25f, 0.125f},
    };
    struct Altitude
    {
        float altitude;
        float planet;
    };
    for (const Altitude& altitude : {Altitude{45000.0f, 0.0f}, Altitude{45000.1f, 1.0f}})
    {
        MakeCurrentPlanet({true, false, true});
        mPass = new AltitudePass();
        mPass->SetName("Terrain test");
        mPass->SetPassIndex(17);
        mPass->SetShaderFiles("QVTerrainTest.fx", "QVTerrainTest.fx");
        mPass->SetShaderEntries("VS_TERRAIN", "PS");
        mPass->SetRenderer(mpRenderer);
        mPass->Create();
        for (int32_t tier = 0; tier < QVRenderPassTerrain::QV_TIER_COUNT; ++tier)
            ASSERT_TRUE(mPass->GetTierShader(tier)) << tier << testing::PrintToString(mLog.GetTexts());
        static_cast<AltitudePass*>(mPass.Get())->SetAltitude(altitude.altitude);

        QVRenderGeometries geometries;
        for (size_t i = 0; i < std::size(nodes); ++i)
        {
            // Nodes on faces 1 and 4: both faces are set up, the others not.
            QVTerrainGeometry* node = MakeNode(i % 2 ? 4 : 1, nodes[i].x, nodes[i].y, nodes[i].distance);
            geometries.AddToList(node, nodes[i].depthFix ? 0.0 : nodes[i].distance + 100.0);
        }
        // A node without a face is not drawn.
        geometries.AddToList(MakeNode(6, 0.75f, -0.75f, 10.0), 1000.0);

        mpRenderer->ClearFrame();
        const int32_t draws = QVRenderer::GetDrawCallCount();
        const int32_t setups = mPass->GetFaceSetupCount();
        mPass->Render(&geometries, nullptr);
        EXPECT_EQ(QVRenderer::GetDrawCallCount() - draws, static_cast<int32_t>(std::size(nodes)));
        EXPECT_EQ(mPass->GetFaceSetupCount() - setups, 2);

        for (const Node& node : nodes)
        {
            const float logarithmic = node.depthFix ? 1.0f : 0.0f;
            // The planet depth-fix tier has no texture tier of its own.
            const float tier = node.depthFix && altitude.planet > 0.0f ? 0.625f : node.tier;
            EXPECT_EQ(ColourAt(node.x, node.y), (Colour{tier, altitude.planet, logarithmic, 0.25f}))
                << "distance " << node.distance << " altitude " << altitude.altitude;
        }
        EXPECT_EQ(ColourAt(0.75f, -0.75f), (Colour{0, 0, 0, 0})) << "the node without a face";

        // The buckets were emptied: a frame without geometries draws nothing.
        const int32_t before = QVRenderer::GetDrawCallCount();
        QVRenderGeometries empty;
        mPass->Render(&empty, nullptr);
        EXPECT_EQ(QVRenderer::GetDrawCallCount(), before);
        mNodes.clear();
    }
    EXPECT_TRUE(mReports.GetReports().empty()) << mReports.GetReports()[0].text.GetStd();
}

// Disabled terrains take no record; records beyond the eighth enabled terrain are left out and
// said once per planet, never written past the image.
TEST_F(QVRenderPassTerrainTest, EnabledTerrainsFillTheRecordsInSetOrder)
{
    struct Case
    {
        std::vector<bool> enabled;
        std::vector<float> fades; // the HeightFade, i.e. the set index, of each filled record
        size_t reports;
    };
    const Case cases[] = {
        {{true, false, true}, {0, 2}, 0},
        {{false, false}, {}, 0},
        {std::vector<bool>(9, true), {0, 1, 2, 3, 4, 5, 6, 7}, 1},
        {{true, true, false, true, true, true, true, true, true, true, true}, {0, 1, 3, 4, 5, 6, 7, 8}, 1},
    };
    for (const Case& c : cases)
    {
        mReports.Clear();
        MakeCurrentPlanet(c.enabled);
        QVRenderPassTerrain* pass = MakePass();
        for (int32_t frame = 0; frame < 2; ++frame)
        {
            QVRenderGeometries geometries;
            geometries.AddToList(MakeNode(2, 0.0f, 0.0f, 100.0), 100.0);
            pass->Render(&geometries, nullptr);
        }
        const QVPlanetTextureConstants& image = pass->GetTextureConstants();
        ASSERT_EQ(image.mHeader.mCount, static_cast<int32_t>(c.fades.size())) << c.enabled.size();
        for (size_t i = 0; i < c.fades.size(); ++i)
            EXPECT_EQ(image.mRecords[i].mHeightFade, c.fades[i]) << "record " << i;
        EXPECT_EQ(mReports.GetCount(), c.reports) << c.enabled.size();
        if (c.reports)
        {
            EXPECT_TRUE(mReports.Contains("enabled terrains; only the first 8 are drawn"));
        }
        mNodes.clear();
    }
}

// The built-in pass 17 is the terrain pass, its ten tier shaders compiled from the engine's
// terrain effect, with the texture constants as fourth buffer.
TEST_F(QVRenderPassTerrainTest, BuiltInTerrainPassUsesTheEngineEffect)
{
    QVSmartReference<QVRenderPass> built = QVCreateBuiltInRenderPass(17);
    auto* terrain = dynamic_cast<QVRenderPassTerrain*>(built.Get());
    ASSERT_TRUE(terrain);
    EXPECT_EQ(terrain->GetName(), "Terrain");
    terrain->SetRenderer(mpRenderer);
    terrain->Create();
    for (int32_t tier = 0; tier < QVRenderPassTerrain::QV_TIER_COUNT; ++tier)
        EXPECT_TRUE(terrain->GetTierShader(tier)) << tier << testing::PrintToString(mLog.GetTexts());
    ASSERT_EQ(terrain->GetConstantBufferCount(), 4);
    EXPECT_EQ(terrain->GetConstantBuffer(3)->GetDesc().ByteWidth, 3040u);
    EXPECT_TRUE(mReports.GetReports().empty()) << mReports.GetReports()[0].text.GetStd();
}

// With vertex lighting on, the vertex-lit set of the ten tier shaders draws; turning it off
// again brings the other set back.
TEST_F(QVRenderPassTerrainTest, VertexLightingSwapsTheWholeTierSet)
{
    MakeCurrentPlanet({true});
    QVRenderPassTerrain* pass = MakePass();
    for (bool vertexLighting : {true, false})
    {
        mRender->GetFrameState().SetVertexLighting(vertexLighting);
        pass->UpdateVertexLightingMode();
        ASSERT_EQ(pass->IsVertexLighting(), vertexLighting);
        QVRenderGeometries geometries;
        geometries.AddToList(MakeNode(0, -0.5f, 0.0f, 1000.0), 1000.0); // mid
        geometries.AddToList(MakeNode(0, 0.5f, 0.0f, 1000.0), 0.0);    // depth-fix
        mpRenderer->ClearFrame();
        pass->Render(&geometries, nullptr);
        const float lit = vertexLighting ? 0.5f : 0.0f;
        EXPECT_EQ(ColourAt(-0.5f, 0.0f), (Colour{0.25f, 0.0f, lit, 0.125f})) << vertexLighting;
        EXPECT_EQ(ColourAt(0.5f, 0.0f), (Colour{0.625f, 0.0f, 1.0f + lit, 0.125f})) << vertexLighting;
        mNodes.clear();
    }
    mRender->GetFrameState().SetVertexLighting(false);
    EXPECT_TRUE(mReports.GetReports().empty()) << mReports.GetReports()[0].text.GetStd();
}

// Terrain drawn while no planet view is current gets no records: those of the planet of an
// earlier frame are not left in the constants.
TEST_F(QVRenderPassTerrainTest, AFrameWithoutAPlanetKeepsNoRecordsOfAnEarlierOne)
{
    MakeCurrentPlanet({true, true});
    QVRenderPassTerrain* pass = MakePass();
    for (bool planet : {true, false})
    {
        mRender->GetFrameState().SetCurrentPlanetView(planet ? mpView.Get() : nullptr);
        QVRenderGeometries geometries;
        geometries.AddToList(MakeNode(3, 0.0f, 0.0f, 1000.0), 1000.0);
        mpRenderer->ClearFrame();
        pass->Render(&geometries, nullptr);
        EXPECT_EQ(pass->GetTextureConstants().mHeader.mCount, planet ? 2 : 0);
        EXPECT_EQ(ColourAt(0.0f, 0.0f).a, planet ? 0.25f : 0.0f) << "the uploaded count";
        mNodes.clear();
    }
}

// The tier shaders blend the default content's four terrain layers; a planet with more enabled
// terrains has them compiled again for its count before its nodes are drawn, and a planet with
// fewer afterwards keeps the larger shaders (the count never shrinks, so planets drawn in turn
// never compile again).
TEST_F(QVRenderPassTerrainTest, TierShadersGrowToTheMostEnabledTerrains)
{
    struct Case
    {
        std::vector<bool> enabled;
        int32_t layers;
        float alpha;
    };
    const Case cases[] = {
        {{true, true, true, true}, 4, 0.5f},
        {{true, true, false, true, true, true, true}, 6, 0.75f},
        {{true, true}, 6, 0.25f},
        {std::vector<bool>(10, true), 8, 1.0f},
    };
    MakeCurrentPlanet({true});
    QVRenderPassTerrain* pass = MakePass();
    EXPECT_EQ(pass->GetShaderLayers(), QVRenderPassTerrain::QV_FIRST_SHADER_LAYERS);
    for (const Case& c : cases)
    {
        MakeCurrentPlanet(c.enabled);
        QVRenderGeometries geometries;
        geometries.AddToList(MakeNode(5, 0.0f, 0.0f, 1000.0), 1000.0);
        mpRenderer->ClearFrame();
        pass->Render(&geometries, nullptr);
        EXPECT_EQ(pass->GetShaderLayers(), c.layers) << c.enabled.size();
        EXPECT_EQ(ColourAt(0.0f, 0.0f), (Colour{0.25f, 0.0f, 0.0f, c.alpha})) << c.enabled.size();
        for (int32_t tier = 0; tier < QVRenderPassTerrain::QV_TIER_COUNT; ++tier)
            EXPECT_TRUE(pass->GetTierShader(tier)) << tier;
        mNodes.clear();
    }
    // The ten-terrain set is said once (only eight are drawn); nothing else is reported.
    EXPECT_EQ(mReports.GetCount(), 1u);
}

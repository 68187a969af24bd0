// The planet resources the render context installs when it starts: the current planet view
// gets the content manager's terrain set (values and names) and the render context's textures,
// and a texture that cannot be loaded is tried and reported once, not every frame.
#include "render/QVRenderTestFixture.h"

#include "content/manager/QVContentManager.h"
#include "content/records/QVDataPlanetTerrains.h"
#include "content/planets/QVPlanetDef.h"
#include "render/context/QVRenderPlanetResources.h"
#include "render/lights/QVLight.h"
#include "render/views/QVViewTestSupport.h"
#include "render/views/planet/QVPlanetView.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>

namespace
{
const char* kSet = R"({ PlanetTerrains = { QVResourcesTestSet = {
    Name = 'QVResourcesTestSet', HeightNoiseScale = 123, PlanetTexture = 'Terrain_Planet.png',
    PlanetTextureScale = 5000, PlanetTexture2Enabled = true, PlanetTexture2Scale = 700, NumTerrains = 2,
    Terrains = {
        { Name = 'Stone', Texture = 'Terrain_Rock.png', DetailTexture = 'QVNoSuchTexture.png', HeightFade = 7,
          NormalFade = -10, FeatureMult2 = true },
        { Name = 'Off', Enabled = false, DistantTexture = 'Terrain_Sand.png' },
    } } } })";
} // namespace

class QVRenderPlanetResourcesTest : public QVRenderTest
{
protected:
    void SetUp() override
    {
        QVRenderTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(mScript.Open());
    }

    void TearDown() override
    {
        if (mRender)
            mRender->SetCurrentPlanetView(nullptr);
        mpView.Reset();
        // The content's records hold values of this test's script state, which goes with it.
        QVContentManager::Get().Cleanup();
        QVRenderTest::TearDown();
    }

    QVScriptVar Eval(const std::string& inExpression)
    {
        EXPECT_TRUE(mScript.RunString(("__value = " + inExpression).c_str())) << inExpression;
        return mScript.GetGlobal("__value");
    }

    size_t ReportsNaming(const char* inText) const
    {
        const std::vector<std::string> texts = mReports.GetTexts();
        return static_cast<size_t>(std::count_if(texts.begin(), texts.end(),
                                                 [&](const std::string& t) { return t.find(inText) != std::string::npos; }));
    }

    QVScript mScript;
    QVSmartReference<QVPlanetView> mpView;
};

TEST_F(QVRenderPlanetResourcesTest, TheCurrentPlanetGetsItsSetAndTexturesFromTheRunningContext)
{
    QVContentManager::Get().LoadDataScripts(Eval(kSet), mScript);
    // The game scans the texture folder before any texture is asked for by name.
    QVContentManager::Get().ScanTextures();
    mRender->Init();
    ASSERT_TRUE(mRender->GetRenderer()->HasDevice());

    QVSmartReference<QVPlanetDef> definition(new QVPlanetDef());
    definition->Decode(Eval("{ Name = 'Terra', Radius = 1000, PlanetTerrainName = 'QVResourcesTestSet' }"));
    mpView = new QVPlanetView(mRender->GetPlanetResources());
    mpView->SetPlanetDef(definition.Get());
    mRender->SetCurrentPlanetView(mpView.Get());
    mpView->UpdateTransformsAndBounds();

    const QVPlanetTerrainSetInfo& set = mpView->GetTerrains();
    EXPECT_EQ(set.mName, QVEnum("QVResourcesTestSet"));
    EXPECT_EQ(set.mHeightNoiseScale, 123.0f);
    EXPECT_EQ(set.mPlanetTextureScale, 5000.0f);
    EXPECT_TRUE(set.mPlanetTexture2Enabled);
    EXPECT_EQ(set.mPlanetTexture2Scale, 700.0f);
    ASSERT_EQ(set.mTerrains.GetCount(), 2);
    EXPECT_EQ(set.mTerrains[0].mTerrain.mHeightFade, 7.0f);
    EXPECT_EQ(set.mTerrains[0].mTerrain.mNormalFade, -10.0f);
    EXPECT_TRUE(set.mTerrains[0].mTerrain.mFeatureMult[1]);
    EXPECT_FALSE(set.mTerrains[1].mTerrain.mEnabled) << "disabled terrains stay in the set; the pass skips them";
    EXPECT_EQ(set.mTerrains[1].mTextures[1], QVEnum("Terrain_Sand.png"));

    const QVArray<QVPlanetTerrainTextures>& textures = mpView->GetTerrainTextures();
    ASSERT_EQ(textures.GetCount(), 2);
    EXPECT_NE(textures[0].mTextures[0].Get(), nullptr) << "loaded from the texture folder";
    EXPECT_EQ(textures[0].mTextures[1].Get(), nullptr) << "no name, no texture";
    EXPECT_EQ(textures[0].mTextures[2].Get(), nullptr) << "a name the content does not know";
    EXPECT_NE(textures[1].mTextures[1].Get(), nullptr);
    EXPECT_NE(mpView->GetPlanetTexture(), nullptr);

    // The current planet asks again every frame: an unknown name is answered null, silently
    // (the scan of the texture folder has said once that the set names it).
    const size_t reported = ReportsNaming("QVNoSuchTexture");
    for (int32_t frame = 0; frame < 3; ++frame)
        mpView->UpdateTransformsAndBounds();
    EXPECT_EQ(ReportsNaming("QVNoSuchTexture"), reported);
    EXPECT_EQ(mpView->GetTerrainTextures()[0].mTextures[0].Get(), textures[0].mTextures[0].Get()) << "filed once";
}

// The set record becomes the view's copy value for value, names in the view's texture order.
TEST(QVRenderPlanetResources, SetInfoCopiesTheRecord)
{
    QVScript script;
    ASSERT_TRUE(script.Open());
    ASSERT_TRUE(script.RunString("__set = { Name = 'S', LatitudeNoiseScale = 9, PlanetTextureBlend = 0.25, "
                                 "PlanetTexture2Blend = 0.75, NumTerrains = 1, Terrains = { { Texture = 'A', "
                                 "DistantTexture = 'B', DetailTexture = 'C', VeryDistantTexture = 'D', EmitValue = 2 } } }"));
    QVDataPlanetTerrains record;
    record.Load(script.GetGlobal("__set"));
    const QVPlanetTerrainSetInfo info = QVRenderPlanetResources::MakeSetInfo(record);
    EXPECT_EQ(info.mName, QVEnum("S"));
    EXPECT_EQ(info.mLatitudeNoiseScale, 9.0f);
    EXPECT_EQ(info.mPlanetTextureBlend, 0.25f);
    EXPECT_EQ(info.mPlanetTexture2Blend, 0.75f);
    EXPECT_FALSE(info.mPlanetTexture2Enabled);
    ASSERT_EQ(info.mTerrains.GetCount(), 1);
    const char* names[4] = {"A", "B", "C", "D"};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(info.mTerrains[0].mTextures[i], QVEnum(names[i])) << i;
    EXPECT_EQ(info.mTerrains[0].mTerrain.mEmitValue, 2.0f);
}

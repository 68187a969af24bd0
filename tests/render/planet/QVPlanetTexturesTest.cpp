// Planet height and diffuse textures on the software rasteriser: the pools filled at start,
// reuse by size with the same GPU textures, and the read-back that never waits.
#include "QVPlanetRenderTestFixture.h"

#include "platform/gpu/QVGpuFaults.h"
#include "render/textures/QVTexturePool.h"
#include "render/planet/QVPlanetDiffuseTexture.h"
#include "render/planet/QVPlanetHeightTexture.h"

#include <cstring>
#include <vector>

using QVPlanetTexturesTest = QVPlanetRenderTest;

// The start-up fills the height pool with the five common sizes; the shut-down lists them.
TEST_F(QVPlanetTexturesTest, StartUpPrewarmsAndShutDownReportsThePool)
{
    QVTexturePool& pool = QVPlanetHeightTexture::GetPool();
    struct Row
    {
        int32_t mSize;
        int32_t mCount;
    };
    for (const Row& row : {Row{3, 15}, Row{17, 15}, Row{33, 25}, Row{65, 11}, Row{129, 12}})
        EXPECT_EQ(pool.GetCount(row.mSize), row.mCount) << row.mSize;
    EXPECT_EQ(QVPlanetHeightTexture::GetLiveCount(), 78);

    mRender.reset();
    EXPECT_EQ(mLog.Count("PlanetHeightTexture of size (3) count: 15"), 1);
    EXPECT_EQ(mLog.Count("PlanetHeightTexture of size (129) count: 12"), 1);
    EXPECT_EQ(QVPlanetHeightTexture::GetLiveCount(), 0);
    EXPECT_EQ(pool.GetCount(33), 0);
}

// Taken, released and taken again: the same object with the same GPU textures; a texture
// whose copy was never requested does not read back.
TEST_F(QVPlanetTexturesTest, PooledTexturesComeBackWithTheirGpuTextures)
{
    QVRenderer& renderer = *mRender->GetRenderer();
    QVPlanetHeightTexture* first = QVPlanetHeightTexture::TakeFromPool(renderer, 9);
    QVGpuTexture2D* readable = nullptr;
    QVGpuRenderTargetView* target = nullptr;
    {
        QVSmartReference<QVPlanetHeightTexture> held(first);
        readable = held->GetHeightTexture().GetReadableTexture();
        target = held->GetFeaturesTexture().GetRenderTargetView();
        ASSERT_NE(readable, nullptr);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(held->GetHeightTexture().GetSize().x, 9.0f);
        held->SetHeightfield(QVHeightfieldRender::TakeFromPool(3));
        EXPECT_FALSE(held->TryReadback(*renderer.GetContext()));
    }
    EXPECT_EQ(QVPlanetHeightTexture::GetPool().GetCount(9), 1);
    QVSmartReference<QVPlanetHeightTexture> again(QVPlanetHeightTexture::TakeFromPool(renderer, 9));
    EXPECT_EQ(again.Get(), first);
    EXPECT_EQ(again->GetHeightTexture().GetReadableTexture(), readable);
    EXPECT_EQ(again->GetFeaturesTexture().GetRenderTargetView(), target);
    EXPECT_EQ(again->GetHeightfield(), nullptr) << "the last release let the heightfield go";
    EXPECT_FALSE(again->IsCopyRequested());

    QVPlanetDiffuseTexture* diffuse = QVPlanetDiffuseTexture::TakeFromPool(renderer, 32);
    { QVSmartReference<QVPlanetDiffuseTexture> held(diffuse); }
    QVSmartReference<QVPlanetDiffuseTexture> diffuseAgain(QVPlanetDiffuseTexture::TakeFromPool(renderer, 32));
    EXPECT_EQ(diffuseAgain.Get(), diffuse);
    EXPECT_NE(diffuseAgain->GetRenderTargetView(), nullptr);
}

// A copy the GPU is still drawing answers false without a report and is tried again; another
// mapping failure is reported once per attempt; once both copies map, the heightfield fills.
TEST_F(QVPlanetTexturesTest, ReadBackNeverWaitsAndReportsRealFailures)
{
    QVRenderer& renderer = *mRender->GetRenderer();
    QVSmartReference<QVPlanetHeightTexture> texture(QVPlanetHeightTexture::TakeFromPool(renderer, 3));
    QVSmartReference<QVHeightfieldRender> field(QVHeightfieldRender::TakeFromPool(1));
    texture->SetHeightfield(field.Get());
    const float value[4] = {12.5f, 0.25f, -0.5f, 1.0f};
    for (QVTexture* side : {&texture->GetHeightTexture(), &texture->GetFeaturesTexture()})
        renderer.GetContext()->ClearRenderTargetView(side->GetRenderTargetView(), value);
    texture->RequestReadback(renderer.GetContext());
    EXPECT_EQ(mRender->GetPendingHeightReadbackCount(), 1);

    QVGpuFaults::SetStillDrawing(true);
    EXPECT_FALSE(texture->TryReadback(*renderer.GetContext()));
    EXPECT_EQ(mReports.GetCount(), 0u);
    QVGpuFaults::SetStillDrawing(false);

    QVGpuFaults::FailNext(QVGpuFaultOp::QV_MAP, 1, QV_E_OUTOFMEMORY);
    EXPECT_FALSE(texture->TryReadback(*renderer.GetContext()));
    EXPECT_TRUE(mReports.Contains("Read height texture error: ")) << "the failed map is named";
    EXPECT_FALSE(field->IsReady());

    mRender->PollHeightReadbacks();
    EXPECT_EQ(mRender->GetPendingHeightReadbackCount(), 0);
    ASSERT_TRUE(field->IsReady());
    ASSERT_EQ(field->GetCells().GetCount(), 9);
    EXPECT_EQ(field->Get(2, 2), 12.5f);
    EXPECT_EQ(field->GetCells()[4].mHeightNoise, 0.25f);
    EXPECT_EQ(field->GetCells()[4].mFeatures[2], -0.5f);
}

#include "render/QVRenderTestFixture.h"

#include "render/noise/QVNoise.h"
#include "runtime/math/QVRandom.h"

#include <cmath>

namespace
{
std::vector<float> Texels(const QVTexelGrid<float>& inGrid)
{
    return std::vector<float>(inGrid.mTexels.GetItems(), inGrid.mTexels.GetItems() + inGrid.mTexels.GetCount());
}

// Bits of the grid, for comparisons that tell -0 from 0 and see every last bit.
std::vector<uint8_t> Bytes(const QVTexelGrid<float>& inGrid)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(inGrid.mTexels.GetItems());
    return std::vector<uint8_t>(bytes, bytes + inGrid.mTexels.GetCount() * sizeof(float));
}
} // namespace

// Both computed images come out the same every time, in range, filled column by column.
TEST(QVNoise, SeededImagesAreBitIdenticalAndInRange)
{
    QVTexelGrid<float> white;
    QVTexelGrid<float> again;
    QVMakeWhiteNoise(white);
    QVMakeWhiteNoise(again);
    ASSERT_EQ(white.mWidth, 64);
    ASSERT_EQ(white.mHeight, 64);
    EXPECT_EQ(Bytes(white), Bytes(again));
    for (float value : Texels(white))
        ASSERT_TRUE(value >= 0.0f && value < 1.0f) << value;
    // The first draws fill column 0: texel (0, 1) is the second draw, not texel (1, 0).
    QVRandom random(QV_WHITE_NOISE_SEED);
    const float first = static_cast<float>(random.NextInt()) / 2147483648.0f;
    const float second = static_cast<float>(random.NextInt()) / 2147483648.0f;
    EXPECT_EQ(white.mTexels[0], first);
    EXPECT_EQ(white.mTexels[64], second);

    QVTexelGrid<float> cellular;
    QVMakeCellularNoise(cellular);
    QVMakeCellularNoise(again);
    ASSERT_EQ(cellular.mWidth, 128);
    ASSERT_EQ(cellular.mHeight, 128);
    EXPECT_EQ(Bytes(cellular), Bytes(again));
    float smallest = 1.0f;
    for (float value : Texels(cellular))
    {
        ASSERT_TRUE(value >= 0.0f && value <= 0.7072f) << value;
        smallest = std::min(smallest, value);
    }
    EXPECT_LT(smallest, 1.0f / 128.0f) << "each feature point lies within a texel of some texel";
}

// The cellular image tiles: neighbours, across the edges too, differ by at most a texel's size.
TEST(QVNoise, CellularNoiseWrapsAround)
{
    QVTexelGrid<float> grid;
    QVMakeCellularNoise(grid);
    const float texel = 1.0f / 128.0f + 1e-6f;
    for (int32_t y = 0; y < 128; ++y)
    {
        for (int32_t x = 0; x < 128; ++x)
        {
            const float here = grid.mTexels[x + y * 128];
            ASSERT_LE(std::fabs(here - grid.mTexels[(x + 1) % 128 + y * 128]), texel) << x << ", " << y;
            ASSERT_LE(std::fabs(here - grid.mTexels[x + ((y + 1) % 128) * 128]), texel) << x << ", " << y;
        }
    }
    // A point near the right edge is near texel column 0 through its periodic copy.
    const float points[2] = {0.99f, 0.5f};
    QVMakeCellularNoiseFromPoints(points, 1, grid);
    EXPECT_NEAR(grid.mTexels[0 + 64 * 128], 0.01f, 1e-5f);
    EXPECT_NEAR(grid.mTexels[127 + 64 * 128], 127.0f / 128.0f - 0.99f, 1e-5f);
}

// The render context makes the three textures at start: the computed ones hold their grids'
// exact bits; without the Perlin image the failure is reported once and the start goes on.
TEST_F(QVRenderTest, NoiseTexturesAreMadeAtStart)
{
    for (const bool withPerlin : {true, false})
    {
        SCOPED_TRACE(withPerlin);
        const std::filesystem::path image = mFolder.GetPath() / "Data" / "Textures" / "NoisePerlin1.png";
        if (withPerlin)
        {
            std::filesystem::create_directories(image.parent_path());
            std::filesystem::copy_file(std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Data" /
                                           "Textures" / "NoisePerlin1.png",
                                       image, std::filesystem::copy_options::overwrite_existing);
        }
        else
        {
            std::filesystem::remove(image);
        }
        const size_t reportsBefore = mReports.GetReports().size();
        mRender->Init();
        mRender->BeginFrame();
        QVRenderer& renderer = *mRender->GetRenderer();
        ASSERT_TRUE(renderer.HasDevice());

        QVTexelGrid<float> white;
        QVMakeWhiteNoise(white);
        QVTexelGrid<float> cellular;
        QVMakeCellularNoise(cellular);
        ASSERT_NE(mRender->GetWhiteNoise(), nullptr);
        ASSERT_NE(mRender->GetCellularNoise(), nullptr);
        EXPECT_EQ(ReadBack(renderer, TextureOf(mRender->GetWhiteNoise()->GetShaderResourceView())), Bytes(white));
        EXPECT_EQ(ReadBack(renderer, TextureOf(mRender->GetCellularNoise()->GetShaderResourceView())),
                  Bytes(cellular));

        int32_t loadReports = 0;
        const std::vector<QVReportRecorder::Report> reports = mReports.GetReports();
        for (size_t i = reportsBefore; i < reports.size(); ++i)
        {
            const std::string text = reports[i].text.GetStd();
            EXPECT_EQ(text.rfind("Texture (Data\\Textures\\NoisePerlin1.png) failed to load: ", 0), 0u) << text;
            ++loadReports;
        }
        if (withPerlin)
        {
            EXPECT_EQ(loadReports, 0);
            ASSERT_NE(mRender->GetPerlinNoise(), nullptr);
            EXPECT_EQ(mRender->GetPerlinNoise()->GetTextureSize(), QVVector(128.0f, 128.0f, 0.0f));
        }
        else
        {
            EXPECT_EQ(loadReports, 1);
            EXPECT_EQ(mRender->GetPerlinNoise(), nullptr);
        }
        // A fresh context for the second round.
        mRender = std::make_unique<QVRenderContext>();
        ConnectContexts();
        SetOption("ResolutionWidth", "64");
        SetOption("ResolutionHeight", "64");
        mRender->UpdateViewSize();
    }
}

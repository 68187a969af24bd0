/*
 * Checks the GPU resources the renderer creates: textures loaded from image files or filled from
 * texel grids, render targets, depth stencils, readable copies and buffers. The tests make a
 * resource through mpRenderer, then look at its views and descriptions or pull its texels back
 * with ReadBack for an exact comparison. Image files are written under mFolder and loaded by names
 * relative to it. Every test ends by comparing the whole list in mReports, so an extra, missing or
 * reordered error report fails it just as a wrong texel does.
 */
#include "render/QVRenderTestFixture.h"

#include "render/textures/QVTextureFormats.h"

#include <stb/stb_image_write.h>

#include <cfloat>

// Adds nothing to the device fixture; the separate type gives these tests a suite name of their
// own.
class QVRendererResourcesTest : public QVRendererDeviceTest
{
protected:
};

// The image's own bytes come back from the GPU, rows in file order.
TEST_F(QVRendererResourcesTest, LoadedPngReadsBackByteForByte)
{
    // Alpha varies on purpose. The third pixel is blue with alpha 0, so a loader that multiplied
    // colour by alpha would lose its 255 and fail the comparison.
    const uint8_t pixels[3 * 2 * 4] = {255, 0,   0,  255, 0,   255, 0,  128, 0,  0,   255, 0,
                                       1,   2,   3,  4,   250, 251, 252, 253, 17, 34, 51,  68};
    std::filesystem::create_directories(mFolder.GetPath() / "Data" / "Textures");
    // The folders must exist by now, since stb does not create them. The stride of 12 is 3 pixels
    // of 4 bytes, with no padding between rows.
    ASSERT_TRUE(stbi_write_png((mFolder.GetPath() / "Data" / "Textures" / "Test.png").c_str(), 3, 2, 4, pixels, 12));
    for (const bool mips : {false, true})
    {
        // Names are found without regard to case, as on Windows.
        QVSmartReference<QVTexture> texture =
            mpRenderer->LoadTexture(QVEnum("Data\\textures\\TEST.png"), TEXTURE_FORMAT_UNORM4, mips, true);
        ASSERT_TRUE(texture) << mips;
        // Loading records the image's dimensions as the texture size only; the size that SetSize
        // would give stays zero.
        EXPECT_EQ(texture->GetSize(), QVVector(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(texture->GetTextureSize(), QVVector(3.0f, 2.0f, 0.0f));
        EXPECT_EQ(texture->GetRenderTargetView(), nullptr);
        QVGpuTexture2D* gpuTexture = TextureOf(texture->GetShaderResourceView());
        // A full chain for 3 x 2 halves and rounds down to 1 x 1, which makes two levels.
        EXPECT_EQ(gpuTexture->GetMipCount(), mips ? 2u : 1u);
        const std::vector<uint8_t> bytes = ReadBack(*mpRenderer, gpuTexture);
        // The expected 24 bytes are the top level alone, so the result must be the same with and
        // without mips.
        EXPECT_EQ(bytes, std::vector<uint8_t>(pixels, pixels + sizeof(pixels))) << mips;
    }
    EXPECT_TRUE(mReports.GetTexts().empty());
}

TEST_F(QVRendererResourcesTest, GreyImagesBecomeRgbaAndMissingFilesReportOnRequest)
{
    const uint8_t grey[4] = {0, 85, 170, 255};
    ASSERT_TRUE(stbi_write_png((mFolder.GetPath() / "Grey.png").c_str(), 2, 2, 1, grey, 2));
    QVSmartReference<QVTexture> texture = mpRenderer->LoadTexture(QVEnum("Grey.png"), TEXTURE_FORMAT_UNORM4, false, true);
    ASSERT_TRUE(texture);
    const std::vector<uint8_t> bytes = ReadBack(*mpRenderer, TextureOf(texture->GetShaderResourceView()));
    // Each grey value is copied to red, green and blue, and alpha is filled with 255: 85 becomes
    // 85, 85, 85, 255.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}));

    // The last argument decides whether a failure is reported. The result is null either way, so
    // callers have to check it even when they ask for a report.
    EXPECT_FALSE(mpRenderer->LoadTexture(QVEnum("Data\\Missing.png"), TEXTURE_FORMAT_UNORM4, false, false));
    EXPECT_TRUE(mReports.GetTexts().empty());
    EXPECT_FALSE(mpRenderer->LoadTexture(QVEnum("Data\\Missing.png"), TEXTURE_FORMAT_UNORM4, false, true));
    std::filesystem::path broken = mFolder.GetPath() / "Broken.png";
    // This file exists but cannot be decoded, which gives a different error text from a missing
    // file.
    mFolder.WriteFile("Broken.png", "not an image");
    EXPECT_FALSE(mpRenderer->LoadTexture(QVEnum("Broken.png"), TEXTURE_FORMAT_UNORM4, false, true));
    // Three loads failed but only two texts are expected, because the first asked for silence.
    // Names appear as the caller passed them, backslashes included.
    EXPECT_EQ(mReports.GetTexts(), (std::vector<std::string>{
                                 "Texture (Data\\Missing.png) failed to load: The system cannot find the file specified.",
                                 "Texture (Broken.png) failed to load: Unspecified error",
                             }));
}

TEST_F(QVRendererResourcesTest, DataTexturesKeepTheirTexels)
{
    QVSmartReference<QVTexture> texture(new QVTexture());
    // Sizes are truncated.
    texture->SetSize(QVVector(2.9f, 2.2f, 0.0f));
    QVTexelGrid<uint32_t> grid;
    // The lowest byte comes first in memory, so 0x04030201 is stored as 1, 2, 3, 4 and the four
    // texels together read back as 1 to 16.
    for (uint32_t texel : {0x04030201u, 0x08070605u, 0x0C0B0A09u, 0x100F0E0Du})
        grid.mTexels.Add(texel);
    grid.mWidth = 2;
    grid.mHeight = 2;
    mpRenderer->CreateTextureFromData(texture.Get(), TEXTURE_FORMAT_UNORM4, 1, grid, "unused");
    ASSERT_NE(texture->GetShaderResourceView(), nullptr);
    EXPECT_EQ(texture->GetTextureSize(), QVVector(2.0f, 2.0f, 0.0f));
    std::vector<uint8_t> expected;
    for (uint8_t i = 1; i <= 16; ++i)
        expected.push_back(i);
    EXPECT_EQ(ReadBack(*mpRenderer, TextureOf(texture->GetShaderResourceView())), expected);

    QVSmartReference<QVTexture> floats(new QVTexture());
    floats->SetSize(QVVector(1.0f, 2.0f, 0.0f));
    QVTexelGrid<QVTexelFloat4> floatGrid;
    // Negative values and values far above 1 would change if the upload clamped or normalised
    // them.
    floatGrid.mTexels.Add(QVTexelFloat4{1.5f, -2.0f, 1e9f, FLT_MAX});
    floatGrid.mTexels.Add(QVTexelFloat4{0.0f, 0.25f, -0.5f, 3.0f});
    floatGrid.mWidth = 1;
    floatGrid.mHeight = 2;
    mpRenderer->CreateTextureFromFloat4Data(floats.Get(), TEXTURE_FORMAT_FLOAT4, 1, floatGrid, "unused");
    const std::vector<uint8_t> bytes = ReadBack(*mpRenderer, TextureOf(floats->GetShaderResourceView()), 16);
    // Two texels of four floats make 32 bytes. The size is asserted first because memcmp below
    // reads that many bytes from the grid's items.
    ASSERT_EQ(bytes.size(), sizeof(QVTexelFloat4) * 2);
    EXPECT_EQ(std::memcmp(bytes.data(), floatGrid.mTexels.GetItems(), bytes.size()), 0);
    EXPECT_TRUE(mReports.GetTexts().empty());
}

TEST_F(QVRendererResourcesTest, TargetsDepthAndReadableTextures)
{
    QVSmartReference<QVTexture> target(new QVTexture());
    target->SetSize(QVVector(100.9f, 50.2f, 0.0f));
    mpRenderer->CreateRenderTarget(target.Get(), TEXTURE_FORMAT_16_FLOAT4, 4, "set");
    ASSERT_NE(target->GetRenderTargetView(), nullptr);
    // Four samples make both views multisampled; the single-sampled target below gets a plain 2-D
    // view.
    EXPECT_EQ(target->GetRenderTargetView()->GetDesc().ViewDimension, QV_RTV_DIMENSION_TEXTURE2DMS);
    EXPECT_EQ(target->GetShaderResourceView()->GetDesc().ViewDimension, QV_SRV_DIMENSION_TEXTURE2DMS);
    EXPECT_EQ(target->GetTextureSize(), QVVector(100.0f, 50.0f, 0.0f));

    QVSmartReference<QVTexture> writeOnly(new QVTexture());
    writeOnly->SetSize(QVVector(8.0f, 8.0f, 0.0f));
    mpRenderer->CreateWriteOnlyRenderTarget(writeOnly.Get(), TEXTURE_FORMAT_FLOAT1, 1, "set");
    EXPECT_NE(writeOnly->GetRenderTargetView(), nullptr);
    EXPECT_EQ(writeOnly->GetRenderTargetView()->GetDesc().ViewDimension, QV_RTV_DIMENSION_TEXTURE2D);
    EXPECT_EQ(writeOnly->GetShaderResourceView(), nullptr);

    QVSmartReference<QVTexture> depth(new QVTexture());
    depth->SetSize(QVVector(8.0f, 8.0f, 0.0f));
    mpRenderer->CreateDepthStencil(depth.Get(), 1);
    ASSERT_NE(depth->GetDepthStencilView(), nullptr);
    EXPECT_EQ(TextureOf(depth->GetDepthStencilView())->GetDesc().Format, QV_FORMAT_D24_UNORM_S8_UINT);
    // A depth stencil does not report its 8 x 8 size here, so code that needs the dimensions
    // cannot take them from GetTextureSize.
    EXPECT_EQ(depth->GetTextureSize(), QVVector(-FLT_MAX, -FLT_MAX, -FLT_MAX));

    // The 24-bit name makes a 32-bit float depth format, which no target takes.
    EXPECT_EQ(QVDXFormatFromEnum(TEXTURE_FORMAT_24_UNORM), QV_FORMAT_D32_FLOAT);
    QVSmartReference<QVTexture> readable(new QVTexture());
    readable->SetSize(QVVector(8.0f, 8.0f, 0.0f));
    mpRenderer->CreateReadableTexture(readable.Get(), TEXTURE_FORMAT_FLOAT4, 1);
    ASSERT_NE(readable->GetReadableTexture(), nullptr);
    EXPECT_TRUE(readable->GetReadableTexture()->IsStaging());
    EXPECT_TRUE(mReports.GetTexts().empty());
}

TEST_F(QVRendererResourcesTest, FailuresAreReportedWithTheirTexts)
{
    QVSmartReference<QVTexture> texture(new QVTexture());
    texture->SetSize(QVVector(8.0f, 8.0f, 0.0f));
    // An unknown format gives two reports: one from the format lookup, then one from the texture
    // creation that fails because of it.
    mpRenderer->CreateRenderTarget(texture.Get(), QVEnum("TEXTURE_FORMAT_NONSENSE"), 1, "set");
    EXPECT_EQ(texture->GetRenderTargetView(), nullptr);
    // The fault has to be armed before the call it should hit. The same texture object is reused
    // after its first failed creation.
    QVGpuFaults::FailNext(QVGpuFaultOp::QV_CREATE_RENDER_TARGET_VIEW, 1, QV_E_OUTOFMEMORY);
    mpRenderer->CreateRenderTarget(texture.Get(), TEXTURE_FORMAT_UNORM4, 1, "set");
    EXPECT_EQ(texture->GetRenderTargetView(), nullptr);
    EXPECT_NE(texture->GetShaderResourceView(), nullptr) << "the resource view is still made";
    QVGpuFaults::FailNext(QVGpuFaultOp::QV_CREATE_DEPTH_STENCIL_VIEW, 1, QV_E_FAIL);
    mpRenderer->CreateDepthStencil(texture.Get(), 1);
    QVGpuPtr<QVGpuBuffer> buffer;
    // Constant buffer sizes must be multiples of 16 bytes, so 20 is refused. This report leaves
    // out the buffer's name, while the one from CreateBuffer includes it.
    mpRenderer->CreateConstantBuffer(20, buffer, "Odd");
    QVGpuBufferDesc desc;
    desc.ByteWidth = 0;
    EXPECT_EQ(mpRenderer->CreateBuffer(desc, nullptr, buffer, "Empty Vertices"), QV_E_INVALIDARG);
    // Five failing calls give six texts, in call order, since the unknown format accounts for the
    // first two.
    EXPECT_EQ(mReports.GetTexts(), (std::vector<std::string>{
                                 "QVDXFormatFromEnum() Unknown texture format: TEXTURE_FORMAT_NONSENSE",
                                 "Texture creation failed: The parameter is incorrect.",
                                 "Texture render target creation failed: Not enough memory resources are available to "
                                 "complete this operation.",
                                 "Depth Stencil view creation failed: Unspecified error",
                                 "Constant buffer creation failed: The parameter is incorrect.",
                                 "Cannot create buffer (Empty Vertices): An invalid parameter was passed to the "
                                 "returning function",
                             }));
}

// The readable copy must die with its texture; a reference kept elsewhere is reported.
TEST_F(QVRendererResourcesTest, ReadableCopyKeptElsewhereIsReported)
{
    QVSmartReference<QVTexture> texture(new QVTexture());
    texture->SetSize(QVVector(4.0f, 4.0f, 0.0f));
    mpRenderer->CreateReadableTexture(texture.Get(), TEXTURE_FORMAT_UNORM4, 1);
    QVGpuPtr<QVGpuTexture2D> kept(texture->GetReadableTexture());
    // Letting go of the texture triggers the check while kept still holds the readable copy. If
    // kept were released before this line, there would be nothing to report.
    texture = nullptr;
    EXPECT_EQ(mReports.GetTexts(), std::vector<std::string>{"refcount == 0"});
}


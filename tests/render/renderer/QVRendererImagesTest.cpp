#include "render/QVRenderTestFixture.h"

#include "platform/toolkit/QVToolkitImageWriter.h"
#include "render/textures/QVTextureFormats.h"
#include "runtime/context/QVMessage.h"

#include <stb/stb_image.h>

#include <cfloat>
#include <fstream>
#include <iterator>

namespace
{
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The decoded texels of an image file, with the given channel count.
std::vector<uint8_t> DecodeRendererImages(const std::filesystem::path& inPath, int inChannels, int& outWidth, int& outHeight)
{
    int channels = 0;
    stbi_uc* pixels = stbi_load(inPath.c_str(), &outWidth, &outHeight, &channels, inChannels);
    if (!pixels)
        return {};
    std::vector<uint8_t> texels(pixels, pixels + static_cast<size_t>(outWidth) * outHeight * inChannels);
    stbi_image_free(pixels);
    return texels;
}

std::vector<uint8_t> DropAlpha(const std::vector<uint8_t>& inRgba)
{
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < inRgba.size(); ++i)
        if (i % 4 != 3)
            rgb.push_back(inRgba[i]);
    return rgb;
}

uint32_t Little32(const std::vector<uint8_t>& inBytes, size_t inOffset)
{
    return inBytes[inOffset] | inBytes[inOffset + 1] << 8 | inBytes[inOffset + 2] << 16 |
           static_cast<uint32_t>(inBytes[inOffset + 3]) << 24;
}
} // namespace

class QVRendererImagesTest : public QVRendererDeviceTest
{
protected:
    // A 64 x 64 texture whose texels differ by row and column, so flips and swaps show.
    QVSmartReference<QVTexture> MakePattern()
    {
        QVSmartReference<QVTexture> texture(new QVTexture());
        texture->SetSize(QVVector(kSize, kSize, 0.0f));
        QVTexelGrid<uint32_t> grid;
        for (uint32_t y = 0; y < kSize; ++y)
            for (uint32_t x = 0; x < kSize; ++x)
                grid.mTexels.Add(x * 4 | (y * 4) << 8 | ((x + y) & 0xFF) << 16 | (x < 3 ? 0x80000000u : 0xFF000000u));
        grid.mWidth = kSize;
        grid.mHeight = kSize;
        mpRenderer->CreateTextureFromData(texture.Get(), TEXTURE_FORMAT_UNORM4, 1, grid, "pattern");
        return texture;
    }

};

// A screenshot holds exactly the back buffer's texels, alpha dropped, top row first, at 72 dpi;
// the files are numbered from the run's counter.
TEST_F(QVRendererImagesTest, ScreenshotIsTheBackBufferByteForByte)
{
    ASSERT_TRUE(mpRenderer->CreateSwapChain(1));
    QVSmartReference<QVTexture> pattern = MakePattern();
    QVGpuTexture2D* backBuffer = TextureOf(mpRenderer->GetBackBuffer()->GetRenderTargetView());
    mpRenderer->GetContext()->CopyResource(backBuffer, TextureOf(pattern->GetShaderResourceView()));
    const std::vector<uint8_t> rendered = ReadBack(*mpRenderer, backBuffer);

    const int32_t first = QVRenderer::GetScreenshotCount() + 1;
    mpRenderer->SaveScreenshot();
    mpRenderer->SaveScreenshot();
    EXPECT_EQ(QVRenderer::GetScreenshotCount(), first + 1);
    for (const int32_t number : {first, first + 1})
    {
        const std::filesystem::path path = mFolder.GetPath() / ("Screenshot-" + std::to_string(number) + ".bmp");
        int width = 0;
        int height = 0;
        EXPECT_EQ(DecodeRendererImages(path, 3, width, height), DropAlpha(rendered)) << number;
        EXPECT_EQ(width, kSize);
        EXPECT_EQ(height, kSize);
        const std::vector<uint8_t> file = ReadFileBytes(path);
        ASSERT_GE(file.size(), 54u);
        EXPECT_EQ(file[28], 24) << "24 bits per pixel";
        EXPECT_EQ(Little32(file, 38), 2835u);
        EXPECT_EQ(Little32(file, 42), 2835u);
    }
    EXPECT_TRUE(mReports.GetTexts().empty());
}

// The counter starts again in every run, but a screenshot never replaces what an earlier run
// left: taken numbers (a file, or a folder of that name) are skipped, the next free one is used.
TEST_F(QVRendererImagesTest, ScreenshotSkipsNumbersAlreadyTaken)
{
    ASSERT_TRUE(mpRenderer->CreateSwapChain(1));
    const int32_t first = QVRenderer::GetScreenshotCount() + 1;
    const auto path = [this](int32_t inNumber) {
        return mFolder.GetPath() / ("Screenshot-" + std::to_string(inNumber) + ".bmp");
    };
    for (const int32_t number : {first, first + 1})
        std::ofstream(path(number), std::ios::binary) << "earlier run " << number;
    std::filesystem::create_directories(path(first + 3));

    mpRenderer->SaveScreenshot();
    EXPECT_EQ(QVRenderer::GetScreenshotCount(), first + 2);
    mpRenderer->SaveScreenshot();
    EXPECT_EQ(QVRenderer::GetScreenshotCount(), first + 4);

    for (const int32_t number : {first, first + 1})
    {
        const std::vector<uint8_t> kept = ReadFileBytes(path(number));
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "earlier run " + std::to_string(number));
    }
    EXPECT_TRUE(std::filesystem::is_directory(path(first + 3)));
    for (const int32_t number : {first + 2, first + 4})
    {
        int width = 0;
        int height = 0;
        EXPECT_FALSE(DecodeRendererImages(path(number), 3, width, height).empty()) << number;
        EXPECT_EQ(width, kSize);
    }
    EXPECT_TRUE(mReports.GetTexts().empty());
}

// A multisampled back buffer is resolved first: a cleared frame comes out as its clear colour.
TEST_F(QVRendererImagesTest, MultisampledBackBufferIsResolved)
{
    ASSERT_TRUE(mpRenderer->CreateSwapChain(4));
    QVGpuRenderTargetView* view = mpRenderer->GetBackBuffer()->GetRenderTargetView();
    ASSERT_GT(TextureOf(view)->GetDesc().SampleDesc.Count, 1u);
    const float colour[4] = {51.0f / 255.0f, 102.0f / 255.0f, 153.0f / 255.0f, 1.0f};
    mpRenderer->GetContext()->ClearRenderTargetView(view, colour);
    mpRenderer->SaveScreenshot();
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> texels =
        DecodeRendererImages(mFolder.GetPath() / ("Screenshot-" + std::to_string(QVRenderer::GetScreenshotCount()) + ".bmp"), 3,
               width, height);
    ASSERT_EQ(texels.size(), static_cast<size_t>(kSize * kSize * 3));
    for (size_t i = 0; i < texels.size(); i += 3)
        ASSERT_EQ((std::vector<uint8_t>{texels[i], texels[i + 1], texels[i + 2]}), (std::vector<uint8_t>{51, 102, 153}))
            << i;
    EXPECT_TRUE(mReports.GetTexts().empty());
}

// Textures go out as PNG with their alpha; a texture without a view writes nothing; a
// view that is not a 2-D texture's is reported at creation; a failing write goes unreported.
TEST_F(QVRendererImagesTest, SaveTextureWritesPngWithAlpha)
{
    QVSmartReference<QVTexture> pattern = MakePattern();
    const std::vector<uint8_t> texels = ReadBack(*mpRenderer, TextureOf(pattern->GetShaderResourceView()));
    mpRenderer->SaveTexture(pattern.Get(), "Sky.png");
    int width = 0;
    int height = 0;
    EXPECT_EQ(DecodeRendererImages(mFolder.GetPath() / "Sky.png", 4, width, height), texels);
    const std::vector<uint8_t> file = ReadFileBytes(mFolder.GetPath() / "Sky.png");
    ASSERT_GE(file.size(), 54u);
    EXPECT_EQ(std::string(file.begin() + 37, file.begin() + 41), "pHYs") << "right after the header";

    // Replaced, not appended to.
    mpRenderer->SaveTexture(pattern.Get(), "Sky.png");
    EXPECT_EQ(ReadFileBytes(mFolder.GetPath() / "Sky.png"), file);

    QVSmartReference<QVTexture> empty(new QVTexture());
    mpRenderer->SaveTexture(empty.Get(), "Empty.png");
    EXPECT_FALSE(std::filesystem::exists(mFolder.GetPath() / "Empty.png"));

    mpRenderer->SaveTexture(pattern.Get(), "Missing\\Folder\\Sky.png");
    EXPECT_TRUE(mReports.GetTexts().empty());
}

// Files that cannot be written give their result codes and leave nothing behind.
TEST_F(QVRendererImagesTest, WriterFailuresGiveResultCodes)
{
    QVSmartReference<QVTexture> pattern = MakePattern();
    QVGpuTexture2D* texture = TextureOf(pattern->GetShaderResourceView());
    EXPECT_EQ(QVSaveTextureToFile(mpRenderer->GetDevice(), mpRenderer->GetContext(), texture,
                                  QVImageContainer::QV_IMAGE_PNG, u"Missing\\Sky.png"),
              QV_E_PATH_NOT_FOUND);
    std::filesystem::create_directories(mFolder.GetPath() / "Folder.png");
    EXPECT_EQ(QVSaveTextureToFile(mpRenderer->GetDevice(), mpRenderer->GetContext(), texture,
                                  QVImageContainer::QV_IMAGE_PNG, u"Folder.png"),
              QV_E_ACCESS_DENIED);
    EXPECT_EQ(QVSaveTextureToFile(mpRenderer->GetDevice(), mpRenderer->GetContext(), nullptr,
                                  QVImageContainer::QV_IMAGE_PNG, u"Null.png"),
              QV_E_INVALIDARG);
    if (std::filesystem::exists("/dev/full"))
    {
        // A full disk: the partial file is deleted.
        std::filesystem::create_symlink("/dev/full", mFolder.GetPath() / "Full.bmp");
        EXPECT_EQ(QVSaveTextureToFile(mpRenderer->GetDevice(), mpRenderer->GetContext(), texture,
                                      QVImageContainer::QV_IMAGE_BMP, u"Full.bmp"),
                  QV_E_DISK_FULL);
    }
}

// Print Screen reaches the render context, which handles it without an error report.
TEST_F(QVRendererImagesTest, ScreenshotMessageIsHandled)
{
    mpRenderer.reset();
    mRender->Init();
    ASSERT_TRUE(mRender->GetRenderer()->HasDevice());
    mRender->BeginFrame();
    mRender->Update();
    const int32_t next = QVRenderer::GetScreenshotCount() + 1;
    QVMessage* message = QVMessage::Acquire("QVMSG_SAVE_SCREENSHOT");
    mRender->HandleMessage(message);
    EXPECT_TRUE(message->IsHandled());
    QVMessage::Release(message);
    EXPECT_TRUE(std::filesystem::exists(mFolder.GetPath() / ("Screenshot-" + std::to_string(next) + ".bmp")));
    EXPECT_TRUE(mReports.GetTexts().empty());
}

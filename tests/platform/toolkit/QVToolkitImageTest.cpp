#include "common/QVTestSupport.h"
#include "platform/gpu/QVGpuTestFixture.h"
#include "platform/toolkit/QVToolkitImage.h"

#include <string>

namespace
{
using QVToolkitImageTest = QVGpuTest;

std::u16string Widen(const std::string& inPath)
{
    return std::u16string(inPath.begin(), inPath.end());
}
} // namespace

// An image whose header claims more pixels than its file can hold (found by fuzzing: a 25-byte
// run-length TGA claiming 8194 x 33544 pixels) is refused before it is decoded, as is a 16-bit
// PNM; a small image of the same format becomes a texture of its size.
TEST_F(QVToolkitImageTest, ImagesTheDecoderCannotReadSafelyAreRefused)
{
    QVTempFolder folder;
    const std::string bomb("\x00\x00\x0a\x00\x00\x00\x00\x00\x04\x00\x00\x00\x02\x20\x08\x83\x10\x20\x30\xff\x83\x6e\xde\xbc\x99",
                           25);
    const std::string small("\x00\x00\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x01\x00\x18\x20\x81\x00\x00\xff", 22);
    const std::u16string bombPath = Widen(folder.WriteFile("Bomb.tga", bomb).string());
    const std::u16string smallPath = Widen(folder.WriteFile("Small.tga", small).string());
    // Found by fuzzing too: a 16-bit PNM, which the decoder converts to four channels into a
    // buffer half the size of the 16-bit texture's rows (read past by the upload).
    const std::u16string deepPath =
        Widen(folder.WriteFile("Deep.ppm", std::string("P6\n2 1\n2552\n") + std::string(12, '\x40')).string());

    QVGpuTexture2D* texture = nullptr;
    QVGpuShaderResourceView* view = nullptr;
    for (const std::u16string* path : {&bombPath, &deepPath})
    {
        for (const uint32_t format : {QV_FORMAT_R8G8B8A8_UNORM, QV_FORMAT_R16G16B16A16_UNORM})
        {
            EXPECT_EQ(QVLoadImageTexture(mDevice.Get(), mContext.Get(), path->c_str(), format, false, &texture, &view),
                      QV_E_FAIL);
            EXPECT_EQ(texture, nullptr);
            EXPECT_EQ(view, nullptr);
        }
    }

    ASSERT_EQ(QVLoadImageTexture(mDevice.Get(), mContext.Get(), smallPath.c_str(), QV_FORMAT_R8G8B8A8_UNORM, false,
                                 &texture, &view),
              QV_S_OK);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDesc().Width, 2u);
    EXPECT_EQ(texture->GetDesc().Height, 1u);
    const std::vector<uint8_t> texels = ReadBack(texture);
    EXPECT_EQ(Texel(texels, 1, 0, 2), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    view->Release();
    texture->Release();
}

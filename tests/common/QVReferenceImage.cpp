/*
 * Loads, compares and measures screenshots held as packed RGBA bytes, four to a pixel, row after
 * row. A comparison makes an opaque copy of the image, then either stores that copy as the new
 * reference and skips the test, or loads the stored PNG and searches near each position for the
 * pixel's best match. The share of pixels beyond the tolerance decides the result, and the
 * pictures of a failure are written before the failure is reported.
 */
#include "common/QVReferenceImage.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

QVTestImage QVLoadTestImage(const std::filesystem::path& inPath)
{
    QVTestImage image;
    int channels = 0;
    // The last argument makes stb deliver four channels whatever the file holds, so channels, the
    // file's own count, goes unused.
    stbi_uc* pixels = stbi_load(inPath.c_str(), &image.mWidth, &image.mHeight, &channels, 4);
    if (!pixels)
        return QVTestImage();
    image.mRGBA.assign(pixels, pixels + static_cast<size_t>(image.mWidth) * image.mHeight * 4);
    stbi_image_free(pixels);
    return image;
}

std::filesystem::path QVReferenceImagePath(const std::string& inName)
{
    // QV_SOURCE_DIR must be set, since a path cannot be built from a null pointer; QVRunTests sets
    // it before the tests start.
    return std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "tests" / "render" / "frame" / "reference" /
           (inName + ".png");
}

namespace
{
// The largest channel difference between the image's pixel i and the reference's pixel at
// (inX, inY); INT_MAX outside the reference.
int PixelDelta(const std::vector<uint8_t>& inImage, size_t inPixel, const QVTestImage& inReference, int inX, int inY)
{
    // INT_MAX loses every std::min in the caller, so a neighbour beyond the edge never counts as a
    // match.
    if (inX < 0 || inY < 0 || inX >= inReference.mWidth || inY >= inReference.mHeight)
        return INT_MAX;
    const size_t r = (static_cast<size_t>(inY) * inReference.mWidth + inX) * 4;
    int worst = 0;
    for (size_t c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs(static_cast<int>(inImage[inPixel + c]) - static_cast<int>(inReference.mRGBA[r + c])));
    return worst;
}
} // namespace

void QVCompareWithReferenceImage(const std::string& inName, const QVTestImage& inImage, int inShift,
                                 double inOutlierShare)
{
    ASSERT_FALSE(inImage.IsEmpty()) << inName << ": no image to compare";
    ASSERT_EQ(inImage.mRGBA.size(), static_cast<size_t>(inImage.mWidth) * inImage.mHeight * 4);
    const std::filesystem::path path = QVReferenceImagePath(inName);
    // Written opaque: the alpha a target holds is no part of the picture.
    std::vector<uint8_t> opaque = inImage.mRGBA;
    // Starts at the first alpha byte and steps from alpha to alpha.
    for (size_t i = 3; i < opaque.size(); i += 4)
        opaque[i] = 255;

    // Handled before the reference is loaded, so a reference that does not exist yet can be
    // created.
    if (std::getenv("QV_UPDATE_REFERENCE_IMAGES"))
    {
        std::filesystem::create_directories(path.parent_path());
        ASSERT_NE(stbi_write_png(path.c_str(), inImage.mWidth, inImage.mHeight, 4, opaque.data(), inImage.mWidth * 4), 0);
        GTEST_SKIP() << "reference written: " << path;
    }

    const QVTestImage reference = QVLoadTestImage(path);
    ASSERT_FALSE(reference.IsEmpty()) << "no reference image " << path;
    ASSERT_EQ(reference.mWidth, inImage.mWidth) << path;
    ASSERT_EQ(reference.mHeight, inImage.mHeight) << path;
    int outliers = 0;
    int worst = 0;
    // Filled with 255 so that alpha is already opaque; the loop overwrites only the three colour
    // bytes.
    std::vector<uint8_t> difference(opaque.size(), 255);
    for (size_t i = 0; i < opaque.size(); i += 4)
    {
        const int x = static_cast<int>((i / 4) % inImage.mWidth);
        const int y = static_cast<int>((i / 4) / inImage.mWidth);
        // The best match within the allowed shift (the same pixel without one).
        int pixelWorst = INT_MAX;
        // An inShift of 1 tries nine positions. It must not be negative, or no position is tried
        // and pixelWorst stays INT_MAX.
        for (int dy = -inShift; dy <= inShift; ++dy)
            for (int dx = -inShift; dx <= inShift; ++dx)
                pixelWorst = std::min(pixelWorst, PixelDelta(opaque, i, reference, x + dx, y + dy));
        // The unshifted position lies inside the reference because the sizes are equal, so
        // pixelWorst is at most 255 and the product cannot overflow. A difference of 6 shows as
        // 48; from 32 up it shows as 255.
        for (size_t c = 0; c < 3; ++c)
            difference[i + c] = static_cast<uint8_t>(std::min(255, pixelWorst * 8));
        worst = std::max(worst, pixelWorst);
        outliers += pixelWorst > QV_REFERENCE_CHANNEL_TOLERANCE ? 1 : 0;
    }
    // At 640 by 480, a share of 0.01 lets 3072 of the 307200 pixels be outliers; exactly that
    // share still passes.
    const double share = static_cast<double>(outliers) / (static_cast<double>(inImage.mWidth) * inImage.mHeight);
    if (share > inOutlierShare)
    {
        // The test's working folder goes with the test: the images go to the temporary folder.
        const std::filesystem::path out = std::filesystem::temp_directory_path();
        stbi_write_png((out / (inName + "-actual.png")).c_str(), inImage.mWidth, inImage.mHeight, 4, opaque.data(),
                       inImage.mWidth * 4);
        stbi_write_png((out / (inName + "-difference.png")).c_str(), inImage.mWidth, inImage.mHeight, 4,
                       difference.data(), inImage.mWidth * 4);
    }
    EXPECT_LE(share, inOutlierShare)
        << inName << ": " << outliers << " pixels differ by more than " << QV_REFERENCE_CHANNEL_TOLERANCE << " (worst "
        << worst << "); actual and difference images in " << std::filesystem::temp_directory_path();
}

int QVCountPixels(const QVTestImage& inImage, const std::function<bool(int, int, int)>& inTest)
{
    int count = 0;
    // Adding to i rather than subtracting from the size keeps an empty image from wrapping round;
    // it counts 0.
    for (size_t i = 0; i + 3 < inImage.mRGBA.size(); i += 4)
        count += inTest(inImage.mRGBA[i], inImage.mRGBA[i + 1], inImage.mRGBA[i + 2]) ? 1 : 0;
    return count;
}

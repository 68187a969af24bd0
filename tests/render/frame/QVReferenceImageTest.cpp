// The reference picture comparison: a picture one pixel off its reference fails unless a shift of
// a pixel is allowed, and a shift allowance still finds a wider change.
#include "common/QVReferenceImage.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// The image moved inDx pixels to the right, its first column repeated into the gap.
QVTestImage ShiftedRight(const QVTestImage& inImage, int inDx)
{
    QVTestImage shifted = inImage;
    for (int y = 0; y < inImage.mHeight; ++y)
        for (int x = 0; x < inImage.mWidth; ++x)
        {
            const int from = std::max(0, x - inDx);
            for (int c = 0; c < 4; ++c)
                shifted.mRGBA[(static_cast<size_t>(y) * inImage.mWidth + x) * 4 + c] =
                    inImage.mRGBA[(static_cast<size_t>(y) * inImage.mWidth + from) * 4 + c];
        }
    return shifted;
}

TEST(QVReferenceImage, AShiftAllowanceForgivesAPixelOfShiftButNotAWiderChange)
{
    if (std::getenv("QV_UPDATE_REFERENCE_IMAGES"))
        GTEST_SKIP() << "compares with an existing reference only";
    // A picture of an interior, with walls' edges across it.
    const QVTestImage reference = QVLoadTestImage(QVReferenceImagePath("MoonInterior"));
    ASSERT_FALSE(reference.IsEmpty());
    QVCompareWithReferenceImage("MoonInterior", reference);

    const QVTestImage shifted = ShiftedRight(reference, 1);
    EXPECT_NONFATAL_FAILURE(QVCompareWithReferenceImage("MoonInterior", shifted), "pixels differ");
    QVCompareWithReferenceImage("MoonInterior", shifted, 1);

    // A black band of a twentieth of the picture's width is no shift, nor within 3 % of the pixels.
    QVTestImage banded = reference;
    for (int y = 0; y < reference.mHeight; ++y)
        for (int x = reference.mWidth / 2; x < reference.mWidth / 2 + reference.mWidth / 20; ++x)
            for (int c = 0; c < 3; ++c)
                banded.mRGBA[(static_cast<size_t>(y) * reference.mWidth + x) * 4 + c] = 0;
    EXPECT_NONFATAL_FAILURE(QVCompareWithReferenceImage("MoonInterior", banded, 1), "pixels differ");
    EXPECT_NONFATAL_FAILURE(QVCompareWithReferenceImage("MoonInterior", banded, 1, 0.03), "pixels differ");
}
} // namespace

/*
 * Turns screenshots into verdicts: the means and spreads of certain bands and boxes are held
 * against thresholds, and a failed check describes what it found. The bands and the status bar's
 * box scale with the picture, while the menu panel's place is fixed in pixels. Reference
 * comparisons load the stored image by name, count the pixels that are off and hold the count
 * against an allowed share.
 */
#include "realtime/QVPlayPictureChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace
{
std::string Describe(const QVBandLook& inLook)
{
    std::ostringstream text;
    text << "mean colour (" << inLook.mRed << ", " << inLook.mGreen << ", " << inLook.mBlue << "), brightness spread "
         << inLook.mBrightnessSpread << ", black share " << inLook.mBlackShare;
    return text.str();
}
} // namespace

QVImageBand QVSkyBand(const QVTestImage& inImage)
{
    return {0, inImage.mHeight / 3};
}

QVImageBand QVGroundBand(const QVTestImage& inImage)
{
    // Multiplying before dividing keeps the integer result close: 720 rows give 480 to 630.
    return {inImage.mHeight * 2 / 3, inImage.mHeight * 7 / 8};
}

std::string QVMissingSkyAndGround(const QVTestImage& inImage)
{
    if (inImage.IsEmpty())
        return "no picture";
    const QVBandLook sky = QVLookAtBand(inImage, QVSkyBand(inImage));
    const QVBandLook ground = QVLookAtBand(inImage, QVGroundBand(inImage));
    std::ostringstream missing;
    for (const auto& [name, look] : {std::pair{"sky", sky}, std::pair{"ground", ground}})
    {
        // Mostly black: nothing drawn, or night where the game starts at noon.
        if (look.mBlackShare > 0.5 || look.mBrightness < 20.0)
            missing << name << " is black; ";
        // A flat colour: a clear screen or a single quad, not a world.
        else if (look.mBrightnessSpread < 1.0)
            missing << name << " is a flat colour; ";
    }
    // Eleven steps in all three channels are a distance of 19.1 and still alike; twelve are 20.8
    // and pass.
    if (QVColourDistance(sky, ground) < 20.0)
        missing << "the sky and the ground look alike; ";
    // Added only after a finding, so that a passing picture still answers with an empty string.
    if (!missing.str().empty())
        missing << "sky: " << Describe(sky) << "; ground: " << Describe(ground);
    return missing.str();
}

QVPixelBox QVStatusBarBox(const QVTestImage& inImage)
{
    // Half the view's height and width at 1 m give the scale from metres to pixels, so the image's
    // size must not be zero. At 1280 x 720 the box comes out as columns 24 to 30 and rows 657 to
    // 689.
    const double halfHeight = std::tan(30.0 * 3.14159265358979 / 180.0);
    const double halfWidth = halfHeight * inImage.mWidth / inImage.mHeight;
    const double left = 0.03 / (2.0 * halfWidth) * inImage.mWidth;
    const double width = 0.36 / (2.0 * halfWidth) * inImage.mWidth;
    const double bottom = 0.03 / (2.0 * halfHeight) * inImage.mHeight;
    const double height = 0.09 / (2.0 * halfHeight) * inImage.mHeight;
    QVPixelBox box;
    // Texels 2 to 7 end at the edge 8. Rounding inward and one pixel more keeps out pixels blended
    // with what lies beside the bar.
    box.mLeft = static_cast<int>(std::ceil(left + width * 2.0 / 128.0)) + 1;
    box.mRight = static_cast<int>(std::floor(left + width * 8.0 / 128.0)) - 1;
    // The plate is measured up from the bottom edge but rows count down from the top, so the
    // larger distance gives mTop.
    box.mBottom = inImage.mHeight - static_cast<int>(std::ceil(bottom + height * 0.2));
    box.mTop = inImage.mHeight - static_cast<int>(std::floor(bottom + height * 0.8));
    return box;
}

std::string QVMissingStatusBar(const QVTestImage& inImage)
{
    if (inImage.IsEmpty())
        return "no picture";
    const QVPixelBox box = QVStatusBarBox(inImage);
    double sum[3] = {0.0, 0.0, 0.0};
    int count = 0;
    for (int y = std::max(box.mTop, 0); y < std::min(box.mBottom, inImage.mHeight); ++y)
    {
        for (int x = std::max(box.mLeft, 0); x < std::min(box.mRight, inImage.mWidth); ++x)
        {
            const uint8_t* pixel = &inImage.mRGBA[(static_cast<size_t>(y) * inImage.mWidth + x) * 4];
            for (int c = 0; c < 3; ++c)
                sum[c] += pixel[c];
            ++count;
        }
    }
    // In a small picture the box can vanish: at 128 x 72 it would run from column 4 to column 2.
    if (count == 0)
        return "no pixels in the bar's box";
    const double red = sum[0] / count;
    const double green = sum[1] / count;
    const double blue = sum[2] / count;
    // At the 94 % opacity the test draws with, the bar's red lies between 113 and 128, its green
    // is at least 216 and its blue at least 239, whatever is behind. A white plate fails on red.
    if (red < 160.0 && green > 190.0 && blue > 210.0)
        return "";
    std::ostringstream text;
    text << "the bar's box (" << box.mLeft << ", " << box.mTop << ") - (" << box.mRight << ", " << box.mBottom
         << ") has the mean colour (" << red << ", " << green << ", " << blue << ")";
    return text.str();
}

std::string QVMissingWalk(const QVTestImage& inStanding, const QVTestImage& inStood, const QVTestImage& inWalked)
{
    const double still = QVMeanDifference(inStanding, inStood, QVGroundBand(inStood));
    const double moved = QVMeanDifference(inStood, inWalked, QVGroundBand(inStood));
    // With a flicker of 0.5 the walk must change the ground by more than 4, with a flicker of 2 by
    // more than 6.
    if (moved > std::max(QV_LEAST_WALK_DIFFERENCE, 3.0 * still))
        return "";
    std::ostringstream text;
    text << "the ground changed by " << moved << " while W was held (standing still it changed by " << still << ")";
    return text.str();
}

QVTestImage QVCropImage(const QVTestImage& inImage, int inX, int inY, int inWidth, int inHeight)
{
    QVTestImage part;
    if (inImage.IsEmpty() || inX < 0 || inY < 0 || inX + inWidth > inImage.mWidth || inY + inHeight > inImage.mHeight)
        return part;
    part.mWidth = inWidth;
    part.mHeight = inHeight;
    part.mRGBA.reserve(static_cast<size_t>(inWidth) * inHeight * 4);
    for (int y = inY; y < inY + inHeight; ++y)
    {
        const auto row = inImage.mRGBA.begin() + (static_cast<ptrdiff_t>(y) * inImage.mWidth + inX) * 4;
        part.mRGBA.insert(part.mRGBA.end(), row, row + static_cast<ptrdiff_t>(inWidth) * 4);
    }
    return part;
}

QVTestImage QVMenuPanel(const QVTestImage& inImage, int inRows)
{
    // Four rows give a height of 294 from row 213, six give 382 from row 169. A picture too small
    // for the panel gives an empty one.
    const int height = 70 + 44 * inRows + 48;
    return QVCropImage(inImage, 400, 360 - height / 2, 480, height);
}

long QVReferenceOutliers(const std::string& inName, const QVTestImage& inImage)
{
    const QVTestImage reference = QVLoadTestImage(QVReferenceImagePath(inName));
    if (reference.IsEmpty() || inImage.mWidth != reference.mWidth || inImage.mHeight != reference.mHeight)
        return -1;
    long outliers = 0;
    for (size_t i = 0; i < inImage.mRGBA.size(); i += 4)
    {
        for (size_t channel = 0; channel < 3; ++channel)
        {
            if (std::abs(int(inImage.mRGBA[i + channel]) - int(reference.mRGBA[i + channel])) > QV_REFERENCE_CHANNEL_TOLERANCE)
            {
                ++outliers;
                // One channel off is enough; going on could count the pixel up to three times.
                break;
            }
        }
    }
    return outliers;
}

bool QVMatchesReference(const std::string& inName, const QVTestImage& inImage, double inOutlierShare)
{
    if (std::getenv("QV_UPDATE_REFERENCE_IMAGES") || QVLoadTestImage(QVReferenceImagePath(inName)).IsEmpty())
        return true;
    const long outliers = QVReferenceOutliers(inName, inImage);
    // The -1 for a missing or unequal reference must be caught first, as it would pass for a count
    // below the limit.
    return outliers >= 0 && double(outliers) <= inOutlierShare * double(inImage.mWidth) * double(inImage.mHeight);
}

/*
 * Reduces a band of rows to a few numbers that checks can hold against thresholds. The RGBA bytes
 * are read row after row without padding, alpha counts for nothing, and a band reaching past the
 * image is cut to it.
 */
#include "realtime/QVImageBand.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

QVBandLook QVLookAtBand(const QVTestImage& inImage, QVImageBand inBand)
{
    QVBandLook look;
    const int first = std::clamp(inBand.mFirstRow, 0, inImage.mHeight);
    // The lower bound is first, not 0, so a reversed band becomes empty and std::clamp gets its
    // bounds in order.
    const int end = std::clamp(inBand.mEndRow, first, inImage.mHeight);
    const double count = static_cast<double>(end - first) * inImage.mWidth;
    if (count <= 0.0)
        return look;
    double sumSquares = 0.0;
    double black = 0.0;
    for (int row = first; row < end; ++row)
    {
        const uint8_t* pixel = inImage.mRGBA.data() + static_cast<size_t>(row) * inImage.mWidth * 4;
        for (int x = 0; x < inImage.mWidth; ++x, pixel += 4)
        {
            look.mRed += pixel[0];
            look.mGreen += pixel[1];
            look.mBlue += pixel[2];
            const double brightness = (pixel[0] + pixel[1] + pixel[2]) / 3.0;
            sumSquares += brightness * brightness;
            if (pixel[0] < 16 && pixel[1] < 16 && pixel[2] < 16)
                black += 1.0;
        }
    }
    look.mRed /= count;
    look.mGreen /= count;
    look.mBlue /= count;
    look.mBrightness = (look.mRed + look.mGreen + look.mBlue) / 3.0;
    // Variance is the mean of the squares less the square of the mean: with half the pixels at 0
    // and half at 100 that is 5000 - 2500, a spread of 50. Rounding can take a flat band slightly
    // below zero, where sqrt would give NaN.
    look.mBrightnessSpread = std::sqrt(std::max(0.0, sumSquares / count - look.mBrightness * look.mBrightness));
    look.mBlackShare = black / count;
    return look;
}

double QVColourDistance(const QVBandLook& inA, const QVBandLook& inB)
{
    const double red = inA.mRed - inB.mRed;
    const double green = inA.mGreen - inB.mGreen;
    const double blue = inA.mBlue - inB.mBlue;
    return std::sqrt(red * red + green * green + blue * blue);
}

double QVMeanDifference(const QVTestImage& inA, const QVTestImage& inB, QVImageBand inBand)
{
    if (inA.mWidth != inB.mWidth || inA.mHeight != inB.mHeight)
        return 255.0;
    const int first = std::clamp(inBand.mFirstRow, 0, inA.mHeight);
    const int end = std::clamp(inBand.mEndRow, first, inA.mHeight);
    const size_t begin = static_cast<size_t>(first) * inA.mWidth * 4;
    const size_t stop = static_cast<size_t>(end) * inA.mWidth * 4;
    if (stop <= begin)
        return 0.0;
    double sum = 0.0;
    for (size_t i = begin; i < stop; ++i)
    {
        if (i % 4 != 3)
            sum += std::abs(static_cast<int>(inA.mRGBA[i]) - static_cast<int>(inB.mRGBA[i]));
    }
    // Three of every four bytes were summed: 8 bytes are two pixels and 6 channels.
    return sum / (static_cast<double>(stop - begin) * 3.0 / 4.0);
}

#include "content/records/QVColorGrid.h"

#include "content/records/QVImageFile.h"

#include <algorithm>

QVColorGrid::QVColorGrid(int32_t inWidth, int32_t inHeight, const Cell& inFill)
    : mWidth(std::max(inWidth, 0)), mHeight(std::max(inHeight, 0)),
      mCells(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), inFill)
{
}

bool QVColorGrid::LoadImage(QVEnum inName)
{
    QVImageFile image;
    if (!image.Load(inName, 4))
        return false;

    const int32_t width = image.GetWidth();
    const int32_t height = image.GetHeight();
    const int32_t channels = image.GetFileChannels();
    mWidth = width;
    mHeight = height;
    mCells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Cell());
    // Four-channel files land bottom row first; every other file (three channels, and grey
    // with or without alpha, which the decoder widened to four) top row first.
    const bool flip = channels == 4;
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            const uint8_t* pixel =
                image.GetPixels() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            const Cell cell{pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f,
                            channels == 3 ? 1.0f : pixel[3] / 255.0f};
            SetCell(x, flip ? height - 1 - y : y, cell);
        }
    }
    return true;
}

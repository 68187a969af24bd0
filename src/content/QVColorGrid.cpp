/*
 * Keeps a grid of colour cells and can fill it from a texture file, turning 8-bit channels into
 * values from 0 to 1. A file that cannot be decoded leaves the present size and cells untouched.
 */
#include "content/QVColorGrid.h"

#include "content/QVContentManager.h"
#include "platform/os/QVOSPath.h"
#include "runtime/QVContext.h"
#include "runtime/QVDirectoryKeys.h"

#include <stb/stb_image.h>

#include <algorithm>

// Negative sizes become 0, giving an empty grid. The cell count is computed from the members, so
// both must be declared ahead of mCells.
QVColorGrid::QVColorGrid(int32_t inWidth, int32_t inHeight, const Cell& inFill)
    : mWidth(std::max(inWidth, 0)), mHeight(std::max(inHeight, 0)),
      mCells(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), inFill)
{
}

bool QVColorGrid::LoadImage(QVEnum inName)
{
    const QVString path =
        QVContentManager::Get().ResolveModPath(QVContext::GetDirectoryName(QV_DIR_TEXTURES) + inName.GetString());
    int width = 0;
    int height = 0;
    int channels = 0;
    // The pixels always come back with four channels, but channels receives the file's own count,
    // which decides the row order and alpha below.
    stbi_uc* pixels = stbi_load(QVOSResolvePath(path.GetView()).c_str(), &width, &height, &channels, 4);
    if (!pixels)
        return false;

    mWidth = width;
    mHeight = height;
    mCells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Cell());
    // Four-channel files land bottom row first; every other file (three channels, and grey
    // with or without alpha, which the decoder widened to four) top row first.
    const bool flip = channels == 4;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const stbi_uc* pixel = pixels + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            const Cell cell{pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f,
                            channels == 3 ? 1.0f : pixel[3] / 255.0f};
            // With a height of 4, a flipped row 0 lands in row 3.
            SetCell(x, flip ? height - 1 - y : y, cell);
        }
    }
    stbi_image_free(pixels);
    return true;
}

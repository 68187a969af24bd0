/*
 * Gives the context its noise textures: white and cellular noise are computed into a float grid
 * and uploaded, and Perlin noise is loaded from an image. The upload takes 32-bit integers, so
 * each grid passes through ToBits first. Without a renderer that has a device, nothing is made and
 * the members stay as they were.
 */
#include "render/context/QVRenderContext.h"

#include "render/renderer/QVRenderer.h"
#include "render/textures/QVTextureFormats.h"
#include "render/noise/QVNoise.h"
#include "runtime/context/QVDirectoryKeys.h"

#include <bit>

namespace
{
// The float grid's bits, as the 32-bit texel data the texture creation takes.
QVTexelGrid<uint32_t> ToBits(const QVTexelGrid<float>& inGrid)
{
    QVTexelGrid<uint32_t> bits;
    bits.mWidth = inGrid.mWidth;
    bits.mHeight = inGrid.mHeight;
    // The bits are copied, not the value converted: 1.0f becomes 0x3F800000, which a float texture
    // reads as 1.0 again, while a conversion would store the integer 1.
    for (int32_t i = 0; i < inGrid.mTexels.GetCount(); ++i)
        bits.mTexels.Add(std::bit_cast<uint32_t>(inGrid.mTexels[i]));
    return bits;
}
} // namespace

void QVRenderContext::CreateNoiseTextures()
{
    if (!mpRenderer || !mpRenderer->HasDevice())
        return;
    QVTexelGrid<float> grid;

    mpWhiteNoise = QVSmartReference<QVTexture>(new QVTexture());
    mpWhiteNoise->SetSize(QVVector(QV_WHITE_NOISE_SIZE, QV_WHITE_NOISE_SIZE, 0.0f));
    QVMakeWhiteNoise(grid);
    mpRenderer->CreateTextureFromData(mpWhiteNoise.Get(), TEXTURE_FORMAT_FLOAT1, 1, ToBits(grid), "Noise");

    mpCellularNoise = QVSmartReference<QVTexture>(new QVTexture());
    mpCellularNoise->SetSize(QVVector(QV_CELLULAR_NOISE_SIZE, QV_CELLULAR_NOISE_SIZE, 0.0f));
    QVMakeCellularNoise(grid);
    mpRenderer->CreateTextureFromData(mpCellularNoise.Get(), TEXTURE_FORMAT_FLOAT1, 1, ToBits(grid), "Noise");

    // A missing image is reported and leaves the texture null.
    mpPerlinNoise = mpRenderer->LoadTexture(QVEnum(GetDirectoryName(QV_DIR_TEXTURES) + "NoisePerlin1.png"),
                                            TEXTURE_FORMAT_UNORM4, true, true);
}

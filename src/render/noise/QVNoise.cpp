/*
 * Computes two tiling noise images on the CPU from seeded random draws. Both size their grid first
 * and then write every texel. The cellular image draws its feature points and leaves the distances
 * to the function that takes points from outside. The images depend on the order of the draws as
 * much as on the seeds.
 */
#include "render/noise/QVNoise.h"

#include "runtime/math/QVRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
// A draw d as d x 2^-31 in float: [0, 1).
float UnitDraw(QVRandom& ioRandom)
{
    return static_cast<float>(ioRandom.NextInt()) * (1.0f / 2147483648.0f);
}

// Refills the grid with zeros, so that the callers can write texels by index in whatever order
// they draw them.
void Resize(QVTexelGrid<float>& outGrid, int32_t inSize)
{
    outGrid.mWidth = inSize;
    outGrid.mHeight = inSize;
    outGrid.mTexels.Clear();
    for (int32_t i = 0; i < inSize * inSize; ++i)
        outGrid.mTexels.Add(0.0f);
}
} // namespace

void QVMakeWhiteNoise(QVTexelGrid<float>& outGrid)
{
    Resize(outGrid, QV_WHITE_NOISE_SIZE);
    QVRandom random(QV_WHITE_NOISE_SEED);
    // Swapping the loops would change the image: the first draw goes to texel 0, the second to
    // texel 64, one row down.
    for (int32_t x = 0; x < QV_WHITE_NOISE_SIZE; ++x)
        for (int32_t y = 0; y < QV_WHITE_NOISE_SIZE; ++y)
            outGrid.mTexels[x + y * QV_WHITE_NOISE_SIZE] = UnitDraw(random);
}

void QVMakeCellularNoiseFromPoints(const float* inPoints, int32_t inPointCount, QVTexelGrid<float>& outGrid)
{
    Resize(outGrid, QV_CELLULAR_NOISE_SIZE);
    for (int32_t i = 0; i < QV_CELLULAR_NOISE_SIZE; ++i)
    {
        for (int32_t j = 0; j < QV_CELLULAR_NOISE_SIZE; ++j)
        {
            const float px = static_cast<float>(i) / QV_CELLULAR_NOISE_SIZE;
            const float py = static_cast<float>(j) / QV_CELLULAR_NOISE_SIZE;
            // With no points this start value is what ends up in the texels.
            float nearest = 1.0e30f;
            for (int32_t point = 0; point < inPointCount; ++point)
            {
                const float dx = inPoints[point * 2] - px;
                const float dy = inPoints[point * 2 + 1] - py;
                // Distances wrap around the edges: for a texel at x = 0 and a point at x = 0.9, dx
                // is 0.9, but the copy at k = -1 is only 0.1 away. Points outside [0, 1) could
                // need copies further off than these.
                float candidate = std::sqrt(dx * dx + dy * dy);
                // The nine periodic copies of the point.
                for (int32_t k = -1; k <= 1; ++k)
                    for (int32_t l = -1; l <= 1; ++l)
                        candidate = std::min(candidate, std::sqrt((k + dx) * (k + dx) + (l + dy) * (l + dy)));
                nearest = std::min(nearest, candidate);
            }
            outGrid.mTexels[i + j * QV_CELLULAR_NOISE_SIZE] = nearest;
        }
    }
}

void QVMakeCellularNoise(QVTexelGrid<float>& outGrid)
{
    QVRandom random(QV_CELLULAR_NOISE_SEED);
    float points[12];
    for (int32_t point = 0; point < 6; ++point)
    {
        // Two draws a then b; the second is the point's x.
        const float a = UnitDraw(random);
        const float b = UnitDraw(random);
        points[point * 2] = b;
        points[point * 2 + 1] = a;
    }
    QVMakeCellularNoiseFromPoints(points, 6, outGrid);
}

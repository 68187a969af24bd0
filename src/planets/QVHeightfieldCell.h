#pragma once

#include <cstdint>

// One surface sample of a heightfield: the height and the two further channels of the height
// texture (height noise and latitude noise), the chosen terrain, and the four channels of the
// features texture. Plain data; zero is the empty cell.
struct QVHeightfieldCell
{
    float mHeight = 0.0f;
    float mHeightNoise = 0.0f;
    float mLatitudeNoise = 0.0f;
    int32_t mTerrainIndex = 0; // -1: no terrain claims the cell
    float mFeatures[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

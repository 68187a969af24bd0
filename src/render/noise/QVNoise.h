#pragma once

#include "render/textures/QVTexelGrid.h"

#include <cstdint>

// Seeds of the computed noise textures: every run makes the same images.
constexpr int32_t QV_WHITE_NOISE_SEED = 8972307;
constexpr int32_t QV_CELLULAR_NOISE_SEED = 343991;
constexpr int32_t QV_WHITE_NOISE_SIZE = 64;
constexpr int32_t QV_CELLULAR_NOISE_SIZE = 128;

// 64 x 64 uniform values in [0, 1), drawn column by column (x outer, y inner).
void QVMakeWhiteNoise(QVTexelGrid<float>& outGrid);
// 128 x 128 texels: the distance, in texture units, from each texel's corner to the nearest of
// six seeded feature points on the unit torus, so the image tiles without seams.
void QVMakeCellularNoise(QVTexelGrid<float>& outGrid);
// Distances to the given feature points (x, y pairs in [0, 1)), as QVMakeCellularNoise; the
// seeded form uses it, tests give their own points.
void QVMakeCellularNoiseFromPoints(const float* inPoints, int32_t inPointCount, QVTexelGrid<float>& outGrid);

#pragma once

#include <cstdint>

// One-dimensional simplex noise in its common public-domain form (about -1 to 1), over the
// reference permutation of improved Perlin noise. Deterministic: the same x gives the same
// value on every machine.
float QVSimplexNoise1D(float inX);

// The 256 entries of that reference permutation (151, 160, 137, 91, ...).
const uint8_t* QVGetImprovedNoisePermutation();

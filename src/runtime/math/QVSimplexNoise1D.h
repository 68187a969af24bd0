#pragma once

// One-dimensional simplex noise in its common public-domain form (about -1 to 1), over the
// reference permutation of improved Perlin noise. Deterministic: the same x gives the same
// value on every machine.
float QVSimplexNoise1D(float inX);

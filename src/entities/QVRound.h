#pragma once

#include <cstdint>

// The nearest integer, halves away from zero: 2.5 gives 3, -2.5 gives -3, -0.4 gives 0.
// Values beyond the int range saturate and NaN gives 0.
int32_t QVRound(float inValue);

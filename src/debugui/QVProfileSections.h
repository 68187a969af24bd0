#pragma once

#include <cstdint>

// The profile sections every context records into (one numbering for all): 79 sections, then
// the frame total at index 79 of each 80-float table of milliseconds.
constexpr int32_t QV_PROFILE_SECTION_COUNT = 79;
constexpr int32_t QV_PROFILE_TABLE_SIZE = 80;
constexpr int32_t QV_PROFILE_TOTAL = 79;

// A section's name ("~~~~~~" for the unnamed 31 and 69, and for any index outside 0 to 78).
const char* QVProfileSectionName(int32_t inSection);
// A section's colour as packed RGBA (red in the low byte): hue inSection x 18 degrees,
// saturation 0.5, value 1, opaque.
uint32_t QVProfileSectionColor(int32_t inSection);

#pragma once

#include <cstdint>

// The version id of this build: logged at start ("VERSION ID: ") and carried by crash file names.
constexpr uint32_t QV_VERSION_ID = 1060500;

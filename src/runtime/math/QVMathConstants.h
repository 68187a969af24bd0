#pragma once

// The engine's circle constants, in float and in double (the "Precise" ones). The float pi is
// the one the engine's float maths has always used; code that turns float-pi degrees back into
// radians in double uses static_cast<double>(QV_PI) so the round trip matches.

inline constexpr float QV_PI = 3.1415927f;
inline constexpr float QV_TWO_PI = 2.0f * QV_PI;
inline constexpr float QV_HALF_PI = QV_PI / 2.0f;
inline constexpr float QV_DEGREES_TO_RADIANS = QV_PI / 180.0f;
inline constexpr float QV_RADIANS_TO_DEGREES = 180.0f / QV_PI;

inline constexpr double QV_PI_PRECISE = 3.14159265358979323846;
inline constexpr double QV_TWO_PI_PRECISE = 2.0 * QV_PI_PRECISE;
inline constexpr double QV_HALF_PI_PRECISE = QV_PI_PRECISE / 2.0;
inline constexpr double QV_DEGREES_TO_RADIANS_PRECISE = QV_PI_PRECISE / 180.0;
inline constexpr double QV_RADIANS_TO_DEGREES_PRECISE = 180.0 / QV_PI_PRECISE;

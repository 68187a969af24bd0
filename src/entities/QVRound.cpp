#include "entities/QVRound.h"

#include "runtime/containers/QVVectorT.h"

#include <cmath>
#include <limits>

int32_t QVRound(float inValue)
{
    // In double, so that x + 0.5 is exact for every float below 2^52 (0.49999997f + 0.5f
    // would round up to 1 in float arithmetic).
    const double rounded = QVPreciseVector::RoundHalfAway(static_cast<double>(inValue));
    if (std::isnan(rounded))
        return 0;
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

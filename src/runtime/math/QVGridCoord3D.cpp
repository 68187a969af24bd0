#include "runtime/math/QVGridCoord3D.h"

#include <cmath>

QVGridCoord3D::QVGridCoord3D(float inX, float inY, float inZ)
    : x(static_cast<int32_t>(std::floor(inX))), y(static_cast<int32_t>(std::floor(inY))),
      z(static_cast<int32_t>(std::floor(inZ)))
{
}

QVGridCoord3D::QVGridCoord3D(double inX, double inY, double inZ)
    : x(static_cast<int32_t>(std::floor(inX))), y(static_cast<int32_t>(std::floor(inY))),
      z(static_cast<int32_t>(std::floor(inZ)))
{
}

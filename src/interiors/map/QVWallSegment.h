#pragma once

#include "runtime/math/QVGridCoord3D.h"

// A wall along one cell edge or one cell diagonal, between two grid points one compass step
// apart. A new segment has no coordinates (INT_MIN everywhere).
struct QVWallSegment
{
    QVGridCoord3D mBegin = QVGridCoord3D::None();
    QVGridCoord3D mEnd = QVGridCoord3D::None();

    bool operator==(const QVWallSegment&) const = default;
};

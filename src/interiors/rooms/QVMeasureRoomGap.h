#pragma once

#include "runtime/math/QVGridCoord3D.h"

class QVRoomShape;

// The gap between two rooms along a walk of cardinal steps from inFrom towards inTo: the empty
// cells between them (counting starts again while the walk is still inside room A), less one
// per cell where both rooms lie. Both shapes are relative to their own position. The walk never
// changes storey: positions on different storeys answer 0 at once.
float QVMeasureRoomGap(const QVGridCoord3D& inFrom, const QVRoomShape& inA, const QVGridCoord3D& inTo,
                       const QVRoomShape& inB);

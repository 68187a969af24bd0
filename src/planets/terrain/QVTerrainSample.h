#pragma once

#include "render/geometry/QVVertex.h"
#include "runtime/containers/QVVectorT.h"

// A terrain vertex as seen from another node: the vertex of the node it came from and the
// difference between that node's origin and the asking node's (both integer-valued).
struct QVTerrainSample
{
    QVVertex mVertex;
    QVPreciseVector mOffset;

    // The position in the asking node's frame: each vertex component plus the offset component
    // rounded half away from zero.
    QVVector GetPosition() const;
};

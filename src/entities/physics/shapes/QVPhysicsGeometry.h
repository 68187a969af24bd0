#pragma once

#include "entities/QVBoundingSphere.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/text/QVString.h"

#include <cstdint>

// What the shapes read of a render geometry, which the render side fills in: its name, its
// vertices (the position is the first three floats of each), its triangle indices (three per
// triangle), the bounding sphere of its vertex data in its own frame and its scale (geometry
// scale times the uniform scale of its local transform). The arrays belong to the geometry and
// are read only while a shape is built.
struct QVPhysicsGeometry
{
    QVString mName;
    const void* mpVertices = nullptr;
    int32_t mVertexCount = 0;
    int32_t mVertexStride = 0; // bytes
    const int32_t* mpIndices = nullptr;
    int32_t mIndexCount = 0;
    bool mHasData = false; // the geometry holds vertex data at all
    QVBoundingSphere mBounds;
    QVVector mScale{1.0f, 1.0f, 1.0f};

    // The position of vertex inIndex.
    QVVector GetPosition(int32_t inIndex) const;
};

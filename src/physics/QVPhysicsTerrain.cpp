/*
 * Turns a terrain node's height samples into a triangle mesh around the node's origin, dropping
 * the earlier mesh first. A source that is too small or incomplete leaves the mesh empty, though
 * its friction is still taken.
 */
#include "physics/QVPhysicsTerrain.h"

QVPhysicsTerrain::QVPhysicsTerrain() = default;

QVPhysicsTerrain::~QVPhysicsTerrain() = default;

void QVPhysicsTerrain::BuildFromTerrainNode(const QVPhysicsTerrainSource& inSource)
{
    mMeshVertices.clear();
    mMeshIndices.clear();
    mFriction = inSource.mFriction;
    const int32_t n = inSource.mSize;
    const size_t samples = n > 0 ? static_cast<size_t>(n) * n : 0;
    if (n < 2 || inSource.mHeights.size() < samples || inSource.mDirections.size() < samples)
        return;

    mMeshVertices.reserve(samples);
    for (size_t k = 0; k < samples; ++k)
    {
        const QVPreciseVector& d = inSource.mDirections[k];
        // Kept in double until the origin is subtracted: near 6,000,000 a float moves in steps of
        // 0.5.
        const double h = inSource.mHeights[k] + inSource.mRadius;
        mMeshVertices.emplace_back(static_cast<float>(h * d.x - inSource.mOrigin.x),
                                   static_cast<float>(h * d.y - inSource.mOrigin.y),
                                   static_cast<float>(h * d.z - inSource.mOrigin.z));
    }
    mMeshIndices.reserve(static_cast<size_t>(n - 1) * (n - 1) * 6);
    for (int32_t i = 0; i < n - 1; ++i)
    {
        for (int32_t j = 0; j < n - 1; ++j)
        {
            const int32_t k = i * n + j;
            // Both triangles wind the same way; with n = 3, cell (1, 0) has k = 3 and gives 3, 4,
            // 6 and 4, 7, 6.
            for (const int32_t index : {k, k + 1, k + n, k + 1, k + n + 1, k + n})
                mMeshIndices.push_back(index);
        }
    }
}

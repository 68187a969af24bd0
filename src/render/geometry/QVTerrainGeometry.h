#pragma once

#include "render/geometry/QVGeometry.h"
#include "runtime/containers/QVVectorT.h"

#include <cstdint>

// The geometry of one terrain node: its vertices with the shared index buffer of its grid size,
// its cube face and the four corner points (planet frame, at the node's largest radius) that
// decide whether it shows over the planet's horizon. Pooled by the content manager.
class QVTerrainGeometry : public QVGeometry
{
public:
    QVTerrainGeometry();
    ~QVTerrainGeometry() override;

    void SetFace(int32_t inFace) { mFace = inFace; }
    int32_t GetFace() const { return mFace; }
    // Corners in the order (u0, v1), (u1, v1), (u0, v0), (u1, v0).
    void SetCornerPoints(const QVPreciseVector& inA, const QVPreciseVector& inB, const QVPreciseVector& inC,
                         const QVPreciseVector& inD);
    const QVPreciseVector& GetCornerPoint(int32_t inIndex) const { return mCornerPoints[inIndex]; }
    // Back to a fresh geometry's face and corners (the pool reuses geometries).
    void ResetTerrain();

    QVTerrainGeometry* AsTerrainGeometry() override { return this; }
    bool IsTerrainGeometry() const override { return true; }

private:
    int32_t mFace = 6;
    QVPreciseVector mCornerPoints[4];
};

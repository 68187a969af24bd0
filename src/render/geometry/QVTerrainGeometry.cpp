/*
 * Stores a terrain node's corner points and resets them, with the face, for reuse.
 */
#include "render/geometry/QVTerrainGeometry.h"

QVTerrainGeometry::QVTerrainGeometry() = default;

QVTerrainGeometry::~QVTerrainGeometry() = default;

void QVTerrainGeometry::SetCornerPoints(const QVPreciseVector& inA, const QVPreciseVector& inB,
                                        const QVPreciseVector& inC, const QVPreciseVector& inD)
{
    mCornerPoints[0] = inA;
    mCornerPoints[1] = inB;
    mCornerPoints[2] = inC;
    mCornerPoints[3] = inD;
}

void QVTerrainGeometry::ResetTerrain()
{
    // The same values as the member initialisers; the inherited mesh and transform are not touched
    // here.
    mFace = 6;
    for (QVPreciseVector& corner : mCornerPoints)
        corner = QVPreciseVector();
}

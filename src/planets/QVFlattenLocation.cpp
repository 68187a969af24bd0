/*
 * Places a flatten location on a planet by scaling a unit sphere point to the planet's radius.
 */
#include "planets/QVFlattenLocation.h"

#include "planets/QVTerrainUtil.h"

// Leaves mTargetHeight and mResolved untouched, so calling it on a resolved location keeps the
// earlier height.
void QVFlattenLocation::Init(QVID inKey, float inInnerRadius, float inOuterRadius, double inU, double inV, int inFace,
                             double inPlanetRadius)
{
    mKey = inKey;
    mInnerRadius = inInnerRadius;
    mOuterRadius = inOuterRadius;
    QVPreciseVector point;
    QVTerrainUtil::TransformFaceToUnitSpherePoint(inU, inV, inFace, point);
    mCentre = QVPreciseVector(point.x * inPlanetRadius, point.y * inPlanetRadius, point.z * inPlanetRadius);
    mBoundsCentre = mCentre;
    // An outer radius of 20 gives bounds of 25.
    mBoundsRadius = static_cast<double>(inOuterRadius) + 5.0;
}

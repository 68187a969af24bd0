#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVID.h"

#include <cfloat>

// Where the terrain is flattened under an object placed on a planet's surface: inside the
// inner radius of the centre the terrain takes the target height, beyond the outer radius it
// keeps its own, and between the two it blends with a cosine ease. The target height arrives
// later from the render side (a location probe); until then it is FLT_MAX and unresolved.
struct QVFlattenLocation
{
    // The key, the radii, the centre at the planet radius in the direction of face point
    // (u, v), and a bounding sphere of the outer radius + 5 around it.
    void Init(QVID inKey, float inInnerRadius, float inOuterRadius, double inU, double inV, int inFace,
              double inPlanetRadius);

    QVID mKey = QVID::None();
    bool mResolved = false;
    float mTargetHeight = FLT_MAX;
    QVPreciseVector mBoundsCentre;
    double mBoundsRadius = -FLT_MAX;
    QVPreciseVector mCentre;
    float mInnerRadius = 0.0f;
    float mOuterRadius = 0.0f;
};

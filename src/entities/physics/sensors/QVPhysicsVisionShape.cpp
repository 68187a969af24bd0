/*
 * Turns a range and two full opening angles into the five corners of a view pyramid, which the
 * convex-shape base makes into a hull.
 */
#include "entities/physics/sensors/QVPhysicsVisionShape.h"

#include <cmath>

QVPhysicsVisionShape::QVPhysicsVisionShape() : mFrustumVertices(5) {}

QVPhysicsVisionShape::~QVPhysicsVisionShape() = default;

void QVPhysicsVisionShape::BuildFrustum(float inRange, float inHorizontalAngle, float inVerticalAngle)
{
    // Half the angle is used: range 10 at 90 degrees gives 10 x tan 45 = 10.
    const float w = inRange * std::tan(inHorizontalAngle * 0.5f);
    const float h = inRange * std::tan(inVerticalAngle * 0.5f);
    mFrustumVertices.Reset();
    mFrustumVertices.Add(QVVector(0.0f, 0.0f, 0.0f));
    mFrustumVertices.Add(QVVector(-w, inRange, -h));
    mFrustumVertices.Add(QVVector(-w, inRange, h));
    mFrustumVertices.Add(QVVector(w, inRange, -h));
    mFrustumVertices.Add(QVVector(w, inRange, h));
    BuildFromPoints(mFrustumVertices);
}

#pragma once

#include "entities/physics/shapes/QVPhysicsConvexShape.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVVectorT.h"

// The view pyramid of a vision sensor: a convex shape over five points, the eye at the origin
// and the far rectangle at the range along local +Y (+Z up).
class QVPhysicsVisionShape : public QVPhysicsConvexShape
{
public:
    QVPhysicsVisionShape();
    ~QVPhysicsVisionShape() override;

    // The pyramid of the range and full opening angles (radians): the eye, then the far corners
    // (-w, r, -h), (-w, r, h), (w, r, -h), (w, r, h) with w = r tan(horizontal / 2) and
    // h = r tan(vertical / 2); the hull and the bounds follow.
    void BuildFrustum(float inRange, float inHorizontalAngle, float inVerticalAngle);
    // The five points in that order; empty before BuildFrustum.
    const QVArray<QVVector>& GetFrustumVertices() const { return mFrustumVertices; }

    bool IsVisionShape() const override { return true; }
    QVPhysicsConvexShape* AsVisionShape() override { return this; }

private:
    QVArray<QVVector> mFrustumVertices;
};

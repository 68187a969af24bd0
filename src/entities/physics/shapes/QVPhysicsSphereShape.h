#pragma once

#include "entities/physics/shapes/QVPhysicsShape.h"
#include "runtime/containers/QVVectorT.h"

// A sphere. The kit sphere is centred on the body's origin; the centre only moves the bounds.
class QVPhysicsSphereShape : public QVPhysicsShape
{
public:
    // Centre at the origin.
    void SetRadius(float inRadius);
    // The geometry's sphere: its centre for the bounds, its radius for the kit sphere.
    void CopyBoundsFrom(const QVPhysicsGeometry* inGeometry) override;
    // The box grows to hold the placed centre and the centre +- the scaled radius on each axis.
    void ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const override;

    bool IsSphereShape() const override { return true; }
    QVPhysicsSphereShape* AsSphereShape() override { return this; }
    float GetRadius() const { return mRadius; }
    const QVVector& GetCentre() const { return mCentre; }

private:
    // The kit sphere of the radius; the bounds: that sphere at the centre.
    void Build(const QVVector& inCentre, float inRadius);

    QVVector mCentre{0.0f, 0.0f, 0.0f};
    float mRadius = 0.0f;
};

#pragma once

#include "entities/physics/shapes/QVPhysicsShape.h"
#include "runtime/containers/QVVectorT.h"

// A box. The kit box is centred on the body's origin; the centre only moves the box's bounds
// (the entity places its body at the centre).
class QVPhysicsBoxShape : public QVPhysicsShape
{
public:
    // half := (high - low) / 2, centre := low + half, then half scaled per axis (the centre is
    // not); bounds: the sphere at the origin through the corners +-half.
    void SetExtents(const QVVector& inLow, const QVVector& inHigh, const QVVector& inScale);
    // The box of the geometry's vertex positions, as SetExtents; bounds: the geometry's
    // sphere moved to the origin.
    void FitToGeometry(const QVPhysicsGeometry* inGeometry, const QVVector& inScale);
    void ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const override;

    const QVVector& GetHalfExtents() const { return mHalfExtents; }
    const QVVector& GetCentre() const { return mCentre; }

private:
    void Build(const QVVector& inLow, const QVVector& inHigh, const QVVector& inScale);

    QVVector mHalfExtents{0.0f, 0.0f, 0.0f};
    QVVector mCentre{0.0f, 0.0f, 0.0f};
};

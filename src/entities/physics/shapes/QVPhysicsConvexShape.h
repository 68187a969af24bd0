#pragma once

#include "entities/physics/shapes/QVPhysicsShape.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVVectorT.h"

#include <vector>

// The convex hull of a point set: model parts for dynamic bodies, and the base of the sensors'
// vision shape.
class QVPhysicsConvexShape : public QVPhysicsShape
{
public:
    // Bounds := the geometry's sphere; the points: every vertex position times inScale.
    void BuildFromGeometry(const QVPhysicsGeometry* inGeometry, const QVVector& inScale);
    // Bounds := the sphere grown over the points; the hull of the points. Returns the kit shape.
    QVKitShape* BuildFromPoints(const QVArray<QVVector>& inPoints);
    // The hull's mass properties (centre at its volume centroid, inertia of its bounds box grown
    // by 0.1); a hull without volume is reported and its bounds box used.
    void ComputeMassProperties(float inMass, QVKitMassProperties& outProperties) const override;
    // As a box of the points' corners.
    void ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const override;

    bool IsConvexShape() const override { return true; }
    QVPhysicsConvexShape* AsConvexShape() override { return this; }
    const QVAABB& GetBox() const { return mBox; }
    int32_t GetPointCount() const { return static_cast<int32_t>(mVertices.size() / 4); }

private:
    void Build();

    std::vector<float> mVertices; // x, y, z, 0 per point
    QVAABB mBox;
};

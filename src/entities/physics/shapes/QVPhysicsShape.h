#pragma once

#include "entities/QVBoundingSphere.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/math/QVAABB.h"

#include <vector>

class QVKitShape;
class QVPhysicsConvexShape;
class QVPhysicsMeshShape;
class QVPhysicsSphereShape;
class QVTransform;
struct QVKitMassProperties;
struct QVPhysicsGeometry;

// The convex radius of the kit shapes the game builds (the kit's default).
constexpr float QV_PHYSICS_CONVEX_RADIUS = 0.05f;

// One kit collision shape with the bounding sphere the game culls and bounds with. Bodies and
// phantoms hold shapes counted and share them. A shape is empty (no kit shape) until one of its
// build operations runs; once built it is never changed, so one shape may be shared by bodies
// on any thread (the model caches hand the same shape to every copy of a model).
class QVPhysicsShape : public QVRefObject
{
public:
    QVPhysicsShape() = default;
    ~QVPhysicsShape() override;
    QVPhysicsShape(const QVPhysicsShape&) = delete;
    QVPhysicsShape& operator=(const QVPhysicsShape&) = delete;

    QVKitShape* GetHavokShape() const { return mpHavokShape; }
    const QVBoundingSphere& GetBounds() const { return mBounds; }

    // The solid-body mass properties of the kit shape for the mass (the mass alone without a
    // kit shape).
    virtual void ComputeMassProperties(float inMass, QVKitMassProperties& outProperties) const;
    // Bounds := the geometry's sphere; nothing for a null geometry or one without vertex data.
    virtual void CopyBoundsFrom(const QVPhysicsGeometry* inGeometry);
    // Grows the box by the shape's box under the transform.
    virtual void ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const = 0;

    virtual bool IsConvexShape() const { return false; }
    virtual bool IsMeshShape() const { return false; }
    virtual bool IsVisionShape() const { return false; }
    virtual bool IsSphereShape() const { return false; }
    virtual QVPhysicsConvexShape* AsConvexShape() { return nullptr; }
    virtual QVPhysicsMeshShape* AsMeshShape() { return nullptr; }
    virtual QVPhysicsConvexShape* AsVisionShape() { return nullptr; }
    virtual QVPhysicsSphereShape* AsSphereShape() { return nullptr; }

protected:
    // Takes over the new kit shape (its one reference), letting go of the old one.
    void SetHavokShape(QVKitShape* inShape);
    // The kit's mass properties of the kit shape (hulls grow their bounds box by the radius);
    // the mass alone without a kit shape. False when the kit could not compute them (it then
    // still fills them from the shape's bounds).
    bool ComputeKitMassProperties(float inMass, float inHullRadius, QVKitMassProperties& outProperties) const;
    // Reads the geometry's first inCount vertex positions times the scale (per axis) into
    // outVertices as x, y, z, inW each (replacing what was there), and their box into outBox.
    static void ReadScaledPositions(const QVPhysicsGeometry& inGeometry, int32_t inCount, const QVVector& inScale, float inW,
                                    std::vector<float>& outVertices, QVAABB& outBox);
    // Grows the box by the two corners inLow and inHigh placed by the transform.
    static void ExpandByCorners(const QVTransform& inTransform, const QVVector& inLow, const QVVector& inHigh, QVAABB& ioBox);

    QVKitShape* mpHavokShape = nullptr;
    QVBoundingSphere mBounds;
};

#pragma once

#include "entities/physics/shapes/QVPhysicsShape.h"
#include "runtime/containers/QVVectorT.h"

#include <vector>

// A triangle mesh in a bounding-volume tree, built once from a geometry. Used for fixed and
// keyframed bodies (interior pieces, portals, model meshes).
class QVPhysicsMeshShape : public QVPhysicsShape
{
public:
    // Vertices := the geometry's positions times its scale times inScale, per axis; indices
    // copied; bounds := the geometry's sphere (unscaled). A geometry without vertices or
    // indices is reported and the mesh built from what there is. Nothing for null.
    void BuildFromGeometry(const QVPhysicsGeometry* inGeometry, const QVVector& inScale);
    // As a box of the stored corners.
    void ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const override;

    bool IsMeshShape() const override { return true; }
    QVPhysicsMeshShape* AsMeshShape() override { return this; }
    const QVAABB& GetBox() const { return mBox; }
    int32_t GetVertexCount() const { return static_cast<int32_t>(mVertices.size() / 4); }
    int32_t GetTriangleCount() const { return static_cast<int32_t>(mIndices.size() / 3); }

private:
    std::vector<float> mVertices; // x, y, z, 1 per vertex
    std::vector<int32_t> mIndices;
    QVAABB mBox;
};

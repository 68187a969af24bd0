/*
 * Turns a render geometry into physics objects. GetPhysicsGeometry describes the node's mesh as
 * borrowed pointers, counts and a stride; ClonePhysics hands that description to a mesh or convex
 * shape, or makes a plain pose node for a ragdoll. The children are then cloned by recursion and
 * parented to the new object, so the result follows the render tree.
 */
#include "entities/physics/bodies/QVPhysicsBody.h"
#include "entities/physics/shapes/QVPhysicsConvexShape.h"
#include "entities/physics/shapes/QVPhysicsMeshShape.h"
#include "render/geometry/QVGeometry.h"
#include "runtime/core/QVErrorReporter.h"

QVPhysicsGeometry QVGeometry::GetPhysicsGeometry() const
{
    QVPhysicsGeometry geometry;
    geometry.mName = GetName();
    geometry.mScale = GetEffectiveScale();
    // Without shared data only the name and scale are filled in; the other fields keep their
    // defaults.
    if (!mpData)
        return geometry;
    const QVArray<QVVertex>& vertices = mpData->GetVertices();
    const QVArray<int32_t>& indices = mpData->GetIndices();
    geometry.mHasData = !vertices.IsEmpty();
    // Points into the shared data's own arrays, so the description must not outlive them or a
    // change to their size.
    geometry.mpVertices = vertices.GetItems();
    geometry.mVertexCount = vertices.GetCount();
    // The position is the first member of QVVertex, so stepping by this stride goes from position
    // to position.
    geometry.mVertexStride = static_cast<int32_t>(sizeof(QVVertex));
    geometry.mpIndices = indices.GetItems();
    geometry.mIndexCount = indices.GetCount();
    geometry.mBounds = mpData->GetSphere();
    return geometry;
}

QVSmartReference<QVObject> QVGeometry::ClonePhysics(QVEnum inKind, const QVVector& inScale)
{
    UpdateWorldTransform();
    // Checked for every kind, ragdoll included: a node without a mesh gives null and its children
    // are not visited.
    if (!mpData || mpData->GetVertices().IsEmpty() || mpData->GetIndices().IsEmpty())
        return nullptr;
    QVSmartReference<QVPhysicsObject> object;
    const QVPhysicsGeometry geometry = GetPhysicsGeometry();
    if (inKind == QV_CLONE_PHYSICS_MESH)
    {
        QVSmartReference<QVPhysicsMeshShape> shape(new QVPhysicsMeshShape());
        shape->BuildFromGeometry(&geometry, inScale);
        QVSmartReference<QVPhysicsBody> body(new QVPhysicsBody());
        body->SetShape(shape.Get());
        object = body;
    }
    else if (inKind == QV_CLONE_PHYSICS_CONVEX)
    {
        QVSmartReference<QVPhysicsConvexShape> shape(new QVPhysicsConvexShape());
        shape->BuildFromGeometry(&geometry, inScale);
        QVSmartReference<QVPhysicsBody> body(new QVPhysicsBody());
        body->SetShape(shape.Get());
        object = body;
    }
    else if (inKind == QV_CLONE_PHYSICS_RAGDOLL)
    {
        // A ragdoll part is a pose node that sends its transform to the render side.
        object = new QVPhysicsObject();
        object->SetSendTransform(true);
    }
    else
    {
        QV_REPORT_ERROR("ClonePhysics unrecognized enum type: " + inKind.GetString());
        return nullptr;
    }
    object->SetName(GetName());
    object->SetLocalTransform(mLocalTransform);
    // Children are built at their own scale: the scale applies to this node's shape only.
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        QVSmartReference<QVObject> child = mChildren[i]->ClonePhysics(inKind, QVVector(1, 1, 1));
        // A child that gave null is left out with all below it; its siblings still go on.
        if (child)
            child->SetParent(object.Get());
    }
    return object;
}

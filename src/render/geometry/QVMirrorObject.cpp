/*
 * Mirrors a tree by recursion, giving each geometry a mirrored copy of its shared data and then
 * negating each node's translation. A translation is relative to the parent, so every node negates
 * only its own.
 */
#include "render/geometry/QVMirrorObject.h"

#include "render/geometry/QVGeometry.h"

namespace
{
float& Component(QVVector& ioVector, int inAxis)
{
    // Axis 0 is x and any other value means y, the same rule as for the translation below.
    return inAxis == 0 ? ioVector.x : ioVector.y;
}
} // namespace

void QVMirrorObject(QVObject& ioObject, int inAxis)
{
    if (QVGeometry* geometry = ioObject.AsGeometry())
    {
        if (QVGeometerySharedData* source = geometry->GetSharedData())
        {
            QVSmartReference<QVGeometerySharedData> mirrored(new QVGeometerySharedData());
            QVArray<QVVertex>& vertices = mirrored->GetVertices();
            // Copies the vertices first, so the negation below leaves the source as it was.
            vertices = source->GetVertices();
            for (QVVertex& vertex : vertices)
            {
                Component(vertex.mPosition, inAxis) = -Component(vertex.mPosition, inAxis);
                Component(vertex.mNormal, inAxis) = -Component(vertex.mNormal, inAxis);
            }
            const QVArray<int32_t>& indices = source->GetIndices();
            QVArray<int32_t>& reversed = mirrored->GetIndices();
            reversed.SetCapacity(indices.GetCount() > 0 ? indices.GetCount() : 1);
            for (int32_t i = 0; i + 2 < indices.GetCount(); i += 3)
            {
                // Negating one axis turns the winding round; writing 0, 1, 2 as 2, 1, 0 turns it
                // back.
                reversed.Add(indices[i + 2]);
                reversed.Add(indices[i + 1]);
                reversed.Add(indices[i]);
            }
            mirrored->ComputeBounds();
            geometry->SetSharedData(mirrored.Get());
        }
    }
    for (int32_t i = 0; i < ioObject.GetChildCount(); ++i)
        QVMirrorObject(*ioObject.GetChild(i), inAxis);
    QVPreciseVector& translation = ioObject.GetLocalTransform().mTranslation;
    if (inAxis == 0)
        translation.x = -translation.x;
    else
        translation.y = -translation.y;
    // Comes last so that it works from the negated translation.
    ioObject.UpdateTransformsAndBounds();
}

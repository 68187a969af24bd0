/*
 * Builds a separate textured quad on each call, so a material set on one image's quad does not
 * touch another's.
 */
#include "render/documents/QVDocumentImageQuad.h"

#include "render/geometry/QVGeometry.h"

QVSmartReference<QVGeometry> QVMakeDocumentImageQuad()
{
    const QVVector normal(0, 0, -1);
    QVArray<QVVertex> vertices(4);
    vertices.Add(QVVertex(QVVector(-1, 1, 0), normal, 0, 0));
    vertices.Add(QVVertex(QVVector(1, 1, 0), normal, 1, 0));
    vertices.Add(QVVertex(QVVector(-1, -1, 0), normal, 0, 1));
    vertices.Add(QVVertex(QVVector(1, -1, 0), normal, 1, 1));
    QVArray<int32_t> indices(6);
    // The two triangles share the edge between vertices 1 and 2 and wind the same way.
    for (int32_t index : {0, 2, 1, 1, 2, 3})
        indices.Add(index);
    QVSmartReference<QVGeometry> quad(new QVGeometry());
    quad->SetGeometryData(vertices, indices);
    return quad;
}

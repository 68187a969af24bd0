#include "interiors/tilesets/QVTilesetPieceGeometry.h"

#include "render/geometry/QVGeometry.h"
#include "runtime/math/QVScalarMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// The part's mesh, or false when it has none.
bool GetMesh(const QVGeometry& inPart, QVArray<QVVertex>& outVertices, QVArray<int32_t>& outIndices)
{
    QVGeometry& part = const_cast<QVGeometry&>(inPart);
    if (!part.GetVertices() || !part.GetIndices())
        return false;
    outVertices = *part.GetVertices();
    outIndices = *part.GetIndices();
    return true;
}

QVMaterial* GetPartMaterial(const QVGeometry& inPart)
{
    return const_cast<QVGeometry&>(inPart).GetMaterial();
}
} // namespace

void QVStretchPieceGeometry(QVGeometry& ioDestination, const QVGeometry& inPart, float inUnit, float inTotal,
                            bool inHasBottom, bool inHasTop)
{
    QVArray<QVVertex> vertices;
    QVArray<int32_t> indices;
    if (!GetMesh(inPart, vertices, indices))
        return;
    if (!(inUnit >= inTotal && inHasBottom && inHasTop))
    {
        float minZ = FLT_MAX;
        float maxZ = -FLT_MAX;
        for (const QVVertex& vertex : vertices)
        {
            minZ = std::min(minZ, vertex.mPosition.z);
            maxZ = std::max(maxZ, vertex.mPosition.z);
        }
        const float lo = inHasBottom ? minZ : 0.0f;
        const float hi = inHasTop ? inTotal - (inUnit - maxZ) : inTotal;
        for (QVVertex& vertex : vertices)
            vertex.mPosition.z = QVRemapClamped(vertex.mPosition.z, minZ, maxZ, lo, hi);
    }
    ioDestination.AddGeometry(vertices, indices, GetPartMaterial(inPart));
}

void QVRepeatPieceGeometry(const QVGeometry& inPart, QVGeometry& ioDestination, float inUnit, int32_t inCount)
{
    QVArray<QVVertex> vertices;
    QVArray<int32_t> indices;
    if (!GetMesh(inPart, vertices, indices))
        return;
    if (inCount < 2)
    {
        ioDestination.AddGeometry(vertices, indices, GetPartMaterial(inPart));
        return;
    }
    const int32_t vertexCount = vertices.GetCount();
    QVArray<QVVertex> allVertices(vertexCount * inCount);
    QVArray<int32_t> allIndices(indices.GetCount() * inCount);
    for (int32_t copy = 0; copy < inCount; ++copy)
    {
        for (QVVertex vertex : vertices)
        {
            vertex.mPosition.z += static_cast<float>(copy) * inUnit;
            allVertices.Add(vertex);
        }
        for (const int32_t index : indices)
            allIndices.Add(index + copy * vertexCount);
    }
    ioDestination.AddGeometry(allVertices, allIndices, GetPartMaterial(inPart));
}

void QVAddTopPieceGeometry(QVGeometry& ioDestination, const QVGeometry& inPart, float /*inStorey*/, float inTopUnit,
                           float inTotal)
{
    QVArray<QVVertex> vertices;
    QVArray<int32_t> indices;
    if (!GetMesh(inPart, vertices, indices))
        return;
    if (inTopUnit < inTotal)
    {
        for (QVVertex& vertex : vertices)
            vertex.mPosition.z += inTotal - inTopUnit;
    }
    ioDestination.AddGeometry(vertices, indices, GetPartMaterial(inPart));
}

float QVGetGeometryTop(QVObject* inObject)
{
    float top = 0.0f;
    if (!inObject)
        return top;
    if (QVGeometry* geometry = inObject->AsGeometry())
    {
        if (const QVArray<QVVertex>* vertices = geometry->GetVertices())
        {
            for (const QVVertex& vertex : *vertices)
                top = std::max(top, vertex.mPosition.z);
        }
    }
    for (int32_t i = 0; i < inObject->GetChildCount(); ++i)
        top = std::max(top, QVGetGeometryTop(inObject->GetChild(i)));
    return top;
}

float QVGetGeometryDepth(QVObject* inObject)
{
    float depth = 0.0f;
    if (!inObject)
        return depth;
    if (QVGeometry* geometry = inObject->AsGeometry())
    {
        if (const QVArray<QVVertex>* vertices = geometry->GetVertices())
        {
            for (const QVVertex& vertex : *vertices)
                depth = std::max(depth, std::fabs(vertex.mPosition.x));
        }
    }
    for (int32_t i = 0; i < inObject->GetChildCount(); ++i)
        depth = std::max(depth, QVGetGeometryDepth(inObject->GetChild(i)));
    return depth;
}

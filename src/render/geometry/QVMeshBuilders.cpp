/*
 * Fills geometries with standard shapes by computing vertices and triangle indices into local
 * arrays, then passing both to SetGeometryData as the last step. The flat shapes share one 2x2
 * grid helper and the two boxes share one vertex helper, so within each of these groups the index
 * order decides which way the triangles face. The sphere and the cylinder walk a grid of cells and
 * add two triangles for each. Index lists rely on the order in which vertices were added, so the
 * two must be changed together.
 */
#include "render/geometry/QVMeshBuilders.h"

#include "render/geometry/QVGeometry.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVMathConstants.h"

#include <algorithm>
#include <cmath>

namespace
{
// The cube point of face coordinates (u, v in -1 .. 1) on a face: 0 +z, 1 -y, 2 -x, 3 +x, 4 +y,
// 5 -z; then mapped onto the unit sphere so that cells keep similar areas. Doubles throughout.
QVPreciseVector FaceToUnitSpherePoint(double inU, double inV, int32_t inFace)
{
    double x = 0, y = 0, z = 0;
    // On each face the direction of growing u crossed with that of growing v points out of the
    // cube: on face 1 it is +x cross +z, which is -y. This lets the sphere use one triangle order
    // for all six faces.
    switch (inFace)
    {
    case 0: x = inU, y = inV, z = 1; break;
    case 1: x = inU, y = -1, z = inV; break;
    case 2: x = -1, y = -inU, z = inV; break;
    case 3: x = 1, y = inU, z = inV; break;
    case 4: x = -inU, y = 1, z = inV; break;
    default: x = inU, y = -inV, z = -1; break;
    }
    const double x2 = x * x, y2 = y * y, z2 = z * z;
    // The result has length 1 for any point on the cube's surface. The corner (1, 1, 1) gives
    // sqrt(1 - 1/2 - 1/2 + 1/3) = 0.577 on each axis, and the edge middle (1, 0, 1) gives (0.707,
    // 0, 0.707).
    return QVPreciseVector(x * std::sqrt(1.0 - y2 / 2.0 - z2 / 2.0 + y2 * z2 / 3.0),
                           y * std::sqrt(1.0 - z2 / 2.0 - x2 / 2.0 + z2 * x2 / 3.0),
                           z * std::sqrt(1.0 - x2 / 2.0 - y2 / 2.0 + x2 * y2 / 3.0));
}

// Two rows of two vertices in a plane: row j outer, column i inner, s = i, t = j.
template <typename TPosition>
void MakeGrid2x2(QVArray<QVVertex>& outVertices, const QVVector& inNormal, TPosition&& inPosition)
{
    // Gives the vertex order the callers' index lists count on: 0 is (0, 0), 1 is (1, 0), 2 is (0,
    // 1) and 3 is (1, 1), as (i, j).
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            outVertices.Add(QVVertex(inPosition(static_cast<float>(i), static_cast<float>(j)), inNormal,
                                     static_cast<float>(i), static_cast<float>(j)));
}

// Appends to what the array already holds; the sphere and cylinder loops call it once per cell on
// the same array.
void SetIndices(QVArray<int32_t>& outIndices, std::initializer_list<int32_t> inIndices)
{
    for (int32_t index : inIndices)
        outIndices.Add(index);
}

void MakeBoxVertices(QVArray<QVVertex>& outVertices, float inSizeX, float inSizeY, float inSizeZ)
{
    // The sizes are full extents, so a size of 2 runs from -1 to 1.
    const float a = inSizeX / 2, b = inSizeY / 2, c = inSizeZ / 2;
    struct Face
    {
        QVVector mNormal;
        QVVector mCorners[4];
    };
    // Face f owns vertices 4f to 4f + 3, and the box index lists depend on this order. Corners are
    // repeated per face because each face needs its own normal: 6 x 4 = 24 vertices instead of 8.
    const Face faces[6] = {
        {{0, 1, 0}, {{-a, b, -c}, {a, b, -c}, {a, b, c}, {-a, b, c}}},
        {{0, -1, 0}, {{-a, -b, -c}, {a, -b, -c}, {a, -b, c}, {-a, -b, c}}},
        {{-1, 0, 0}, {{-a, -b, c}, {-a, -b, -c}, {-a, b, -c}, {-a, b, c}}},
        {{1, 0, 0}, {{a, -b, c}, {a, -b, -c}, {a, b, -c}, {a, b, c}}},
        {{0, 0, -1}, {{-a, -b, -c}, {a, -b, -c}, {a, b, -c}, {-a, b, -c}}},
        {{0, 0, 1}, {{-a, -b, c}, {a, -b, c}, {a, b, c}, {-a, b, c}}},
    };
    outVertices.SetCapacity(24);
    for (const Face& face : faces)
        for (const QVVector& corner : face.mCorners)
            outVertices.Add(QVVertex(corner, face.mNormal, 0, 0));
}

bool CheckCount(int32_t inCount, const char* inWhat)
{
    if (inCount > 0)
        return true;
    QV_REPORT_ERROR(QVString("Mesh builder: ") + inWhat + " must be at least 1, not " + inCount);
    return false;
}
} // namespace

void QVMakeQuadGeometry(QVGeometry& ioGeometry, float inWidth, float inHeight)
{
    QVArray<QVVertex> vertices(4);
    MakeGrid2x2(vertices, QVVector(0, 0, 1), [&](float i, float j) { return QVVector(inWidth * i, inHeight * j, 0); });
    QVArray<int32_t> indices(6);
    // In the first triangle 0 to 1 runs along +x and 0 to 2 along +y, whose cross product is the
    // +z normal.
    SetIndices(indices, {0, 1, 2, 1, 3, 2});
    ioGeometry.SetGeometryData(vertices, indices);
}

void QVMakeFloorGeometry(QVGeometry& ioGeometry, float inWidth, float inDepth)
{
    QVArray<QVVertex> vertices(4);
    MakeGrid2x2(vertices, QVVector(0, 1, 0),
                [&](float i, float j) { return QVVector(inWidth * (i - 0.5f), 0, inDepth * (j - 0.5f)); });
    QVArray<int32_t> indices(6);
    // Here 0 to 2 runs along +z and 0 to 1 along +x, and +z cross +x is +y. The order 0, 1, 2
    // would face down, as the rectangle below does.
    SetIndices(indices, {0, 2, 1, 1, 2, 3});
    ioGeometry.SetGeometryData(vertices, indices);
}

void QVMakeRectangleGeometry(QVGeometry& ioGeometry, float inWidth, float inDepth)
{
    QVArray<QVVertex> vertices(4);
    MakeGrid2x2(vertices, QVVector(0, -1, 0),
                [&](float i, float j) { return QVVector(inWidth * (i - 0.5f), 0, inDepth * (j - 0.5f)); });
    QVArray<int32_t> indices(6);
    SetIndices(indices, {0, 1, 2, 1, 3, 2});
    ioGeometry.SetGeometryData(vertices, indices);
}

void QVMakeBoxGeometry(QVGeometry& ioGeometry, float inSizeX, float inSizeY, float inSizeZ)
{
    QVArray<QVVertex> vertices(24);
    MakeBoxVertices(vertices, inSizeX, inSizeY, inSizeZ);
    QVArray<int32_t> indices(36);
    // Six indices per face, in the face order of MakeBoxVertices. The first triangle 3, 1, 0 lies
    // on the +y face, and 14, 12, 13 on the +x face, which starts at vertex 12.
    SetIndices(indices, {3, 1, 0, 2, 1, 3, 6, 4, 5, 7, 4, 6, 11, 9, 8, 10, 9, 11,
                         14, 12, 13, 15, 12, 14, 19, 17, 16, 18, 17, 19, 22, 20, 21, 23, 20, 22});
    ioGeometry.SetGeometryData(vertices, indices);
}

void QVMakeInvertedBoxGeometry(QVGeometry& ioGeometry, float inSizeX, float inSizeY, float inSizeZ)
{
    QVArray<QVVertex> vertices(24);
    MakeBoxVertices(vertices, inSizeX, inSizeY, inSizeZ);
    QVArray<int32_t> indices(36);
    // The outward box's triangles with the last two indices swapped, such as 3, 1, 0 becoming 3,
    // 0, 1. A change to one list needs the same change in the other.
    SetIndices(indices, {3, 0, 1, 2, 3, 1, 6, 5, 4, 7, 6, 4, 11, 8, 9, 10, 11, 9,
                         14, 13, 12, 15, 14, 12, 19, 16, 17, 18, 19, 17, 22, 21, 20, 23, 22, 20});
    ioGeometry.SetGeometryData(vertices, indices);
}

void QVMakeSphereGeometry(QVGeometry& ioGeometry, int32_t inSubdivisions, float inRadius)
{
    if (!CheckCount(inSubdivisions, "sphere subdivisions"))
        return;
    const int32_t n = inSubdivisions;
    const int32_t side = n + 1;
    // Each face has its own (n + 1) x (n + 1) grid, so vertices on the cube's edges are repeated
    // by the neighbouring faces. With n = 2 that makes 54 vertices and 144 indices.
    QVArray<QVVertex> vertices(std::max(1, 6 * side * side));
    QVArray<int32_t> indices(std::max(1, 36 * n * n));
    for (int32_t face = 0; face < 6; ++face)
    {
        for (int32_t j = 0; j <= n; ++j)
        {
            for (int32_t i = 0; i <= n; ++i)
            {
                const float u = static_cast<float>(i) / static_cast<float>(n);
                const float v = static_cast<float>(j) / static_cast<float>(n);
                // Moves the 0 to 1 fractions to the -1 to 1 range of the face. The point is on the
                // unit sphere, so it serves as the normal as it is and as the position once
                // multiplied by the radius.
                const QVPreciseVector p = FaceToUnitSpherePoint(2.0 * u - 1.0, 2.0 * v - 1.0, face);
                const QVVector normal(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
                const QVVector position(static_cast<float>(inRadius * p.x), static_cast<float>(inRadius * p.y),
                                        static_cast<float>(inRadius * p.z));
                // The row fraction comes first in the texture coordinates.
                vertices.Add(QVVertex(position, normal, v, u));
            }
        }
        const int32_t first = face * side * side;
        for (int32_t j = 0; j < n; ++j)
        {
            for (int32_t i = 0; i < n; ++i)
            {
                // The cell's lowest corner; k + 1 is the next column and k + n + 1 the next row.
                // With n = 2, face 1, j = 1 and i = 0, k is 9 + 3 = 12 and the triangles are 12,
                // 13, 15 and 13, 16, 15.
                const int32_t k = first + j * side + i;
                SetIndices(indices, {k, k + 1, k + n + 1, k + 1, k + n + 2, k + n + 1});
            }
        }
    }
    ioGeometry.SetGeometryData(vertices, indices);
}

void QVMakeCylinderGeometry(QVGeometry& ioGeometry, int32_t inSegments, float inRadius, float inHeight,
                            int32_t inRows)
{
    if (!CheckCount(inSegments, "cylinder segments") || !CheckCount(inRows, "cylinder rows"))
        return;
    const int32_t s = inSegments;
    const int32_t r = inRows;
    // One column more than there are segments: the last repeats the first a full turn later, so
    // the texture's s can reach 1 there instead of running back to 0.
    QVArray<QVVertex> vertices(std::max(1, (s + 1) * (r + 1)));
    QVArray<int32_t> indices(std::max(1, 6 * s * r));
    for (int32_t j = 0; j <= r; ++j)
    {
        for (int32_t i = 0; i <= s; ++i)
        {
            const float theta = QV_TWO_PI * static_cast<float>(i) / static_cast<float>(s);
            const float cosine = std::cos(theta);
            const float sine = std::sin(theta);
            QVVertex vertex(QVVector(-inRadius * cosine, inHeight * static_cast<float>(j) / static_cast<float>(r),
                                     inRadius * sine),
                            QVVector(-cosine, 0, sine), static_cast<float>(i) / static_cast<float>(s),
                            static_cast<float>(j) / static_cast<float>(r));
            // The row number itself, not divided.
            vertex.mTexCoord1[0] = static_cast<float>(j);
            vertices.Add(vertex);
        }
    }
    for (int32_t j = 0; j < r; ++j)
    {
        for (int32_t i = 0; i < s; ++i)
        {
            // Rows are s + 1 vertices apart. With s = 8 the last cell of row 0 has k = 7 and gives
            // 7, 8, 16 and 8, 17, 16, ending on the repeated column rather than wrapping to column
            // 0.
            const int32_t k = j * (s + 1) + i;
            SetIndices(indices, {k, k + 1, k + s + 1, k + 1, k + s + 2, k + s + 1});
        }
    }
    ioGeometry.SetGeometryData(vertices, indices);
}

QVSmartReference<QVGeometry> QVCreateBoxGeometry(float inSizeX, float inSizeY, float inSizeZ)
{
    QVSmartReference<QVGeometry> geometry(new QVGeometry());
    QVMakeBoxGeometry(*geometry, inSizeX, inSizeY, inSizeZ);
    return geometry;
}

QVSmartReference<QVGeometry> QVCreateSphereGeometry(int32_t inSubdivisions, float inRadius)
{
    QVSmartReference<QVGeometry> geometry(new QVGeometry());
    // A subdivision count below 1 is refused inside, and the caller still gets a non-null
    // geometry, one that was given no mesh.
    QVMakeSphereGeometry(*geometry, inSubdivisions, inRadius);
    return geometry;
}

#pragma once

#include "runtime/containers/QVSmartReference.h"

#include <cstdint>

class QVGeometry;

// Builders that fill a geometry with a standard shape through QVGeometry::SetGeometryData
// (which makes the shared data when needed and computes the bounds). They replace the mesh
// only: the material, the geometry scale and any GPU buffer stay as they are.
//
// Indices form a triangle list; for every builder but the inverted box the winding's normal
// (B - A) x (C - A) points along the vertices' normal. Counts of zero (subdivisions, segments,
// rows) are refused with a report and leave the geometry unchanged: the fractions they divide
// by would make every coordinate not-a-number.

// Quad in the XY plane from the origin to (w, h), normal +Z; 4 vertices, 6 indices.
void QVMakeQuadGeometry(QVGeometry& ioGeometry, float inWidth, float inHeight);
// Rectangle in the XZ plane centred on the origin, normal +Y.
void QVMakeFloorGeometry(QVGeometry& ioGeometry, float inWidth, float inDepth);
// The same rectangle with normal -Y.
void QVMakeRectangleGeometry(QVGeometry& ioGeometry, float inWidth, float inDepth);
// Box centred on the origin with outward faces; 24 vertices, 36 indices.
void QVMakeBoxGeometry(QVGeometry& ioGeometry, float inSizeX, float inSizeY, float inSizeZ);
// The same box with every triangle reversed (normals still outward): seen from inside.
void QVMakeInvertedBoxGeometry(QVGeometry& ioGeometry, float inSizeX, float inSizeY, float inSizeZ);
// Cube-sphere: 6 (n + 1)^2 vertices, 36 n^2 indices.
void QVMakeSphereGeometry(QVGeometry& ioGeometry, int32_t inSubdivisions, float inRadius);
// Open cylinder along +Y from 0 to the height: (s + 1)(r + 1) vertices, 6 s r indices.
void QVMakeCylinderGeometry(QVGeometry& ioGeometry, int32_t inSegments, float inRadius, float inHeight,
                            int32_t inRows);
QVSmartReference<QVGeometry> QVCreateBoxGeometry(float inSizeX, float inSizeY, float inSizeZ);
QVSmartReference<QVGeometry> QVCreateSphereGeometry(int32_t inSubdivisions, float inRadius);

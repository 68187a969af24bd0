#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>

class QVGpuBuffer;
class QVMaterialTerrain;
class QVRenderer;

// What every terrain node of every planet shares: one triangle index list and one GPU index
// buffer per grid size (m cells a side), and the terrain material of the planet being built.
// Made on the generation thread as the nodes need them and kept until the game's shut-down
// (QVReleaseTerrainSharedData). A lock guards them, so a test or the shut-down on another
// thread sees a whole entry.

// Makes the index list of a grid of m x m cells once: for every cell (c, r) in row order, with
// i = r (m + 1) + c, the triangles (i, i + 1, i + m + 1) and (i + 1, i + m + 2, i + m + 1).
// With a renderer, also the GPU index buffer of that list, once it exists (a failed creation is
// tried again by the next call). Nothing for m below 1.
void QVEnsureSharedIndexBuffer(int32_t inCells, QVRenderer* inRenderer = nullptr);

// The index list of m (empty when not made yet).
QVArray<int32_t> QVGetSharedIndexList(int32_t inCells);
// The GPU index buffer of m, or null; the buffer lives until QVReleaseTerrainSharedData.
QVGpuBuffer* QVGetSharedIndexBuffer(int32_t inCells);

// The terrain material of the planet: the shared one when it was made for this planet name,
// otherwise a new one that becomes the shared one.
QVSmartReference<QVMaterialTerrain> QVGetSharedTerrainMaterial(QVEnum inPlanetName);

// Frees every index list and index buffer and lets go of the shared material (game shut-down).
void QVReleaseTerrainSharedData();

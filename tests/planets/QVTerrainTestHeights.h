#pragma once

// The render side of terrain tests: heightmap requests answered at once with heights from an
// analytic function of the surface direction, filled straight into the requested heightfield
// (cells and ready flag), instead of a GPU readback.

#include "runtime/containers/QVVectorT.h"

#include <cstdint>

class QVContext;
class QVMessage;

// The terrain height of a unit-sphere direction (world units above the radius).
double QVTestTerrainHeight(const QVPreciseVector& inDirection);
// Fills the heightfield of one heightmap request.
void QVFillTestHeightmap(const QVMessage& inRequest);
// Takes every heightmap request from the context's inbox, fills and releases it; returns how
// many were served.
int32_t QVServeTestHeightmaps(QVContext& ioRender);

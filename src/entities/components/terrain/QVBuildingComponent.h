#pragma once

#include "entities/components/QVComponentSet.h"

class QVEntity;

// "Building": keeps its entity standing on the ground of its planet. Every pre-update, when the
// entity's planet position lies more than QV_SNAP_DISTANCE from the surface point below it, the
// entity is put onto that point (so it follows the terrain as its heights arrive, flattened ground
// included), and its physics object with it. Nothing without a planet, or while the planet knows
// no surface. Gameplay thread only.
struct QVBuildingComponent : QVComponentHeader
{
    static constexpr double QV_SNAP_DISTANCE = 0.01;

    void Update(QVEntity& ioEntity, float inSeconds);
};

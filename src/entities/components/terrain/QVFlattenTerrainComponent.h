#pragma once

#include "entities/components/QVComponentSet.h"
#include "runtime/core/QVEnum.h"

class QVEntity;

// The render context's request for the terrain height at a face position (planet definition
// name, planet QVID, entity QVID, QVPreciseVector (u, v, 0), face int), and the generation
// context's flattening filter (planet QVID, entity QVID, QVPreciseVector (u, v, 0), face int,
// inner radius float, outer radius float). The receiving sides declare them; these are their names.
inline const QVEnum QV_FLATTEN_HEIGHT_MESSAGE{"QV_MSG_GENERATE_PLANET_HEIGHT_POS"};
inline const QVEnum QV_FLATTEN_FILTER_MESSAGE{"QV_MSG_ADD_PLANET_TERRAIN_FILTER"};

// "FlattenTerrain": asks once for the terrain around its entity to be flattened. At its first
// pre-update it reads the two radii from the entity's script and, when the entity is on a planet,
// sends the entity's place on the planet's cube face to the render context (which finds the
// terrain height there) and to the generation context (which adds the flattening filter). The
// request is never repeated, also when there was no planet to send it to. Gameplay thread only.
struct QVFlattenTerrainComponent : QVComponentHeader
{
    static constexpr float QV_DEFAULT_RADIUS = 25.0f;

    bool mSent = false;
    float mInnerRadius = QV_DEFAULT_RADIUS;
    float mOuterRadius = QV_DEFAULT_RADIUS;

    void Update(QVEntity& ioEntity, float inSeconds);
};

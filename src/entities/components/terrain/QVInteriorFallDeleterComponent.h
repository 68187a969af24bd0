#pragma once

#include "entities/components/QVComponentSet.h"

class QVEntity;

// "InteriorFallDeleter": removes an entity that has fallen out of the rooms of the interior it
// hangs under. The time the entity has spent outside every room since it was last in one counts;
// once it reaches QV_FALL_SECONDS the entity is marked for destruction and "Entity fallen out of
// interior. Destroying: <name>" is logged, on every frame outside until the scene destroys it.
// Back in a room the count starts again: summed over every excursion, short moments outside (a
// step across a doorway's edge, a push against a wall) would add up and destroy an entity that
// never fell. An entity whose persistence profile instantiates it only at the lowest level
// (or not at all) is left alone. Gameplay thread only.
struct QVInteriorFallDeleterComponent : QVComponentHeader
{
    static constexpr float QV_FALL_SECONDS = 1.0f;

    float mTimeOutside = 0.0f;

    void Update(QVEntity& ioEntity, float inSeconds);
};

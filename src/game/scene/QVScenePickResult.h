#pragma once

#include "entities/entity/QVEntity.h"
#include "runtime/containers/QVSmartReference.h"

// One entity a scene pick ray met: the entity, held while the result lives, and the ray
// parameter of the hit (distance in units of the ray direction's length).
struct QVScenePickResult
{
    bool mCollides = false;
    QVSmartReference<QVEntity> mEntity;
    double mDistance = 0.0;
};

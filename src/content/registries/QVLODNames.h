#pragma once

#include "runtime/core/QVEnum.h"

#include <cstdint>

// The names of the entity lifecycle levels 1 to 8, as data tables write them (a persistence
// profile's "InstantiateLevel"). Level 0 has the empty name.
QV_ENUM(QV_LOD_EXIST);
QV_ENUM(QV_LOD_CURRENT_STAR_SYSTEM);
QV_ENUM(QV_LOD_CURRENT_PLANET);
QV_ENUM(QV_LOD_HIGH_PROCESS);
QV_ENUM(QV_LOD_CREATE_CHILDREN);
QV_ENUM(QV_LOD_PHYSICS);
QV_ENUM(QV_LOD_GROUND_PHYSICS);
QV_ENUM(QV_LOD_MAX);

// The highest level that has a name.
constexpr int32_t QV_LOD_LEVEL_MAX = 8;

// The level 1 to 8 of a level name; any other name, the empty name included, gives 0.
int32_t QVGetLODByName(QVEnum inName);
// The name of a level 1 to 8; the empty name for 0 and for every other number.
QVEnum QVGetLODName(int32_t inLevel);

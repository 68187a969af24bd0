#pragma once

#include "runtime/core/QVEnum.h"

#include <cstdint>

// How a physics object moves: the script constants and the index a physics object stores.
QV_ENUM(QV_MOTION_FIXED);
QV_ENUM(QV_MOTION_SIMULATED);
QV_ENUM(QV_MOTION_DRIVEN_LOCKED);
QV_ENUM(QV_MOTION_ANIMATED);
QV_ENUM(QV_MOTION_ANIMATED_WALKWAY);
QV_ENUM(QV_MOTION_DEBRIS);
QV_ENUM(QV_MOTION_SHIELD);

constexpr int32_t QV_MOTION_INDEX_FIXED = 0;          // never moves
constexpr int32_t QV_MOTION_INDEX_SIMULATED = 1;      // dynamic
constexpr int32_t QV_MOTION_INDEX_DRIVEN_LOCKED = 2;  // keyframed, pose from the kit
constexpr int32_t QV_MOTION_INDEX_ANIMATED = 3;       // keyframed, follows its entity
constexpr int32_t QV_MOTION_INDEX_ANIMATED_WALKWAY = 4; // as animated, layer 4
constexpr int32_t QV_MOTION_INDEX_DEBRIS = 5;         // dynamic, no continuous collision, layer 9
constexpr int32_t QV_MOTION_INDEX_SHIELD = 6;         // as animated, layer 10

// The index of a motion constant; the empty name is FIXED. Any other name is reported
// ("Unrecognized MotionType: " + the name) and gives FIXED.
int32_t QVMotionTypeFromEnum(QVEnum inName);

// Animated, walkway and shield objects follow their entity: the entity's transform is the
// kit object's target, never the other way round.
constexpr bool QVIsAnimatedMotion(int32_t inMotionType)
{
    return inMotionType == QV_MOTION_INDEX_ANIMATED || inMotionType == QV_MOTION_INDEX_ANIMATED_WALKWAY ||
           inMotionType == QV_MOTION_INDEX_SHIELD;
}

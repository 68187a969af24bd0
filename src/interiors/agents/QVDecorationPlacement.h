#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>

class QVDecorationGenAgent;

// How a placement finds its spot, from its "Parent" value.
enum QVDecorationPlacementKind : int32_t
{
    QV_PLACE_FLOAT = 0,  // "Float", or no "Parent": a free floor position found by local search
    QV_PLACE_WALL = 1,   // "Wall": against a wall face
    QV_PLACE_PARENT = 2, // any other text: relative to a placed decoration carrying that tag
    QV_PLACE_RANDOM = 3, // "Random": a random floor (or ceiling) position
};

// One placement rule of a decoration, from its generation class's "Placement" list.
struct QVDecorationPlacement
{
    int32_t mKind = QV_PLACE_FLOAT;
    // The decorations this placement may stand on (kind QV_PLACE_PARENT).
    QVArray<QVSmartReference<QVDecorationGenAgent>> mParentCandidates{1};
    QVEnum mParentTag;
    // Kept with the placement; no placement rule reads it.
    QVEnum mSlot;
    // World units.
    QVVector mOffset;
    QVVector mRadialOffset;
    // Radians.
    float mRotation = 0.0f;
    float mWeight = 1.0f;
    int32_t mAttempts = 0;
};

#pragma once

#include "runtime/core/QVEnum.h"

class QVSLAtom;

// How strongly a room is pulled towards or pushed from other rooms, targets and walls while the
// generator places it (the factors of its rule table).
struct QVRoomPlacementParams
{
    // Reads the keys (missing ones take the defaults below); an atom that is not a table is
    // reported ("Not a table") and nothing is read.
    void Load(const QVSLAtom& inTable);

    QVEnum mAttractTarget;
    float mAttractFactor = 10.0f;
    float mRepelFactor = 0.1f;
    float mExcludeFactor = 4.0f;
    QVEnum mAvoidTarget;
    float mAvoidFactor = 1.0f;
    float mAvoidRangeLow = 0.0f;
    float mAvoidRangeHigh = 1.0f;
    float mWallAvoidFactor = 1.0f;
    float mWallAvoidRangeLow = 0.0f;
    float mWallAvoidRangeHigh = 5.0f;
    float mOpenRatioFactor = 1.5f;
    float mOpenRatioRangeLow = 0.0f;
    float mOpenRatioRangeHigh = 1.0f;
    float mCenterFactor = 0.0f;
    float mFrontFactor = 0.0f;
};

#pragma once

#include "entities/creation/QVCreationInfo.h"

// An object or character placed in an interior map: its creation info (seed, type, position in
// the interior's frame, rotation, creation data) and two flags. IsDoor objects stand for the
// map's doors; processing makes them and they are never saved.
struct QVInteriorObject
{
    QVCreationInfo mInfo;
    bool mIsDoor = false;
    bool mIsEntrance = false;

    int32_t GetSeed() const { return static_cast<int32_t>(mInfo.mSeed); }
};

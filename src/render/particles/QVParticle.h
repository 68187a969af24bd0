#pragma once

#include <cstdint>

// One particle of a particle system, in the system's space. The particle pass reads position,
// age and style index.
struct QVParticle
{
    float mPosition[3];
    float mVelocity[3];
    float mAcceleration[3];
    float mAge;
    int32_t mStyleIndex;
    float mSortKey;
    bool mAlive;
};

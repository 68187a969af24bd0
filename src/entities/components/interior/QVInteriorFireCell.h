#pragma once

#include <cstdint>

// One cell of an interior's fire grid: whether it can burn at all (a whole room cell with a full
// floor inside the interior's bounds), its fire from 0 to 1, the seconds left on the timer that
// keeps it from burning after it was put out, and the map room it belongs to.
struct QVInteriorFireCell
{
    bool mValid = false;
    float mFire = 0.0f;
    float mExtinguishTimer = 0.0f;
    int32_t mRoom = 0;
};

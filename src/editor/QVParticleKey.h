#pragma once

#include "runtime/script/QVScriptVar.h"

#include <array>

// One key of a particle style as the particle system menu edits it: the colour, alpha, time
// (the fraction of the particle's life) and size, and the key table it was read from, whose
// other fields (emitted colour, bloom ...) the menu writes back unchanged. Main thread.
struct QVParticleKey
{
    std::array<float, 3> mColor{1.0f, 1.0f, 1.0f};
    float mAlpha = 1.0f;
    float mTime = 0.0f;
    float mSize = 1.0f;
    // The record's key table; empty for a key the menu added.
    QVScriptVar mSource;
};

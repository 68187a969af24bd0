#pragma once

#include "runtime/math/QVTransform.h"

class QVWorldspaceFrame;

// A transform in the frame of a worldspace.
struct QVWorldspaceTransform
{
    QVWorldspaceFrame* mpWorldspace = nullptr;
    QVTransform mTransform;

    // The transform placed in the target's frame; unchanged when the target is null or this
    // value's own worldspace.
    QVTransform GetIn(const QVWorldspaceFrame* inTarget) const;
};

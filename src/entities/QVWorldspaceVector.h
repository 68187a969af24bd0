#pragma once

#include "runtime/containers/QVVectorT.h"

class QVWorldspaceFrame;

// A direction in the frame of a worldspace.
struct QVWorldspaceVector
{
    QVWorldspaceFrame* mpWorldspace = nullptr;
    QVVector mVector;

    // The direction turned into the target's frame (rotation only: no translation, no
    // scale); unchanged when the target is null or this value's own worldspace.
    QVVector GetIn(const QVWorldspaceFrame* inTarget) const;
};

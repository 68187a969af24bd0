#pragma once

#include "runtime/math/QVTransform.h"

class QVWorldspaceFrame;

// A transform tagged with the worldspace (planet, interior, anchor, asteroid belt) whose frame
// it is given in.
struct QVPlanetTransform
{
    QVWorldspaceFrame* mpWorldspace = nullptr;
    QVTransform mTransform;

    // The transform placed in the target's frame; unchanged when the target is null or this
    // value's own worldspace.
    QVTransform GetIn(const QVWorldspaceFrame* inTarget) const;
};

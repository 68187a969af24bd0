#pragma once

#include "runtime/containers/QVVectorT.h"

class QVWorldspaceFrame;

// A point tagged with the worldspace (planet, interior, anchor, asteroid belt) whose frame it
// is given in.
struct QVPlanetPosition
{
    QVWorldspaceFrame* mpWorldspace = nullptr;
    QVPreciseVector mPosition;

    // The point in the target's frame; unchanged (bit for bit) when the target is null or this
    // value's own worldspace.
    QVPreciseVector GetIn(const QVWorldspaceFrame* inTarget) const;
};

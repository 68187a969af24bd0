/*
 * Re-expresses a tagged point by wrapping it as the translation of an otherwise default transform
 * and composing that with the frame-to-frame transform.
 */
#include "entities/QVPlanetPosition.h"

#include "entities/QVWorldspaceFrame.h"

QVPreciseVector QVPlanetPosition::GetIn(const QVWorldspaceFrame* inTarget) const
{
    if (!inTarget || inTarget == mpWorldspace)
        return mPosition;
    QVTransform between;
    QVGetTransformBetweenWorldspaces(inTarget, mpWorldspace, between);
    QVTransform point;
    point.mTranslation = mPosition;
    return between.ComposePrecise(point).mTranslation;
}

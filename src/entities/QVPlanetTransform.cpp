#include "entities/QVPlanetTransform.h"

#include "entities/QVWorldspaceFrame.h"

QVTransform QVPlanetTransform::GetIn(const QVWorldspaceFrame* inTarget) const
{
    // A null target means the identity placement; answering the transform itself keeps it
    // exact (the split composition with the identity can move large translations by an ulp).
    if (!inTarget || inTarget == mpWorldspace)
        return mTransform;
    QVTransform between;
    QVGetTransformBetweenWorldspaces(inTarget, mpWorldspace, between);
    return between.ComposePrecise(mTransform);
}

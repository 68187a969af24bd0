/*
 * Re-expresses a tagged direction in another worldspace's frame; the distance between the two
 * frames has no effect on it.
 */
#include "entities/QVWorldspaceVector.h"

#include "entities/QVWorldspaceFrame.h"

QVVector QVWorldspaceVector::GetIn(const QVWorldspaceFrame* inTarget) const
{
    if (!inTarget || inTarget == mpWorldspace)
        return mVector;
    QVTransform between;
    QVGetTransformBetweenWorldspaces(inTarget, mpWorldspace, between);
    return between.TransformNormal(mVector);
}

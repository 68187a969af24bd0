/*
 * Stores each worldspace's placement relative to its parent and to the scene, then relates two
 * frames through the closest link they share.
 */
#include "entities/QVWorldspaceFrame.h"

void QVWorldspaceFrame::UpdateFrame(QVTransform& ioWorldTransform)
{
    const QVWorldspaceFrame* parent = GetParentWorldspace();
    // Reads the parent's scene orientation as it stands now, so a parent must be updated before
    // its children.
    mSceneTransform = parent ? parent->GetSceneOrientation().Concat(ioWorldTransform) : ioWorldTransform;
    mFrameTransform = ioWorldTransform;
    // Reset last, because both stored transforms are taken from this value.
    ioWorldTransform = QVTransform();
}

void QVGetTransformBetweenWorldspaces(const QVWorldspaceFrame* inA, const QVWorldspaceFrame* inB, QVTransform& outTransform)
{
    if (!inA || !inB || inA == inB)
    {
        outTransform = QVTransform();
        return;
    }
    const QVWorldspaceFrame* parentOfA = inA->GetParentWorldspace();
    const QVWorldspaceFrame* parentOfB = inB->GetParentWorldspace();
    // Two top-level worldspaces both have a null parent, so they take the shared-parent branch.
    if (parentOfB == inA)
        outTransform = inB->GetFrameTransform();
    else if (parentOfA == inB)
        outTransform = inA->GetFrameTransform().InvertPrecise();
    else if (parentOfA == parentOfB)
        outTransform = inA->GetFrameTransform().GetRelativePrecise(inB->GetFrameTransform());
    else
        outTransform = inA->GetSceneOrientation().GetRelativePrecise(inB->GetSceneOrientation());
}

#pragma once

#include "runtime/math/QVTransform.h"

// The frame part of a worldspace entity (planet, interior, anchor object, asteroid belt):
// every worldspace is the origin of a frame of its own, and the nodes inside it have world
// transforms relative to that frame. Only these two transforms say where the frame sits, which
// keeps double positions small near the player.
//
// A worldspace entity derives from its entity base and from this class; its world-transform
// update computes the entity's world transform and hands it to UpdateFrame.
class QVWorldspaceFrame
{
public:
    virtual ~QVWorldspaceFrame() = default;

    // The worldspace this one lies in; null for a top-level worldspace.
    virtual QVWorldspaceFrame* GetParentWorldspace() const = 0;

    // Where this worldspace sits in the frame of its parent worldspace.
    QVTransform GetFrameTransform() const { return mFrameTransform; }
    // Where this worldspace sits in the scene.
    virtual QVTransform GetSceneOrientation() const { return mSceneTransform; }

    // Takes the world transform the node rules computed as this frame's placement: the scene
    // transform becomes the parent worldspace's scene transform concatenated with it (it
    // alone without a parent worldspace), the frame transform a copy of it, and the world
    // transform is reset to the identity, so inside its own frame the worldspace sits at the
    // origin.
    void UpdateFrame(QVTransform& ioWorldTransform);

protected:
    QVTransform mFrameTransform;
    QVTransform mSceneTransform;
};

// The transform that maps coordinates of B's frame into A's frame; the identity when either is
// null or they are the same. A parent and its child use the child's frame transform (or its
// inverse), two worldspaces with the same parent their frame transforms, all others their scene
// transforms. The precise forms split large translations, so far-apart frames keep their
// precision.
void QVGetTransformBetweenWorldspaces(const QVWorldspaceFrame* inA, const QVWorldspaceFrame* inB, QVTransform& outTransform);

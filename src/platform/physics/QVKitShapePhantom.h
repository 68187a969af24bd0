#pragma once

#include "platform/physics/QVKitCollidable.h"
#include "platform/physics/QVKitTypes.h"
#include "platform/physics/QVKitWorld.h"

#include <vector>

class QVKitShape;

// A shape that sits in a world's broadphase without taking part in the simulation: rays and
// shape casts meet it, bodies pass through it and no contact pair is ever made with it. Made
// by Create, ended by Destroy (postponed while its world steps). Used by one thread at a time.
class QVKitShapePhantom : public QVKitCollidable
{
public:
    // Null, with a warning, without a shape or with a non-finite pose. Takes a reference to
    // the shape.
    static QVKitShapePhantom* Create(QVKitShape* inShape, const QVKitVec3& inPosition, const QVKitQuat& inRotation,
                                     uint32_t inFilterInfo);
    void Destroy();

    // The broadphase box follows at once. A non-finite pose is refused with a warning.
    void SetPose(const QVKitVec3& inPosition, const QVKitQuat& inRotation);
    void SetPosition(const QVKitVec3& inPosition);

    // Sweeps the phantom's shape (convex) from its pose to inTo; the phantom itself stays where
    // it is. Start list (when ioStartHits is given): the collidables within inStartTolerance of
    // the shape at its pose, one hit each at fraction 0 (position on the other, normal out of
    // it). Cast list: every other leaf the sweep meets, at its first impact, fraction in
    // (0, 1], position on the hit surface, normal out of it (so a head-on hit has
    // (inTo - from) . normal < 0); inExtraPenetration is the overlap the sweep lets pass. Both
    // lists through the world's filter against the phantom's filter information, unsorted,
    // appended to. Nothing in no world, with a non-convex shape or a non-finite target.
    void LinearCast(const QVKitVec3& inTo, float inStartTolerance, float inExtraPenetration, std::vector<QVKitCastHit>* ioStartHits,
                    std::vector<QVKitCastHit>& ioCastHits) const;
    // Places the phantom (as SetPose), then casts as LinearCast.
    void SetPoseAndLinearCast(const QVKitVec3& inPosition, const QVKitQuat& inRotation, const QVKitVec3& inTo, float inStartTolerance,
                              float inExtraPenetration, std::vector<QVKitCastHit>* ioStartHits, std::vector<QVKitCastHit>& ioCastHits);

    // The layer's own state (Bullet's object), for the layer's files only.
    struct Private;
    Private* GetPrivate() const { return mpPrivate; }

private:
    friend class QVKitWorld;
    QVKitShapePhantom();
    ~QVKitShapePhantom();

    Private* mpPrivate = nullptr;
};

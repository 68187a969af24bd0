#pragma once

#include "platform/physics/QVKitCollidable.h"
#include "platform/physics/QVKitTypes.h"

class QVKitShape;
class QVKitWorld;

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

    // The layer's own state (Bullet's object), for the layer's files only.
    struct Private;
    Private* GetPrivate() const { return mpPrivate; }

private:
    friend class QVKitWorld;
    QVKitShapePhantom();
    ~QVKitShapePhantom();

    Private* mpPrivate = nullptr;
};

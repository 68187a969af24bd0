#pragma once

#include "platform/physics/QVKitTypes.h"

#include <cstdint>
#include <functional>

class QVKitShape;
class QVKitWorld;

enum class QVKitCollidableKind : uint8_t
{
    Body,
    ShapePhantom,
    AabbPhantom, // no shape and no Bullet object: only asks its world for overlaps
};

// What hits and events hand back: anything that sits in a world's broadphase. Bodies and shape
// phantoms share what makes them collidables here: the shape they hold a reference to, the
// world they are in (or wait to join) and the way they leave it.
class QVKitCollidable
{
public:
    QVKitCollidable(const QVKitCollidable&) = delete;
    QVKitCollidable& operator=(const QVKitCollidable&) = delete;

    // The engine object this kit object belongs to (the physics object); null when none.
    void SetUserObject(void* inObject) { mpUserObject = inObject; }
    void* GetUserObject() const { return mpUserObject; }
    QVKitCollidableKind GetKind() const { return mKind; }
    // Layer (bits 0-4) | system group << 16.
    uint32_t GetFilterInfo() const { return mFilterInfo; }

    QVKitWorld* GetWorld() const { return mpWorld; }
    // Null for an AABB phantom.
    QVKitShape* GetShape() const { return mpShape; }
    // An AABB phantom answers its box's centre and no rotation.
    void GetPose(QVKitVec3& outPosition, QVKitQuat& outRotation) const;

protected:
    explicit QVKitCollidable(QVKitCollidableKind inKind) : mKind(inKind) {}
    // Lets go of the shape.
    ~QVKitCollidable();

    // Takes a reference to the shape (made by Create; the shape is never null here).
    void HoldShape(QVKitShape* inShape);
    // Takes a reference to the new shape, then lets go of the old one.
    void ReplaceShape(QVKitShape* inShape);
    // The pose and the pose between steps; the broadphase box follows at once in a world. A
    // non-finite pose is refused with the warning; false then.
    bool Place(const QVKitVec3& inPosition, const QVKitQuat& inRotation, const char* inRefusal);
    // While the world the object is in, or waits to join, is stepping, its destruction waits
    // for that step's end: inDestroy is queued there (once, however often asked) and the answer
    // is true. False when nothing steps: the caller destroys it now.
    bool PostponeDestroy(std::function<void()> inDestroy);

    void* mpUserObject = nullptr;
    uint32_t mFilterInfo = 0;
    QVKitCollidableKind mKind;
    QVKitWorld* mpWorld = nullptr;

private:
    friend class QVKitWorld;

    QVKitShape* mpShape = nullptr;        // one reference
    QVKitWorld* mpPendingWorld = nullptr; // a locked world that will add the object after its step
    bool mDestroyPending = false;
};

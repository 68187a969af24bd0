#pragma once

// The layer's private view of Bullet: only the layer's .cpp files include this.

#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitCharacterBody.h"
#include "platform/physics/QVKitContactListener.h"
#include "platform/physics/QVKitShape.h"
#include "platform/physics/QVKitShapePhantom.h"
#include "platform/physics/QVKitTypes.h"

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

inline btVector3 QVKitToBt(const QVKitVec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion QVKitToBt(const QVKitQuat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline QVKitVec3 QVKitFromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline QVKitQuat QVKitFromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

inline btTransform QVKitMakeTransform(const QVKitVec3& inPosition, const QVKitQuat& inRotation)
{
    btQuaternion q = QVKitToBt(inRotation);
    const btScalar length = q.length();
    q = length > 0.0f ? q / length : btQuaternion::getIdentity();
    return btTransform(q, QVKitToBt(inPosition));
}

inline void QVKitFromBt(const btTransform& inPose, QVKitVec3& outPosition, QVKitQuat& outRotation)
{
    outPosition = QVKitFromBt(inPose.getOrigin());
    outRotation = QVKitFromBt(inPose.getRotation());
}

// Sets a Bullet object's pose and its pose between steps (its broadphase box is the caller's).
inline void QVKitSetPose(btCollisionObject& ioObject, const btTransform& inPose)
{
    ioObject.setWorldTransform(inPose);
    ioObject.setInterpolationWorldTransform(inPose);
}

inline bool QVKitIsFinite(const QVKitVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool QVKitIsFinite(const QVKitQuat& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
           q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w > 0.0f;
}

// Dynamic and character bodies move by the solver: they collide through their shape's moving
// view and their speeds are clamped.
inline bool QVKitIsMoving(QVKitMotion inMotion)
{
    return inMotion == QVKitMotion::Dynamic || inMotion == QVKitMotion::Character;
}

// True for a finite position and a usable rotation; otherwise sends the warning and answers
// false, which keeps NaN out of Bullet.
bool QVKitAcceptPose(const QVKitVec3& inPosition, const QVKitQuat& inRotation, const char* inRefusal);

// The inertia diagonal of a solid box of the full size, about its centre.
btVector3 QVKitBoxInertia(const btVector3& inSize, float inMass);

// Bullet's shape, and the arrays a mesh shape reads from (Bullet keeps pointers into them).
// Bullet has no mesh-mesh collision between a moving and a fixed tree mesh: dynamic bodies use
// a GImpact view of the same arrays, made once on first use.
struct QVKitShape::Private
{
    std::unique_ptr<btCollisionShape> mShape;
    std::vector<btScalar> mVertices;
    std::vector<int32_t> mIndices;
    std::unique_ptr<btTriangleIndexVertexArray> mMeshInterface;
    std::once_flag mDynamicViewOnce;
    std::unique_ptr<btCollisionShape> mDynamicView;
    // The angles of a welded mesh's inner edges (WeldSelf); bodies on it smooth their contacts
    // there (Bullet's mesh only points at it).
    std::unique_ptr<btTriangleInfoMap> mTriangleInfo;

    // The shape a body of this motion collides with: the GImpact view for moving meshes.
    btCollisionShape* GetBodyShape(bool inMoving);
};

// Bullet's body. Its user pointer is the QVKitBody (through QVKitCollidable).
struct QVKitBody::Private
{
    explicit Private(const btRigidBody::btRigidBodyConstructionInfo& inInfo) : mBody(inInfo) {}
    btRigidBody mBody;
    int32_t mWorldIndex = -1; // place in the world's body list
    std::vector<QVKitContactListener*> mListeners;
    // The character body this rigid body belongs to; null for a plain body.
    QVKitCharacterBody* mpCharacter = nullptr;
};

// Bullet's object of a shape phantom: no contact response; its user pointer is the phantom.
struct QVKitShapePhantom::Private
{
    btCollisionObject mObject;
};

// Installs the counting allocator once; every entry that makes Bullet objects calls it first,
// so no Bullet block is ever freed by an allocator other than the one that made it.
void QVKitInstallAllocator();

// Marks a manifold point carries in its persistent user data once reported to the listeners:
// reported, or reported and disabled. Bullet keeps the mark when it refreshes the point or
// replaces it by a nearby one.
inline void* QVKitReportedMark()
{
    static int sMark = 0;
    return &sMark;
}
inline void* QVKitDisabledMark()
{
    static int sMark = 0;
    return &sMark;
}
// A disabled point's distance during a step: beyond any processing threshold (Bullet's
// largest is BT_LARGE_FLOAT), so neither the solver nor the support tests use it.
constexpr float QV_KIT_DISABLED_DISTANCE = 1e30f;

// The collidable behind a Bullet object (every object the layer adds carries one).
// Continuous collision once a step moves the body by half its shape's smallest half-extent.
// Bullet sweeps a sphere of that radius from the body origin, so the sphere must lie inside the
// shape: it shrinks to the origin's distance from the shape's box faces, and a body whose
// origin lies outside its shape's box (a character's feet under its hull) gets none.
inline void QVKitSetContinuousRadius(btRigidBody& ioBody)
{
    btVector3 low, high;
    ioBody.getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
    const btVector3 half = (high - low) * 0.5f;
    float radius = 0.5f * std::min(half.x(), std::min(half.y(), half.z()));
    for (int axis = 0; axis < 3; ++axis)
        radius = std::min(radius, std::min(-low[axis], high[axis]));
    radius = std::max(radius, 0.0f);
    ioBody.setCcdMotionThreshold(radius);
    ioBody.setCcdSweptSphereRadius(radius);
}

inline QVKitCollidable* QVKitGetCollidable(const btCollisionObject* inObject)
{
    return static_cast<QVKitCollidable*>(inObject->getUserPointer());
}

// The Bullet object of a broadphase proxy.
inline const btCollisionObject* QVKitGetObject(const btBroadphaseProxy* inProxy)
{
    return static_cast<const btCollisionObject*>(inProxy->m_clientObject);
}

// The Bullet object of a collidable: a body's rigid body or a shape phantom's object (an AABB
// phantom has none: callers never pass one).
inline btCollisionObject& QVKitGetObject(const QVKitCollidable& inCollidable)
{
    if (inCollidable.GetKind() == QVKitCollidableKind::Body)
        return static_cast<const QVKitBody&>(inCollidable).GetPrivate()->mBody;
    return static_cast<const QVKitShapePhantom&>(inCollidable).GetPrivate()->mObject;
}

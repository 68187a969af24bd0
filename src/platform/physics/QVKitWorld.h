#pragma once

#include "platform/physics/QVKitClosestPoints.h"
#include "platform/physics/QVKitTypes.h"

#include <functional>
#include <utility>
#include <vector>

class QVKitAabbPhantom;
class QVKitAction;
class QVKitBody;
class QVKitCollidable;
class QVKitGroupFilter;
class QVKitShape;
class QVKitShapePhantom;

struct QVKitWorldDesc
{
    // The broadphase box, which is also the border; world-local.
    QVKitVec3 mMin{-25000.0f, -25000.0f, -25000.0f};
    QVKitVec3 mMax{25000.0f, 25000.0f, 25000.0f};
    QVKitVec3 mGravity;
    // Continuous collision for fast non-debris bodies.
    bool mContinuous = true;
    // Not owned; may be shared between worlds. Null lets every pair collide.
    QVKitGroupFilter* mpFilter = nullptr;
    // Contact manifolds and collision algorithms kept ready in the world's own pools (one
    // entry per touching pair). Each pool is allocated and written through whole when the world
    // is made: Bullet's 4096 entries are about 4.4 MB, which takes tens of milliseconds to fault
    // in. Pairs beyond the pool come from the heap, so a small pool only moves the cost of a
    // busy moment to that moment. Values below 1 count as 1.
    int32_t mPairPoolSize = 4096;
};

// Told when a body's box leaves the border, once per inside-to-outside change.
class QVKitBorderListener
{
public:
    virtual ~QVKitBorderListener() = default;
    virtual void OnLeftBroadphase(QVKitCollidable& ioCollidable) = 0;
};

// One ray hit: a convex collidable or one mesh triangle crossed (back faces too). The normal
// faces the ray's origin.
struct QVKitRayHit
{
    float mFraction = 1.0f;
    QVKitVec3 mNormal;
    QVKitCollidable* mpCollidable = nullptr;
    int32_t mLeafIndex = -1; // the mesh triangle; -1 for a convex shape
};

// One shape-cast hit at first impact: the position on the hit surface, the normal out of it.
struct QVKitCastHit
{
    float mFraction = 1.0f;
    QVKitVec3 mPosition;
    QVKitVec3 mNormal;
    QVKitCollidable* mpCollidable = nullptr;
    int32_t mLeafIndex = -1;
};

// Nearest first; equal fractions keep their order.
void QVKitSortHits(std::vector<QVKitRayHit>& ioHits);
void QVKitSortHits(std::vector<QVKitCastHit>& ioHits);

// A simulation space. Used by one thread at a time; worlds are independent of each other.
//
// Step order (dt): lock; keyframed bodies move by their velocities; actions run (in the order
// added, awake bodies only) and velocities are scaled by the bodies' time factors; velocity
// integration, broadphase through the filter, narrowphase; the new contact points go to the
// bodies' listeners, then characters' steep contacts are shaped into walls; islands and
// solver; the characters' force limits and the speed clamps;
// position integration with continuous collision; activation; the time-factor scaling is
// undone and the time advances; the border test; unlock, then the operations postponed during
// the step run in call order.
class QVKitWorld
{
public:
    // Cannot fail.
    static QVKitWorld* Create(const QVKitWorldDesc& inDesc);
    // Takes out the remaining bodies (not freed) and frees the actions. Postponed while locked.
    void Destroy();

    // One internal step; dt <= 0 does nothing.
    void Step(float inDeltaTime);
    // The float sum of the steps since creation.
    float GetCurrentTime() const { return mTime; }
    // True inside Step, until the postponed operations start.
    bool IsLocked() const { return mLocked; }

    // Adding activates the body and tests the border (the listener may fire before the call
    // returns). A second add or an absent remove does nothing; a body in another world is
    // refused with a warning. Removing drops the body's actions. Postponed while locked.
    void AddBody(QVKitBody* inBody);
    void RemoveBody(QVKitBody* inBody);
    int32_t GetBodyCount() const { return static_cast<int32_t>(mBodies.size()); }
    const std::vector<QVKitBody*>& GetBodies() const { return mBodies; }

    // Shape phantoms: as bodies (no border test). Postponed while locked.
    void AddPhantom(QVKitShapePhantom* inPhantom);
    void RemovePhantom(QVKitShapePhantom* inPhantom);
    int32_t GetPhantomCount() const { return static_cast<int32_t>(mPhantoms.size()); }

    // AABB phantoms: as shape phantoms; they are in no pair and no query meets them, but Shift
    // moves their corners. Postponed while locked.
    void AddAabbPhantom(QVKitAabbPhantom* inPhantom);
    void RemoveAabbPhantom(QVKitAabbPhantom* inPhantom);
    int32_t GetAabbPhantomCount() const { return static_cast<int32_t>(mAabbPhantoms.size()); }

    // The world owns the action once added; removing frees it. Postponed while locked.
    void AddAction(QVKitAction* inAction);
    void RemoveAction(QVKitAction* inAction);
    int32_t GetActionCount() const { return static_cast<int32_t>(mActions.size()); }

    void SetBorderListener(QVKitBorderListener* inListener) { mpBorderListener = inListener; }
    void GetBorder(QVKitVec3& outMin, QVKitVec3& outMax) const;
    QVKitGroupFilter* GetFilter() const { return mpFilter; }

    // Moves every body (any motion, awake or asleep), its interpolation pose, its broadphase
    // box, every shape phantom, both corners of every AABB phantom and every stored contact
    // point by the request, in floats, and returns that applied
    // shift. The border stays put; no pair is lost; sleepers stay asleep. Postponed while
    // locked (the request is returned).
    QVKitVec3 Shift(const QVKitVec3& inRequest);

    // Appends every hit of the segment that passes the filter against inFilterInfo, unsorted.
    // A miss leaves the list unchanged.
    // The closest points between the collidable (in this world or not) and every collidable of
    // the world whose box overlaps its box grown by inTolerance and that the group filter lets
    // meet it (the collidable's own filter info); points farther than inTolerance are left out.
    // True when a point was found.
    bool GetClosestPoints(const QVKitCollidable& inObject, float inTolerance, std::vector<QVKitClosestPoint>& ioPoints) const;
    void CastRay(const QVKitVec3& inFrom, const QVKitVec3& inTo, uint32_t inFilterInfo, std::vector<QVKitRayHit>& ioHits) const;
    // Sweeps a convex shape from the pose to inTo and appends every collidable it meets, at
    // first impact, unsorted. inIgnore (may be null) is left out.
    void CastShape(const QVKitShape& inShape, const QVKitVec3& inFrom, const QVKitQuat& inRotation, const QVKitVec3& inTo,
                   uint32_t inFilterInfo, float inAllowedPenetration, const QVKitCollidable* inIgnore,
                   std::vector<QVKitCastHit>& ioHits) const;

    // --- for the layer's own files ---
    struct Private;
    Private* GetPrivate() const { return mpPrivate; }
    void Postpone(std::function<void()> inOperation) { mPostponed.push_back(std::move(inOperation)); }
    // While locked, queues the operation for the step's end and answers true (the caller then
    // stops); false otherwise.
    template <typename TOperation>
    bool PostponeWhileLocked(TOperation&& inOperation)
    {
        if (!mLocked)
            return false;
        Postpone(std::forward<TOperation>(inOperation));
        return true;
    }
    void RefreshFilter(QVKitBody& ioBody);
    void UpdateBroadphaseBox(QVKitCollidable& ioObject);
    // Step points run by Bullet's step (see the order above).
    void RunKeyframes(float inDeltaTime);
    void RunActions(float inDeltaTime);
    void RunContactEvents();
    void RunPostSolve();
    // The character passes (QVKitCharacterStep.cpp): shaping after the contact events, and
    // after the solver the force limit and the landing sweep, then the shaped normals are put
    // back.
    void ShapeCharacterContacts();
    void LimitCharacterForces(float inDeltaTime);
    // True when a body of the world is in character motion. Motion changes wait while the
    // world is locked, so the answer at the start of a step holds for the whole step: without
    // a character the two passes, which walk every contact manifold, are left out.
    bool HasCharacterBodies() const;
    // A character falling fast onto ground it would reach this step falls only as far as the
    // ground (a sweep of its hull along up: Bullet's continuous collision cannot serve a body
    // whose origin lies outside its shape).
    void SweepFastCharacters(float inDeltaTime);
    // After Bullet's step: the velocities scaled by the time factors before it are restored.
    void UndoTimeFactors();

private:
    QVKitWorld() = default;
    ~QVKitWorld();
    // What adds and removes of bodies and phantoms share. Null does nothing; while locked the
    // operation (inAdd, inRemove) waits for the step's end: an add always (the object
    // remembers it, so its destruction waits too), a remove when the object is here or waits
    // to join. Otherwise an add goes on for an object in no world (one in another world is
    // refused with the warning), a remove for an object in this world.
    template <typename TAdd>
    bool AcceptAdd(QVKitCollidable* inObject, TAdd inAdd, const char* inRefusal);
    template <typename TRemove>
    bool AcceptRemove(QVKitCollidable* inObject, TRemove inRemove);
    void TestBorder(QVKitBody& ioBody);
    void RunPostponed();

    Private* mpPrivate = nullptr;
    QVKitGroupFilter* mpFilter = nullptr;
    QVKitBorderListener* mpBorderListener = nullptr;
    std::vector<QVKitBody*> mBodies;
    std::vector<QVKitShapePhantom*> mPhantoms;
    std::vector<QVKitAabbPhantom*> mAabbPhantoms;
    std::vector<QVKitAction*> mActions;
    std::vector<std::function<void()>> mPostponed;
    QVKitVec3 mBorderMin;
    QVKitVec3 mBorderMax;
    float mTime = 0.0f;
    bool mLocked = false;
    bool mContinuous = true;
    bool mDestroyPending = false;
    bool mHasTimeFactors = false;
};

#include "platform/physics/QVKitWorld.h"

#include "platform/physics/QVKitAabbPhantom.h"
#include "platform/physics/QVKitAction.h"
#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitGroupFilter.h"
#include "platform/physics/QVKitSystem.h"
#include "platform/physics/QVKitWorldPrivate.h"

#include <BulletCollision/Gimpact/btGImpactCollisionAlgorithm.h>

#include <algorithm>

bool QVKitPairFilter::needBroadphaseCollision(btBroadphaseProxy* inProxyA, btBroadphaseProxy* inProxyB) const
{
    const btCollisionObject* a = QVKitGetObject(inProxyA);
    const btCollisionObject* b = QVKitGetObject(inProxyB);
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject())
        return false;
    const QVKitCollidable* ca = QVKitGetCollidable(a);
    const QVKitCollidable* cb = QVKitGetCollidable(b);
    // Phantoms are only met by queries.
    if ((ca && ca->GetKind() == QVKitCollidableKind::ShapePhantom) || (cb && cb->GetKind() == QVKitCollidableKind::ShapePhantom))
        return false;
    if (!mpFilter)
        return true;
    return !ca || !cb || mpFilter->IsEnabled(ca->GetFilterInfo(), cb->GetFilterInfo());
}

QVKitWorld* QVKitWorld::Create(const QVKitWorldDesc& inDesc)
{
    QVKitInstallAllocator();
    auto* world = new QVKitWorld;
    // The pools are most of what making a world costs; past them the dispatcher takes
    // manifolds and algorithms from the heap (its dynamic allocation is left on).
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = std::max(inDesc.mPairPoolSize, 1);
    pools.m_defaultMaxCollisionAlgorithmPoolSize = std::max(inDesc.mPairPoolSize, 1);
    world->mpPrivate = new Private(pools);
    Private& data = *world->mpPrivate;
    // Moving meshes collide through GImpact.
    btGImpactCollisionAlgorithm::registerAlgorithm(&data.mDispatcher);
    data.mWorld = std::make_unique<QVKitBulletWorld>(*world, &data.mDispatcher, &data.mBroadphase, &data.mSolver, &data.mConfiguration);
    data.mPairFilter.mpFilter = inDesc.mpFilter;
    data.mWorld->getPairCache()->setOverlapFilterCallback(&data.mPairFilter);
    data.mWorld->setGravity(QVKitToBt(inDesc.mGravity));
    // Deep overlaps are pushed apart by position only (the step chooses the depth, see
    // QVKitBulletWorld::internalSingleStepSimulation).
    data.mWorld->getSolverInfo().m_splitImpulse = 1;
    // Fixed bodies update their boxes when moved (SetPose, Shift), so a step updates only the
    // boxes of awake bodies.
    data.mWorld->setForceUpdateAllAabbs(false);
    world->mpFilter = inDesc.mpFilter;
    world->mBorderMin = inDesc.mMin;
    world->mBorderMax = inDesc.mMax;
    world->mContinuous = inDesc.mContinuous;
    return world;
}

QVKitWorld::~QVKitWorld()
{
    delete mpPrivate;
}

void QVKitWorld::Destroy()
{
    if (mLocked)
    {
        // Step frees the world once its postponed operations have run.
        mDestroyPending = true;
        return;
    }
    while (!mBodies.empty())
        RemoveBody(mBodies.back());
    while (!mPhantoms.empty())
        RemovePhantom(mPhantoms.back());
    while (!mAabbPhantoms.empty())
        RemoveAabbPhantom(mAabbPhantoms.back());
    for (QVKitAction* action : mActions)
        delete action;
    mActions.clear();
    delete this;
}

void QVKitWorld::GetBorder(QVKitVec3& outMin, QVKitVec3& outMax) const
{
    outMin = mBorderMin;
    outMax = mBorderMax;
}

template <typename TAdd>
bool QVKitWorld::AcceptAdd(QVKitCollidable* inObject, TAdd inAdd, const char* inRefusal)
{
    if (!inObject)
        return false;
    if (mLocked)
    {
        // Checked when it runs, against the membership of that moment. The object remembers the
        // pending add, so destroying it meanwhile waits for the step too.
        inObject->mpPendingWorld = this;
        Postpone([inObject, inAdd] {
            inObject->mpPendingWorld = nullptr;
            inAdd();
        });
        return false;
    }
    if (inObject->mpWorld == this)
        return false;
    if (inObject->mpWorld)
    {
        QVKitSystem::Warn(QV_KIT_WARN_OTHER_WORLD, inRefusal);
        return false;
    }
    return true;
}

template <typename TRemove>
bool QVKitWorld::AcceptRemove(QVKitCollidable* inObject, TRemove inRemove)
{
    if (!inObject)
        return false;
    if (mLocked)
    {
        // Also cancels an add postponed in the same step (the operations run in call order).
        if (inObject->mpWorld == this || inObject->mpPendingWorld == this)
            Postpone(inRemove);
        return false;
    }
    return inObject->mpWorld == this;
}

void QVKitWorld::AddBody(QVKitBody* inBody)
{
    if (!AcceptAdd(inBody, [this, inBody] { AddBody(inBody); }, "World: a body already in another world was refused"))
        return;
    btRigidBody& body = inBody->mpPrivate->mBody;
    if (mContinuous && inBody->mMotion != QVKitMotion::Fixed && inBody->mQuality != QVKitQuality::Debris)
        QVKitSetContinuousRadius(body);
    inBody->mpWorld = this;
    inBody->mpPrivate->mWorldIndex = static_cast<int32_t>(mBodies.size());
    mBodies.push_back(inBody);
    mpPrivate->mWorld->addRigidBody(&body);
    inBody->mInsideBorder = true;
    inBody->mFixedMoved = false;
    inBody->Activate();
    TestBorder(*inBody);
}

void QVKitWorld::RemoveBody(QVKitBody* inBody)
{
    if (!AcceptRemove(inBody, [this, inBody] { RemoveBody(inBody); }))
        return;
    // The body's actions go with it.
    for (size_t i = mActions.size(); i-- > 0;)
        if (mActions[i]->GetBody() == inBody)
        {
            delete mActions[i];
            mActions.erase(mActions.begin() + static_cast<std::ptrdiff_t>(i));
        }
    mpPrivate->mWorld->removeRigidBody(&inBody->mpPrivate->mBody);
    const int32_t index = inBody->mpPrivate->mWorldIndex;
    mBodies[static_cast<size_t>(index)] = mBodies.back();
    mBodies[static_cast<size_t>(index)]->mpPrivate->mWorldIndex = index;
    mBodies.pop_back();
    inBody->mpPrivate->mWorldIndex = -1;
    inBody->mpWorld = nullptr;
}

void QVKitWorld::AddPhantom(QVKitShapePhantom* inPhantom)
{
    if (!AcceptAdd(inPhantom, [this, inPhantom] { AddPhantom(inPhantom); }, "World: a phantom already in another world was refused"))
        return;
    inPhantom->mpWorld = this;
    mPhantoms.push_back(inPhantom);
    mpPrivate->mWorld->addCollisionObject(&inPhantom->mpPrivate->mObject, btBroadphaseProxy::SensorTrigger,
                                          btBroadphaseProxy::AllFilter);
}

void QVKitWorld::RemovePhantom(QVKitShapePhantom* inPhantom)
{
    if (!AcceptRemove(inPhantom, [this, inPhantom] { RemovePhantom(inPhantom); }))
        return;
    mpPrivate->mWorld->removeCollisionObject(&inPhantom->mpPrivate->mObject);
    mPhantoms.erase(std::find(mPhantoms.begin(), mPhantoms.end(), inPhantom));
    inPhantom->mpWorld = nullptr;
}

void QVKitWorld::AddAabbPhantom(QVKitAabbPhantom* inPhantom)
{
    if (!AcceptAdd(inPhantom, [this, inPhantom] { AddAabbPhantom(inPhantom); }, "World: a phantom already in another world was refused"))
        return;
    inPhantom->mpWorld = this;
    mAabbPhantoms.push_back(inPhantom);
}

void QVKitWorld::RemoveAabbPhantom(QVKitAabbPhantom* inPhantom)
{
    if (!AcceptRemove(inPhantom, [this, inPhantom] { RemoveAabbPhantom(inPhantom); }))
        return;
    mAabbPhantoms.erase(std::find(mAabbPhantoms.begin(), mAabbPhantoms.end(), inPhantom));
    inPhantom->mpWorld = nullptr;
}

void QVKitWorld::AddAction(QVKitAction* inAction)
{
    if (!inAction || PostponeWhileLocked([this, inAction] { AddAction(inAction); }))
        return;
    if (std::find(mActions.begin(), mActions.end(), inAction) == mActions.end())
        mActions.push_back(inAction);
}

void QVKitWorld::RemoveAction(QVKitAction* inAction)
{
    if (PostponeWhileLocked([this, inAction] { RemoveAction(inAction); }))
        return;
    auto it = std::find(mActions.begin(), mActions.end(), inAction);
    if (it == mActions.end())
        return;
    mActions.erase(it);
    delete inAction;
}

void QVKitWorld::RefreshFilter(QVKitBody& ioBody)
{
    // Re-making the proxy drops its pairs (and their contacts) and finds the allowed ones anew.
    mpPrivate->mWorld->refreshBroadphaseProxy(&ioBody.mpPrivate->mBody);
}

void QVKitWorld::UpdateBroadphaseBox(QVKitCollidable& ioObject)
{
    mpPrivate->mWorld->updateSingleAabb(&QVKitGetObject(ioObject));
}

void QVKitWorld::TestBorder(QVKitBody& ioBody)
{
    // The shape's box under the body's pose, tolerance 0 (not the broadphase box, which Bullet
    // grows by its contact threshold and the step's motion).
    const btRigidBody& body = ioBody.mpPrivate->mBody;
    btVector3 low, high;
    if (ioBody.GetShape()->GetKind() == QVKitShapeKind::Empty)
        low = high = body.getWorldTransform().getOrigin();
    else
        body.getCollisionShape()->getAabb(body.getWorldTransform(), low, high);
    const bool inside = low.x() >= mBorderMin.x && low.y() >= mBorderMin.y && low.z() >= mBorderMin.z && high.x() <= mBorderMax.x &&
                        high.y() <= mBorderMax.y && high.z() <= mBorderMax.z;
    if (inside)
    {
        ioBody.mInsideBorder = true;
        return;
    }
    if (!ioBody.mInsideBorder)
        return;
    ioBody.mInsideBorder = false;
    if (mpBorderListener)
        mpBorderListener->OnLeftBroadphase(ioBody);
}

QVKitVec3 QVKitWorld::Shift(const QVKitVec3& inRequest)
{
    if (PostponeWhileLocked([this, inRequest] { Shift(inRequest); }))
        return inRequest;
    const btVector3 e = QVKitToBt(inRequest);
    btDiscreteDynamicsWorld& world = *mpPrivate->mWorld;
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
    {
        btCollisionObject* object = objects[i];
        object->getWorldTransform().getOrigin() += e;
        btTransform interpolation = object->getInterpolationWorldTransform();
        interpolation.getOrigin() += e;
        object->setInterpolationWorldTransform(interpolation);
        // Moving the proxy keeps its pairs: every box moves by the same amount.
        world.updateSingleAabb(object);
    }
    // AABB phantoms have no Bullet object: their corners move here.
    for (QVKitAabbPhantom* phantom : mAabbPhantoms)
    {
        phantom->mMin = QVKitFromBt(QVKitToBt(phantom->mMin) + e);
        phantom->mMax = QVKitFromBt(QVKitToBt(phantom->mMax) + e);
    }
    btDispatcher* dispatcher = world.getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i)
    {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            btManifoldPoint& point = manifold->getContactPoint(p);
            point.m_positionWorldOnA += e;
            point.m_positionWorldOnB += e;
        }
    }
    return QVKitFromBt(e);
}

void QVKitWorld::Step(float inDeltaTime)
{
    if (!(inDeltaTime > 0.0f) || mLocked)
        return;
    if (QVKitSystem::TakeTestFault(QV_KIT_FAULT_WARNING_ON_NEXT_STEP))
        QVKitSystem::Warn(QV_KIT_WARN_TEST_FAULT, "World step: warning made on purpose by a test");

    mLocked = true;
    mHasTimeFactors = false;
    // Keyframes, actions, collision, solver, clamps and integration run inside Bullet's step
    // (QVKitBulletWorld); no substeps.
    mpPrivate->mWorld->stepSimulation(inDeltaTime, 0);
    if (mHasTimeFactors)
        UndoTimeFactors();
    mTime += inDeltaTime;

    // Border test: moving bodies, and fixed ones moved since their last test. A listener may
    // queue work; it runs after the unlock.
    for (size_t i = 0; i < mBodies.size(); ++i)
    {
        QVKitBody& body = *mBodies[i];
        if (body.mMotion == QVKitMotion::Fixed)
        {
            if (!body.mFixedMoved)
                continue;
            body.mFixedMoved = false;
        }
        else if (!body.IsActive())
            continue;
        TestBorder(body);
    }
    mLocked = false;
    RunPostponed();
    if (mDestroyPending)
        Destroy();
}

void QVKitWorld::RunPostponed()
{
    // Operations may queue more (a postponed add re-checks its own state); run until empty.
    std::vector<std::function<void()>> operations;
    while (!mPostponed.empty())
    {
        operations.swap(mPostponed);
        for (std::function<void()>& operation : operations)
            operation();
        operations.clear();
    }
}

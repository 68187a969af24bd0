#pragma once

// The world's Bullet side; only the layer's .cpp files include this.

#include "platform/physics/QVKitPrivate.h"
#include "platform/physics/QVKitWorld.h"

#include <utility>
#include <vector>

class QVKitGroupFilter;

// Broadphase pairs through the group filter: never between two non-dynamic bodies.
class QVKitPairFilter : public btOverlapFilterCallback
{
public:
    bool needBroadphaseCollision(btBroadphaseProxy* inProxyA, btBroadphaseProxy* inProxyB) const override;
    const QVKitGroupFilter* mpFilter = nullptr;
};

// Bullet's discrete world with the layer's step points in its single step.
class QVKitBulletWorld : public btDiscreteDynamicsWorld
{
public:
    QVKitBulletWorld(QVKitWorld& inOwner, btDispatcher* inDispatcher, btBroadphaseInterface* inBroadphase,
                     btConstraintSolver* inSolver, btCollisionConfiguration* inConfiguration)
        : btDiscreteDynamicsWorld(inDispatcher, inBroadphase, inSolver, inConfiguration), mrOwner(inOwner),
          mDefaultSplitThreshold(getSolverInfo().m_splitImpulsePenetrationThreshold)
    {
    }

protected:
    void saveKinematicState(btScalar inTimeStep) override;
    void internalSingleStepSimulation(btScalar inTimeStep) override;

private:
    QVKitWorld& mrOwner;
    // Bullet's own overlap depth below which the solver pushes apart by position only.
    float mDefaultSplitThreshold;
};

struct QVKitWorld::Private
{
    explicit Private(const btDefaultCollisionConstructionInfo& inPools) : mConfiguration(inPools) {}

    btDefaultCollisionConfiguration mConfiguration;
    btCollisionDispatcher mDispatcher{&mConfiguration};
    btDbvtBroadphase mBroadphase;
    btSequentialImpulseConstraintSolver mSolver;
    QVKitPairFilter mPairFilter;
    std::unique_ptr<QVKitBulletWorld> mWorld;
    // Character contacts whose normals were shaped for the solver, with their own normals,
    // put back after it (the support check reads the real ones).
    std::vector<std::pair<btManifoldPoint*, btVector3>> mShapedNormals;
};

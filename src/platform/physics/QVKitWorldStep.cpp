#include "platform/physics/QVKitAction.h"
#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitWorldPrivate.h"

// Bullet calls this first in its step: keyframed bodies take their current pose as the
// interpolation pose and move to that pose integrated by their velocities; Bullet then derives
// the same velocities from the two poses for the solver.
void QVKitBulletWorld::saveKinematicState(btScalar inTimeStep)
{
    mrOwner.RunKeyframes(inTimeStep);
    btDiscreteDynamicsWorld::saveKinematicState(inTimeStep);
}

// Bullet's single step with the layer's points between its stages.
void QVKitBulletWorld::internalSingleStepSimulation(btScalar inTimeStep)
{
    // Actions and time factors change velocities before they are integrated.
    mrOwner.RunActions(inTimeStep);

    predictUnconstraintMotion(inTimeStep);
    btDispatcherInfo& dispatchInfo = getDispatchInfo();
    dispatchInfo.m_timeStep = inTimeStep;
    dispatchInfo.m_stepCount = 0;
    dispatchInfo.m_debugDraw = getDebugDrawer();
    createPredictiveContacts(inTimeStep);
    performDiscreteCollisionDetection();

    calculateSimulationIslands();
    getSolverInfo().m_timeStep = inTimeStep;
    solveConstraints(getSolverInfo());
    mrOwner.RunPostSolve();

    integrateTransforms(inTimeStep);
    updateActions(inTimeStep);
    updateActivationState(inTimeStep);
}

void QVKitWorld::RunKeyframes(float inDeltaTime)
{
    for (QVKitBody* body : mBodies)
    {
        if (body->mMotion != QVKitMotion::Keyframed)
            continue;
        btRigidBody& rigid = body->mpPrivate->mBody;
        const btTransform current = rigid.getWorldTransform();
        btTransform next;
        btTransformUtil::integrateTransform(current, rigid.getLinearVelocity(), rigid.getAngularVelocity(), inDeltaTime, next);
        rigid.setInterpolationWorldTransform(current);
        rigid.setWorldTransform(next);
    }
}

void QVKitWorld::RunActions(float inDeltaTime)
{
    if (!mActions.empty())
    {
        const QVKitStepInfo info{inDeltaTime, 1.0f / inDeltaTime};
        // Actions added during the step wait (postponed), so the list does not grow here.
        for (QVKitAction* action : mActions)
        {
            QVKitBody* body = action->GetBody();
            if (body && body->mpWorld == this && body->IsActive())
                action->Apply(info);
        }
    }
    for (QVKitBody* body : mBodies)
        if (body->mTimeFactor != 1.0f && body->mTimeFactor > 0.0f && body->mMotion != QVKitMotion::Fixed)
        {
            btRigidBody& rigid = body->mpPrivate->mBody;
            rigid.setLinearVelocity(rigid.getLinearVelocity() * body->mTimeFactor);
            rigid.setAngularVelocity(rigid.getAngularVelocity() * body->mTimeFactor);
            mHasTimeFactors = true;
        }
}

void QVKitWorld::RunPostSolve()
{
    // Speed limits of dynamic bodies, after the solver and before positions move.
    for (QVKitBody* body : mBodies)
    {
        if (body->mMotion != QVKitMotion::Dynamic && body->mMotion != QVKitMotion::Character)
            continue;
        btRigidBody& rigid = body->mpPrivate->mBody;
        if (!rigid.isActive())
            continue;
        const btVector3 v = rigid.getLinearVelocity();
        const float speed2 = v.length2();
        if (speed2 > body->mMaxLinearVelocity * body->mMaxLinearVelocity)
            rigid.setLinearVelocity(v * (body->mMaxLinearVelocity / std::sqrt(speed2)));
        const btVector3 w = rigid.getAngularVelocity();
        const float spin2 = w.length2();
        if (spin2 > body->mMaxAngularVelocity * body->mMaxAngularVelocity)
            rigid.setAngularVelocity(w * (body->mMaxAngularVelocity / std::sqrt(spin2)));
    }
}

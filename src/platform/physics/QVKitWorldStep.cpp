#include "platform/physics/QVKitAction.h"
#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitContactListener.h"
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
    const bool characters = mrOwner.HasCharacterBodies();

    predictUnconstraintMotion(inTimeStep);
    btDispatcherInfo& dispatchInfo = getDispatchInfo();
    dispatchInfo.m_timeStep = inTimeStep;
    dispatchInfo.m_stepCount = 0;
    dispatchInfo.m_debugDraw = getDebugDrawer();
    createPredictiveContacts(inTimeStep);
    performDiscreteCollisionDetection();
    mrOwner.RunContactEvents();
    if (characters)
        mrOwner.ShapeCharacterContacts();

    calculateSimulationIslands();
    getSolverInfo().m_timeStep = inTimeStep;
    // Where a character is, every overlap is pushed apart by position only: an overlap never
    // leaves a body a velocity away from what it rests on (a character landing a little into
    // the ground would otherwise still be rising when the push-out is done, and never count as
    // landed). Elsewhere Bullet's own depth holds: shallow overlaps are pushed apart by
    // velocity, and the solver's second (position) pass only runs for deep ones, which makes
    // resting stacks much cheaper to solve.
    getSolverInfo().m_splitImpulsePenetrationThreshold = characters ? 0.0f : mDefaultSplitThreshold;
    solveConstraints(getSolverInfo());
    if (characters)
        mrOwner.LimitCharacterForces(inTimeStep);
    mrOwner.RunPostSolve();

    integrateTransforms(inTimeStep);
    updateActions(inTimeStep);
    updateActivationState(inTimeStep);
}

namespace
{
// Moving bodies whose time factor is positive and not 1 have their velocities scaled by it
// during the step.
bool HasTimeFactor(const QVKitBody& inBody)
{
    const float factor = inBody.GetTimeFactor();
    return factor != 1.0f && factor > 0.0f && inBody.GetMotion() != QVKitMotion::Fixed;
}

// Shortens the vector to inLength when it is longer; true then.
bool ClampLength(btVector3& ioVector, float inLength)
{
    const float length2 = ioVector.length2();
    if (!(length2 > inLength * inLength))
        return false;
    ioVector = ioVector * (inLength / std::sqrt(length2));
    return true;
}
} // namespace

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
        if (HasTimeFactor(*body))
        {
            btRigidBody& rigid = body->mpPrivate->mBody;
            rigid.setLinearVelocity(rigid.getLinearVelocity() * body->mTimeFactor);
            rigid.setAngularVelocity(rigid.getAngularVelocity() * body->mTimeFactor);
            mHasTimeFactors = true;
        }
}

void QVKitWorld::UndoTimeFactors()
{
    for (QVKitBody* body : mBodies)
        if (HasTimeFactor(*body))
        {
            btRigidBody& rigid = body->mpPrivate->mBody;
            rigid.setLinearVelocity(rigid.getLinearVelocity() / body->mTimeFactor);
            rigid.setAngularVelocity(rigid.getAngularVelocity() / body->mTimeFactor);
        }
}

void QVKitWorld::RunPostSolve()
{
    // Speed limits of moving bodies, after the solver and before positions move.
    for (QVKitBody* body : mBodies)
    {
        if (!QVKitIsMoving(body->mMotion))
            continue;
        btRigidBody& rigid = body->mpPrivate->mBody;
        if (!rigid.isActive())
            continue;
        float limit = body->mMaxLinearVelocity;
        // A character's speed also stays within its solver speed.
        if (const QVKitCharacterBody* character = body->mpPrivate->mpCharacter; character && body->mMotion == QVKitMotion::Character)
            limit = std::min(limit, character->GetMaxSpeedForSolver());
        btVector3 v = rigid.getLinearVelocity();
        if (ClampLength(v, limit))
            rigid.setLinearVelocity(v);
        btVector3 w = rigid.getAngularVelocity();
        if (ClampLength(w, body->mMaxAngularVelocity))
            rigid.setAngularVelocity(w);
    }
}

void QVKitWorld::RunContactEvents()
{
    btDispatcher* dispatcher = mpPrivate->mWorld->getDispatcher();
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m)
    {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        QVKitCollidable* first = QVKitGetCollidable(manifold->getBody0());
        QVKitCollidable* second = QVKitGetCollidable(manifold->getBody1());
        QVKitBody* bodies[2] = {first && first->GetKind() == QVKitCollidableKind::Body ? static_cast<QVKitBody*>(first) : nullptr,
                                second && second->GetKind() == QVKitCollidableKind::Body ? static_cast<QVKitBody*>(second) : nullptr};
        const bool listened = (bodies[0] && !bodies[0]->GetPrivate()->mListeners.empty()) ||
                              (bodies[1] && !bodies[1]->GetPrivate()->mListeners.empty());
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            btManifoldPoint& point = manifold->getContactPoint(p);
            // The narrowphase has just measured the point again; a disabled one stays out.
            if (point.m_userPersistentData == QVKitDisabledMark())
            {
                point.m_distance1 = QV_KIT_DISABLED_DISTANCE;
                continue;
            }
            if (point.m_userPersistentData || point.getDistance() > manifold->getContactProcessingThreshold())
                continue;
            point.m_userPersistentData = QVKitReportedMark();
            if (!listened)
                continue;
            QVKitContactEvent event;
            event.mpCollidables[0] = first;
            event.mpCollidables[1] = second;
            event.mPosition = QVKitFromBt(point.m_positionWorldOnB);
            event.mNormal = QVKitFromBt(point.m_normalWorldOnB);
            event.mDistance = point.getDistance();
            event.mpPoint = &point;
            for (int side = 0; side < 2; ++side)
            {
                if (!bodies[side])
                    continue;
                // A copy: a listener may remove itself.
                const std::vector<QVKitContactListener*> listeners = bodies[side]->GetPrivate()->mListeners;
                event.mSource = side;
                for (QVKitContactListener* listener : listeners)
                    listener->OnContactPoint(event);
            }
        }
    }
}

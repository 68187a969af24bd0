/*
 * Stands in for an entity, a world owner and a physics object, so that a physics world can be
 * driven by a test alone. Answers come from public fields that the test sets, and calls made by
 * the world are kept as counters or as a list of names. The kind given to a physics object decides
 * both what it says it is and how it joins and leaves a world.
 */
#pragma once

#include "entities/entity/QVEntity.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "entities/physics/world/QVPhysicsWorldOwner.h"
#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitShape.h"

#include <string>
#include <vector>

// An entity whose answers to the worlds are set by the test.
class FakeEntity : public QVEntity, public QVPhysicsFace
{
public:
    // The entity is its own face; the const is cast away because the getter is const but hands out
    // a changeable reference.
    QVPhysicsFace& GetPhysicsFace() const override { return const_cast<FakeEntity&>(*this); }
    QVID GetPhysicsEntityID() const override { return mID; }
    QVWorldspaceFrame* GetPhysicsPlanet() const override { return mpPlanet; }
    QVPreciseVector GetPhysicsPosition() const override { return mPosition; }
    float GetPhysicsBoundingRadius() const override { return mRadius; }
    bool IsPhysicsPortal() const override { return mIsPortal; }
    QVPhysicsWorld* GetLinkedPortalWorld() const override { return mpPortalWorld; }
    void SetPhysicsOutOfBounds() override { ++mOutOfBounds; }

    QVID mID;
    QVWorldspaceFrame* mpPlanet = nullptr;
    QVPreciseVector mPosition;
    float mRadius = 1.0f;
    bool mIsPortal = false;
    QVPhysicsWorld* mpPortalWorld = nullptr;
    // A count rather than a flag, so a test can tell one report from repeated ones.
    int mOutOfBounds = 0;
};

// A worldspace entity owning worlds, with the identity frame.
class FakeOwner : public QVPhysicsWorldOwner
{
public:
    QVWorldspaceFrame* GetOwnerFrame() override { return nullptr; }
    bool IsInScene() const override { return mInScene; }
    bool IsPhysicsReady() const override { return true; }
    QVEntity* GetRecentreEntity() const override { return mpFocus; }
    // Only the name is noted, in order of arrival; which world called is not kept.
    void ReleasePhysics(QVPhysicsWorld&) override { mCalls.push_back("ReleasePhysics"); }
    void RefreshPhysics(QVPhysicsWorld&) override { mCalls.push_back("RefreshPhysics"); }

    bool mInScene = true;
    QVEntity* mpFocus = nullptr;
    std::vector<std::string> mCalls;
};

// A physics object with a box body (or none), filed as a body, or as a phantom of some kind.
class FakePhysicsObject : public QVPhysicsObject
{
public:
    enum class Kind
    {
        Body,
        Projectile,
        Sensor,
        VisionSensor,
        Effect
    };

    // The entity is held by plain pointer and not deleted here, so the test must keep it alive
    // while it can still be asked for. There is no body until MakeBox runs.
    FakePhysicsObject(Kind inKind, FakeEntity* inEntity) : mKind(inKind), mpEntity(inEntity) {}

    // A box body of the given half-size and motion at a world-local position.
    void MakeBox(const QVKitVec3& inPosition, float inHalf, QVKitMotion inMotion, uint32_t inLayer)
    {
        // The half-size serves all three axes: 0.5 gives a cube with sides of 1.
        QVKitShape* shape = QVKitShape::CreateBox({inHalf, inHalf, inHalf});
        QVKitBodyDesc desc;
        desc.mpShape = shape;
        desc.mPosition = inPosition;
        desc.mMotion = inMotion;
        desc.mFilterInfo = inLayer;
        // Converted to the base first, so the address stored is that of the QVPhysicsObject part.
        desc.mpUserObject = static_cast<QVPhysicsObject*>(this);
        mpBody = QVKitBody::Create(desc);
        // Gives up this function's own reference, which must wait until the body has been created
        // from the shape.
        shape->Release();
    }

    ~FakePhysicsObject() override
    {
        if (mpBody)
            mpBody->Destroy();
    }

    QVKitBody* GetKitBody() const override { return mpBody; }
    QVEntity* GetPhysicsEntity() const override { return mpEntity; }
    // Body and Projectile answer false to all three of these questions.
    bool IsSensor() const override { return mKind == Kind::Sensor; }
    bool IsVisionSensor() const override { return mKind == Kind::VisionSensor; }
    bool IsPhysicsEffect() const override { return mKind == Kind::Effect; }
    // Sense, RefreshSight and StepEffect share one counter, so mRuns tells how often the object
    // was run, not by which call.
    void Sense() override { ++mRuns; }
    void RefreshSight() override { ++mRuns; }
    float GetEffectAge() const override { return mAge; }
    void SetEffectAge(float inAge) override { mAge = inAge; }
    void StepEffect(bool inFirstStep) override
    {
        ++mRuns;
        // Three steps of which one is a first step leave mRuns at 3 and mFirstSteps at 1.
        mFirstSteps += inFirstStep ? 1 : 0;
    }
    // Shifts add up: two of 10 along x leave 20.
    void OnWorldShift(const QVPreciseVector& inShift) override { mOwnPosition += inShift; }

    void ReleasePhysics(QVPhysicsWorld* inWorld) override
    {
        ++mReleases;
        switch (mKind)
        {
        case Kind::Body: inWorld->RemoveBody(this); break;
        case Kind::Projectile: inWorld->RemoveProjectile(this); break;
        // Sensor, VisionSensor and Effect all leave as phantoms.
        default: inWorld->RemovePhantom(this); break;
        }
    }
    void Refresh(QVPhysicsWorld* inWorld) override
    {
        ++mRefreshes;
        // Must match the switch in ReleasePhysics, or a kind would be added one way and removed
        // another.
        switch (mKind)
        {
        case Kind::Body: inWorld->AddBody(this); break;
        case Kind::Projectile: inWorld->AddProjectile(this); break;
        default: inWorld->AddPhantom(this); break;
        }
    }

    Kind mKind;
    FakeEntity* mpEntity;
    QVKitBody* mpBody = nullptr;
    int mRuns = 0;
    int mFirstSteps = 0;
    int mReleases = 0;
    int mRefreshes = 0;
    float mAge = 0.0f;
    QVPreciseVector mOwnPosition;
};

#pragma once

#include "entities/entity/QVEntity.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/physics/bodies/QVPhysicsBody.h"
#include "entities/physics/shapes/QVPhysicsBoxShape.h"
#include "entities/physics/world/QVPhysicsPlanet.h"
#include "entities/physics/world/QVPhysicsSystem.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "entities/physics/world/QVPhysicsWorldOwner.h"
#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitWorld.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

// A worldspace entity that owns a physics world, as a planet (pulling with its radius and
// surface gravity), an interior or a plain worldspace.
class TestPlanet : public QVWorldspaceEntity, public QVPhysicsPlanet
{
public:
    enum class Kind
    {
        Plain,
        Planet,
        Interior
    };

    explicit TestPlanet(Kind inKind, bool inSmall = false) : mKind(inKind)
    {
        mpWorld = new QVPhysicsWorld;
        if (inSmall)
            mpWorld->mRecentre = false;
        mpWorld->CreateWorld(inSmall);
    }

    // Gives the world its owner (the world then takes bodies).
    void Own() { mpWorld->SetOwner(this); }

    using QVWorldspaceEntity::ReleasePhysics;
    QVPhysicsWorld* GetPhysicsWorld() override { return mpWorld.Get(); }
    QVWorldspaceFrame* GetOwnerFrame() override { return this; }
    bool IsInScene() const override { return true; }
    bool IsPhysicsReady() const override { return true; }
    QVEntity* GetRecentreEntity() const override { return nullptr; }
    void ReleasePhysics(QVPhysicsWorld&) override {}
    void RefreshPhysics(QVPhysicsWorld&) override {}
    const QVPhysicsPlanet* GetGravityPlanet() const override { return mKind == Kind::Planet ? this : nullptr; }
    bool IsInteriorOwner() const override { return mKind == Kind::Interior; }
    double GetGravityRadius() const override { return mRadius; }
    double GetSurfaceGravity() const override { return mSurfaceGravity; }

    Kind mKind;
    double mRadius = 100.0;
    double mSurfaceGravity = 1.0;
    QVSmartReference<QVPhysicsWorld> mpWorld;
};

// A started physics system and one owning worldspace; entities with a body each are made
// under it, the worldspace and its world are taken apart in order at the end.
class QVPhysicsBodyFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mSystem.Init(1)); }

    // The table of a global of the test's Lua state after running the snippet (an entity's
    // script instance).
    QVScriptVar ScriptTable(const char* inSnippet, const char* inName)
    {
        if (!mScript.GetState())
        {
            EXPECT_TRUE(mScript.Open());
        }
        EXPECT_TRUE(mScript.RunString(inSnippet));
        return mScript.GetGlobal(inName);
    }

    void TearDown() override
    {
        for (QVSmartReference<TestPlanet>& planet : mPlanets)
        {
            planet->mpWorld->RemoveAllObjects();
            planet->RemoveAllChildren();
            planet->mpWorld = nullptr;
        }
        mPlanets.clear();
        mSystem.mFrameStepTime = 0.0f;
    }

    TestPlanet& MakePlanet(TestPlanet::Kind inKind, bool inOwned = true)
    {
        mPlanets.emplace_back(new TestPlanet(inKind, inKind == TestPlanet::Kind::Interior));
        if (inOwned)
            mPlanets.back()->Own();
        return *mPlanets.back();
    }

    // A plain entity at the position under the worldspace.
    QVSmartReference<QVEntity> MakeEntity(QVObject& ioParent, const QVPreciseVector& inPosition)
    {
        QVSmartReference<QVEntity> entity(new QVEntity());
        entity->SetTranslate(inPosition.x, inPosition.y, inPosition.z);
        entity->SetParent(&ioParent);
        entity->UpdateWorldTransform();
        return entity;
    }

    // A body with a box of the half-size and the motion type, made and then attached under the
    // entity (which lets it join the world of the entity's planet).
    QVSmartReference<QVPhysicsBody> MakeBoxBody(QVEntity& ioEntity, float inHalf, int32_t inMotion)
    {
        QVSmartReference<QVPhysicsBoxShape> shape(new QVPhysicsBoxShape());
        shape->SetExtents(QVVector(-inHalf, -inHalf, -inHalf), QVVector(inHalf, inHalf, inHalf), QVVector(1.0f, 1.0f, 1.0f));
        QVSmartReference<QVPhysicsBody> body(new QVPhysicsBody());
        body->SetShape(shape.Get());
        body->SetMotionType(inMotion);
        body->SetParent(&ioEntity);
        return body;
    }

    // Steps the world once as the scene does (steps, then the pose time).
    static void StepOnce(QVPhysicsWorld& ioWorld)
    {
        ioWorld.Step(QV_PHYSICS_STEP);
        ioWorld.EndSteps(0.0f);
    }

    QVPhysicsSystem mSystem;
    // Declared before the worldspaces: entities hold script values of this state.
    QVScript mScript;
    std::vector<QVSmartReference<TestPlanet>> mPlanets;
};

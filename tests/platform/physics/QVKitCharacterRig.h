#pragma once

// A character in a world without gravity (a character brings its own), driven each step the
// way the character controller drives it: support check, context update, velocity, step.

#include "QVKitTestWorld.h"
#include "platform/physics/QVKitCharacterBody.h"
#include "platform/physics/QVKitCharacterContext.h"
#include "platform/physics/QVKitContactListener.h"

#include <algorithm>
#include <cmath>
#include <vector>

inline constexpr float QV_KIT_TEST_STEP = 1.0f / 60.0f;

// The controller's stance hull: three rings of six points (the first and last of each ring
// coincide) at 0.25 h and 0.9 h with radius 1.25 r, and at h with radius 0.5 r.
inline QVKitShape* QVKitTestMakeStanceHull(float inHeight, float inRadius)
{
    std::vector<QVKitVec3> points;
    const struct
    {
        float mZ, mRadius;
    } rings[] = {{0.25f * inHeight, 1.25f * inRadius}, {0.9f * inHeight, 1.25f * inRadius}, {inHeight, 0.5f * inRadius}};
    for (const auto& ring : rings)
        for (int i = 0; i < 6; ++i)
        {
            const float angle = static_cast<float>(i) / 5.0f * 6.2831855f;
            points.push_back({std::sin(angle) * ring.mRadius, std::cos(angle) * ring.mRadius, ring.mZ});
        }
    return QVKitShape::CreateConvexHull(points.data(), static_cast<int32_t>(points.size()));
}

// The rotation of inAngle radians about +X.
inline QVKitQuat QVKitTestAboutX(float inAngle) { return {std::sin(0.5f * inAngle), 0.0f, 0.0f, std::cos(0.5f * inAngle)}; }

// Drops the contacts against a mesh triangle's underside, as the terrain's listener does.
class QVKitTestOneSidedListener : public QVKitContactListener
{
public:
    void OnContactPoint(QVKitContactEvent& ioEvent) override
    {
        QVKitVec3 a, b, c;
        if (!ioEvent.GetLeafTriangle(ioEvent.mSource, a, b, c))
            return;
        const QVKitVec3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
        const QVKitVec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        const float s = n.x * ioEvent.mNormal.x + n.y * ioEvent.mNormal.y + n.z * ioEvent.mNormal.z;
        if ((ioEvent.mSource == 1 && s < 0.0f) || (ioEvent.mSource == 0 && s > 0.0f))
            ioEvent.Disable();
    }
};

class QVKitCharacterRig : public QVKitTestWorld
{
protected:
    void SetUp() override
    {
        QVKitTestWorld::SetUp();
        // Characters fall by their own gravity; the world has none.
        mpWorld = MakeWorld({0.0f, 0.0f, 0.0f});
        mpGround = MakeBody(mpFloorShape, {0.0f, 0.0f, -1.0f}, QVKitMotion::Fixed, 1);
        mpWorld->AddBody(mpGround);
        mpStanceShape = QVKitTestMakeStanceHull(1.5f, 0.3f);
        mShapes.push_back(mpStanceShape);
        mpContext = QVKitCharacterContext::Create();
        // The controller's defaults, walking (speed scale 0.5).
        QVKitCharacterParams& params = mpContext->GetParams();
        params.mOnGround = {10.0f, 50.0f, 0.95f, false, false};
        params.mInAir = {20.0f, 50.0f, 0.05f};
        params.mJumping.mJumpHeight = 40.0f;
        params.mFilter = {1.0f, 1000.0f, 10000.0f};
    }

    void TearDown() override
    {
        if (mpCharacter)
            mpCharacter->Destroy();
        mpContext->Destroy();
        QVKitTestWorld::TearDown();
    }

    // A character at its feet position, upright, in layer 5 with its own group; its inertia is
    // the controller's (rotation by contacts locked in effect).
    QVKitCharacterBody* MakeCharacter(const QVKitVec3& inFeet, float inMaxSlopeDegrees = 70.0f)
    {
        QVKitCharacterBodyDesc desc;
        desc.mpShape = mpStanceShape;
        desc.mPosition = inFeet;
        desc.mFilterInfo = QVKitMakeFilterInfo(5, mFilter.NextFreeSystemGroup());
        desc.mMaxSlopeCos = std::cos(inMaxSlopeDegrees * 0.017453292f);
        mpCharacter = QVKitCharacterBody::Create(desc);
        mpCharacter->GetBody()->SetInertiaDiagonal({1.8446726e19f, 1.8446726e19f, 1.8446726e19f});
        mpWorld->AddBody(mpCharacter->GetBody());
        return mpCharacter;
    }

    // One controller step: support, context, velocity, world step. Returns the surface found.
    QVKitSurfaceInfo Drive(float inRight = 0.0f, float inForward = 0.0f, bool inJump = false)
    {
        const QVKitStepInfo info{QV_KIT_TEST_STEP, 1.0f / QV_KIT_TEST_STEP};
        QVKitCharacterInput input;
        mpCharacter->CheckSupport(info, input.mSurface);
        input.mInputLR = -inRight;
        input.mInputUD = -inForward;
        input.mWantJump = inJump;
        input.mUp = mpCharacter->GetUp();
        input.mStepInfo = info;
        input.mPosition = mpCharacter->GetBody()->GetPosition();
        input.mVelocity = mpCharacter->GetLinearVelocity();
        input.mGravity = {0.0f, 0.0f, -mGravity};
        QVKitVec3 velocity;
        mpContext->Update(input, velocity);
        mpCharacter->SetLinearVelocity(velocity, QV_KIT_TEST_STEP);
        mpWorld->Step(QV_KIT_TEST_STEP);
        return input.mSurface;
    }

    // Drives until the character stands (or the deadline passes); true when it does.
    bool Settle(int inMaxSteps = 120)
    {
        for (int step = 0; step < inMaxSteps; ++step)
            if (Drive().mState == QVKitSurfaceState::Supported && mpContext->GetState() == QVKitCharacterState::OnGround &&
                QVKitTestLength(mpCharacter->GetLinearVelocity()) < 0.5f)
            {
                for (int rest = 0; rest < 10; ++rest)
                    Drive();
                return true;
            }
        return false;
    }

    // A fixed box slab whose top face passes through inAt, tilted by inDegrees about +X (its
    // surface rises toward +Y).
    QVKitBody* MakeRamp(float inDegrees, const QVKitVec3& inAt = {})
    {
        const float angle = inDegrees * 0.017453292f;
        QVKitShape* shape = QVKitShape::CreateBox({10.0f, 30.0f, 1.0f});
        mShapes.push_back(shape);
        // The slab's centre lies one half-thickness below the surface, along its normal.
        const QVKitVec3 normal{0.0f, -std::sin(angle), std::cos(angle)};
        QVKitBodyDesc desc;
        desc.mpShape = shape;
        desc.mMotion = QVKitMotion::Fixed;
        desc.mFilterInfo = 1;
        desc.mPosition = {inAt.x - normal.x, inAt.y - normal.y, inAt.z - normal.z};
        desc.mRotation = QVKitTestAboutX(angle);
        QVKitBody* ramp = QVKitBody::Create(desc);
        mBodies.push_back(ramp);
        mpWorld->AddBody(ramp);
        return ramp;
    }

    // Checks the box ground and the terrain patch share; the character is made beforehand.
    // It settles, then stands for 120 steps: same height, no speed, on the ground, unturned.
    void ExpectStandsStill()
    {
        ASSERT_TRUE(Settle());
        QVKitVec3 start, position;
        QVKitQuat rotation;
        mpCharacter->GetBody()->GetPose(start, rotation);
        for (int step = 0; step < 120; ++step)
        {
            ASSERT_EQ(Drive().mState, QVKitSurfaceState::Supported) << "step " << step;
            ASSERT_EQ(mpContext->GetState(), QVKitCharacterState::OnGround) << "step " << step;
            mpCharacter->GetBody()->GetPose(position, rotation);
            ASSERT_TRUE(QVKitTestNear(position, start, 0.01f)) << "step " << step;
            ASSERT_LT(QVKitTestLength(mpCharacter->GetLinearVelocity()), 0.05f) << "step " << step;
        }
        EXPECT_GT(QVKitTestQuatDot(rotation, {}), 0.99999f);
    }

    // It settles, then walks forward (+Y) for a second: the speed rises by at most the ground
    // acceleration per step, never passes the ground speed, and gets within 3 % of it.
    void ExpectWalksUpToSpeed()
    {
        ASSERT_TRUE(Settle());
        const QVKitCharacterParams::Ground& ground = mpContext->GetParams().mOnGround;
        const float startY = mpCharacter->GetBody()->GetPosition().y;
        float previous = 0.0f, reached = 0.0f;
        for (int step = 0; step < 60; ++step)
        {
            Drive(0.0f, 1.0f);
            const QVKitVec3 v = mpCharacter->GetLinearVelocity();
            ASSERT_NEAR(v.x, 0.0f, 1e-3f) << "step " << step;
            ASSERT_LE(v.y, previous + ground.mMaxAcceleration * QV_KIT_TEST_STEP + 1e-3f) << "step " << step;
            ASSERT_LE(v.y, ground.mSpeed + 1e-3f) << "step " << step;
            ASSERT_EQ(mpContext->GetState(), QVKitCharacterState::OnGround) << "step " << step;
            previous = v.y;
            reached = std::max(reached, v.y);
        }
        EXPECT_GT(reached, 0.97f * ground.mSpeed);
        EXPECT_GT(mpCharacter->GetBody()->GetPosition().y - startY, 0.75f * ground.mSpeed);
    }

    // It settles, then jumps under gravity g with jump height h: Jumping for one step, then in
    // the air up to the apex, then on the ground again. Returns the apex above the start.
    float MeasureJumpApex(float inGravity, float inHeight)
    {
        mGravity = inGravity;
        mpContext->GetParams().mJumping.mJumpHeight = inHeight;
        EXPECT_TRUE(Settle());
        const float start = mpCharacter->GetBody()->GetPosition().z;
        Drive(0.0f, 0.0f, true);
        EXPECT_EQ(mpContext->GetState(), QVKitCharacterState::Jumping);
        Drive(0.0f, 0.0f, true);
        EXPECT_EQ(mpContext->GetState(), QVKitCharacterState::InAir) << "a held jump does not jump again";
        float apex = start;
        int step = 0;
        const int deadline = static_cast<int>(6.0f * std::sqrt(2.0f * inHeight / inGravity) / QV_KIT_TEST_STEP);
        for (; step < deadline && mpContext->GetState() != QVKitCharacterState::OnGround; ++step)
        {
            Drive();
            apex = std::max(apex, mpCharacter->GetBody()->GetPosition().z);
        }
        EXPECT_LT(step, deadline) << "it never landed";
        EXPECT_NEAR(mpCharacter->GetBody()->GetPosition().z, start, 0.05f) << "it lands where it started";
        return apex - start;
    }

    float mGravity = 25.0f;
    QVKitBody* mpGround = nullptr;
    QVKitShape* mpStanceShape = nullptr;
    QVKitCharacterBody* mpCharacter = nullptr;
    QVKitCharacterContext* mpContext = nullptr;
};

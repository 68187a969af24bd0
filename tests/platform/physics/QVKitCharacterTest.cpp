#include "QVKitCharacterRig.h"

#include <algorithm>

namespace
{
const char* StateNameKitCharacter(QVKitSurfaceState inState)
{
    switch (inState)
    {
    case QVKitSurfaceState::Supported:
        return "supported";
    case QVKitSurfaceState::Sliding:
        return "sliding";
    case QVKitSurfaceState::Unsupported:
        return "unsupported";
    }
    return "?";
}

float Dot(const QVKitVec3& a, const QVKitVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
} // namespace

// The support check against slopes around the maximum slope (70 degrees): flat enough ground
// holds the character, a steeper slope only lets it slide, and the reported normal is the
// surface's own even where the solver saw a wall (the shaped normals are put back).
TEST_F(QVKitCharacterRig, SupportFollowsTheSlopeUnderTheCharacter)
{
    const struct
    {
        float mDegrees;
        QVKitSurfaceState mExpected;
    } cases[] = {
        {0.0f, QVKitSurfaceState::Supported},
        {30.0f, QVKitSurfaceState::Supported},
        {60.0f, QVKitSurfaceState::Supported},
        {80.0f, QVKitSurfaceState::Sliding},
    };
    for (const auto& slope : cases)
    {
        SCOPED_TRACE(slope.mDegrees);
        const float angle = slope.mDegrees * 0.017453292f;
        const QVKitVec3 at{0.0f, 0.0f, 10.0f};
        QVKitBody* ramp = MakeRamp(slope.mDegrees, at);
        MakeCharacter({at.x, at.y - std::sin(angle), at.z + std::cos(angle)});
        QVKitSurfaceInfo surface;
        surface.mState = QVKitSurfaceState::Unsupported;
        int step = 0;
        for (; step < 120 && surface.mState == QVKitSurfaceState::Unsupported; ++step)
            surface = Drive();
        ASSERT_LT(step, 120) << "never touched the slope";
        // Once in contact the answer holds while the character stands or slides on.
        for (int more = 0; more < 10; ++more)
        {
            surface = Drive();
            EXPECT_STREQ(StateNameKitCharacter(surface.mState), StateNameKitCharacter(slope.mExpected)) << "step " << more;
            EXPECT_NEAR(surface.mNormal.z, std::cos(angle), 0.02f);
            EXPECT_NEAR(surface.mNormal.y, -std::sin(angle), 0.02f);
            EXPECT_TRUE(QVKitTestNear(surface.mVelocity, {}, 1e-4f)) << "a fixed slope does not move";
        }
        mpCharacter->Destroy();
        mpCharacter = nullptr;
        mpWorld->RemoveBody(ramp);
    }

    // Half a unit above the ground nothing holds it; outside a world neither.
    MakeCharacter({0.0f, 0.0f, 0.5f});
    QVKitSurfaceInfo surface;
    mpCharacter->CheckSupport({QV_KIT_TEST_STEP, 60.0f}, surface);
    mpWorld->Step(QV_KIT_TEST_STEP);
    mpCharacter->CheckSupport({QV_KIT_TEST_STEP, 60.0f}, surface);
    EXPECT_STREQ(StateNameKitCharacter(surface.mState), StateNameKitCharacter(QVKitSurfaceState::Unsupported));
    EXPECT_TRUE(QVKitTestNear(surface.mNormal, {0.0f, 0.0f, 1.0f}, 1e-6f));
    mpWorld->RemoveBody(mpCharacter->GetBody());
    mpCharacter->CheckSupport({QV_KIT_TEST_STEP, 60.0f}, surface);
    EXPECT_STREQ(StateNameKitCharacter(surface.mState), StateNameKitCharacter(QVKitSurfaceState::Unsupported));
}

TEST_F(QVKitCharacterRig, StandsStillOnTheGround)
{
    MakeCharacter({0.0f, 0.0f, 0.2f});
    ExpectStandsStill();
}

// Walking forward at speed 10 with acceleration 50 and gain 0.95: the speed rises by at most
// the acceleration per step, never passes the target, and gets there.
TEST_F(QVKitCharacterRig, WalkingReachesItsSpeedWithinTheAccelerationLimit)
{
    MakeCharacter({0.0f, -15.0f, 0.2f});
    ExpectWalksUpToSpeed();
}

// Up a 30 degree ramp the character walks on the ground and rises by the slope; a ramp steeper
// than the maximum slope is a wall (the solver meets a level normal there): it never climbs it
// and never turns.
TEST_F(QVKitCharacterRig, ClimbsGentleRampsAndIsStoppedBySteepOnes)
{
    const struct
    {
        float mDegrees;
        float mMaxSlopeDegrees;
        bool mClimbs;
    } cases[] = {{30.0f, 70.0f, true}, {80.0f, 70.0f, false}, {60.0f, 45.0f, false}};
    for (const auto& ramp : cases)
    {
        SCOPED_TRACE(ramp.mDegrees);
        // The ramp rises from the ground at y = 0.
        QVKitBody* body = MakeRamp(ramp.mDegrees);
        MakeCharacter({0.0f, -3.0f, 0.2f}, ramp.mMaxSlopeDegrees);
        ASSERT_TRUE(Settle());
        QVKitVec3 start;
        QVKitQuat startRotation;
        mpCharacter->GetBody()->GetPose(start, startRotation);
        float highest = start.z;
        for (int step = 0; step < 120; ++step)
        {
            Drive(0.0f, 1.0f);
            QVKitVec3 position;
            QVKitQuat rotation;
            mpCharacter->GetBody()->GetPose(position, rotation);
            highest = std::max(highest, position.z);
            ASSERT_GT(QVKitTestQuatDot(rotation, startRotation), 0.9999f) << "contacts turned the body at step " << step;
            if (ramp.mClimbs && position.y > 1.0f)
            {
                ASSERT_EQ(mpContext->GetState(), QVKitCharacterState::OnGround) << "step " << step;
            }
        }
        const QVKitVec3 end = mpCharacter->GetBody()->GetPosition();
        if (ramp.mClimbs)
        {
            ASSERT_GT(end.y, 3.0f);
            // On the ramp the feet rise with the slope: height = distance up it x tan 30.
            EXPECT_NEAR(end.z - start.z, (end.y - 0.0f) * std::tan(0.5235988f), 0.5f);
            EXPECT_GT(end.z - start.z, 1.5f);
        }
        else
        {
            EXPECT_LT(highest, start.z + 0.05f);
            EXPECT_LT(end.y, 0.5f) << "it stays at the foot of the wall";
        }
        mpCharacter->Destroy();
        mpCharacter = nullptr;
        mpWorld->RemoveBody(body);
    }
}

// Walking into a light box: each step the box gains no more momentum than the character's
// maximum force allows over a step, and the character still pushes it along.
TEST_F(QVKitCharacterRig, PushesLightBodiesWithNoMoreThanItsMaximumForce)
{
    const float maxForce = 30.0f;
    MakeCharacter({0.0f, -3.0f, 0.2f});
    mpCharacter->SetMaxForce(maxForce);
    QVKitShape* shape = QVKitShape::CreateBox({0.5f, 0.5f, 0.5f});
    mShapes.push_back(shape);
    QVKitBodyDesc desc;
    desc.mpShape = shape;
    desc.mMass = 2.0f;
    desc.mFriction = 0.0f;
    desc.mPosition = {0.0f, 0.0f, 0.5f};
    desc.mFilterInfo = 14;
    QVKitBody* box = QVKitBody::Create(desc);
    mBodies.push_back(box);
    mpWorld->AddBody(box);
    ASSERT_TRUE(Settle());
    float previous = box->GetLinearVelocity().y;
    float largest = 0.0f;
    for (int step = 0; step < 90; ++step)
    {
        Drive(0.0f, 1.0f);
        const float v = box->GetLinearVelocity().y;
        largest = std::max(largest, (v - previous) * desc.mMass);
        previous = v;
    }
    EXPECT_GT(largest, 0.0f) << "the box was pushed";
    EXPECT_LE(largest, maxForce * QV_KIT_TEST_STEP * 1.05f);
    EXPECT_GT(box->GetPosition().y, 1.0f);
}

// Taking a lower stance while standing: the old contact points go with the old shape, and the
// body settles on the ground at the lower hull's height.
TEST_F(QVKitCharacterRig, ANewStanceDropsTheOldContactsAndSettles)
{
    MakeCharacter({0.0f, 0.0f, 0.2f});
    ASSERT_TRUE(Settle());
    const float standing = mpCharacter->GetBody()->GetPosition().z;
    QVKitShape* duck = QVKitTestMakeStanceHull(1.5f * 0.75f, 0.3f);
    mShapes.push_back(duck);
    mpCharacter->GetBody()->SetShape(duck);
    EXPECT_EQ(mpCharacter->GetBody()->GetShape(), duck);
    QVKitSurfaceInfo surface;
    mpCharacter->CheckSupport({QV_KIT_TEST_STEP, 60.0f}, surface);
    EXPECT_EQ(surface.mState, QVKitSurfaceState::Unsupported) << "the standing hull's points were dropped";
    for (int step = 0; step < 60; ++step)
        Drive();
    EXPECT_EQ(Drive().mState, QVKitSurfaceState::Supported);
    // The lower hull's bottom ring sits at 0.25 x 1.125 instead of 0.25 x 1.5.
    EXPECT_NEAR(mpCharacter->GetBody()->GetPosition().z - standing, 0.25f * 1.5f - 0.25f * 1.125f, 0.02f);
    EXPECT_LT(QVKitTestLength(mpCharacter->GetLinearVelocity()), 0.05f);
}

// A shape change asked for inside a step (by a listener) waits for the step's end; the shape
// stays alive until then even when its owner lets go at once.
TEST_F(QVKitCharacterRig, AStanceChangeInsideAStepWaitsForItsEnd)
{
    MakeCharacter({0.0f, 0.0f, 0.2f});
    ASSERT_TRUE(Settle());
    QVKitShape* duck = QVKitTestMakeStanceHull(1.125f, 0.3f);
    QVKitBody* body = mpCharacter->GetBody();
    QVKitShape* seenInside = nullptr;
    mpWorld->AddAction(new QVKitTestAction(
        body,
        [&](const QVKitStepInfo&) {
            body->SetShape(duck);
            duck->Release();
            seenInside = body->GetShape();
        },
        true));
    Drive();
    EXPECT_EQ(seenInside, mpStanceShape);
    EXPECT_EQ(body->GetShape(), duck);
    for (int step = 0; step < 30; ++step)
        Drive();
    EXPECT_EQ(mpContext->GetState(), QVKitCharacterState::OnGround);
}

TEST_F(QVKitCharacterRig, RefusesWhatWouldPutNonFiniteValuesIntoTheBody)
{
    QVKitCharacterBodyDesc desc;
    EXPECT_EQ(QVKitCharacterBody::Create(desc), nullptr) << "no shape";
    desc.mpShape = mpStanceShape;
    desc.mPosition = {NAN, 0.0f, 0.0f};
    EXPECT_EQ(QVKitCharacterBody::Create(desc), nullptr);
    EXPECT_EQ(TakeWarnings().size(), 2u);

    MakeCharacter({0.0f, 0.0f, 0.2f});
    mpCharacter->SetUp({0.0f, 0.0f, 0.0f});
    mpCharacter->SetUp({NAN, 0.0f, 1.0f});
    EXPECT_TRUE(QVKitTestNear(mpCharacter->GetUp(), {0.0f, 0.0f, 1.0f}, 0.0f));
    mpCharacter->SetUp({0.0f, 3.0f, 4.0f});
    EXPECT_TRUE(QVKitTestNear(mpCharacter->GetUp(), {0.0f, 0.6f, 0.8f}, 1e-6f)) << "kept as a unit vector";
    mpCharacter->SetLinearVelocity({INFINITY, 0.0f, 0.0f}, QV_KIT_TEST_STEP);
    mpCharacter->GetBody()->SetMass(-1.0f);
    mpCharacter->GetBody()->SetShape(nullptr);
    EXPECT_EQ(TakeWarnings().size(), 5u);
    EXPECT_TRUE(QVKitTestNear(mpCharacter->GetLinearVelocity(), {}, 0.0f));
    EXPECT_EQ(mpCharacter->GetBody()->GetMass(), 90.0f);

    // The solver speed caps what is set.
    mpCharacter->SetMaxSpeedForSolver(5.0f);
    mpCharacter->SetLinearVelocity({0.0f, 30.0f, 40.0f}, QV_KIT_TEST_STEP);
    EXPECT_TRUE(QVKitTestNear(mpCharacter->GetLinearVelocity(), {0.0f, 3.0f, 4.0f}, 1e-4f));
    EXPECT_NEAR(Dot(mpCharacter->GetUp(), {0.0f, 0.6f, 0.8f}), 1.0f, 1e-6f);
}

// A character in flight (its body switched to dynamic motion) still reads its contacts, so that
// it can tell it has come down; keyframed it reads none.
TEST_F(QVKitCharacterRig, AFlyingCharacterReadsTheGroundItComesDownOn)
{
    MakeCharacter({0.0f, 0.0f, 0.2f});
    ASSERT_TRUE(Settle());
    const struct
    {
        QVKitMotion mMotion;
        QVKitSurfaceState mExpected;
    } cases[] = {{QVKitMotion::Dynamic, QVKitSurfaceState::Supported},
                 {QVKitMotion::Keyframed, QVKitSurfaceState::Unsupported},
                 {QVKitMotion::Character, QVKitSurfaceState::Supported}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mMotion));
        mpCharacter->GetBody()->SetMotion(c.mMotion);
        mpCharacter->GetBody()->SetLinearVelocity({0.0f, 0.0f, -0.1f});
        mpWorld->Step(QV_KIT_TEST_STEP);
        QVKitSurfaceInfo surface;
        mpCharacter->CheckSupport({QV_KIT_TEST_STEP, 60.0f}, surface);
        EXPECT_STREQ(StateNameKitCharacter(surface.mState), StateNameKitCharacter(c.mExpected));
    }
}

// A body in character motion with the controller's huge inertia keeps finite values however it
// spins (the implicit gyroscopic step would overflow on such an inertia).
TEST_F(QVKitCharacterRig, ACharacterSpinningWithItsHugeInertiaStaysFinite)
{
    MakeCharacter({0.0f, 0.0f, 0.2f});
    ASSERT_TRUE(Settle());
    // The controller's walking inertia: a box of half-extents (0.3, 0.3, 1.5) at ~1.8e19.
    mpCharacter->GetBody()->SetInertiaDiagonal({1.4389e19f, 1.4389e19f, 1.1068e18f});
    mpCharacter->GetBody()->SetAngularVelocity({36.0f, -5.0f, 3.0f});
    for (int step = 0; step < 5; ++step)
        mpWorld->Step(QV_KIT_TEST_STEP);
    QVKitVec3 position;
    QVKitQuat rotation;
    mpCharacter->GetBody()->GetPose(position, rotation);
    EXPECT_TRUE(std::isfinite(position.z) && std::isfinite(rotation.w));
    EXPECT_TRUE(std::isfinite(mpCharacter->GetBody()->GetAngularVelocity().x));
    EXPECT_TRUE(std::isfinite(mpCharacter->GetLinearVelocity().z));
}

// A box resting 2 cm deep in the ground (the world has no gravity): in a world without a
// character Bullet's own depth holds and so shallow an overlap is pushed apart by velocity (the
// box leaves with an upward speed); once a character is in the world, far from the box, every
// overlap is pushed apart by position only and leaves no speed behind.
TEST_F(QVKitCharacterRig, OnlyAWorldWithACharacterPushesShallowOverlapsApartByPosition)
{
    const struct
    {
        bool mCharacter;
        float mMinRise, mMaxRise; // the box's upward speed after one step, m/s
    } cases[] = {{false, 0.05f, 1.0f}, {true, -0.01f, 0.01f}};
    float x = -6.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mCharacter ? "with a character" : "without a character");
        if (c.mCharacter)
            MakeCharacter({8.0f, 8.0f, 0.0f});
        QVKitBody* box = MakeBox({x, 0.0f, 0.48f});
        x += 4.0f;
        mpWorld->AddBody(box);
        mpWorld->Step(QV_KIT_TEST_STEP);
        const float rise = box->GetLinearVelocity().z;
        EXPECT_GE(rise, c.mMinRise);
        EXPECT_LE(rise, c.mMaxRise);
    }
}

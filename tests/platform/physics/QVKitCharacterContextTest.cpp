#include "QVKitCharacterRig.h"

#include <cmath>

namespace
{
const QVKitSurfaceInfo kSupported{QVKitSurfaceState::Supported, {0.0f, 0.0f, 1.0f}, {}};
const QVKitSurfaceInfo kUnsupported{QVKitSurfaceState::Unsupported, {0.0f, 0.0f, 1.0f}, {}};

// A context with the controller's walking values and a filter that passes everything.
QVKitCharacterContext* MakeContext()
{
    QVKitCharacterContext* context = QVKitCharacterContext::Create();
    QVKitCharacterParams& params = context->GetParams();
    params.mOnGround = {10.0f, 50.0f, 0.95f, false, false};
    params.mInAir = {20.0f, 50.0f, 0.05f};
    params.mJumping.mJumpHeight = 2.0f;
    params.mFilter = {1.0f, 1000.0f, 1e6f};
    return context;
}

QVKitCharacterInput MakeInput(const QVKitSurfaceInfo& inSurface, const QVKitVec3& inVelocity, bool inJump = false)
{
    QVKitCharacterInput input;
    input.mSurface = inSurface;
    input.mVelocity = inVelocity;
    input.mWantJump = inJump;
    input.mStepInfo = {0.1f, 10.0f};
    input.mGravity = {0.0f, 0.0f, -25.0f};
    return input;
}

const char* StateName(QVKitCharacterState inState)
{
    switch (inState)
    {
    case QVKitCharacterState::OnGround:
        return "on ground";
    case QVKitCharacterState::InAir:
        return "in air";
    case QVKitCharacterState::Jumping:
        return "jumping";
    case QVKitCharacterState::Climbing:
        return "climbing";
    }
    return "?";
}
} // namespace

// The state changes, one per update, and the velocity the new state makes in that update
// (dt 0.1, gravity 25 down, jump height 2: launch speed 10).
TEST(QVKitCharacterContextTest, EachUpdateChangesStateAtMostOnceAndTheNewStateMakesTheVelocity)
{
    const struct
    {
        const char* mName;
        std::vector<QVKitCharacterInput> mLead; // updates that bring the context to its state
        QVKitCharacterInput mInput;
        QVKitCharacterState mState;
        QVKitVec3 mVelocity;
    } cases[] = {
        {"standing", {}, MakeInput(kSupported, {}), QVKitCharacterState::OnGround, {0.0f, 0.0f, -2.5f}},
        // In the air the horizontal velocity moves toward the (zero) target by the air gain 0.05.
        {"ground lost", {}, MakeInput(kUnsupported, {1.0f, 0.0f, 0.0f}), QVKitCharacterState::InAir, {0.95f, 0.0f, -2.5f}},
        // Losing the ground wins over the jump; only one change per update.
        {"jump without ground", {}, MakeInput(kUnsupported, {}, true), QVKitCharacterState::InAir, {0.0f, 0.0f, -2.5f}},
        {"jump", {}, MakeInput(kSupported, {3.0f, 0.0f, -1.0f}, true), QVKitCharacterState::Jumping, {3.0f, 0.0f, 10.0f}},
        // A moving surface adds its rising speed to the launch.
        {"jump off a lift", {}, MakeInput({QVKitSurfaceState::Supported, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 4.0f}}, {}, true),
         QVKitCharacterState::Jumping, {0.0f, 0.0f, 14.0f}},
        {"after the jump", {MakeInput(kSupported, {}, true)}, MakeInput(kSupported, {0.0f, 0.0f, 10.0f}), QVKitCharacterState::InAir,
         {0.0f, 0.0f, 7.5f}},
        {"rising past a ledge", {MakeInput(kUnsupported, {})}, MakeInput(kSupported, {0.0f, 0.0f, 3.0f}), QVKitCharacterState::InAir,
         {0.0f, 0.0f, 0.5f}},
        {"landing", {MakeInput(kUnsupported, {})}, MakeInput(kSupported, {0.0f, 0.0f, -3.0f}), QVKitCharacterState::OnGround,
         {0.0f, 0.0f, -5.5f}},
        // Resting on the ground after a step without contacts (a body just put into a world):
        // the solver's noise lifts it by some 1e-5 m/s, which is no rise off the ground.
        {"resting", {MakeInput(kUnsupported, {})}, MakeInput(kSupported, {0.0f, 0.0f, 4e-5f}), QVKitCharacterState::OnGround,
         {0.0f, 0.0f, -2.5f}},
        // Sliding down a 45 degree slope in the air: the part into the slope goes.
        {"sliding", {MakeInput(kUnsupported, {})},
         MakeInput({QVKitSurfaceState::Sliding, {0.0f, -0.70710678f, 0.70710678f}, {}}, {0.0f, 0.0f, 0.0f}), QVKitCharacterState::InAir,
         {0.0f, -1.25f, -1.25f}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.mName);
        QVKitCharacterContext* context = MakeContext();
        QVKitVec3 velocity;
        for (const QVKitCharacterInput& lead : test.mLead)
            context->Update(lead, velocity);
        context->Update(test.mInput, velocity);
        EXPECT_STREQ(StateName(context->GetState()), StateName(test.mState));
        EXPECT_TRUE(QVKitTestNear(velocity, test.mVelocity, 1e-4f)) << velocity.x << " " << velocity.y << " " << velocity.z;
        context->Destroy();
    }
}

// On a 30 degree slope rising toward +Y, walking straight up it at speed 10 with a full gain:
// projected along up the target keeps its horizontal speed (and grows along the slope);
// turned into the plane it keeps its length. Ground hugging drops the part leaving the surface.
TEST(QVKitCharacterContextTest, TheGroundTargetFollowsTheSurfacePlane)
{
    const float s = 0.5f, c = 0.8660254f;
    const QVKitSurfaceInfo slope{QVKitSurfaceState::Supported, {0.0f, -s, c}, {}};
    const struct
    {
        bool mProjection;
        bool mHugging;
        QVKitVec3 mStart;
        QVKitVec3 mVelocity;
    } cases[] = {
        // Along up: (0, 10, 10 tan 30); into the plane: 10 (0, c, s).
        {true, false, {}, {0.0f, 10.0f, 10.0f * s / c}},
        {false, false, {}, {0.0f, 10.0f * c, 10.0f * s}},
        // Leaving the surface at 2 along its normal: kept without hugging, dropped with it.
        {false, false, {0.0f, -2.0f * s, 2.0f * c}, {0.0f, 10.0f * c - 2.0f * s, 10.0f * s + 2.0f * c}},
        {false, true, {0.0f, -2.0f * s, 2.0f * c}, {0.0f, 10.0f * c, 10.0f * s}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "projection " << test.mProjection << " hugging " << test.mHugging);
        QVKitCharacterContext* context = MakeContext();
        QVKitCharacterParams& params = context->GetParams();
        params.mOnGround = {10.0f, 1e6f, 1.0f, test.mHugging, test.mProjection};
        QVKitCharacterInput input = MakeInput(slope, test.mStart);
        input.mInputUD = -1.0f;
        input.mGravity = {};
        QVKitVec3 velocity;
        context->Update(input, velocity);
        EXPECT_TRUE(QVKitTestNear(velocity, test.mVelocity, 1e-4f)) << velocity.x << " " << velocity.y << " " << velocity.z;
        context->Destroy();
    }
}

// The filter follows its own last output: by at most maxAcc x dt per update, never faster than
// its maximum velocity, starting from the input velocity.
TEST(QVKitCharacterContextTest, TheFilterLimitsChangeAndSpeed)
{
    QVKitCharacterContext* context = MakeContext();
    context->GetParams().mFilter = {1.0f, 12.0f, 20.0f};
    context->GetParams().mInAir.mGain = 0.0f;
    // In the air without gravity or steering: the state keeps the velocity it is given.
    QVKitCharacterInput input = MakeInput(kUnsupported, {0.0f, 5.0f, 0.0f});
    input.mGravity = {};
    QVKitVec3 velocity;
    context->Update(input, velocity);
    EXPECT_TRUE(QVKitTestNear(velocity, {0.0f, 5.0f, 0.0f}, 1e-5f)) << "the first update starts from the input";
    input.mVelocity = {0.0f, 50.0f, 0.0f};
    context->Update(input, velocity);
    EXPECT_NEAR(velocity.y, 7.0f, 1e-4f) << "20 x 0.1 more";
    for (int i = 0; i < 10; ++i)
        context->Update(input, velocity);
    EXPECT_NEAR(velocity.y, 12.0f, 1e-4f) << "capped at the maximum velocity";
    // Half the gain goes half way.
    context->GetParams().mFilter = {0.5f, 100.0f, 1000.0f};
    input.mVelocity = {0.0f, 0.0f, 0.0f};
    context->Update(input, velocity);
    EXPECT_NEAR(velocity.y, 6.0f, 1e-4f);
    context->Destroy();
}

// Jumps in the world reach the jump height within 2 % for the two gravities the controller
// uses (surface gravity 25 with height 40, half gravity with the height it raises to 160).
TEST_F(QVKitCharacterRig, JumpsReachTheirHeight)
{
    const struct
    {
        float mGravity;
        float mHeight;
    } cases[] = {{25.0f, 40.0f}, {12.5f, 160.0f}};
    for (const auto& jump : cases)
    {
        SCOPED_TRACE(jump.mHeight);
        MakeCharacter({0.0f, 0.0f, 0.2f});
        EXPECT_NEAR(MeasureJumpApex(jump.mGravity, jump.mHeight), jump.mHeight, 0.02f * jump.mHeight);
        mpWorld->RemoveBody(mpCharacter->GetBody());
        mpCharacter->Destroy();
        mpCharacter = nullptr;
    }
}

// Without air gain a jump while walking keeps its horizontal velocity through the flight,
// whatever the input says in the air.
TEST_F(QVKitCharacterRig, WithoutAirGainTheHorizontalVelocityIsKept)
{
    mpContext->GetParams().mInAir.mGain = 0.0f;
    mpContext->GetParams().mJumping.mJumpHeight = 3.0f;
    MakeCharacter({0.0f, -15.0f, 0.2f});
    ASSERT_TRUE(Settle());
    for (int step = 0; step < 60; ++step)
        Drive(0.0f, 1.0f);
    const QVKitVec3 walking = mpCharacter->GetLinearVelocity();
    ASSERT_GT(walking.y, 9.0f);
    const float ground = mpCharacter->GetBody()->GetPosition().z;
    Drive(0.0f, 1.0f, true);
    int airborne = 0;
    for (int step = 0; step < 120 && mpContext->GetState() != QVKitCharacterState::OnGround; ++step)
    {
        // Steering backward and sideways does nothing without gain. (The touchdown step's
        // friction is the ground's, so only steps that end clear of it count.)
        Drive(1.0f, -1.0f);
        const QVKitVec3 v = mpCharacter->GetLinearVelocity();
        if (mpCharacter->GetBody()->GetPosition().z > ground + 0.05f)
        {
            ++airborne;
            ASSERT_NEAR(v.x, walking.x, 1e-3f) << "step " << step;
            ASSERT_NEAR(v.y, walking.y, 1e-3f) << "step " << step;
        }
    }
    EXPECT_GT(airborne, 20);
}

// A keyframed platform moving at 2 units per second carries a standing character: relative
// to the platform it drifts less than 0.05 over two seconds.
TEST_F(QVKitCharacterRig, AMovingPlatformCarriesTheCharacter)
{
    QVKitShape* shape = QVKitShape::CreateBox({3.0f, 3.0f, 0.5f});
    mShapes.push_back(shape);
    QVKitBody* platform = MakeBody(shape, {0.0f, 0.0f, 4.5f}, QVKitMotion::Keyframed, 4);
    mpWorld->AddBody(platform);
    MakeCharacter({0.0f, 0.0f, 5.2f});
    ASSERT_TRUE(Settle());
    platform->SetLinearVelocity({2.0f, 0.0f, 0.0f});
    // The first step starts the platform; from then on the support carries the character.
    Drive();
    Drive();
    const QVKitVec3 start = mpCharacter->GetBody()->GetPosition();
    const QVKitVec3 platformStart = platform->GetPosition();
    for (int step = 0; step < 120; ++step)
    {
        const QVKitSurfaceInfo surface = Drive();
        ASSERT_EQ(surface.mState, QVKitSurfaceState::Supported) << "step " << step;
        ASSERT_NEAR(surface.mVelocity.x, 2.0f, 1e-3f) << "the support moves with the platform";
    }
    const QVKitVec3 moved = platform->GetPosition();
    const QVKitVec3 end = mpCharacter->GetBody()->GetPosition();
    EXPECT_NEAR(moved.x - platformStart.x, 4.0f, 1e-3f);
    const QVKitVec3 drift{(end.x - start.x) - (moved.x - platformStart.x), end.y - start.y, end.z - start.z};
    EXPECT_LT(QVKitTestLength(drift), 0.05f);
    EXPECT_EQ(mpContext->GetState(), QVKitCharacterState::OnGround);
}

namespace
{
// A terrain patch: a one-sided grid mesh (triangles facing up by their winding, contacts
// against their undersides dropped as the terrain's listener does) over x, y in [-20, 20],
// flat for y < 0 and rising at 30 degrees beyond. MakeTerrain builds it as the terrain does
// today (the kit's triangle margin, no welding) or welded without a margin.
class QVKitTerrainPatchRig : public QVKitCharacterRig
{
protected:
    void MakeTerrain(bool inWelded)
    {
        mpWorld->RemoveBody(mpGround);
        const int n = 41;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
            {
                const float x = static_cast<float>(j) - 20.0f, y = static_cast<float>(i) - 20.0f;
                mVertices.insert(mVertices.end(), {x, y, std::max(0.0f, y) * std::tan(0.5235988f)});
            }
        for (int i = 0; i < n - 1; ++i)
            for (int j = 0; j < n - 1; ++j)
            {
                const int k = i * n + j;
                mIndices.insert(mIndices.end(), {k, k + 1, k + n, k + 1, k + n + 1, k + n});
            }
        QVKitShape* shape = QVKitShape::CreateMesh(mVertices.data(), n * n, 12, mIndices.data(), static_cast<int32_t>(mIndices.size() / 3),
                                                   12, inWelded ? 0.0f : 0.05f);
        if (inWelded)
            shape->WeldSelf();
        mShapes.push_back(shape);
        mpTerrain = MakeBody(shape, {}, QVKitMotion::Fixed, 1);
        mpTerrain->AddContactListener(&mOneSided);
        mpWorld->AddBody(mpTerrain);
    }

    std::vector<float> mVertices;
    std::vector<int32_t> mIndices;
    QVKitTestOneSidedListener mOneSided;
    QVKitBody* mpTerrain = nullptr;
};
} // namespace

// Standing and jumping on the terrain patch as the terrain builds it today.
TEST_F(QVKitTerrainPatchRig, StandsAndJumpsOnTerrain)
{
    MakeTerrain(false);
    MakeCharacter({0.0f, -10.0f, 0.2f});
    {
        SCOPED_TRACE("stands");
        ExpectStandsStill();
    }
    {
        SCOPED_TRACE("jumps");
        EXPECT_NEAR(MeasureJumpApex(25.0f, 40.0f), 40.0f, 0.8f);
    }
}

// Walking needs the patch welded and without a triangle margin: the seams between triangles
// then never knock the character off the ground, and its contacts hold while it slides. It
// walks up to speed on the flat part and climbs the 30 degree rise on the ground.
TEST_F(QVKitTerrainPatchRig, WalksAndClimbsOnWeldedTerrain)
{
    MakeTerrain(true);
    MakeCharacter({5.0f, -19.0f, 0.2f});
    {
        SCOPED_TRACE("walks");
        ExpectWalksUpToSpeed();
    }
    {
        SCOPED_TRACE("climbs the 30 degree rise");
        mpCharacter->GetBody()->SetPose({0.0f, -3.0f, 0.2f}, {});
        mpCharacter->SetLinearVelocity({}, QV_KIT_TEST_STEP);
        ASSERT_TRUE(Settle());
        const float startZ = mpCharacter->GetBody()->GetPosition().z;
        for (int step = 0; step < 90; ++step)
        {
            Drive(0.0f, 1.0f);
            // On the rise itself (the crease at its foot may lift it for a step).
            if (mpCharacter->GetBody()->GetPosition().y > 1.0f)
            {
                ASSERT_EQ(mpContext->GetState(), QVKitCharacterState::OnGround) << "step " << step;
            }
        }
        const QVKitVec3 end = mpCharacter->GetBody()->GetPosition();
        ASSERT_GT(end.y, 5.0f);
        EXPECT_NEAR(end.z - startZ, end.y * std::tan(0.5235988f), 0.5f);
    }
}

// From below, the one-sided terrain lets a rising character through, and it lands on top.
TEST_F(QVKitTerrainPatchRig, ACharacterBelowTheTerrainPassesUpThroughIt)
{
    MakeTerrain(false);
    MakeCharacter({0.0f, -10.0f, -2.5f});
    mpCharacter->SetLinearVelocity({0.0f, 0.0f, std::sqrt(2.0f * 25.0f * 6.0f)}, QV_KIT_TEST_STEP);
    float highest = -10.0f;
    for (int step = 0; step < 180; ++step)
    {
        Drive();
        highest = std::max(highest, mpCharacter->GetBody()->GetPosition().z);
    }
    EXPECT_GT(highest, 1.0f);
    EXPECT_EQ(mpContext->GetState(), QVKitCharacterState::OnGround);
    // On the mesh both margins count: the hull's bottom (0.375 up) rests 0.05 + 0.05 above it.
    EXPECT_NEAR(mpCharacter->GetBody()->GetPosition().z, -0.275f, 0.02f);
}

#include "entities/physics/QVPhysicsActorFixture.h"

#include "common/QVTestSupport.h"
#include "platform/physics/QVKitWorld.h"
#include "runtime/math/QVTransform.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* StateName(QVKitCharacterState inState)
{
    switch (inState)
    {
    case QVKitCharacterState::OnGround: return "OnGround";
    case QVKitCharacterState::InAir: return "InAir";
    case QVKitCharacterState::Jumping: return "Jumping";
    case QVKitCharacterState::Climbing: return "Climbing";
    }
    return "?";
}

bool IsListed(const QVPhysicsWorld& inWorld, const QVPhysicsObject* inObject)
{
    for (const QVSmartReference<QVPhysicsObject>& actor : inWorld.GetActors())
    {
        if (actor.Get() == inObject)
            return true;
    }
    return false;
}

enum class Ground
{
    Boxes,
    Terrain
};
} // namespace

// The controller's shapes, tuning and state without any "CharacterPhysics" keys: the defaults,
// the walking speed scale and crouching's scale of every speed.
TEST_F(QVPhysicsActorTest, ACharacterWithoutKeysGetsTheDefaultBodyAndSpeeds)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND + 1.0));
    ASSERT_NE(character->GetKitCharacterBody(), nullptr) << "joining the world makes the kit body";
    EXPECT_TRUE(IsListed(*planet.mpWorld, character.mActor.Get()));
    EXPECT_EQ(character.Body().GetWorld(), planet.mpWorld->GetKitWorld());
    EXPECT_FLOAT_EQ(character->mHeight, 1.5f);
    EXPECT_FLOAT_EQ(character->mRadius, 0.3f);
    EXPECT_FLOAT_EQ(character.Body().GetMass(), 90.0f);
    EXPECT_NEAR(character->GetKitCharacterBody()->GetMaxSlopeCos(), std::cos(70.0f * 0.017453292f), 1e-6f);
    EXPECT_EQ(character.Body().GetFilterInfo() & 0x1Fu, QV_LAYER_CHARACTER);
    EXPECT_NE(character.Body().GetFilterInfo() >> 16, 0u) << "a system group of its own";
    EXPECT_EQ(character.Body().GetMotion(), QVKitMotion::Character);
    EXPECT_FLOAT_EQ(character->GetDuckStance().mHeight, 1.5f * 0.75f);
    EXPECT_FLOAT_EQ(character->GetSlideStance().mHeight, 1.5f * 0.75f);

    const QVKitCharacterParams& params = character->GetKitCharacterContext()->GetParams();
    EXPECT_FLOAT_EQ(params.mOnGround.mSpeed, 20.0f) << "running";
    character->mRunning = false;
    character->ReadCharacterPhysics(true);
    EXPECT_FLOAT_EQ(character->mGroundSpeed, 10.0f) << "walking: WalkSpeed / GroundSpeed = 0.5";
    character->mRunning = true;
    character->mMode = QVPhysicsActor::QV_MODE_CROUCH;
    character->ReadCharacterPhysics(true);
    EXPECT_FLOAT_EQ(character->mGroundSpeed, 20.0f * 0.33f);
    EXPECT_FLOAT_EQ(character->mGroundAcceleration, 100.0f * 0.33f);
    EXPECT_FLOAT_EQ(character->mAirSpeed, 40.0f * 0.33f);
    EXPECT_FLOAT_EQ(character->mJetpackSpeed, 20.0f * 0.33f);
    EXPECT_FLOAT_EQ(params.mInAir.mSpeed, 40.0f * 0.33f);
}

// The hull: three rings of six points, nothing below a quarter of the height, and the keys'
// height, radius and crouch percentages.
TEST_F(QVPhysicsActorTest, StancesAreHullsOfTheKeysHeightsAndRadius)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND + 1.0),
                                         "CharacterPhysics = { Height = 2, Radius = 0.4, DuckHeightPercent = 0.5,"
                                         " SlideHeightPercent = 0.25 }");
    struct Case
    {
        const QVPhysicsActor::Stance& stance;
        float height;
    };
    const Case cases[] = {{character->GetStandStance(), 2.0f}, {character->GetDuckStance(), 1.0f}, {character->GetSlideStance(), 0.5f}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(c.stance.mShape);
        EXPECT_FLOAT_EQ(c.stance.mHeight, c.height);
        EXPECT_FLOAT_EQ(c.stance.mRadius, 0.4f);
        const QVAABB& box = c.stance.mShape->GetBox();
        EXPECT_NEAR(box.mMin.z, 0.25f * c.height, 1e-5f) << "nothing below a quarter of the height";
        EXPECT_NEAR(box.mMax.z, c.height, 1e-5f);
        EXPECT_NEAR(box.mMax.y, 1.25f * 0.4f, 1e-5f) << "the first point of a ring lies on +Y";
    }
    EXPECT_EQ(character->mShape.Get(), character->GetStandStance().mShape.Get());
    // Crouching and sliding change the body's shape.
    character->mMode = QVPhysicsActor::QV_MODE_CROUCH;
    character->ApplyStanceShape();
    EXPECT_FLOAT_EQ(character->mHeight, 1.0f);
    EXPECT_EQ(character.Body().GetShape(), character->GetDuckStance().mShape->GetHavokShape());
    character->mSliding = true;
    character->ApplyStanceShape();
    EXPECT_FLOAT_EQ(character->mHeight, 0.5f);
}

// Standing, walking up a 30 degree ramp, a slope steeper than the maximum that stops it, the
// same slope under a larger maximum: on boxes and on a terrain patch alike.
TEST_F(QVPhysicsActorTest, ACharacterStandsAndClimbsOnlyTheSlopesItsMaximumAllows)
{
    struct Case
    {
        const char* name;
        Ground ground;
        float slope;
        float maxSlope;
        bool climbs;
    };
    const Case cases[] = {
        {"boxes, 30 degrees", Ground::Boxes, 30.0f, 70.0f, true},
        {"boxes, 60 degrees under a maximum of 45", Ground::Boxes, 60.0f, 45.0f, false},
        {"boxes, 60 degrees under a maximum of 70", Ground::Boxes, 60.0f, 70.0f, true},
        {"terrain, 30 degrees", Ground::Terrain, 30.0f, 70.0f, true},
        {"terrain, 60 degrees under a maximum of 45", Ground::Terrain, 60.0f, 45.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CharacterPlanet& planet = MakeCharacterPlanet();
        const double rampStart = 2.0;
        if (c.ground == Ground::Boxes)
            MakeBoxGround(planet, c.slope, rampStart);
        else
            MakeTerrainGround(planet, c.slope, rampStart);
        Character character = MakeCharacter(planet, QVPreciseVector(0.0, -2.0, QV_GROUND),
                                            "CharacterPhysics = { GroundSpeed = 4, MaxSlope = " + std::to_string(c.maxSlope) + " }");
        Settle(character, planet);
        // Standing: on the ground, still, at rest on the hull's lowest ring.
        EXPECT_STREQ(StateName(character.State()), "OnGround");
        const QVKitVec3 standing = character.Position();
        EXPECT_NEAR(standing.z, QV_GROUND - 0.375, 0.1) << "the hull starts a quarter of the height up";
        Run(character, planet, 30);
        EXPECT_NEAR(character.Position().z, standing.z, 0.01f) << "stands still";
        EXPECT_NEAR(character.Position().y, standing.y, 0.01f);

        // Forward for three seconds: 1.7 m of flat ground, then the ramp.
        character->SetLinearVelocity(QVVector(0.0f, 1.0f, 0.0f));
        Run(character, planet, 180);
        const float risen = character.Position().z - standing.z;
        if (c.climbs)
        {
            EXPECT_GT(risen, 2.0f);
            // Up the ramp the rise follows the slope.
            const float along = character.Position().y - static_cast<float>(rampStart);
            EXPECT_NEAR(risen / along, std::tan(c.slope * 0.017453292f), 0.25f * std::tan(c.slope * 0.017453292f));
        }
        else
        {
            EXPECT_LT(risen, 0.5f) << "the slope acts as a wall";
            EXPECT_LT(character.Position().y, static_cast<float>(rampStart) + 1.0f);
        }
        mCharacters.clear();
    }
}

// The Part's example of the jump: gravity factor 0.5 and JumpHeight 40 give the kit a jump
// height of 40 / 0.5 + (2 - 1) x 80 = 160, and the character rises that high.
TEST_F(QVPhysicsActorTest, AJumpAtHalfGravityRisesToTheKitsJumpHeight)
{
    CharacterPlanet& planet = MakeCharacterPlanet(0.5);
    MakeBoxGround(planet, 0.0f, 0.0);
    Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND));
    Settle(character, planet);
    const float start = character.Position().z;
    const QVPhysicsActor::StepStats stats = character->ComputeStats();
    EXPECT_FLOAT_EQ(stats.mJumpHeight, 160.0f);
    EXPECT_FLOAT_EQ(character->GetKitCharacterContext()->GetParams().mJumping.mJumpHeight, 160.0f);

    float apex = start;
    bool sawJumping = false;
    Run(character, planet, 60 * 12, [&](int inStep) {
        character->mWantsJump = inStep == 0;
        apex = std::max(apex, character.Position().z);
        sawJumping = sawJumping || character.State() == QVKitCharacterState::Jumping;
    });
    EXPECT_TRUE(sawJumping);
    EXPECT_NEAR(apex - start, 160.0f, 2.0f);
    EXPECT_EQ(character->mMode, QVPhysicsActor::QV_MODE_WALK) << "a jump within the planet's reach is no flight";
    EXPECT_STREQ(StateName(character.State()), "OnGround") << "and it lands again";
    EXPECT_NEAR(character.Position().z, start, 0.05f);
}

// On a terrain patch a jump rises to its height and lands on the patch again.
TEST_F(QVPhysicsActorTest, AJumpFromATerrainPatchRisesToItsHeightAndLands)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    MakeTerrainGround(planet, 0.0f, 0.0);
    Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND), "CharacterPhysics = { JumpHeight = 2 }");
    Settle(character, planet);
    ASSERT_STREQ(StateName(character.State()), "OnGround");
    const float start = character.Position().z;
    float apex = start;
    Run(character, planet, 150, [&](int inStep) {
        character->mWantsJump = inStep == 0;
        apex = std::max(apex, character.Position().z);
    });
    EXPECT_NEAR(apex - start, 2.0f, 0.15f) << "the step adds about v dt / 2";
    EXPECT_STREQ(StateName(character.State()), "OnGround");
    EXPECT_NEAR(character.Position().z, start, 0.05f);
}

// The node side: bounds around the body's height, the filter given to the kit body, and a
// teleport that waits for a frame with stepped time.
TEST_F(QVPhysicsActorTest, BoundsFilterAndTeleportFollowTheBody)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    Character character = MakeCharacter(planet, QVPreciseVector(2.0, 0.0, QV_GROUND), "CharacterPhysics = { Height = 2 }");
    character->UpdateBounds();
    EXPECT_NEAR(character->GetBounds().mRadius, 1.0, 1e-6);
    EXPECT_NEAR(character->GetBounds().mCenter.x, 2.0, 1e-5);
    EXPECT_NEAR(character->GetBounds().mCenter.z, QV_GROUND + 1.0, 1e-5);

    character->SetCollisionFilter(QV_LAYER_CHARACTER, 77);
    EXPECT_EQ(character.Body().GetFilterInfo(), QVKitMakeFilterInfo(QV_LAYER_CHARACTER, 77));

    QVTransform target;
    target.mTranslation = QVPreciseVector(2.0, 1.0, QV_GROUND);
    mSystem.mFrameStepTime = 0.0f;
    EXPECT_FALSE(character->TryTeleport(target)) << "nothing is stepped this frame";
    mSystem.mFrameStepTime = 0.5f;
    EXPECT_TRUE(character->TryTeleport(target));
    EXPECT_NEAR(character.Velocity().y, 2.0f, 1e-4f) << "keyframed to the target over the frame's step time";
}

// The gravity factor falls with the square of the distance beyond the radius; within it the
// surface gravity holds; beyond the atmosphere the character is out of reach; without a planet
// there is no gravity at all.
TEST_F(QVPhysicsActorTest, TheStepsGravityFollowsTheDistanceFromThePlanet)
{
    struct Case
    {
        const char* name;
        double distance; // in planet radii
        bool onPlanet;
        float gravity;
        bool beyondReach;
    };
    const Case cases[] = {
        {"at half the radius", 0.5, true, 1.0f, false},
        {"at the radius", 1.0, true, 1.0f, false},
        {"at two radii", 2.0, true, 0.25f, false},
        {"beyond the atmosphere", 20.0, true, 1.0f / 400.0f, true},
        {"without a planet", 1.0, false, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CharacterPlanet& planet = MakeCharacterPlanet(1.0, QV_GROUND);
        Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, c.distance * QV_GROUND), "", c.onPlanet);
        character->mMode = QVPhysicsActor::QV_MODE_JETPACK; // neither grounded nor airborne: the factor stays
        const QVPhysicsActor::StepStats stats = character->ComputeStats();
        EXPECT_NEAR(stats.mGravity, c.gravity, 1e-6f);
        EXPECT_EQ(stats.mBeyondReach, c.beyondReach);
        EXPECT_EQ(stats.mHasPlanet, c.onPlanet);
        mCharacters.clear();
    }
}

// A planet without surface gravity is reported ("stats.Gravity > 0"); the step goes on and a
// jump keeps a finite height (over a zero factor it would be endless).
TEST_F(QVPhysicsActorTest, APlanetWithoutGravityIsReportedAndTheJumpStaysFinite)
{
    QVReportRecorder reports;
    CharacterPlanet& planet = MakeCharacterPlanet(0.0);
    MakeBoxGround(planet, 0.0f, 0.0);
    Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND + 0.1));
    const QVPhysicsActor::StepStats stats = character->ComputeStats();
    EXPECT_TRUE(reports.Contains("stats.Gravity > 0"));
    EXPECT_FLOAT_EQ(stats.mGravity, 0.0f);
    EXPECT_FLOAT_EQ(stats.mJumpHeight, 40.0f);
    Run(character, planet, 10, [&](int inStep) { character->mWantsJump = inStep == 2; });
    EXPECT_TRUE(std::isfinite(character.Position().z));
    EXPECT_TRUE(std::isfinite(character.Velocity().z));
}

// A yaw request turns the body while it is kept upright; pitch and roll requests are dropped.
TEST_F(QVPhysicsActorTest, AnUprightCharacterTurnsOnlyAboutItsUpAxis)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    MakeBoxGround(planet, 0.0f, 0.0);
    Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND));
    Settle(character, planet);
    ASSERT_TRUE(character->mKeepUpright);
    character->SetAngularVelocity(QVVector(1.0f, 0.7f, 0.4f));
    EXPECT_FLOAT_EQ(character->mTurnRate.x, 1.0f);
    EXPECT_FLOAT_EQ(character->mTurnRate.y, 0.0f);
    EXPECT_FLOAT_EQ(character->mTurnRate.z, 0.0f);
    EXPECT_FLOAT_EQ(character->GetLockedAxes().y, 1.0f);
    Run(character, planet, 60, [&](int) { character->IntegrateVelocity(QV_DT); });
    character->SetAngularVelocity(QVVector(0.0f, 0.0f, 0.0f));
    Run(character, planet, 2);
    const QVVector angles = character->GetOrientation().GetYawPitchRoll();
    EXPECT_NEAR(angles.x, 1.0f, 0.03f);
    EXPECT_NEAR(angles.y, 0.0f, 0.01f);
    EXPECT_NEAR(angles.z, 0.0f, 0.01f);
}

// A character standing still on a platform that moves is carried with it.
TEST_F(QVPhysicsActorTest, ACharacterStandsStillOnAMovingPlatform)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    QVSmartReference<QVPhysicsBody> platform =
        MakeBox(planet, QVPreciseVector(0.0, 0.0, QV_GROUND - 0.5), QVVector(4.0f, 4.0f, 0.5f), 0.0f, QV_MOTION_INDEX_DRIVEN_LOCKED);
    ASSERT_EQ(platform->GetKitBody()->GetMotion(), QVKitMotion::Keyframed);
    Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND));
    Settle(character, planet);
    const QVKitVec3 start = character.Position();
    const QVKitVec3 platformStart = platform->GetKitBody()->GetPosition();
    Run(character, planet, 120, [&](int) { platform->GetKitBody()->SetLinearVelocity({1.5f, 0.0f, 0.0f}); });
    const float moved = platform->GetKitBody()->GetPosition().x - platformStart.x;
    ASSERT_NEAR(moved, 3.0f, 0.05f);
    EXPECT_NEAR(character.Position().x - start.x, moved, 0.15f) << "carried along";
    EXPECT_NEAR(character.Position().y, start.y, 0.05f);
    EXPECT_NEAR(character.Position().z, start.z, 0.05f);
    EXPECT_STREQ(StateName(character.State()), "OnGround");
}

// A character that drifts down slowly, walking or in flight, comes to stand on the ground.
TEST_F(QVPhysicsActorTest, ACharacterInFlightLandsWhenItComesDownSlowly)
{
    struct Case
    {
        const char* name;
        int32_t mode;
    };
    const Case cases[] = {{"walking", QVPhysicsActor::QV_MODE_WALK}, {"in flight", QVPhysicsActor::QV_MODE_JETPACK}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CharacterPlanet& planet = MakeCharacterPlanet();
        MakeBoxGround(planet, 0.0f, 0.0);
        // A little gravity only: it reaches the ground at a crawl.
        Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND + 0.5),
                                            "CharacterPhysics = { GroundGravity = -0.5, AirGravity = -0.5 }");
        character->SetMode(c.mode);
        Run(character, planet, 60 * 5);
        EXPECT_STREQ(StateName(character.State()), "OnGround");
        EXPECT_EQ(character->mMode, QVPhysicsActor::QV_MODE_WALK);
        EXPECT_EQ(character.Body().GetMotion(), QVKitMotion::Character);
        EXPECT_NEAR(character.Position().z, QV_GROUND - 0.375, 0.1);
        mCharacters.clear();
    }
}

// Refresh joins the world of the entity's planet; when the entity reaches a planet whose world
// is made (owned) only later, refreshing with that world moves the body into it, out of the
// old world's kit world and actor list.
TEST_F(QVPhysicsActorTest, RefreshMovesTheBodyIntoTheWorldOfTheEntitysNewPlanet)
{
    CharacterPlanet& first = MakeCharacterPlanet();
    TestPlanet& second = MakePlanet(TestPlanet::Kind::Planet, false);
    Character character = MakeCharacter(first, QVPreciseVector(0.0, 0.0, QV_GROUND));
    ASSERT_TRUE(IsListed(*first.mpWorld, character.mActor.Get()));
    QVKitBody* body = character->GetKitBody();

    // The entity moves to the second planet, whose world has no owner yet.
    character.mEntity->SetParent(&second);
    character->Refresh(second.mpWorld.Get());
    EXPECT_FALSE(IsListed(*first.mpWorld, character.mActor.Get()));
    EXPECT_NE(body->GetWorld(), first.mpWorld->GetKitWorld());
    EXPECT_EQ(character->GetPhysicsWorld(), nullptr);

    // Its world comes up.
    second.Own();
    character->Refresh(second.mpWorld.Get());
    EXPECT_EQ(character->GetPhysicsWorld(), second.mpWorld.Get());
    EXPECT_TRUE(IsListed(*second.mpWorld, character.mActor.Get()));
    EXPECT_EQ(character->GetKitBody(), body) << "the same body moves";
    EXPECT_EQ(body->GetWorld(), second.mpWorld->GetKitWorld());
    EXPECT_FALSE(IsListed(*first.mpWorld, character.mActor.Get()));

    // A second refresh with the same world changes nothing; releasing leaves the list.
    character->Refresh(second.mpWorld.Get());
    EXPECT_EQ(second.mpWorld->GetActors().GetCount(), 1);
    character->ReleasePhysics(second.mpWorld.Get());
    EXPECT_FALSE(IsListed(*second.mpWorld, character.mActor.Get()));
    EXPECT_EQ(body->GetWorld(), nullptr);
}

// The velocities read back are in the character's own frame; a set linear velocity is only the
// movement input.
TEST_F(QVPhysicsActorTest, VelocitiesAreReadInTheOwnFrameAndSetAsInput)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND + 10.0));
    // Turned a quarter to the left: its forward is world -X.
    character.Body().SetPose(character.Position(), QVKitQuat{0.0f, 0.0f, 0.70710678f, 0.70710678f});
    character->UpdateWorldTransform();
    character.Body().SetLinearVelocity({-3.0f, 0.0f, 0.0f});
    QVVector v;
    character->GetLinearVelocity(v);
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    EXPECT_NEAR(v.y, 3.0f, 1e-4f);
    character->SetLinearVelocity(QVVector(0.0f, 5.0f, 0.0f));
    EXPECT_FLOAT_EQ(character->mInputVelocity.y, 5.0f);
    EXPECT_FLOAT_EQ(character.Velocity().x, -3.0f) << "nothing went to the body";
}

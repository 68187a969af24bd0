#include "entities/physics/QVPhysicsActorFixture.h"

#include <algorithm>
#include <cmath>

namespace
{
// The script of a character whose calls the tests read back from the globals "Pounds" and
// "LastPound" (its ground pounds).
const char* const QV_POUND_SCRIPT = "GroundPoundEnergy = 3,"
                                    " OnGroundPound = function(self, x, y, z) Pounds = (Pounds or 0) + 1; LastPound = {x, y, z} end";
} // namespace

// The player's jump level is paid from the top: a level that cannot be paid falls to the one
// below, a free level stops the search, level 0 pays when it has a cost, above 3 is level 0.
TEST_F(QVPhysicsActorTest, JumpLevelsArePaidFromThePlayersLevelDown)
{
    struct Case
    {
        const char* name;
        float level;
        float costs[4];
        float energy;
        float multiplier;
        float left;
    };
    const Case cases[] = {
        {"level 3 cannot be paid, level 2 is free", 3.0f, {0, 0, 0, 5}, 4.0f, 4.0f, 4.0f},
        {"level 3 paid", 3.0f, {0, 0, 0, 5}, 6.0f, 8.0f, 1.0f},
        {"level 2 too dear, level 1 paid", 2.0f, {0, 1, 3, 0}, 2.0f, 2.0f, 1.0f},
        {"nothing can be paid: level 0", 1.0f, {2, 5, 0, 0}, 1.0f, 1.0f, 1.0f},
        {"level 0 pays its cost", 0.0f, {1, 0, 0, 0}, 3.0f, 1.0f, 2.0f},
        {"a level just under 3 counts as 3", 2.96f, {0, 0, 0, 0}, 0.0f, 8.0f, 0.0f},
        {"above 3 pays nothing and jumps as level 0", 4.0f, {0, 9, 9, 9}, 20.0f, 1.0f, 20.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CharacterPlanet& planet = MakeCharacterPlanet();
        std::string script;
        for (int i = 0; i < 4; ++i)
            script += "JumpLevel" + std::to_string(i) + "Energy = " + std::to_string(c.costs[i]) + ", ";
        Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND), script);
        AddPlayerRecords(character, c.energy).mJumpLevel = c.level;
        character->ResolveJumpLevel(*character.mEntity);
        EXPECT_FLOAT_EQ(character->mJumpMultiplier, c.multiplier);
        EXPECT_FLOAT_EQ(Energy(character).mPowerCurrent, c.left);
        EXPECT_FLOAT_EQ(character->mJumpHeight, 40.0f * c.multiplier);
        EXPECT_FLOAT_EQ(character->GetKitCharacterContext()->GetParams().mJumping.mJumpHeight, 40.0f * c.multiplier);
        mCharacters.clear();
    }
}

// A jump of level 1 through the step: the energy is paid once and the jump goes twice as high.
TEST_F(QVPhysicsActorTest, AJumpOfAPaidLevelGoesHigher)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    MakeBoxGround(planet, 0.0f, 0.0);
    Character character =
        MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND), "JumpLevel1Energy = 2, CharacterPhysics = { JumpHeight = 1 }");
    AddPlayerRecords(character, 5.0f).mJumpLevel = 1.0f;
    Settle(character, planet);
    const float start = character.Position().z;
    float apex = start;
    Run(character, planet, 120, [&](int inStep) {
        character->mWantsJump = inStep == 0;
        apex = std::max(apex, character.Position().z);
    });
    EXPECT_FLOAT_EQ(Energy(character).mPowerCurrent, 3.0f);
    EXPECT_NEAR(apex - start, 2.0f, 0.15f) << "the step adds about v dt / 2";
}

// A slide starts on a crouch with forward input of at least 0.5, within 0.25 s of crouching,
// when it can be paid; it moves at the slide speed in the slide stance and ends after its
// duration.
TEST_F(QVPhysicsActorTest, ASlideStartsOnlyEarlyInACrouchWithForwardInputAndEnergy)
{
    struct Case
    {
        const char* name;
        float forward;
        int crouchStepsFirst; // steps crouched without forward input before the input comes
        float energy;
        bool slides;
    };
    const Case cases[] = {
        {"forward 0.5 at once", 0.5f, 0, 5.0f, true},
        {"forward 0.4", 0.4f, 0, 5.0f, false},
        {"forward after 0.2 s of crouching", 1.0f, 12, 5.0f, true},
        {"forward after 0.3 s of crouching", 1.0f, 18, 5.0f, false},
        {"energy too short", 1.0f, 0, 0.5f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CharacterPlanet& planet = MakeCharacterPlanet();
        MakeBoxGround(planet, 0.0f, 0.0);
        Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND), "SlideAttackEnergy = 1");
        AddPlayerRecords(character, c.energy);
        Settle(character, planet);
        character->mCanSlideAttack = true;
        character->mWantsCrouch = true;
        Run(character, planet, c.crouchStepsFirst);
        EXPECT_FALSE(character->mSliding);
        character->SetLinearVelocity(QVVector(0.0f, c.forward, 0.0f));
        Run(character, planet, 1);
        EXPECT_EQ(character->mSliding, c.slides);
        EXPECT_EQ(character->mMode, QVPhysicsActor::QV_MODE_CROUCH);
        EXPECT_FLOAT_EQ(Energy(character).mPowerCurrent, c.slides ? c.energy - 1.0f : c.energy);
        if (!c.slides)
        {
            mCharacters.clear();
            continue;
        }
        EXPECT_FLOAT_EQ(character->mHeight, character->GetSlideStance().mHeight);
        Run(character, planet, 3);
        EXPECT_NEAR(character.Velocity().y, 25.0f, 1.0f) << "the slide speed along its forward";
        Run(character, planet, 18);
        EXPECT_FALSE(character->mSliding) << "over after 0.33 s";
        EXPECT_FLOAT_EQ(character->mHeight, character->GetDuckStance().mHeight);
        mCharacters.clear();
    }
}

// Each character is damaged once per slide, however many contacts arrive; a new slide may hit it
// again. The hit plays the slide's sound for the attacker.
TEST_F(QVPhysicsActorTest, ASlideDamagesEachCharacterOnce)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    Character attacker = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND), "SlideAttackDamage = 7, SlideAttackSound = 'Swish'");
    const char* victimScript = "DamageHealth = function(self, damage, at, kind, source) Hits = (Hits or 0) + 1;"
                               " LastDamage = damage; LastKind = kind; LastSource = source end";
    Character first = MakeCharacter(planet, QVPreciseVector(3.0, 0.0, QV_GROUND), victimScript);
    Character second = MakeCharacter(planet, QVPreciseVector(-3.0, 0.0, QV_GROUND), victimScript);
    const QVPreciseVector at(1.0, 0.0, QV_GROUND + 1.0);
    attacker->mSliding = true;
    for (int contact = 0; contact < 3; ++contact)
        attacker->SlideAttackHit(first.mEntity.Get(), at);
    EXPECT_EQ(mScript.GetGlobal("Hits").AsDouble(0.0), 1.0);
    EXPECT_DOUBLE_EQ(mScript.GetGlobal("LastDamage").AsDouble(0.0), 7.0);
    EXPECT_DOUBLE_EQ(mScript.GetGlobal("LastKind").AsDouble(0.0), 1.0);
    EXPECT_EQ(mScript.GetGlobal("LastSource").GetFloat("SlideAttackDamage", 0.0f), 7.0f) << "the attacker's script object";
    attacker->SlideAttackHit(second.mEntity.Get(), at);
    EXPECT_EQ(mScript.GetGlobal("Hits").AsDouble(0.0), 2.0);
    ASSERT_EQ(mHost.sounds.size(), 2u);
    EXPECT_EQ(mHost.sounds[0].name, "Swish");
    EXPECT_EQ(mHost.sounds[0].owner, attacker.mEntity.Get());
    EXPECT_NEAR(mHost.sounds[0].position.x, 1.0f, 1e-4f) << "in the attacker's own frame";
    EXPECT_NEAR(mHost.sounds[0].position.z, 1.0f, 1e-4f);

    attacker->EndSlide();
    EXPECT_EQ(attacker->mSlideHits.GetCount(), 0);
    attacker->mSliding = true;
    attacker->SlideAttackHit(first.mEntity.Get(), at);
    EXPECT_EQ(mScript.GetGlobal("Hits").AsDouble(0.0), 3.0) << "a new slide hits again";
}

// A slide into another character hits it through the contact: damaged once however many
// contact points the collision makes.
TEST_F(QVPhysicsActorTest, ASlideIntoAnotherCharacterDamagesItOnce)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    MakeBoxGround(planet, 0.0f, 0.0);
    Character attacker = MakeCharacter(planet, QVPreciseVector(0.0, -3.0, QV_GROUND), "SlideAttackDamage = 4", true, true);
    Character victim = MakeCharacter(planet, QVPreciseVector(0.0, 1.0, QV_GROUND),
                                     "DamageHealth = function(self, damage) Hits = (Hits or 0) + 1; LastDamage = damage end", true, true);
    Settle(attacker, planet);
    attacker->mCanSlideAttack = true;
    attacker->mWantsCrouch = true;
    attacker->SetLinearVelocity(QVVector(0.0f, 1.0f, 0.0f));
    Run(attacker, planet, 30, [&](int) { victim->PrePhysicsStep(QV_DT); });
    EXPECT_GT(attacker.Position().y, -2.0f) << "it slid forward";
    EXPECT_EQ(mScript.GetGlobal("Hits").AsDouble(0.0), 1.0);
    EXPECT_DOUBLE_EQ(mScript.GetGlobal("LastDamage").AsDouble(0.0), 4.0);
}

// A crouch in the air starts a paid ground pound: the body drops at the pound speed, and the
// landing calls "OnGroundPound" with the landing point in the character's own frame.
TEST_F(QVPhysicsActorTest, AGroundPoundDropsTheCharacterAndReportsItsLanding)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    MakeBoxGround(planet, 0.0f, 0.0);
    Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND), QV_POUND_SCRIPT);
    AddPlayerRecords(character, 5.0f);
    Settle(character, planet);
    character->mCanGroundPound = true;
    Run(character, planet, 20, [&](int inStep) { character->mWantsJump = inStep == 0; });
    ASSERT_TRUE(character->IsInAir());
    character->mWantsCrouch = true;
    Run(character, planet, 1);
    character->mWantsCrouch = false;
    EXPECT_TRUE(character->mGroundPounding);
    EXPECT_FLOAT_EQ(Energy(character).mPowerCurrent, 2.0f);
    EXPECT_LT(character.Velocity().z, -49.0f);
    Run(character, planet, 60);
    EXPECT_FALSE(character->mGroundPounding);
    EXPECT_EQ(mScript.GetGlobal("Pounds").AsDouble(0.0), 1.0);
    const QVScriptVar point = mScript.GetGlobal("LastPound");
    // Within a step of the ground, a quarter unit up, in the character's own frame.
    EXPECT_NEAR(point.GetTableValue(3).AsDouble(0.0), 0.25f, 0.9f);
    EXPECT_NEAR(point.GetTableValue(1).AsDouble(1.0), 0.0f, 1e-3f);
    EXPECT_EQ(character.State(), QVKitCharacterState::OnGround);
}

// A ground pound that cannot be paid blocks further attempts for 2 s while in the air; landing
// clears the delay.
TEST_F(QVPhysicsActorTest, AnUnpaidGroundPoundWaitsTwoSecondsOrUntilTheLanding)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    MakeBoxGround(planet, 0.0f, 0.0);
    Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND), QV_POUND_SCRIPT);
    AddPlayerRecords(character, 1.0f);
    Settle(character, planet);
    character->mCanGroundPound = true;
    Run(character, planet, 10, [&](int inStep) { character->mWantsJump = inStep == 0; });
    ASSERT_TRUE(character->IsInAir());
    character->mWantsCrouch = true;
    Run(character, planet, 1);
    character->mWantsCrouch = false;
    EXPECT_FALSE(character->mGroundPounding);
    EXPECT_NEAR(character->mGroundPoundRetryDelay, 2.0f, QV_DT);
    EXPECT_FLOAT_EQ(Energy(character).mPowerCurrent, 1.0f);

    // Enough energy now, but the delay holds for the rest of the flight's first seconds.
    Energy(character).mPowerCurrent = 5.0f;
    Run(character, planet, 30);
    ASSERT_TRUE(character->IsInAir());
    character->mWantsCrouch = true;
    Run(character, planet, 1);
    character->mWantsCrouch = false;
    EXPECT_FALSE(character->mGroundPounding);
    EXPECT_FLOAT_EQ(Energy(character).mPowerCurrent, 5.0f);
    EXPECT_GT(character->mGroundPoundRetryDelay, 1.0f);

    // Down again: the delay is gone.
    Run(character, planet, 60 * 6);
    ASSERT_FALSE(character->IsInAir());
    EXPECT_FLOAT_EQ(character->mGroundPoundRetryDelay, 0.0f);
}

// Out of every planet's reach a character in the air flies: jetpack mode, a dynamic body, no
// gravity, steered toward the input at the jetpack speed.
TEST_F(QVPhysicsActorTest, OutOfReachACharacterInTheAirFliesByJetpack)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND + 50.0), "", false);
    Run(character, planet, 2);
    EXPECT_EQ(character->mMode, QVPhysicsActor::QV_MODE_JETPACK);
    EXPECT_EQ(character.Body().GetMotion(), QVKitMotion::Dynamic);
    EXPECT_FALSE(character->mKeepUpright) << "without a planet nothing keeps it upright";
    character->SetLinearVelocity(QVVector(0.0f, 1.0f, 0.0f));
    Run(character, planet, 120);
    // Gain 1 per second toward 20: 20 x (1 - e^-2) after two seconds.
    EXPECT_NEAR(character.Velocity().y, 20.0f * (1.0f - std::exp(-2.0f)), 0.5f);
    EXPECT_NEAR(character.Velocity().z, 0.0f, 0.05f);
}

// The extra acceleration of a step acts once, turned by the body's rotation, then is used up.
TEST_F(QVPhysicsActorTest, APushAccelerationActsForOneStep)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND + 50.0), "", false);
    Run(character, planet, 2);
    ASSERT_EQ(character->mMode, QVPhysicsActor::QV_MODE_JETPACK);
    character.Body().SetPose(character.Position(), QVKitQuat{0.0f, 0.0f, 0.70710678f, 0.70710678f});
    character->SetPushAcceleration(QVVector(0.0f, 6.0f, 0.0f));
    Run(character, planet, 1);
    EXPECT_NEAR(character.Velocity().x, -6.0f * QV_DT, 1e-4f) << "forward is world -X";
    EXPECT_NEAR(character.Velocity().y, 0.0f, 1e-4f);
    EXPECT_TRUE(character->mPushAcceleration.IsZero());
    Run(character, planet, 5);
    EXPECT_NEAR(character.Velocity().x, -6.0f * QV_DT, 1e-4f) << "used up";
}

// A character walking on the ground, pushed every step (as escaping air or an explosion push it
// through its actor), moves along the push: the ground state's grip slows it but does not undo
// the push of the step.
TEST_F(QVPhysicsActorTest, APushEveryStepMovesAWalkingCharacter)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    MakeBoxGround(planet, 0.0f, 0.0);
    Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND));
    Settle(character, planet);
    ASSERT_EQ(character->mMode, QVPhysicsActor::QV_MODE_WALK);
    const QVKitVec3 start = character.Position();
    Run(character, planet, 30, [&](int) { character->SetPushAcceleration(QVVector(0.0f, 300.0f, 0.0f)); });
    EXPECT_GT(character.Position().y - start.y, 0.5f) << "pushed forward (+Y)";
    EXPECT_NEAR(character.Position().x, start.x, 0.05f);
    EXPECT_EQ(character->mMode, QVPhysicsActor::QV_MODE_WALK);
}

// The grapple pulls a flying character toward its anchor up to the speed limit within a step.
TEST_F(QVPhysicsActorTest, TheGrapplePullsTowardItsAnchorAtTheSpeedLimit)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND + 50.0),
                                        "CharacterPhysics = { GrappleSpeedLimit = 12 }", false);
    Run(character, planet, 2, [&](int) {
        character->mGrappling = true;
        character->mGrapplePoint = QVPreciseVector(30.0, 0.0, QV_GROUND + 50.5);
    });
    EXPECT_EQ(character->mMode, QVPhysicsActor::QV_MODE_JETPACK);
    EXPECT_NEAR(character.Velocity().x, 12.0f, 0.3f);
    EXPECT_NEAR(character.Velocity().y, 0.0f, 0.05f);
    EXPECT_FALSE(character->mGrappling) << "a one-step request";
}

// A beam holds the character without gravity and damps its motion: horizontally only while the
// horizontal input is small. Leaving the beam leaves the character flying.
TEST_F(QVPhysicsActorTest, ABeamHoldsAndDampsTheCharacter)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND + 20.0));
    character->mBeamHorizontalDamping = 2.0f;
    character->mBeamVerticalDamping = 1.0f;
    struct Case
    {
        float inputX, inputY;
        bool horizontalDamped;
    };
    const Case cases[] = {{0.0f, 0.0f, true}, {0.5f, 0.5f, true}, {0.6f, 0.6f, false}};
    for (const Case& c : cases)
    {
        character->mInputVelocity = QVVector(c.inputX, c.inputY, 0.0f);
        const QVVector damped = character->DampBeamVelocity(QVVector(4.0f, -2.0f, 3.0f), 0.5f);
        const float h = c.horizontalDamped ? std::exp(-1.0f) : 1.0f;
        EXPECT_NEAR(damped.x, 4.0f * h, 1e-5f);
        EXPECT_NEAR(damped.y, -2.0f * h, 1e-5f);
        EXPECT_NEAR(damped.z, 3.0f * std::exp(-0.5f), 1e-5f);
    }
    character->mInputVelocity = QVVector(0.0f, 0.0f, 0.0f);
    character.Body().SetLinearVelocity({0.0f, 0.0f, 3.0f});
    Run(character, planet, 60, [&](int) {
        character->mInBeam = true;
        character->mBeamHorizontalDamping = 2.0f;
        character->mBeamVerticalDamping = 3.0f;
    });
    EXPECT_EQ(character->mMode, QVPhysicsActor::QV_MODE_BEAM_HELD);
    EXPECT_NEAR(character.Velocity().z, 3.0f * std::exp(-3.0f), 0.05f) << "damped, and no gravity";
    Run(character, planet, 1);
    EXPECT_EQ(character->mMode, QVPhysicsActor::QV_MODE_JETPACK);
}

// Sitting keeps the chair from colliding with the character (its system group) and getting up
// gives the chair its own group back; a chair that runs locks the seat until it stops.
TEST_F(QVPhysicsActorTest, AChairSeatsTheCharacterAndLocksTheSeatWhileItRuns)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    MakeBoxGround(planet, 0.0f, 0.0);
    QVSmartReference<QVPhysicsBody> seat = MakeBox(planet, QVPreciseVector(0.0, 0.0, QV_GROUND + 0.25), QVVector(0.4f, 0.4f, 0.25f));
    QVEntity* chair = mGround.back().Get();
    chair->SetScript(Instance("Running = false"));
    Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND + 0.5));
    const uint32_t group = character.Body().GetFilterInfo() >> 16;

    character->SitInChair(chair);
    EXPECT_EQ(character->mMode, QVPhysicsActor::QV_MODE_SEATED);
    EXPECT_EQ(character->mChairID, chair->GetID());
    EXPECT_EQ(seat->GetKitBody()->GetFilterInfo(), QVKitMakeFilterInfo(QV_LAYER_DEFAULT, group));
    Run(character, planet, 5);
    EXPECT_EQ(character->mMode, QVPhysicsActor::QV_MODE_SEATED);
    EXPECT_FALSE(character->mSeatLocked);

    QVScriptVar(chair->GetScript()).SetTableValue("Running", true);
    Run(character, planet, 1);
    EXPECT_TRUE(character->mSeatLocked);
    EXPECT_EQ(character.Body().GetMotion(), QVKitMotion::Keyframed);
    EXPECT_EQ(character->GetMotionType(), QV_MOTION_INDEX_ANIMATED);
    EXPECT_FLOAT_EQ(character->GetAxisLocks().x, 0.0f) << "a locked seat cannot turn";
    QVScriptVar(chair->GetScript()).SetTableValue("Running", false);
    Run(character, planet, 1);
    EXPECT_FALSE(character->mSeatLocked);
    EXPECT_EQ(character.Body().GetMotion(), QVKitMotion::Character);

    character->LeaveChair();
    EXPECT_EQ(character->mMode, QVPhysicsActor::QV_MODE_WALK);
    EXPECT_FALSE(character->mChairID.IsValid());
    EXPECT_EQ(seat->GetKitBody()->GetFilterInfo(), QVKitMakeFilterInfo(QV_LAYER_DEFAULT, 0));
}

// A chair that vanishes while the character sits in it leaves the character walking.
TEST_F(QVPhysicsActorTest, AVanishedChairReturnsTheCharacterToWalking)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    MakeBoxGround(planet, 0.0f, 0.0);
    MakeBox(planet, QVPreciseVector(0.0, 0.0, QV_GROUND + 0.25), QVVector(0.4f, 0.4f, 0.25f));
    QVEntity* chair = mGround.back().Get();
    Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND + 0.5));
    character->SitInChair(chair);
    Run(character, planet, 2);
    ASSERT_EQ(character->mMode, QVPhysicsActor::QV_MODE_SEATED);

    mHost.UnregisterEntity(chair->GetID());
    Run(character, planet, 1);
    EXPECT_EQ(character->mMode, QVPhysicsActor::QV_MODE_WALK);
    EXPECT_FALSE(character->mChairID.IsValid());
    character->SetLinearVelocity(QVVector(1.0f, 0.0f, 0.0f));
    const float start = character.Position().x;
    Run(character, planet, 30);
    EXPECT_GT(character.Position().x - start, 2.0f) << "it walks again";
}

// Walking into a chair moves straight toward it until within 0.2 of it.
TEST_F(QVPhysicsActorTest, TheChairApproachHeadsForTheChairAndEndsNearIt)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    MakeBox(planet, QVPreciseVector(3.0, 4.0, QV_GROUND + 10.0), QVVector(0.1f, 0.1f, 0.1f));
    QVEntity* chair = mGround.back().Get();
    Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND + 10.0));
    character->mChairApproachID = chair->GetID();
    const QVVector v = character->GetChairApproachVelocity();
    EXPECT_NEAR(v.x, 3.0f, 1e-4f);
    EXPECT_NEAR(v.y, 4.0f, 1e-4f);
    EXPECT_TRUE(character->mChairApproachID.IsValid());
    character.Body().SetPose({2.9f, 3.9f, static_cast<float>(QV_GROUND + 10.0)}, QVKitQuat{});
    character->UpdateWorldTransform();
    character->GetChairApproachVelocity();
    EXPECT_FALSE(character->mChairApproachID.IsValid());
}

// A chair whose body moves faster than 2 locks the seat: the character's body is keyframed onto
// the chair's body each step and carried with it; when the chair stops the lock ends.
TEST_F(QVPhysicsActorTest, AMovingChairCarriesTheSeatedCharacterUntilItStops)
{
    CharacterPlanet& planet = MakeCharacterPlanet();
    QVSmartReference<QVPhysicsBody> seat = MakeBox(planet, QVPreciseVector(0.0, 0.0, QV_GROUND + 10.0), QVVector(0.4f, 0.4f, 0.25f),
                                                   0.0f, QV_MOTION_INDEX_DRIVEN_LOCKED);
    QVEntity* chair = mGround.back().Get();
    Character character = MakeCharacter(planet, QVPreciseVector(0.0, 0.0, QV_GROUND + 10.0));
    character->SitInChair(chair);
    Run(character, planet, 1, [&](int) { seat->GetKitBody()->SetLinearVelocity({3.0f, 0.0f, 0.0f}); });
    ASSERT_TRUE(character->mSeatLocked);
    Run(character, planet, 60, [&](int) { seat->GetKitBody()->SetLinearVelocity({3.0f, 0.0f, 0.0f}); });
    const QVKitVec3 chairAt = seat->GetKitBody()->GetPosition();
    EXPECT_GT(chairAt.x, 2.9f);
    EXPECT_NEAR(character.Position().x, chairAt.x, 0.1f);
    EXPECT_NEAR(character.Position().z, chairAt.z, 0.1f) << "held on the seat, no fall";
    EXPECT_EQ(character->mMode, QVPhysicsActor::QV_MODE_SEATED);

    Run(character, planet, 2, [&](int) { seat->GetKitBody()->SetLinearVelocity({0.0f, 0.0f, 0.0f}); });
    EXPECT_FALSE(character->mSeatLocked);
    EXPECT_NE(character.Body().GetMotion(), QVKitMotion::Keyframed) << "no longer carried";
}

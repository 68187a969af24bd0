// The real game's physics on the start scene, from the viewer's seat out in space: the props'
// bodies in the scene's physics world, the crate pushed onto its floor, and a blaster shot that
// hits it.

#include "main/QVRealGameTest.h"

#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "entities/physics/bodies/QVPhysicsBody.h"
#include "entities/physics/bodies/QVPhysicsEffect.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "entities/physics/world/QVPhysicsWorldOwner.h"
#include "platform/os/QVOSClock.h"
#include "platform/physics/QVKitBody.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

namespace
{
// The object is among the world's bodies.
bool Listed(const QVPhysicsWorld& inWorld, const QVPhysicsObject* inObject)
{
    for (const QVSmartReference<QVPhysicsObject>& body : inWorld.GetBodies())
    {
        if (body.Get() == inObject)
            return true;
    }
    return false;
}
} // namespace

// An ordinary entity of a Lua class with a "Physics" table near the camera: the crate the start
// scene places as a passive prop reaches the last stage with a simulated box body in the scene's
// physics world, and the fixed floor under it is there too; the ball, whose type nobody set, has
// no physics. The script's SetPhysicsType takes the crate's body out of the world and back
// (the shuttle's body is the third in the world throughout).
TEST_F(QVRealGameTest, AnOrdinaryEntityNearTheCameraReachesTheLastStageWithABodyInTheSceneWorld)
{
    struct Seen
    {
        int32_t crateStage = 0;
        bool passive = false;
        bool crateBodyListed = false;
        bool crateSimulated = false;
        bool drives = false;
        bool floorFixedAndListed = false;
        bool ballWithoutPhysics = false;
        int32_t bodiesBefore = -1;
        int32_t bodiesDisabled = -1;
        bool crateWithoutObject = false;
        int32_t bodiesAgain = -1;
        bool crateBodyBack = false;
    } seen;
    gPassWork[4] = [&seen] {
        QVScene* scene = Gameplay().GetCurrentScene();
        ASSERT_NE(scene, nullptr);
        QVEntity* crate = FindEntity(*scene, "Crate");
        QVEntity* floor = FindEntity(*scene, "Floor");
        QVEntity* ball = FindEntity(*scene, "Ball");
        ASSERT_TRUE(crate && floor && ball);
        const QVPhysicsWorld* world = scene->GetPhysicsWorld();
        ASSERT_NE(world, nullptr);
        seen.crateStage = crate->GetLifecycleStage();
        seen.passive = crate->IsPhysicsPassive();
        QVPhysicsBody* body = crate->GetEntityPhysicsObject() ? crate->GetEntityPhysicsObject()->AsPhysicsBody() : nullptr;
        ASSERT_NE(body, nullptr);
        seen.crateBodyListed = body->GetPhysicsWorld() == world && Listed(*world, body);
        seen.crateSimulated = body->GetKitBody() && body->GetKitBody()->GetMotion() == QVKitMotion::Dynamic &&
                              body->GetKitBody()->GetWorld() == world->GetKitWorld();
        seen.drives = crate->GetPhysicsDrivesTransform();
        QVPhysicsBody* floorBody = floor->GetEntityPhysicsObject() ? floor->GetEntityPhysicsObject()->AsPhysicsBody() : nullptr;
        seen.floorFixedAndListed = floorBody && floorBody->GetKitBody() &&
                                   floorBody->GetKitBody()->GetMotion() == QVKitMotion::Fixed &&
                                   Listed(*world, floorBody);
        seen.ballWithoutPhysics = ball->GetLifecycleStage() == 8 && ball->IsPhysicsDisabled() && !ball->GetEntityPhysicsObject();
        seen.bodiesBefore = world->GetBodies().GetCount();
        Gameplay().GetScript()->RunString("StartScene.Crate.Engine:SetPhysicsType('QV_PHYSICS_DISABLED')");
        seen.bodiesDisabled = world->GetBodies().GetCount();
        seen.crateWithoutObject = crate->GetEntityPhysicsObject() == nullptr;
    };
    gPassWork[6] = [&seen] {
        QVScene* scene = Gameplay().GetCurrentScene();
        QVEntity* crate = FindEntity(*scene, "Crate");
        ASSERT_NE(crate, nullptr);
        Gameplay().GetScript()->RunString("StartScene.Crate.Engine:SetPhysicsType('QV_PHYSICS_PASSIVE')");
        seen.bodiesAgain = scene->GetPhysicsWorld()->GetBodies().GetCount();
        seen.crateBodyBack = crate->IsPhysicsObjectInWorld();
    };
    RunGame(7, 4);

    EXPECT_EQ(seen.crateStage, 8);
    EXPECT_TRUE(seen.passive);
    EXPECT_TRUE(seen.crateBodyListed);
    EXPECT_TRUE(seen.crateSimulated);
    EXPECT_TRUE(seen.drives) << "a simulated body of its own moves the crate";
    EXPECT_TRUE(seen.floorFixedAndListed);
    EXPECT_TRUE(seen.ballWithoutPhysics);
    EXPECT_EQ(seen.bodiesBefore, 3);
    EXPECT_EQ(seen.bodiesDisabled, 2);
    EXPECT_TRUE(seen.crateWithoutObject);
    EXPECT_EQ(seen.bodiesAgain, 3);
    EXPECT_TRUE(seen.crateBodyBack);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The start scene lies in the frame of an anchor, which pulls nothing (only planets and interiors
// give gravity), so the crate does not fall by itself: it stays where it stands on the floor. Pushed
// down hard, it is stopped by the floor and comes to rest on it instead of passing through.
TEST_F(QVRealGameTest, ThePushedCrateComesToRestOnTheFloor)
{
    constexpr int kPasses = 120;
    struct Seen
    {
        bool noGravity = false;
        QVPreciseVector before;
        QVPreciseVector after;
        QVVector velocity{1.0f, 1.0f, 1.0f};
        bool pushedDown = false;
    } seen;
    auto crateBody = [] {
        QVEntity* crate = FindEntity(*Gameplay().GetCurrentScene(), "Crate");
        QVObject* object = crate ? crate->GetEntityPhysicsObject() : nullptr;
        return object ? object->AsPhysicsBody() : nullptr;
    };
    gPassWork[4] = [&] {
        const QVPhysicsWorldOwner* owner = Gameplay().GetCurrentScene()->GetPhysicsWorld()->GetOwner();
        seen.noGravity = owner && !owner->GetGravityPlanet() && !owner->IsInteriorOwner();
        QVPhysicsBody* body = crateBody();
        ASSERT_NE(body, nullptr);
        seen.before = FindEntity(*Gameplay().GetCurrentScene(), "Crate")->GetWorldTranslate();
        // 2 m/s straight down for the crate's 20 kg.
        QVApplyWorldImpulse(body, QVVector(0.0f, 0.0f, -40.0f));
        QVVector velocity;
        body->GetWorldLinearVelocity(velocity);
        seen.pushedDown = velocity.z < -1.5f;
    };
    gPassWork[kPasses] = [&] {
        QVPhysicsBody* body = crateBody();
        ASSERT_NE(body, nullptr);
        seen.after = FindEntity(*Gameplay().GetCurrentScene(), "Crate")->GetWorldTranslate();
        body->GetWorldLinearVelocity(seen.velocity);
    };
    RunGame(kPasses, 4);

    EXPECT_TRUE(seen.noGravity);
    EXPECT_NEAR(seen.before.z, 0.0, 1e-3) << "it stood on the floor, untouched";
    EXPECT_TRUE(seen.pushedDown);
    EXPECT_NEAR(seen.after.z, 0.0, 0.02) << "the floor (top at z = -0.5) holds the crate's bottom";
    EXPECT_NEAR(seen.after.x, seen.before.x, 0.02);
    EXPECT_NEAR(seen.after.y, seen.before.y, 0.02);
    EXPECT_LT(seen.velocity.Length(), 0.05f) << "at rest";
}

// A blaster shot fired by a script from behind the start scene's crate toward it is drawn as a
// bolt a player can see, flies under its projectile body, hits the crate, pushes it along its flight and is gone; its impact makes a
// blast, whose physics effect of the content's "BlasterBlast" record joins the scene's physics
// world as an effect volume; nothing is reported.
TEST_F(QVRealGameTest, ABlasterShotHitsTheCrateAndPushesIt)
{
    // On the test clock, a sixtieth of a second a pass: on the real clock a slow frame of a busy
    // machine carried the shot the whole 3 m to the crate between two passes, and its flight was
    // never seen.
    UseTestClock(QVOSGetPerformanceFrequency() / 60);
    constexpr int kPasses = 60;
    struct Seen
    {
        QVPreciseVector before;
        QVPreciseVector after;
        bool flying = false;
        QVPreciseVector shotStart;
        bool shotModel = false;
        double shotDrawnRadius = 0.0;
        QVPreciseVector shotLater;
        bool shotGone = false;
        bool blastSeen = false;
        bool effectInWorld = false;
        float effectForceRadius = 0.0f;
        bool effectHasKitPhantom = false;
    } seen;
    for (int pass = 5; pass < kPasses; ++pass)
    {
        gPassWork[pass] = [&seen, pass] {
            QVScene* scene = Gameplay().GetCurrentScene();
            seen.blastSeen = seen.blastSeen || FindEntity(*scene, "Blaster Blast");
            for (const QVSmartReference<QVPhysicsObject>& object : scene->GetPhysicsWorld()->GetEffects())
            {
                QVPhysicsEffect* effect = object->AsPhysicsEffect();
                if (effect && effect->GetData().mName == QVEnum("BlasterBlast"))
                {
                    seen.effectInWorld = true;
                    seen.effectForceRadius = effect->GetData().mForceRadius;
                    seen.effectHasKitPhantom = seen.effectHasKitPhantom || effect->GetKitAabbPhantom() != nullptr;
                }
            }
            // From the frame after the shot was made it flies under its projectile body (a slow
            // frame may already have ended it); how far it got is read at every frame it is still
            // there, since a quick frame may take no physics step.
            QVEntity* shot = FindEntity(*scene, "TestShot");
            if (pass == 5)
                seen.flying = !shot || (shot->GetEntityPhysicsObject() && shot->GetEntityPhysicsObject()->IsPhysicsProjectile());
            if (pass == 5 || shot)
                seen.shotLater = shot ? shot->GetWorldTranslate() : seen.before;
        };
    }
    gPassWork[4] = [&] {
        QVEntity* crate = FindEntity(*Gameplay().GetCurrentScene(), "Crate");
        ASSERT_NE(crate, nullptr);
        seen.before = crate->GetWorldTranslate();
        // 3 m short of the crate, level with its centre, flying along +y toward it.
        std::ostringstream script;
        script.precision(17);
        script << "StartScene.SystemScene:AddEntity(QVMergeTables(QVBlasterShot:New(), { Name = 'TestShot', "
               << "Position = QVVector(" << seen.before.x << ", " << seen.before.y - 3.0 << ", " << seen.before.z << ") }))";
        ASSERT_TRUE(Gameplay().GetScript()->RunString(script.str().c_str()));
        QVEntity* shot = FindEntity(*Gameplay().GetCurrentScene(), "TestShot");
        ASSERT_NE(shot, nullptr);
        EXPECT_TRUE(shot->IsProjectile());
        seen.shotStart = shot->GetWorldTranslate();
        seen.shotModel = shot->GetObject3D() != nullptr;
        seen.shotDrawnRadius = shot->GetObject3DBounds().mRadius;
    };
    gPassWork[kPasses] = [&] {
        seen.shotGone = FindEntity(*Gameplay().GetCurrentScene(), "TestShot") == nullptr;
        QVEntity* crate = FindEntity(*Gameplay().GetCurrentScene(), "Crate");
        ASSERT_NE(crate, nullptr);
        seen.after = crate->GetWorldTranslate();
    };
    RunGame(kPasses, 4);

    EXPECT_TRUE(seen.shotModel) << "the shot is drawn with its model";
    // A ball of the shot's 0.1 m showed as a speck that players did not see: the bolt's glowing
    // tail trails over half a metre behind its head.
    EXPECT_GT(seen.shotDrawnRadius, 0.25) << "a bolt a player can see in flight";
    EXPECT_TRUE(seen.flying) << "the shot flies under its projectile body";
    EXPECT_GT(seen.shotLater.y, seen.shotStart.y) << "toward the crate";
    EXPECT_TRUE(seen.shotGone) << "the hit destroyed the shot";
    EXPECT_GT(seen.after.y - seen.before.y, 0.05) << "pushed along the flight";
    EXPECT_NEAR(seen.after.z, seen.before.z, 0.05) << "still on the floor";
    EXPECT_TRUE(seen.blastSeen) << "the impact made a blast";
    EXPECT_TRUE(seen.effectInWorld) << "whose physics effect joined the scene's physics world";
    EXPECT_FLOAT_EQ(seen.effectForceRadius, 2.5f) << "set up from the content's record";
    EXPECT_TRUE(seen.effectHasKitPhantom);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

/*
 * Checks how a physics body follows its entity into and out of a physics world, and how poses,
 * velocities and gravity pass between the game side and the kit. A test makes a planet, puts an
 * entity on it and attaches a body, which joins the planet's world and gets its kit body there.
 * From then on StepOnce advances the kit, UpdateWorldTransform exchanges poses between body and
 * kit, and UpdateEntityTransform hands a simulated pose on to the entity. The order matters:
 * scripts, shapes and motion types are set before the body is attached, since the kit body is
 * built from them at that moment.
 */
#include "entities/physics/QVPhysicsTestPlanet.h"

#include "common/QVTestSupport.h"
#include "entities/physics/shapes/QVPhysicsConversions.h"
#include "platform/physics/QVKitTestData.h"
#include "platform/physics/QVKitTypes.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <cmath>

namespace
{
using Kind = TestPlanet::Kind;

// Counts the refreshes that reach it from its parent.
class RefreshCounter : public QVObject
{
public:
    void Refresh(QVPhysicsWorld* inWorld) override
    {
        // Counted first, then passed on so the base class still does its own refresh.
        ++mRefreshes;
        QVObject::Refresh(inWorld);
    }
    int mRefreshes = 0;
};

// The kit's position is relative to the world's current centre, so it equals the game position
// only while the world has not been shifted.
QVKitVec3 KitPosition(const QVPhysicsBody& inBody)
{
    return inBody.GetKitBody()->GetPosition();
}

using QVPhysicsBodyTest = QVPhysicsBodyFixture;
} // namespace

TEST_F(QVPhysicsBodyTest, BodiesJoinTheWorldOfTheirPlanetOnceAndLeaveIt)
{
    TestPlanet& planet = MakePlanet(Kind::Plain);
    QVSmartReference<QVEntity> entity = MakeEntity(planet, QVPreciseVector(3.0, -2.0, 7.0));
    QVSmartReference<QVPhysicsBody> body = MakeBoxBody(*entity, 0.5f, QV_MOTION_INDEX_SIMULATED);
    QVPhysicsWorld& world = *planet.mpWorld;

    // Attaching under the entity joined the world: listed once, the kit body in the kit world
    // and, although it is dynamic, at the entity's pose.
    ASSERT_EQ(world.GetBodies().GetCount(), 1);
    EXPECT_EQ(world.GetBodies()[0].Get(), body.Get());
    EXPECT_EQ(body->GetPhysicsWorld(), &world);
    // Asserted rather than expected, because the lines below dereference the kit body.
    ASSERT_NE(body->GetKitBody(), nullptr);
    EXPECT_EQ(body->GetKitBody()->GetWorld(), world.GetKitWorld());
    EXPECT_EQ(body->GetKitBody()->GetUserObject(), static_cast<QVPhysicsObject*>(body.Get()));
    EXPECT_FLOAT_EQ(KitPosition(*body).x, 3.0f);
    EXPECT_FLOAT_EQ(KitPosition(*body).z, 7.0f);
    EXPECT_FALSE(body->IsPoseDirty());

    // The same world again refreshes nothing below the body.
    QVSmartReference<RefreshCounter> child(new RefreshCounter());
    child->SetParent(body.Get());
    // Attaching may already have refreshed the child, so only the change from here on is compared.
    const int before = child->mRefreshes;
    body->Refresh(&world);
    EXPECT_EQ(child->mRefreshes, before);
    EXPECT_EQ(world.GetBodies().GetCount(), 1);

    // Leaving: out of the list and the kit world, the kit body kept for a later return.
    body->ReleasePhysics(&world);
    EXPECT_TRUE(world.GetBodies().IsEmpty());
    EXPECT_EQ(body->GetPhysicsWorld(), nullptr);
    ASSERT_NE(body->GetKitBody(), nullptr);
    EXPECT_EQ(body->GetKitBody()->GetWorld(), nullptr);
    // Refreshing with the world it has just left is a real join again, unlike the repeated refresh
    // above, so the body is listed once more.
    body->Refresh(&world);
    EXPECT_EQ(world.GetBodies().GetCount(), 1);

    // Taken off its entity while in the world, it leaves first.
    body->RemoveFromParent();
    EXPECT_TRUE(world.GetBodies().IsEmpty());
    EXPECT_EQ(body->GetKitBody()->GetWorld(), nullptr);
}

TEST_F(QVPhysicsBodyTest, AWorldWithoutOwnerOrAPlanetWithoutWorldTakesNoBody)
{
    // The second argument leaves the world without its owner until Own is called further down.
    TestPlanet& unowned = MakePlanet(Kind::Plain, false);
    QVSmartReference<QVEntity> entity = MakeEntity(unowned, QVPreciseVector(0.0, 0.0, 0.0));
    QVSmartReference<QVPhysicsBody> body = MakeBoxBody(*entity, 0.5f, QV_MOTION_INDEX_SIMULATED);
    EXPECT_EQ(body->GetPhysicsWorld(), nullptr);
    EXPECT_EQ(body->GetKitBody(), nullptr) << "the kit body is made when a world takes the body";
    EXPECT_TRUE(unowned.mpWorld->GetBodies().IsEmpty());

    // An entity outside any worldspace: no planet, no world.
    QVSmartReference<QVEntity> loose(new QVEntity());
    QVSmartReference<QVPhysicsBody> looseBody = MakeBoxBody(*loose, 0.5f, QV_MOTION_INDEX_SIMULATED);
    EXPECT_EQ(looseBody->GetPhysicsWorld(), nullptr);

    // Once the world has its owner the body joins on its next refresh.
    unowned.Own();
    body->Refresh(unowned.mpWorld.Get());
    EXPECT_EQ(body->GetPhysicsWorld(), unowned.mpWorld.Get());
    ASSERT_NE(body->GetKitBody(), nullptr);
}

TEST_F(QVPhysicsBodyTest, MovingToAnotherWorldLeavesTheFirst)
{
    TestPlanet& first = MakePlanet(Kind::Plain);
    TestPlanet& second = MakePlanet(Kind::Plain);
    QVSmartReference<QVEntity> entity = MakeEntity(first, QVPreciseVector(1.0, 0.0, 0.0));
    QVSmartReference<QVPhysicsBody> body = MakeBoxBody(*entity, 0.5f, QV_MOTION_INDEX_SIMULATED);
    ASSERT_EQ(first.mpWorld->GetBodies().GetCount(), 1);

    entity->SetParent(&second);
    // One refresh with a different world does both halves, leaving the first and joining the
    // second, so no ReleasePhysics is needed in between. The kit body count of the first world is
    // checked as well as its list, since the two are kept separately.
    body->Refresh(second.mpWorld.Get());
    EXPECT_TRUE(first.mpWorld->GetBodies().IsEmpty());
    EXPECT_EQ(second.mpWorld->GetBodies().GetCount(), 1);
    EXPECT_EQ(body->GetKitBody()->GetWorld(), second.mpWorld->GetKitWorld());
    EXPECT_EQ(first.mpWorld->GetKitWorld()->GetBodyCount(), 0);
}

TEST_F(QVPhysicsBodyTest, GravityActionsFollowTheMotionAndTheOwner)
{
    // An action is expected only where both conditions hold: the motion is simulated or debris,
    // and the owner is a planet or an interior. The plain owner gets none even for a simulated
    // body.
    struct Case
    {
        Kind mKind;
        int32_t mMotion;
        int32_t mActions;
    };
    const Case cases[] = {
        {Kind::Planet, QV_MOTION_INDEX_SIMULATED, 1}, {Kind::Planet, QV_MOTION_INDEX_DEBRIS, 1},
        {Kind::Planet, QV_MOTION_INDEX_FIXED, 0},     {Kind::Planet, QV_MOTION_INDEX_ANIMATED, 0},
        {Kind::Planet, QV_MOTION_INDEX_SHIELD, 0},    {Kind::Interior, QV_MOTION_INDEX_SIMULATED, 1},
        {Kind::Interior, QV_MOTION_INDEX_DRIVEN_LOCKED, 0}, {Kind::Plain, QV_MOTION_INDEX_SIMULATED, 0},
    };
    for (const Case& c : cases)
    {
        // A planet for each case keeps the action counts apart, so 1 means this body's own action.
        TestPlanet& planet = MakePlanet(c.mKind);
        QVSmartReference<QVEntity> entity = MakeEntity(planet, QVPreciseVector(0.0, 0.0, 150.0));
        QVSmartReference<QVPhysicsBody> body = MakeBoxBody(*entity, 0.5f, c.mMotion);
        EXPECT_EQ(planet.mpWorld->GetKitWorld()->GetActionCount(), c.mActions) << "motion " << c.mMotion;
        // The action goes with the body.
        body->ReleasePhysics(planet.mpWorld.Get());
        EXPECT_EQ(planet.mpWorld->GetKitWorld()->GetActionCount(), 0);
    }
}

TEST_F(QVPhysicsBodyTest, MotionTypesSetLayersAndOnlyMovingBodiesReadTheirPhysicsTable)
{
    const QVScriptVar table = ScriptTable("t = { Physics = { Mass = 50, Friction = 0.9 } }", "t");
    TestPlanet& planet = MakePlanet(Kind::Interior);

    // A fixed body never reads the table: its kit body is fixed, whatever the mass there says.
    QVSmartReference<QVEntity> fixedEntity = MakeEntity(planet, QVPreciseVector(0.0, 0.0, 0.0));
    // The script has to be on the entity before the body is attached, as the mass is read while
    // the kit body is made. The same table gives the simulated body below its mass of 50, while
    // the fixed one stays at 1.
    fixedEntity->SetScript(table);
    QVSmartReference<QVPhysicsBody> fixed = MakeBoxBody(*fixedEntity, 0.5f, QV_MOTION_INDEX_FIXED);
    EXPECT_EQ(fixed->GetKitBody()->GetMotion(), QVKitMotion::Fixed);
    EXPECT_FLOAT_EQ(fixed->GetKitBody()->GetMass(), 1.0f);

    QVSmartReference<QVEntity> heavyEntity = MakeEntity(planet, QVPreciseVector(5.0, 0.0, 0.0));
    heavyEntity->SetScript(table);
    QVSmartReference<QVPhysicsBody> heavy = MakeBoxBody(*heavyEntity, 0.5f, QV_MOTION_INDEX_SIMULATED);
    EXPECT_FLOAT_EQ(heavy->GetKitBody()->GetMass(), 50.0f);

    // Debris ends in layer 9 even when another layer was set before its kit body was made;
    // walkways in 4, shields in 10; the others keep the default 14.
    struct Case
    {
        int32_t mMotion;
        uint32_t mLayer;
        QVKitMotion mKit;
    };
    const Case cases[] = {{QV_MOTION_INDEX_DEBRIS, 9, QVKitMotion::Dynamic},
                          {QV_MOTION_INDEX_ANIMATED_WALKWAY, 4, QVKitMotion::Keyframed},
                          {QV_MOTION_INDEX_SHIELD, 10, QVKitMotion::Keyframed},
                          {QV_MOTION_INDEX_DRIVEN_LOCKED, 14, QVKitMotion::Keyframed},
                          {QV_MOTION_INDEX_ANIMATED, 14, QVKitMotion::Keyframed}};
    for (const Case& c : cases)
    {
        QVSmartReference<QVEntity> entity = MakeEntity(planet, QVPreciseVector(0.0, 9.0, 0.0));
        QVSmartReference<QVPhysicsBoxShape> shape(new QVPhysicsBoxShape());
        shape->SetExtents(QVVector(-1, -1, -1), QVVector(1, 1, 1), QVVector(1, 1, 1));
        QVSmartReference<QVPhysicsBody> body(new QVPhysicsBody());
        body->SetShape(shape.Get());
        body->SetMotionType(c.mMotion);
        // Layer 2 is set after the motion type and before the body is attached, when there is no
        // kit body yet. Making the kit body must put debris back in layer 9, otherwise the filter
        // info below would still be 2.
        if (c.mMotion == QV_MOTION_INDEX_DEBRIS)
            body->SetCollisionFilter(2, 0);
        body->SetParent(entity.Get());
        ASSERT_NE(body->GetKitBody(), nullptr);
        // The whole filter word is compared with the layer number, so a collision group or other
        // flag bits set by default would fail here too.
        EXPECT_EQ(body->GetKitBody()->GetFilterInfo(), c.mLayer) << "motion " << c.mMotion;
        EXPECT_EQ(body->GetCollisionLayer(), static_cast<int32_t>(c.mLayer));
        EXPECT_EQ(body->GetKitBody()->GetMotion(), c.mKit);
        // The planet is shared by the cases and each box sits at the same spot, so each one leaves
        // before the next arrives.
        body->RemoveFromParent();
    }
}

TEST_F(QVPhysicsBodyTest, ABodyWithoutShapeIsReportedAndStaysOutOfTheKit)
{
    // The recorder has to exist before the body is attached, because the report is made during
    // SetParent.
    QVReportRecorder reports;
    TestPlanet& planet = MakePlanet(Kind::Plain);
    QVSmartReference<QVEntity> entity = MakeEntity(planet, QVPreciseVector(0.0, 0.0, 0.0));
    QVSmartReference<QVPhysicsBody> body(new QVPhysicsBody());
    body->SetParent(entity.Get());
    EXPECT_TRUE(reports.Contains("QVPhysicsBody: Cannot find shape data when creating rigid body"));
    EXPECT_EQ(body->GetKitBody(), nullptr);
    // Being listed and having a kit body are separate: a body without a shape is in the world's
    // list but adds nothing to the kit world. Code that walks the list must therefore expect a
    // null kit body.
    EXPECT_EQ(planet.mpWorld->GetBodies().GetCount(), 1) << "the bookkeeping stays";
    EXPECT_EQ(planet.mpWorld->GetKitWorld()->GetBodyCount(), 0);
    body->RemoveFromParent();
    EXPECT_TRUE(planet.mpWorld->GetBodies().IsEmpty()) << "and leaves with the body";
}

TEST_F(QVPhysicsBodyTest, AClonedShieldSharesItsShapeAndIsInNoWorld)
{
    TestPlanet& planet = MakePlanet(Kind::Plain);
    QVSmartReference<QVEntity> entity = MakeEntity(planet, QVPreciseVector(0.0, 0.0, 0.0));
    QVSmartReference<QVPhysicsBody> body = MakeBoxBody(*entity, 0.5f, QV_MOTION_INDEX_SHIELD);
    // These flags are set on the original to show which of them a clone takes over: the holoscreen
    // and send-transform flags are copied, the chair flag is not.
    body->SetIsHoloscreen();
    body->SetIsChair();
    body->SetSendTransform(true);

    const QVSmartReference<QVObject> copy = body->Clone();
    // This is a plain pointer into the object that copy holds, so it is valid only as long as copy
    // is.
    QVPhysicsBody* clone = copy->AsPhysicsBody();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetShape(), body->GetShape());
    EXPECT_EQ(clone->GetPhysicsWorld(), nullptr);
    EXPECT_EQ(clone->GetKitBody(), nullptr);
    // The clone falls back to the fixed motion type but keeps layer 10, which the shield motion
    // gave the original. Motion type and layer can thus disagree on a clone, and neither may be
    // derived from the other.
    EXPECT_EQ(clone->GetMotionType(), QV_MOTION_INDEX_FIXED);
    EXPECT_EQ(clone->GetCollisionLayer(), 10);
    EXPECT_TRUE(clone->IsHoloscreen());
    EXPECT_FALSE(clone->IsChair());
    EXPECT_TRUE(clone->GetSendTransform());
    EXPECT_TRUE(clone->IsPoseDirty());
}

TEST_F(QVPhysicsBodyTest, PlanetGravityFallsOffWithTheSquareOfTheDistance)
{
    // Radius 100, surface gravity 1 (9.8 per second squared): a = 9.8 / max(1, d / 100)^2.
    struct Case
    {
        QVPreciseVector mPosition;
        float mAcceleration;
        double mSurfaceGravity;
    };
    const Case cases[] = {
        {QVPreciseVector(0.0, 0.0, 200.0), 9.8f / 4.0f, 1.0},   // twice the radius: a quarter
        {QVPreciseVector(300.0, 0.0, 0.0), 9.8f / 9.0f, 1.0},   // three times: a ninth
        {QVPreciseVector(0.0, -50.0, 0.0), 9.8f, 1.0},          // half the radius: full strength
        {QVPreciseVector(0.0, 0.0, 100.0), 9.8f, 1.0},          // on the surface
        {QVPreciseVector(0.0, 0.0, 200.0), 2.0f * 9.8f / 4.0f, 2.0},
        {QVPreciseVector(0.0, 0.0, 200.0), 0.0f, 0.0},          // no surface gravity
        {QVPreciseVector(0.0, 0.0, 0.0), 0.0f, 1.0},            // at the centre: no direction
    };
    const QVScriptVar table = ScriptTable("t = { Physics = { Mass = 7 } }", "t");
    for (const Case& c : cases)
    {
        // Each case has a planet of its own, and its surface gravity is set before the body joins
        // and the world steps.
        TestPlanet& planet = MakePlanet(Kind::Planet);
        planet.mSurfaceGravity = c.mSurfaceGravity;
        QVSmartReference<QVEntity> entity = MakeEntity(planet, c.mPosition);
        entity->SetScript(table);
        QVSmartReference<QVPhysicsBody> body = MakeBoxBody(*entity, 0.5f, QV_MOTION_INDEX_SIMULATED);
        StepOnce(*planet.mpWorld);
        // One step of 1/60 s: the velocity is a x dt toward the centre, whatever the mass.
        const QVKitVec3 v = body->GetKitBody()->GetLinearVelocity();
        const double d = c.mPosition.Length();
        // For (0, 0, 200) the acceleration is 9.8 / 4 = 2.45, and one step of 1/60 s gives a speed
        // of about 0.0408 along -z. The mass of 7 does not appear in the sum: a force not scaled
        // by the mass would give a seventh of that.
        const float expected = c.mAcceleration * QV_PHYSICS_STEP;
        // At the centre the distance is zero and the division would give NaN, so the expected
        // direction is the zero vector there. The isfinite check below guards the same case in the
        // body's own result.
        const QVKitVec3 toward = d > 0.0 ? QVKitVec3{static_cast<float>(-c.mPosition.x / d), static_cast<float>(-c.mPosition.y / d),
                                                    static_cast<float>(-c.mPosition.z / d)}
                                         : QVKitVec3{};
        EXPECT_NEAR(v.x, toward.x * expected, 1e-5f) << c.mPosition.x << " " << c.mPosition.y << " " << c.mPosition.z;
        EXPECT_NEAR(v.y, toward.y * expected, 1e-5f);
        EXPECT_NEAR(v.z, toward.z * expected, 1e-5f);
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
}

TEST_F(QVPhysicsBodyTest, InteriorGravityIs98AlongTheInteriorsDownWhateverTheMass)
{
    // The returned table is not used. The call runs the script so that both globals exist, and the
    // loop fetches them by name.
    ScriptTable("light = { Physics = { Mass = 1 } } heavy = { Physics = { Mass = 250 } }", "light");
    TestPlanet& interior = MakePlanet(Kind::Interior);
    EXPECT_FALSE(interior.mpWorld->mRecentre);
    for (const char* name : {"light", "heavy"})
    {
        QVSmartReference<QVEntity> entity = MakeEntity(interior, QVPreciseVector(0.0, 0.0, 10.0));
        entity->SetScript(mScript.GetGlobal(name));
        QVSmartReference<QVPhysicsBody> body = MakeBoxBody(*entity, 0.5f, QV_MOTION_INDEX_SIMULATED);
        // Only the change in speed is compared, so a velocity the body may already have does not
        // matter. Thirty steps are half a second, which gives -9.8 x 0.5 = -4.9 for both masses.
        const float before = body->GetKitBody()->GetLinearVelocity().z;
        for (int i = 0; i < 30; ++i)
            StepOnce(*interior.mpWorld);
        const QVKitVec3 v = body->GetKitBody()->GetLinearVelocity();
        EXPECT_NEAR(v.z - before, -9.8f * 30.0f * QV_PHYSICS_STEP, 1e-3f) << name;
        EXPECT_FLOAT_EQ(v.x, 0.0f);
        EXPECT_FLOAT_EQ(v.y, 0.0f);
        body->RemoveFromParent();
    }
}

TEST_F(QVPhysicsBodyTest, AKeyframedBodyReachesItsTargetPoseInOneStep)
{
    TestPlanet& interior = MakePlanet(Kind::Interior);
    QVSmartReference<QVEntity> entity = MakeEntity(interior, QVPreciseVector(0.0, 0.0, 1.0));
    QVSmartReference<QVPhysicsBody> body = MakeBoxBody(*entity, 0.5f, QV_MOTION_INDEX_ANIMATED);
    ASSERT_EQ(body->GetKitBody()->GetMotion(), QVKitMotion::Keyframed);
    body->UpdateWorldTransform();

    QVTransform target;
    target.SetYawPitchRoll(0.6f, 0.2f, -0.1f);
    target.SetTranslate(QVPreciseVector(2.0, -1.0, 3.5));
    entity->SetLocalTransform(target);
    entity->UpdateWorldTransform();

    // A frame without stepped physics time: the target waits.
    mSystem.mFrameStepTime = 0.0f;
    body->OnTransformChanged();
    body->UpdateWorldTransform();
    EXPECT_TRUE(body->IsTargetPending());
    // The kit body has no velocity yet, so this step leaves it at z = 1 instead of moving it
    // towards 3.5.
    StepOnce(*interior.mpWorld);
    EXPECT_FLOAT_EQ(KitPosition(*body).z, 1.0f);

    // A frame with one step: the velocities bring the body there in that step.
    mSystem.mFrameStepTime = QV_PHYSICS_STEP;
    // The velocity is the remaining way divided by the step time. From (0, 0, 1) to (2, -1, 3.5)
    // in 1/60 s that is (120, -60, 150) per second, which is why a frame with zero step time
    // cannot start the move.
    body->UpdateWorldTransform();
    EXPECT_FALSE(body->IsTargetPending());
    StepOnce(*interior.mpWorld);
    const QVKitVec3 p = KitPosition(*body);
    EXPECT_NEAR(p.x, 2.0f, 1e-4f);
    EXPECT_NEAR(p.y, -1.0f, 1e-4f);
    EXPECT_NEAR(p.z, 3.5f, 1e-4f);
    QVKitTransform expected;
    // The target goes through the game's own conversion, so both rotations are compared in the
    // kit's convention. The dot product of two unit quaternions is 1 when they describe the same
    // rotation.
    QVConvertTransformToHavok(target, expected);
    const QVKitQuat want = QVKitQuatFromRotation(expected.mRotation);
    QVKitVec3 position;
    QVKitQuat rotation;
    body->GetKitBody()->GetPose(position, rotation);
    EXPECT_NEAR(QVKitTestQuatDot(want, rotation), 1.0f, 1e-4f);

    // The entity stands still: in the next frames the body stays on its target instead of
    // sliding on with the velocities that brought it there.
    for (int frame = 0; frame < 3; ++frame)
    {
        // This update must clear the old velocity. At 150 per second the body would slide 2.5
        // units up in each step and end at z = 11 after three frames.
        body->UpdateWorldTransform();
        StepOnce(*interior.mpWorld);
    }
    EXPECT_NEAR(KitPosition(*body).x, 2.0f, 1e-4f);
    EXPECT_NEAR(KitPosition(*body).z, 3.5f, 1e-4f);

    // The body reads the pose back; the entity is not moved by an animated body.
    body->UpdateWorldTransform();
    EXPECT_NEAR(body->GetWorldTranslate().x, 2.0, 1e-4);
    body->UpdateEntityTransform();
    // Exact equality is meant here: the entity drives an animated body, so not even a rounding
    // error from the kit may flow back into it.
    EXPECT_EQ(entity->GetLocalTranslate(), QVPreciseVector(2.0, -1.0, 3.5));
}

TEST_F(QVPhysicsBodyTest, ABoxDroppedOnAFixedFloorComesToRestOnIt)
{
    TestPlanet& interior = MakePlanet(Kind::Interior);
    // The floor's top face is at z = 0.
    QVSmartReference<QVEntity> floorEntity = MakeEntity(interior, QVPreciseVector(0.0, 0.0, -1.0));
    QVSmartReference<QVPhysicsBoxShape> floorShape(new QVPhysicsBoxShape());
    floorShape->SetExtents(QVVector(-20, -20, -1), QVVector(20, 20, 1), QVVector(1, 1, 1));
    // No motion type is set, so the floor relies on a new body being fixed.
    QVSmartReference<QVPhysicsBody> floor(new QVPhysicsBody());
    floor->SetShape(floorShape.Get());
    floor->SetParent(floorEntity.Get());

    QVSmartReference<QVEntity> entity = MakeEntity(interior, QVPreciseVector(0.3, -0.2, 3.0));
    QVSmartReference<QVPhysicsBody> box = MakeBoxBody(*entity, 0.5f, QV_MOTION_INDEX_SIMULATED);

    // Declared outside the loop so that the check below can tell a box that fell asleep from one
    // that ran into the limit of 600 steps, or ten seconds. The fall itself is 2.5 units and takes
    // about 0.7 s, or 43 steps; the rest is time to settle.
    int steps = 0;
    for (; steps < 600 && box->GetKitBody()->IsActive(); ++steps)
    {
        StepOnce(*interior.mpWorld);
        // First the body reads its pose from the kit, then it passes that pose to the entity. In
        // the opposite order the entity would lag one step behind its body.
        box->UpdateWorldTransform();
        box->UpdateEntityTransform();
    }
    EXPECT_LT(steps, 600) << "the box should fall asleep on the floor " << KitPosition(*box).x << " " << KitPosition(*box).y << " "
                          << KitPosition(*box).z;
    // The box reaches 0.5 from its centre to each face, so resting on a floor at z = 0 puts the
    // centre at 0.5. The tolerance leaves room for the contact solver.
    EXPECT_NEAR(KitPosition(*box).z, 0.5f, 0.03f);
    EXPECT_NEAR(KitPosition(*box).x, 0.3f, 0.05f);
    // The entity follows its simulated body.
    EXPECT_NEAR(entity->GetWorldTranslate().z, KitPosition(*box).z, 1e-4);
    EXPECT_NEAR(entity->GetWorldTranslate().y, KitPosition(*box).y, 1e-4);
}

TEST_F(QVPhysicsBodyTest, VelocitiesAreInTheBodysOwnFrame)
{
    TestPlanet& planet = MakePlanet(Kind::Plain);
    QVSmartReference<QVEntity> entity = MakeEntity(planet, QVPreciseVector(0.0, 0.0, 0.0));
    QVTransform turned;
    turned.SetYawPitchRoll(static_cast<float>(M_PI / 2.0), 0.0f, 0.0f);
    entity->SetLocalTransform(turned);
    entity->UpdateWorldTransform();
    QVSmartReference<QVPhysicsBody> body = MakeBoxBody(*entity, 0.5f, QV_MOTION_INDEX_SIMULATED);
    body->UpdateWorldTransform();

    // Local +y is forward. After the quarter turn the kit must see the same speed along the turned
    // forward axis, and reading it back must undo the turn and give (0, 3, 0) again.
    body->SetLinearVelocity(QVVector(0.0f, 3.0f, 0.0f));
    const QVKitVec3 kit = body->GetKitBody()->GetLinearVelocity();
    const QVVector forward = body->GetOrientation().GetForward() * 3.0f;
    EXPECT_NEAR(kit.x, forward.x, 1e-4f);
    EXPECT_NEAR(kit.y, forward.y, 1e-4f);
    QVVector local;
    body->GetLinearVelocity(local);
    EXPECT_NEAR(local.y, 3.0f, 1e-4f);
    EXPECT_NEAR(local.x, 0.0f, 1e-4f);

    // A yaw rate turns about the up axis; read back it comes first.
    body->SetAngularVelocity(QVVector(1.0f, 0.0f, 0.0f));
    QVVector rate;
    body->GetAngularVelocity(rate);
    // Only the size of the yaw rate is checked, not its sign. The other two components must stay
    // near zero, which shows that the rate comes back in the same slot it was set in.
    EXPECT_NEAR(std::fabs(rate.x), 1.0f, 1e-2f);
    EXPECT_NEAR(rate.y, 0.0f, 1e-2f);
    EXPECT_NEAR(rate.z, 0.0f, 1e-2f);
}

TEST_F(QVPhysicsBodyTest, PosesReadBackThroughAShiftedCentreKeepTheirGamePositions)
{
    TestPlanet& planet = MakePlanet(Kind::Plain);
    QVSmartReference<QVEntity> entity = MakeEntity(planet, QVPreciseVector(5000.0, 10.0, -3.0));
    QVSmartReference<QVPhysicsBody> body = MakeBoxBody(*entity, 0.5f, QV_MOTION_INDEX_FIXED);
    body->UpdateWorldTransform();
    // Moving the centre shifts the kit bodies at once, without a step: 5000 - 6250 = -1250.
    // Reading the pose back must add the centre again, or the body would appear to jump by 6250.
    planet.mpWorld->Shift(QVPreciseVector(6250.0, 0.0, 0.0));
    EXPECT_FLOAT_EQ(KitPosition(*body).x, 5000.0f - 6250.0f);
    body->UpdateWorldTransform();
    EXPECT_NEAR(body->GetWorldTranslate().x, 5000.0, 1e-3);
    EXPECT_NEAR(body->GetWorldTranslate().y, 10.0, 1e-4);

    // A teleport writes the pose relative to the new centre.
    entity->SetTranslate(6300.0, 0.0, 0.0);
    entity->UpdateWorldTransform();
    // The kit pose becomes 6300 - 6250 = 50 and the body's own world pose is brought up to date in
    // the same call, with no step or UpdateWorldTransform in between.
    body->OnTeleported();
    EXPECT_FLOAT_EQ(KitPosition(*body).x, 50.0f);
    EXPECT_NEAR(body->GetWorldTranslate().x, 6300.0, 1e-3);
}

// The kit pose has no scale: reading it back changes the body's place and turn only, so a scaled
// entity whose body sits off its centre keeps its place and its scale.
TEST_F(QVPhysicsBodyTest, AScaledEntityKeepsItsPlaceAndScaleWhenItsOffCentreBodyIsReadBack)
{
    TestPlanet& planet = MakePlanet(Kind::Plain);
    QVSmartReference<QVEntity> entity = MakeEntity(planet, QVPreciseVector(0.0, 0.0, 5.0));
    QVTransform scaled = entity->GetLocalTransform();
    scaled.mScale = 2.0f;
    entity->SetLocalTransform(scaled);
    entity->UpdateWorldTransform();

    QVSmartReference<QVPhysicsBoxShape> shape(new QVPhysicsBoxShape());
    shape->SetExtents(QVVector(-0.5f, -0.5f, -0.5f), QVVector(0.5f, 0.5f, 0.5f), QVVector(1.0f, 1.0f, 1.0f));
    QVSmartReference<QVPhysicsBody> body(new QVPhysicsBody());
    body->SetShape(shape.Get());
    body->SetMotionType(QV_MOTION_INDEX_SIMULATED);
    QVTransform offset;
    offset.mTranslation = QVPreciseVector(1.0, 0.0, 0.0);
    // The offset is set before the body is attached, because joining the world places the kit body
    // from it: 0 + 2 x 1 = 2 along x.
    body->SetLocalTransform(offset);
    body->SetParent(entity.Get());
    EXPECT_NEAR(KitPosition(*body).x, 2.0f, 1e-5f) << "the offset is scaled with its entity";

    // On the way back the entity's place is the body's place minus the scaled offset, 2 - 2 x 1 =
    // 0. If the scale were lost in the kit pose, the entity would land at 2 - 1 = 1. The second
    // frame shows that the round trip does not drift when its own result is fed in again.
    for (int frame = 0; frame < 2; ++frame)
    {
        body->UpdateWorldTransform();
        body->UpdateEntityTransform();
    }
    EXPECT_NEAR(entity->GetWorldTranslate().x, 0.0, 1e-5);
    EXPECT_NEAR(entity->GetWorldTranslate().z, 5.0, 1e-5);
    EXPECT_FLOAT_EQ(entity->GetLocalTransform().mScale, 2.0f);
    EXPECT_FLOAT_EQ(body->GetOrientation().mScale, 2.0f);
}

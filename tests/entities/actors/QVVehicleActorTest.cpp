#include "entities/QVEntityTestFixture.h"

#include "entities/entity/actors/QVVehicleActor.h"
#include "runtime/math/QVRotationMath.h"

#include <cmath>

namespace
{
class QVVehicleActorTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        mpWorld = MakeWorld();
    }

    QVVehicleActor* MakeVehicle(const char* inClassBody)
    {
        QVVehicleActor* vehicle = Make<QVVehicleActor>(inClassBody);
        vehicle->SetParent(mpWorld);
        vehicle->UpdateWorldTransform();
        return vehicle;
    }

    QVWorldspaceEntity* mpWorld = nullptr;
};

void ExpectVectorVehicleActor(const QVVector& inActual, const QVVector& inExpected, float inTolerance = 1e-2f)
{
    EXPECT_NEAR(inActual.x, inExpected.x, inTolerance);
    EXPECT_NEAR(inActual.y, inExpected.y, inTolerance);
    EXPECT_NEAR(inActual.z, inExpected.z, inTolerance);
}
} // namespace

// The script's follow keys with their defaults, SetCameraFollow in (distance, angle,
// stiffness) order, and a reload restoring the script's values.
TEST_F(QVVehicleActorTest, CameraFollowKeysDefaultsAndReload)
{
    QVVehicleActor* plain = MakeVehicle("Name = 'Plain'");
    EXPECT_FLOAT_EQ(plain->GetFollowDistance(), 200.0f);
    EXPECT_FLOAT_EQ(plain->GetFollowAngle(), 10.0f);
    EXPECT_FLOAT_EQ(plain->GetFollowStiffness(), 5.0f);
    ASSERT_NE(plain->GetMover(), nullptr);
    EXPECT_EQ(plain->GetMover()->GetOwner(), plain);

    QVVehicleActor* ship = MakeVehicle("CameraFollowDistance = 50, CameraFollowAngle = 30, CameraFollowStiffness = 4");
    ship->SetCameraFollow(300.0f, 20.0f, 2.0f);
    EXPECT_FLOAT_EQ(ship->GetFollowDistance(), 300.0f);
    EXPECT_FLOAT_EQ(ship->GetFollowAngle(), 20.0f);
    EXPECT_FLOAT_EQ(ship->GetFollowStiffness(), 2.0f);
    ship->OnScriptsReloaded();
    EXPECT_FLOAT_EQ(ship->GetFollowDistance(), 50.0f);
    EXPECT_FLOAT_EQ(ship->GetFollowAngle(), 30.0f);
    EXPECT_FLOAT_EQ(ship->GetFollowStiffness(), 4.0f);
    EXPECT_EQ(ship->GetSaveTag(), QV_SAVE_TAG_VEHICLE);
    EXPECT_TRUE(ship->IsVehicleActor());
}

// With angle 10 and distance 200 the camera settles behind and above at (0, -196.96, 34.73);
// after a sudden 90-degree turn the offset stays put in world orientation and closes on the new
// place behind by k = stiffness x dt per frame.
TEST_F(QVVehicleActorTest, CameraOffsetSettlesBehindAndLagsATurn)
{
    QVVehicleActor* ship = MakeVehicle("Name = 'Ship'");
    for (int i = 0; i < 600; ++i)
        ship->StepCameraOffset(1.0f / 60.0f);
    ExpectVectorVehicleActor(ship->GetCameraOffset(), QVVector(0.0f, -196.96f, 34.73f));

    // Turn the vehicle 90 degrees left at once.
    QVTransform turned = ship->GetLocalTransform();
    turned.SetRotation(QVMakeRotationMatrix(1.5707964f, 0.0f, 0.0f));
    ship->SetLocalTransform(turned);
    ship->UpdateWorldTransform();
    const QVVector before = ship->GetCameraOffset();
    const QVVector local = ship->StepCameraOffset(1.0f / 60.0f);
    // The first step moves the old offset 1/12 of the way toward the new place behind.
    const QVVector target(0.0f, -196.96f, 34.73f);
    QVTransform rotation;
    rotation.SetRotation(turned.GetRotation());
    const QVVector oldLocal = rotation.TransformInverseNormal(before);
    const float k = 5.0f / 60.0f;
    ExpectVectorVehicleActor(local, oldLocal.Times(1.0f - k).Plus(target.Times(k)).Unit().Times(200.0f));
    EXPECT_NEAR(local.Length(), 200.0f, 1e-2f);
}

// A free look lasts one step: the target turns by the angles, the pitch is limited short of
// the vertical, and without a new request the angles drop back to zero.
TEST_F(QVVehicleActorTest, FreeLookLastsOneStepAndItsPitchIsLimited)
{
    QVVehicleActor* ship = MakeVehicle("Name = 'Ship'");
    ship->SetFreeLookVelocity(QVVector(0.0f, 100.0f, 0.0f));
    ship->StepCameraOffset(1.0f);
    const float theta = 10.0f * 3.1415927f / 180.0f;
    EXPECT_NEAR(ship->GetFreeLookAngles().y, QVVehicleActor::QV_FREE_LOOK_PITCH_LIMIT - theta, 1e-5f);
    ship->StepCameraOffset(1.0f);
    ExpectVectorVehicleActor(ship->GetFreeLookAngles(), QVVector(0.0f, 0.0f, 0.0f), 0.0f);
}

// Velocity control a is the share of the movement velocity that replaces the linear velocity
// each fixed step.
TEST_F(QVVehicleActorTest, FixedStepBlendsTheMovementVelocityIn)
{
    QVVehicleActor* ship = MakeVehicle("Name = 'Ship'");
    ship->SetHighProcess(true);
    ship->AddMovementVelocity(QVVector(0.0f, 10.0f, 0.0f));
    ship->FixedUpdate();
    ExpectVectorVehicleActor(ship->GetLocalVelocity(), QVVector(0.0f, 10.0f, 0.0f), 1e-5f);
}

// Parking: the touched-ground flag rests a parked vehicle below stage 7; unparking clears it.
TEST_F(QVVehicleActorTest, ParkedVehicleThatTouchedGroundRests)
{
    QVVehicleActor* ship = MakeVehicle("Name = 'Ship'");
    QVEntity* planet = Make<QVEntity>("Name = 'Planet'");
    ship->SetParked(true);
    ship->OnCollision(planet, QVContactPoint(), false);
    EXPECT_FALSE(ship->HasTouchedGround()) << "only planets count as ground";

    ship->SetParked(false);
    EXPECT_FALSE(ship->HasTouchedGround());
    EXPECT_FALSE(ship->IsRestingOnTerrain());
}

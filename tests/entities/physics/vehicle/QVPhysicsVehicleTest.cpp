#include "entities/physics/QVPhysicsTestPlanet.h"

#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "content/manager/QVContentModelOps.h"
#include "content/manager/QVContentObjectOps.h"
#include "entities/entity/actors/QVVehicleActor.h"
#include "entities/physics/bodies/QVPhysicsBody.h"
#include "entities/physics/shapes/QVPhysicsBoxShape.h"
#include "entities/physics/vehicle/QVPhysicsVehicle.h"
#include "platform/physics/QVKitBody.h"

#include <cmath>
#include <vector>

namespace
{
using PhysicsVehicleKind = TestPlanet::Kind;

// A vehicle actor that keeps what its body reports.
class RecordingVehicle : public QVVehicleActor
{
public:
    void OnCollision(QVEntity* inOther, const QVContactPoint& inContact, bool inTerrain) override
    {
        mOthers.push_back(inOther);
        mContacts.push_back(inContact);
        mTerrain.push_back(inTerrain);
        QVVehicleActor::OnCollision(inOther, inContact, inTerrain);
    }
    std::vector<QVEntity*> mOthers;
    std::vector<QVContactPoint> mContacts;
    std::vector<bool> mTerrain;
};

class QVPhysicsVehicleTest : public QVPhysicsBodyFixture
{
protected:
    // A vehicle body with a box shape under an entity on a plain planet.
    QVSmartReference<QVPhysicsVehicle> MakeVehicle(QVEntity& ioEntity, float inHalf = 1.0f)
    {
        QVSmartReference<QVPhysicsBoxShape> shape(new QVPhysicsBoxShape());
        shape->SetExtents(QVVector(-inHalf, -inHalf, -inHalf), QVVector(inHalf, inHalf, inHalf), QVVector(1.0f, 1.0f, 1.0f));
        QVSmartReference<QVPhysicsVehicle> vehicle(new QVPhysicsVehicle());
        vehicle->SetShape(shape.Get());
        vehicle->SetParent(&ioEntity);
        return vehicle;
    }

    static uint32_t Layer(const QVPhysicsVehicle& inVehicle) { return inVehicle.GetKitBody()->GetFilterInfo() & 0x1fu; }
};

void ExpectKit(const QVKitVec3& inActual, const QVKitVec3& inExpected, float inTolerance = 1e-4f)
{
    EXPECT_NEAR(inActual.x, inExpected.x, inTolerance);
    EXPECT_NEAR(inActual.y, inExpected.y, inTolerance);
    EXPECT_NEAR(inActual.z, inExpected.z, inTolerance);
}
} // namespace

// A vehicle joins on layer 2 as a dynamic, critical body of mass 1000 without gravity action.
TEST_F(QVPhysicsVehicleTest, JoinsAsACriticalDynamicBodyOnLayerTwo)
{
    TestPlanet& planet = MakePlanet(PhysicsVehicleKind::Plain);
    QVSmartReference<QVEntity> entity = MakeEntity(planet, QVPreciseVector(0.0, 0.0, 10.0));
    QVSmartReference<QVPhysicsVehicle> vehicle = MakeVehicle(*entity);
    ASSERT_NE(vehicle->GetKitBody(), nullptr);
    EXPECT_EQ(vehicle->GetKitBody()->GetMotion(), QVKitMotion::Dynamic);
    EXPECT_EQ(vehicle->GetKitBody()->GetQuality(), QVKitQuality::Critical);
    EXPECT_EQ(Layer(*vehicle), 2u);
    EXPECT_FLOAT_EQ(vehicle->GetKitBody()->GetMass(), 1000.0f);
    EXPECT_EQ(vehicle->GetMotionType(), QV_MOTION_INDEX_SIMULATED);
    EXPECT_TRUE(vehicle->GetKitBody()->HasContactListener(vehicle.Get()));
    // No gravity action: a step leaves it where it was.
    StepOnce(*planet.mpWorld);
    ExpectKit(vehicle->GetKitBody()->GetLinearVelocity(), QVKitVec3{0.0f, 0.0f, 0.0f});
}

// Crashing makes the body keyframed on layer 3 (motion ANIMATED); un-crashing restores layer 2
// and dynamic motion. Locking linear movement keeps SIMULATED on a keyframed body.
TEST_F(QVPhysicsVehicleTest, CrashAndLockChangeMotionAndLayer)
{
    TestPlanet& planet = MakePlanet(PhysicsVehicleKind::Plain);
    QVSmartReference<QVEntity> entity = MakeEntity(planet, QVPreciseVector(0.0, 0.0, 10.0));
    QVSmartReference<QVPhysicsVehicle> vehicle = MakeVehicle(*entity);
    ASSERT_NE(vehicle->GetKitBody(), nullptr);

    const struct
    {
        bool crashed;
        bool locked;
        QVKitMotion kit;
        int32_t motion;
        uint32_t layer;
    } cases[] = {
        {true, false, QVKitMotion::Keyframed, QV_MOTION_INDEX_ANIMATED, 3u},
        {false, false, QVKitMotion::Dynamic, QV_MOTION_INDEX_SIMULATED, 2u},
        {false, true, QVKitMotion::Keyframed, QV_MOTION_INDEX_SIMULATED, 2u},
        {true, true, QVKitMotion::Keyframed, QV_MOTION_INDEX_ANIMATED, 3u},
        {false, false, QVKitMotion::Dynamic, QV_MOTION_INDEX_SIMULATED, 2u},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "crashed " << c.crashed << " locked " << c.locked);
        vehicle->SetCrashed(c.crashed);
        vehicle->SetLockLinearMovement(c.locked);
        EXPECT_EQ(vehicle->GetKitBody()->GetMotion(), c.kit);
        EXPECT_EQ(vehicle->GetMotionType(), c.motion);
        EXPECT_EQ(Layer(*vehicle), c.layer);
    }
}

// Outside a world the crash flag is only stored, and the body made later starts crashed.
TEST_F(QVPhysicsVehicleTest, CrashOutsideAWorldIsStoredForTheBody)
{
    QVSmartReference<QVPhysicsBoxShape> shape(new QVPhysicsBoxShape());
    shape->SetExtents(QVVector(-1.0f, -1.0f, -1.0f), QVVector(1.0f, 1.0f, 1.0f), QVVector(1.0f, 1.0f, 1.0f));
    QVSmartReference<QVPhysicsVehicle> vehicle(new QVPhysicsVehicle());
    vehicle->SetShape(shape.Get());
    vehicle->SetCrashed(true);
    EXPECT_TRUE(vehicle->IsCrashed());
    EXPECT_EQ(vehicle->GetKitBody(), nullptr);

    TestPlanet& planet = MakePlanet(PhysicsVehicleKind::Plain);
    QVSmartReference<QVEntity> entity = MakeEntity(planet, QVPreciseVector(0.0, 0.0, 10.0));
    vehicle->SetParent(entity.Get());
    ASSERT_NE(vehicle->GetKitBody(), nullptr);
    EXPECT_EQ(vehicle->GetKitBody()->GetMotion(), QVKitMotion::Keyframed);
    EXPECT_EQ(Layer(*vehicle), 3u);
}

// A vehicle without shape makes no kit body, reports it, and ignores velocity calls.
TEST_F(QVPhysicsVehicleTest, WithoutShapeThereIsNoBodyAndCallsDoNothing)
{
    QVReportRecorder reports;
    TestPlanet& planet = MakePlanet(PhysicsVehicleKind::Plain);
    QVSmartReference<QVEntity> entity = MakeEntity(planet, QVPreciseVector(0.0, 0.0, 10.0));
    QVSmartReference<QVPhysicsVehicle> vehicle(new QVPhysicsVehicle());
    vehicle->SetParent(entity.Get());
    EXPECT_EQ(vehicle->GetKitBody(), nullptr);
    EXPECT_GE(reports.GetCount(), 1u);
    vehicle->SetLocalLinearVelocity(QVVector(1.0f, 0.0f, 0.0f));
    vehicle->SetAngularVelocityBlended(QVVector(1.0f, 0.0f, 0.0f), 1.0f);
    vehicle->ApplyLocalImpulse(QVVector(1.0f, 0.0f, 0.0f), QVVector());
    vehicle->ApplyLocalAcceleration(QVVector(1.0f, 0.0f, 0.0f), 1.0f);

    // A crash in a world without a kit body is reported from the vehicle body's own site and
    // stored.
    reports.Clear();
    vehicle->SetCrashed(true);
    EXPECT_TRUE(vehicle->IsCrashed());
    ASSERT_EQ(reports.GetCount(), 1u);
    EXPECT_EQ(reports.GetReports()[0].text, QVString("QVPhysicsVehicle::SetCrashed() - null hk body"));
    EXPECT_EQ(reports.GetReports()[0].siteKey, QVString("QVPhysicsVehicle_311"));
}

// Velocity blends: the angular rate replaces the turn rate by its weight, the linear velocity
// in the vehicle's frame is set whole, the scale factor scales.
TEST_F(QVPhysicsVehicleTest, VelocityBlendsFollowTheirWeights)
{
    TestPlanet& planet = MakePlanet(PhysicsVehicleKind::Plain);
    QVSmartReference<QVEntity> entity = MakeEntity(planet, QVPreciseVector(0.0, 0.0, 10.0));
    QVSmartReference<QVPhysicsVehicle> vehicle = MakeVehicle(*entity);
    QVKitBody& body = *vehicle->GetKitBody();

    vehicle->SetLocalLinearVelocity(QVVector(1.0f, 2.0f, 3.0f));
    ExpectKit(body.GetLinearVelocity(), QVKitVec3{1.0f, 2.0f, 3.0f});
    vehicle->SetLinearVelocity(QVVector(5.0f, 0.0f, 0.0f));
    ExpectKit(body.GetLinearVelocity(), QVKitVec3{5.0f, 0.0f, 0.0f});

    body.SetAngularVelocity(QVKitVec3{0.0f, 0.0f, 2.0f});
    const struct
    {
        float weight;
        float z; // the yaw rate of 1 rad/s turns about +z
    } cases[] = {{0.0f, 2.0f}, {0.25f, 1.75f}, {1.0f, 1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.weight);
        body.SetAngularVelocity(QVKitVec3{0.0f, 0.0f, 2.0f});
        vehicle->SetAngularVelocityBlended(QVVector(1.0f, 0.0f, 0.0f), c.weight);
        EXPECT_NEAR(std::fabs(body.GetAngularVelocity().z), std::fabs(c.z), 1e-4f);
    }
    vehicle->ScaleAngularVelocity(0.0f);
    ExpectKit(body.GetAngularVelocity(), QVKitVec3{0.0f, 0.0f, 0.0f});
}

// A local acceleration over a step adds acceleration x dt to the velocity whatever the mass.
TEST_F(QVPhysicsVehicleTest, LocalAccelerationIsIndependentOfMass)
{
    TestPlanet& planet = MakePlanet(PhysicsVehicleKind::Plain);
    QVSmartReference<QVEntity> entity = MakeEntity(planet, QVPreciseVector(0.0, 0.0, 10.0));
    QVSmartReference<QVPhysicsVehicle> vehicle = MakeVehicle(*entity);
    vehicle->ApplyLocalAcceleration(QVVector(0.0f, 6.0f, 0.0f), 0.5f);
    ExpectKit(vehicle->GetKitBody()->GetLinearVelocity(), QVKitVec3{0.0f, 3.0f, 0.0f});
}

// Every contact reaches the owning actor with the other entity, a negative distance for an
// overlap and a normal that pushes the vehicle away from the other body, whichever side of the
// kit's pair the vehicle is on (the order of making the two bodies changes the pair's order).
TEST_F(QVPhysicsVehicleTest, ContactsReachTheActorWithTheNormalAwayFromTheOther)
{
    const struct
    {
        double otherZ;
        bool otherFirst;
    } cases[] = {{-1.9, false}, {-1.9, true}, {1.9, false}, {1.9, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "other at " << c.otherZ << (c.otherFirst ? ", made first" : ", made last"));
        TestPlanet& planet = MakePlanet(PhysicsVehicleKind::Plain);
        QVSmartReference<QVEntity> other;
        QVSmartReference<QVPhysicsBody> otherBody;
        if (c.otherFirst)
        {
            other = MakeEntity(planet, QVPreciseVector(0.0, 0.0, c.otherZ));
            otherBody = MakeBoxBody(*other, 1.0f, QV_MOTION_INDEX_FIXED);
        }
        QVSmartReference<RecordingVehicle> ship(new RecordingVehicle());
        ship->SetParent(&planet);
        ship->UpdateWorldTransform();
        QVSmartReference<QVPhysicsVehicle> body = MakeVehicle(*ship);
        if (!c.otherFirst)
        {
            other = MakeEntity(planet, QVPreciseVector(0.0, 0.0, c.otherZ));
            otherBody = MakeBoxBody(*other, 1.0f, QV_MOTION_INDEX_FIXED);
        }
        StepOnce(*planet.mpWorld);
        ASSERT_FALSE(ship->mContacts.empty());
        for (size_t i = 0; i < ship->mContacts.size(); ++i)
        {
            EXPECT_EQ(ship->mOthers[i], other.Get());
            EXPECT_FALSE(ship->mTerrain[i]);
            EXPECT_LT(ship->mContacts[i].mDistance, 0.0f);
            EXPECT_GT(ship->mContacts[i].mNormal.z * static_cast<float>(-c.otherZ), 0.9f);
        }
        // A plain entity is no planet: the ground is not touched.
        EXPECT_FALSE(ship->HasTouchedGround());
        body->RemoveFromParent();
        otherBody->RemoveFromParent();
    }
}

namespace
{
// Stands for a planet entity in the contacts the tests hand the vehicle.
class PhysicsVehicleFakePlanetEntity : public QVEntity
{
public:
    bool IsPlanetEntity() const override { return true; }
};

// Model operations for a vehicle's own body: any model loads as a plain node, and its physics
// variant is one body with a 1 x 1 x 1 half-size box. Clones hand out the object itself.
class VehicleModelOps : public QVContentObjectOps, public QVContentModelOps
{
public:
    QVSmartReference<QVRefObject> CloneObject(QVRefObject* inObject) override { return inObject; }
    void PrepareObject(QVRefObject*) override {}
    QVSmartReference<QVRefObject> LoadModelFile(const QVString&) override { return new QVObject(); }
    QVSmartReference<QVRefObject> CloneTree(QVRefObject*, QVEnum, const QVVector&) override
    {
        QVSmartReference<QVPhysicsBoxShape> shape(new QVPhysicsBoxShape());
        shape->SetExtents(QVVector(-1.0f, -1.0f, -1.0f), QVVector(1.0f, 1.0f, 1.0f), QVVector(1.0f, 1.0f, 1.0f));
        QVSmartReference<QVPhysicsBody> body(new QVPhysicsBody());
        body->SetShape(shape.Get());
        return body.Get();
    }
    void MirrorTree(QVRefObject*, int32_t) override {}
    QVAABB GetBoundingBox(QVRefObject*) override { return QVAABB(); }
    QVRefObject* FindNamed(QVRefObject*, QVEnum) override { return nullptr; }
    void ApplyMaterialOptions(QVRefObject*, const QVModelMaterialOptions&) override {}
};
} // namespace

// A parked vehicle that touched a planet rests below stage 7: each fixed step zeroes the
// velocities of the vehicle's own body, even those a script asks for, and that body turns
// keyframed and follows it. Unparking ends the touched ground: the next step flies it on a
// dynamic body again, at the asked velocity.
TEST_F(QVPhysicsVehicleTest, ParkedVehicleThatTouchedAPlanetRestsOnAKeyframedBody)
{
    TestPlanet& planet = MakePlanet(PhysicsVehicleKind::Plain);
    QVSmartReference<RecordingVehicle> ship(new RecordingVehicle());
    ship->SetParent(&planet);
    ship->UpdateWorldTransform();
    {
        // The vehicle makes its own body from its basis model, as its physics set-up does.
        VehicleModelOps ops;
        QVContentManager& content = QVContentManager::Get();
        content.SetObjectOps(&ops);
        content.SetModelOps(&ops);
        ship->CreateVehiclePhysics("ParkedShip", "CONVEX");
        content.SetModelOps(nullptr);
        content.SetObjectOps(nullptr);
    }
    QVSmartReference<QVPhysicsVehicle> body(ship->GetVehicleBody());
    ASSERT_NE(body.Get(), nullptr);
    ship->SetPhysicsObject(body.Get());
    ASSERT_NE(body->GetKitBody(), nullptr);
    ASSERT_NE(body->GetPhysicsWorld(), nullptr);
    ASSERT_TRUE(body->GetPhysicsWorld()->IsActive());
    QVSmartReference<PhysicsVehicleFakePlanetEntity> ground(new PhysicsVehicleFakePlanetEntity());

    ship->SetParked(true);
    const QVVector asked(1.0f, 2.0f, 0.0f);
    ship->SetMovementVelocity(asked);
    ship->SetRotationVelocity(QVVector(0.0f, 0.0f, 1.0f));
    ship->OnCollision(ground.Get(), QVContactPoint(), true);
    EXPECT_FALSE(ship->HasTouchedGround()) << "the terrain crossing test is no physics contact";
    ship->OnCollision(ground.Get(), QVContactPoint(), false);
    EXPECT_TRUE(ship->HasTouchedGround());

    // The vehicle's fixed step runs its body's pre-step itself.
    ship->FixedUpdate();
    EXPECT_TRUE(ship->IsRestingOnTerrain());
    EXPECT_EQ(ship->GetLocalVelocity(), QVVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(ship->GetMovementVelocity(), QVVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(ship->GetRotationVelocity(), QVVector(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(body->IsResting());
    EXPECT_EQ(body->GetKitBody()->GetMotion(), QVKitMotion::Keyframed);
    EXPECT_EQ(body->GetMotionType(), QV_MOTION_INDEX_ANIMATED);

    ship->SetParked(false);
    EXPECT_FALSE(ship->HasTouchedGround());
    ship->SetMovementVelocity(asked);
    ship->FixedUpdate();
    EXPECT_FALSE(ship->IsRestingOnTerrain());
    EXPECT_EQ(ship->GetMovementVelocity(), asked);
    EXPECT_FALSE(body->IsResting());
    EXPECT_EQ(body->GetKitBody()->GetMotion(), QVKitMotion::Dynamic);
    ship->SetPhysicsObject(nullptr);
}

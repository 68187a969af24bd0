#include "entities/physics/QVPhysicsTestPlanet.h"

#include "common/QVTestSupport.h"
#include "entities/capabilities/QVFiredProjectile.h"
#include "entities/entity/actors/QVActor.h"
#include "entities/physics/shapes/QVPhysicsSphereShape.h"
#include "entities/physics/sensors/QVSensor.h"
#include "entities/physics/sensors/QVSensorObject.h"
#include "platform/physics/QVKitShapePhantom.h"

#include <cmath>
#include <vector>

namespace
{
// A projectile as the sensor sees one: its kind and the entity that fired it.
class SensorTestProjectile : public QVEntity, public QVFiredProjectile
{
public:
    bool IsProjectile() const override { return true; }
    const QVFiredProjectile* GetFiredProjectile() const override { return this; }
    QVEntity* GetProjectileOwner() const override { return mpFiredBy; }
    QVEntity* mpFiredBy = nullptr;
};

// An actor with an avoidance sensor in an interior world (no gravity, no re-centring), and
// fixed boxes placed around it.
class QVSensorTest : public QVPhysicsBodyFixture
{
protected:
    void SetUp() override
    {
        QVPhysicsBodyFixture::SetUp();
        mpInterior = &MakePlanet(TestPlanet::Kind::Interior);
        mpActor = new QVActor();
        mActorRef = mpActor;
        mpActor->SetParent(mpInterior);
        mpActor->UpdateWorldTransform();
        mpSensor = new QVSensor();
        mpSensor->SetParent(mpActor);
    }

    void ClearBoxes()
    {
        for (QVSmartReference<QVEntity>& box : mBoxes)
            box->RemoveFromParent();
        mBoxes.clear();
    }

    void TearDown() override
    {
        mBoxes.clear();
        mpSensor = nullptr;
        mActorRef = nullptr;
        QVPhysicsBodyFixture::TearDown();
    }

    // A fixed box of the half-size at the position, under an entity of its own (or the given
    // one) with an identifier.
    QVEntity& AddBox(const QVPreciseVector& inPosition, float inHalf, QVEntity* inEntity = nullptr)
    {
        QVSmartReference<QVEntity> entity(inEntity ? inEntity : new QVEntity());
        entity->SetScript(ScriptTable("__box = { Name = 'Box' }", "__box"));
        entity->InitFromScript();
        entity->SetTranslate(inPosition.x, inPosition.y, inPosition.z);
        entity->SetParent(mpInterior);
        entity->UpdateWorldTransform();
        MakeBoxBody(*entity, inHalf, QV_MOTION_INDEX_FIXED);
        mBoxes.push_back(entity);
        return *entity;
    }

    // One sensing step at the sensor's current pose.
    void SenseNow()
    {
        mpSensor->UpdateWorldTransform();
        mpSensor->Sense();
    }

    TestPlanet* mpInterior = nullptr;
    QVActor* mpActor = nullptr;
    QVSmartReference<QVActor> mActorRef;
    QVSmartReference<QVSensor> mpSensor;
    std::vector<QVSmartReference<QVEntity>> mBoxes;
};
} // namespace

// The script's length and radius are scaled (x 2, x 0.66); the phantom in the world follows a
// new radius, so the sweep reaches exactly as far as the sensor says.
TEST_F(QVSensorTest, ParametersScaleTheSweepAndTheSphere)
{
    ASSERT_NE(mpSensor->GetKitPhantom(), nullptr);
    EXPECT_EQ(mpInterior->mpWorld->GetSensors().GetCount(), 1);
    EXPECT_FLOAT_EQ(mpSensor->GetRadius(), 0.66f);
    EXPECT_FLOAT_EQ(mpSensor->GetLength(), 2.0f);

    mpSensor->SetParameters(true, 3.0f, 1.0f);
    EXPECT_FLOAT_EQ(mpSensor->GetLength(), 6.0f);
    EXPECT_FLOAT_EQ(mpSensor->GetRadius(), 0.66f);
    mpSensor->SetParameters(true, 3.0f, 2.0f);
    EXPECT_FLOAT_EQ(mpSensor->GetRadius(), 1.32f);
    ASSERT_NE(mpSensor->GetKitPhantom(), nullptr);
    EXPECT_EQ(mpSensor->GetKitPhantom()->GetWorld(), mpInterior->mpWorld->GetKitWorld()) << "the new phantom is in the world";
    EXPECT_EQ(mpInterior->mpWorld->GetKitWorld()->GetPhantomCount(), 1) << "the old one left it";

    // A box whose near face lies 0.2 beyond what a sweep of radius 0.66 reaches (6 + 0.66) is
    // met only by the larger sphere.
    AddBox(QVPreciseVector(0.0, 7.36, 0.0), 0.5f);
    SenseNow();
    EXPECT_EQ(mpSensor->GetContacts().GetCount(), 1);
    mpSensor->SetParameters(true, 3.0f, 1.0f);
    SenseNow();
    EXPECT_TRUE(mpSensor->GetContacts().IsEmpty());
    EXPECT_EQ(mpSensor->GetProximity(), 0.0f);
}

// Where the hit lies gives its normalised distance u, the proximity and the avoidance: near
// hits (u <= 0.5) count fully and push straight away; a hit at the end of the sweep barely
// counts (weight 0.33 and proximity near 0).
TEST_F(QVSensorTest, HitsGiveDistanceProximityAndAvoidance)
{
    mpSensor->SetParameters(true, 3.0f, 1.0f); // sweep 6, radius 0.66: u = |(x / 0.66, y / 6.66)|
    const struct
    {
        const char* name;
        QVPreciseVector position;
        float half;
        float u;
        float proximity;
        QVVector avoidance;
    } cases[] = {
        // Face at y = 2.5, met along the sweep.
        {"ahead", QVPreciseVector(0.0, 3.0, 0.0), 0.5f, 2.5f / 6.66f, 1.0f, QVVector(0.0f, -1.0f, 0.0f)},
        // Face at y = 6.5: u = 0.976.
        {"end of the sweep", QVPreciseVector(0.0, 7.0, 0.0), 0.5f, 6.5f / 6.66f, 1.0f - (6.5f / 6.66f - 0.5f) * 2.0f,
         QVVector(0.0f, -1.0f, 0.0f)},
        // Overlapping the sphere at the start, to the right: pushed to the left.
        {"at the start", QVPreciseVector(0.6, 0.0, 0.0), 0.3f, 0.3f / 0.66f, 1.0f, QVVector(-1.0f, 0.0f, 0.0f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearBoxes();
        AddBox(c.position, c.half);
        SenseNow();
        ASSERT_EQ(mpSensor->GetContacts().GetCount(), 1);
        const QVPickResult& hit = mpSensor->GetContacts()[0];
        EXPECT_NEAR(hit.mDistance, c.u, 0.03f);
        EXPECT_EQ(hit.mEntityID, mBoxes.back()->GetID());
        EXPECT_NEAR(mpSensor->GetClosest(), c.u, 0.03f);
        EXPECT_NEAR(mpSensor->GetProximity(), c.proximity, 0.06f);
        EXPECT_NEAR(mpSensor->GetAvoidance().Dot(c.avoidance), 1.0f, 1e-3f);
    }

    // Two hits on either side ahead: the avoidance is their weighted sum, made unit.
    ClearBoxes();
    AddBox(QVPreciseVector(-0.5, 2.0, 0.0), 0.3f);
    AddBox(QVPreciseVector(0.5, 5.5, 0.0), 0.3f);
    SenseNow();
    ASSERT_EQ(mpSensor->GetContacts().GetCount(), 2);
    EXPECT_NEAR(mpSensor->GetAvoidance().Length(), 1.0f, 1e-4f);
    EXPECT_GT(mpSensor->GetAvoidance().x, 0.0f) << "the nearer hit on the left weighs more";
}

// The sensor passes over its own actor's body and the actor's own projectiles; an ignored
// target makes it pass over every later point of the step, so an ignored first point leaves no
// proximity and no avoidance. A disabled sensor senses nothing.
TEST_F(QVSensorTest, OwnBodyOwnProjectilesAndIgnoredTargetsArePassedOver)
{
    mpSensor->SetParameters(true, 3.0f, 1.0f);
    MakeBoxBody(*mpActor, 0.4f, QV_MOTION_INDEX_FIXED); // in the start list
    auto* own = new SensorTestProjectile();
    own->mpFiredBy = mpActor;
    AddBox(QVPreciseVector(0.0, 2.0, 0.0), 0.2f, own);
    SenseNow();
    EXPECT_TRUE(mpSensor->GetContacts().IsEmpty());
    EXPECT_TRUE(mpSensor->GetAvoidance().IsZero());
    EXPECT_EQ(mpSensor->GetProximity(), 0.0f);

    // Someone else's projectile is sensed.
    auto* other = new SensorTestProjectile();
    QVEntity& crate = AddBox(QVPreciseVector(0.0, 4.0, 0.0), 0.2f, other);
    SenseNow();
    ASSERT_EQ(mpSensor->GetContacts().GetCount(), 1);
    EXPECT_EQ(mpSensor->GetContacts()[0].mEntityID, crate.GetID());

    // Ignored, and the first point of the step (in the start list): nothing after it counts.
    QVEntity& ignored = AddBox(QVPreciseVector(0.5, 0.0, 0.0), 0.3f);
    mpSensor->AddIgnoredID(ignored.GetID());
    mpSensor->AddIgnoredID(ignored.GetID());
    EXPECT_EQ(mpSensor->GetIgnoredIDs().GetCount(), 1);
    SenseNow();
    EXPECT_TRUE(mpSensor->WasIgnoredSeen());
    EXPECT_TRUE(mpSensor->GetContacts().IsEmpty());
    EXPECT_EQ(mpSensor->GetProximity(), 0.0f);
    EXPECT_TRUE(mpSensor->GetAvoidance().IsZero());

    mpSensor->ClearIgnoredIDs();
    SenseNow();
    EXPECT_EQ(mpSensor->GetContacts().GetCount(), 2);

    mpSensor->SetParameters(false, 3.0f, 1.0f);
    SenseNow();
    EXPECT_TRUE(mpSensor->GetContacts().IsEmpty());
    EXPECT_TRUE(mpSensor->GetAvoidance().IsZero());
}

// The sensor turns toward the actor's horizontal movement velocity every frame: it sweeps
// where the actor walks, and straight ahead while it stands.
TEST_F(QVSensorTest, TheSweepFollowsTheWalkingDirection)
{
    mpSensor->SetParameters(true, 3.0f, 1.0f);
    QVEntity& right = AddBox(QVPreciseVector(3.0, 0.0, 0.0), 0.5f);
    QVEntity& ahead = AddBox(QVPreciseVector(0.0, 3.0, 0.0), 0.5f);
    const struct
    {
        QVVector velocity;
        QVID expected;
    } cases[] = {
        {QVVector(2.0f, 0.0f, 5.0f), right.GetID()},
        {QVVector(0.0f, 0.0f, 0.0f), ahead.GetID()},
        {QVVector(0.0f, 0.0f, -3.0f), ahead.GetID()},
    };
    for (const auto& c : cases)
    {
        mpActor->AddMovementVelocity(c.velocity.Minus(mpActor->GetMovementVelocity()));
        mpSensor->Update();
        SenseNow();
        ASSERT_EQ(mpSensor->GetContacts().GetCount(), 1);
        EXPECT_EQ(mpSensor->GetContacts()[0].mEntityID, c.expected);
    }
}

namespace
{
// An actor with a proximity sensor object, and actors, projectiles and plain entities with
// bounds around it, all under one worldspace.
class QVSensorObjectTest : public QVPhysicsBodyFixture
{
protected:
    void SetUp() override
    {
        QVPhysicsBodyFixture::SetUp();
        mpPlanet = &MakePlanet(TestPlanet::Kind::Plain);
        mpOwner = Add(new QVActor(), QVPreciseVector(10.0, 0.0, 0.0));
        mpObject = new QVSensorObject();
        mpObject->SetParent(mpOwner);
    }

    void TearDown() override
    {
        mpObject = nullptr;
        mEntities.clear();
        QVPhysicsBodyFixture::TearDown();
    }

    template <class T>
    T* Add(T* inEntity, const QVPreciseVector& inPosition, double inRadius = 0.5)
    {
        mEntities.emplace_back(inEntity);
        inEntity->SetScript(ScriptTable("__entity = { Name = 'Near' }", "__entity"));
        inEntity->InitFromScript();
        inEntity->SetTranslate(inPosition.x, inPosition.y, inPosition.z);
        inEntity->SetParent(mpPlanet);
        inEntity->UpdateWorldTransform();
        inEntity->SetBounds(QVBoundingSphere(inPosition, inRadius));
        return inEntity;
    }

    TestPlanet* mpPlanet = nullptr;
    QVActor* mpOwner = nullptr;
    QVSmartReference<QVSensorObject> mpObject;
    std::vector<QVSmartReference<QVEntity>> mEntities;
};
} // namespace

// A sensor object reports the last actor or projectile of its worldspace whose centre lies
// within its range, with the sphere contact turned into the owner's frame; plain entities, the
// owner and anything beyond the range are not reported, and a range of 0 never reports.
TEST_F(QVSensorObjectTest, ReportsTheLastActorOrProjectileInRange)
{
    Add(new QVEntity(), QVPreciseVector(11.0, 0.0, 0.0));
    mpObject->Update();
    EXPECT_FALSE(mpObject->GetResult().mEntityID.IsValid()) << "range 0 never reports";
    EXPECT_EQ(mpObject->GetResult().mClosestPoint.mDistance, FLT_MAX);

    mpObject->SetRange(3.0f);
    mpObject->Update();
    EXPECT_FALSE(mpObject->GetResult().mEntityID.IsValid()) << "a plain entity is not reported";

    // The owner turned a quarter; the projectile 2 straight ahead of it.
    mpOwner->SetYawPitchRoll(QVVector(1.5707964f, 0.0f, 0.0f));
    mpOwner->UpdateWorldTransform();
    const QVVector forward = mpOwner->GetOrientation().GetForward();
    ASSERT_NEAR(std::fabs(forward.x), 1.0f, 1e-4f);
    QVActor* first = Add(new QVActor(), QVPreciseVector(12.0, 0.0, 0.0));
    auto* projectile = Add(new SensorTestProjectile(), QVPreciseVector(10.0 + 2.0 * forward.x, 0.0, 0.0), 0.5);
    Add(new QVActor(), QVPreciseVector(10.0, 3.5, 0.0)); // centre beyond the range
    mpObject->Update();
    EXPECT_EQ(mpObject->GetResult().mEntityID, projectile->GetID()) << "the last in the worldspace's order";
    const QVContactPoint& point = mpObject->GetResult().mClosestPoint;
    EXPECT_NEAR(point.mDistance, 2.0f - (3.0f + 0.5f), 1e-4f) << "between the range sphere and the projectile's";
    // In the owner's frame: the point of the projectile's surface facing the owner, ahead, and
    // the normal back toward the owner.
    EXPECT_NEAR(point.mPosition.x, 0.0, 1e-3);
    EXPECT_NEAR(point.mPosition.y, 1.5, 1e-3);
    EXPECT_NEAR(point.mNormal.y, -1.0f, 1e-4f);

    projectile->RemoveFromParent();
    mpObject->Update();
    EXPECT_EQ(mpObject->GetResult().mEntityID, first->GetID());
}

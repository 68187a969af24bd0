/*
 * Follows a phantom, a volume that rays meet but bodies pass through, as it joins a world, is
 * found there, leaves and is copied. Giving the volume a parent under a planet makes its kit
 * phantom and files it in the world's lists, and ReleasePhysics undoes the filing. The shape has
 * to be set before the parent, since the phantom is built from it on joining.
 */
#include "entities/physics/QVPhysicsTestPlanet.h"

#include "entities/physics/bodies/QVPhysicsPhantom.h"
#include "entities/physics/shapes/QVPhysicsSphereShape.h"
#include "platform/physics/QVKitShapePhantom.h"

#include <vector>

namespace
{
// A sphere volume that makes its kit phantom where it joins, as sensors and effects do, and
// may be filed as a sensor.
class TestVolume : public QVPhysicsPhantom
{
public:
    explicit TestVolume(bool inSensor = false) : mSensor(inSensor) {}

    void CreateHavok() override
    {
        // A phantom already made is kept, and without a shape there is nothing to build one from.
        if (mpHavokPhantom || !mpShape)
            return;
        // The world position is in doubles and the kit takes floats, so it is narrowed; the
        // volumes here sit at the origin, where nothing is lost.
        const QVPreciseVector& p = mWorldTransform.mTranslation;
        SetKitPhantom(QVKitShapePhantom::Create(mpShape->GetHavokShape(), {static_cast<float>(p.x), static_cast<float>(p.y),
                                                                             static_cast<float>(p.z)},
                                                {}, QVKitMakeFilterInfo(7, 0)));
    }
    bool IsSensor() const override { return mSensor; }
    bool mSensor;
};

using QVPhysicsPhantomTest = QVPhysicsBodyFixture;
} // namespace

TEST_F(QVPhysicsPhantomTest, APhantomIsFiledWithItsWorldAndMetByRaysButNotByBodies)
{
    TestPlanet& interior = MakePlanet(TestPlanet::Kind::Interior);
    QVSmartReference<QVEntity> entity = MakeEntity(interior, QVPreciseVector(0.0, 0.0, 0.0));
    QVSmartReference<QVPhysicsSphereShape> sphere(new QVPhysicsSphereShape());
    sphere->SetRadius(2.0f);
    QVSmartReference<TestVolume> volume(new TestVolume(true));
    volume->SetShape(sphere.Get());
    volume->SetParent(entity.Get());

    QVPhysicsWorld& world = *interior.mpWorld;
    ASSERT_EQ(world.GetPhantoms().GetCount(), 1);
    // The same volume is in both lists, because its IsSensor answers true.
    EXPECT_EQ(world.GetSensors().GetCount(), 1);
    ASSERT_NE(volume->GetKitPhantom(), nullptr);
    EXPECT_EQ(volume->GetKitPhantom()->GetWorld(), world.GetKitWorld());
    EXPECT_EQ(volume->GetKitPhantom()->GetUserObject(), static_cast<QVPhysicsObject*>(volume.Get()));
    // Bounds: the shape's sphere placed by the object.
    EXPECT_DOUBLE_EQ(volume->GetBounds().mRadius, 2.0);

    std::vector<QVKitRayHit> hits;
    world.GetKitWorld()->CastRay({-10.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, 13, hits);
    // The line enters the sphere at x = -2 and leaves at x = 2, yet counts as one hit.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].mpCollidable, volume->GetKitPhantom());

    // A falling box passes through the volume.
    QVSmartReference<QVEntity> boxEntity = MakeEntity(interior, QVPreciseVector(0.0, 0.0, 1.0));
    QVSmartReference<QVPhysicsBody> box = MakeBoxBody(*boxEntity, 0.25f, QV_MOTION_INDEX_SIMULATED);
    for (int i = 0; i < 60; ++i)
        StepOnce(world);
    // The box starts at z = 1, inside the sphere of radius 2, so below -2 its centre has left
    // through the bottom.
    EXPECT_LT(box->GetKitBody()->GetPosition().z, -2.0f);

    // Leaving: out of every list and the kit world.
    volume->ReleasePhysics(&world);
    EXPECT_TRUE(world.GetPhantoms().IsEmpty());
    EXPECT_TRUE(world.GetSensors().IsEmpty());
    // The volume keeps its kit phantom after the release; only the phantom's link to the world is
    // gone.
    EXPECT_EQ(volume->GetKitPhantom()->GetWorld(), nullptr);
    EXPECT_EQ(world.GetKitWorld()->GetPhantomCount(), 0);
}

TEST_F(QVPhysicsPhantomTest, ACopySharesTheShapeAndIsInNoWorld)
{
    TestPlanet& interior = MakePlanet(TestPlanet::Kind::Interior);
    QVSmartReference<QVEntity> entity = MakeEntity(interior, QVPreciseVector(0.0, 0.0, 0.0));
    QVSmartReference<QVPhysicsSphereShape> sphere(new QVPhysicsSphereShape());
    sphere->SetRadius(1.0f);
    QVSmartReference<TestVolume> volume(new TestVolume());
    volume->SetShape(sphere.Get());
    // Group 3 differs from the 0 given in CreateHavok, so the copy's group below has to come from
    // this stored filter.
    volume->SetCollisionFilter(7, 3);
    volume->SetParent(entity.Get());

    QVSmartReference<TestVolume> copy(new TestVolume());
    copy->CopyFrom(*volume);
    EXPECT_EQ(copy->GetShape(), sphere.Get());
    EXPECT_EQ(copy->GetPhysicsWorld(), nullptr);
    EXPECT_EQ(copy->GetKitPhantom(), nullptr);
    EXPECT_EQ(copy->GetCollisionLayer(), 7);
    EXPECT_EQ(copy->GetCollisionGroup(), 3);
    // Copying an object onto itself must not lose the shape, as releasing the old one before
    // taking the new could.
    copy->CopyFrom(*copy);
    EXPECT_EQ(copy->GetShape(), sphere.Get());
    EXPECT_EQ(interior.mpWorld->GetPhantoms().GetCount(), 1);
}

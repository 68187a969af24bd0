#include "entities/physics/QVPhysicsTestPlanet.h"

#include "common/QVTestSupport.h"
#include "entities/physics/shapes/QVPhysicsSphereShape.h"
#include "entities/physics/bodies/QVPhysicsTerrain.h"
#include "entities/physics/world/QVTerrainContactPointListener.h"
#include "platform/physics/QVKitShape.h"

#include <cmath>

namespace
{
using PhysicsTerrainKind = TestPlanet::Kind;

// A planet whose face 0 is the +z side with u = x / z and v = y / z (a stand-in for the cube
// mapping, which the world only asks for).
class FacedPlanet : public TestPlanet
{
public:
    FacedPlanet() : TestPlanet(PhysicsTerrainKind::Planet) {}
    bool FindTerrainFace(const QVPreciseVector& inDirection, int32_t& outFace, double& outU, double& outV) const override
    {
        if (!(inDirection.z > 0.0))
            return false;
        outFace = 0;
        outU = inDirection.x / inDirection.z;
        outV = inDirection.y / inDirection.z;
        return true;
    }
};

// A flat square patch of N x N samples, 2 x inHalf wide, in the plane z = inOrigin.z around
// inOrigin: u runs along x, v along y, so the triangles' winding faces +z (outward).
QVPhysicsTerrainSource FlatPatch(int32_t inSize, double inHalf, const QVPreciseVector& inOrigin, float inFriction = 0.7f)
{
    QVPhysicsTerrainSource source;
    source.mSize = inSize;
    source.mOrigin = inOrigin;
    source.mFriction = inFriction;
    source.mFace = 0;
    for (int32_t i = 0; i < inSize; ++i)
        for (int32_t j = 0; j < inSize; ++j)
        {
            const QVPreciseVector p(inOrigin.x - inHalf + 2.0 * inHalf * j / (inSize - 1),
                                    inOrigin.y - inHalf + 2.0 * inHalf * i / (inSize - 1), inOrigin.z);
            const double length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            source.mDirections.push_back(p * (1.0 / length));
            source.mHeights.push_back(static_cast<float>(length));
        }
    return source;
}

class QVPhysicsTerrainTest : public QVPhysicsBodyFixture
{
protected:
    // A terrain built from the source at the source's origin, covering the face rectangle.
    static QVSmartReference<QVPhysicsTerrain> MakeTerrain(const QVPhysicsTerrainSource& inSource, double inU0 = 0.0,
                                                          double inV0 = 0.0, double inU1 = 0.0, double inV1 = 0.0)
    {
        QVSmartReference<QVPhysicsTerrain> terrain(new QVPhysicsTerrain());
        terrain->BuildFromTerrainNode(inSource);
        terrain->SetTranslate(inSource.mOrigin.x, inSource.mOrigin.y, inSource.mOrigin.z);
        terrain->SetFace(inSource.mFace);
        terrain->SetFaceRect(QVPreciseVector(inU0, inV0, 0.0), QVPreciseVector(inU1, inV1, 0.0));
        return terrain;
    }

    // Attached under its planet as the planet entity does when the generation side hands it over.
    static void Attach(QVPhysicsTerrain& ioTerrain, TestPlanet& ioPlanet)
    {
        ioTerrain.SetParent(&ioPlanet);
        ioTerrain.UpdateWorldTransform();
        ioTerrain.Refresh(ioPlanet.mpWorld.Get());
    }

    static bool InKitWorld(const QVPhysicsTerrain& inTerrain, const TestPlanet& inPlanet)
    {
        return inTerrain.GetKitBody() && inTerrain.GetKitBody()->GetWorld() == inPlanet.mpWorld->GetKitWorld();
    }

    // A simulated sphere of radius 0.5 at the position, moving with the velocity.
    QVSmartReference<QVPhysicsBody> MakeSphere(TestPlanet& ioPlanet, const QVPreciseVector& inPosition, const QVVector& inVelocity)
    {
        mEntities.push_back(MakeEntity(ioPlanet, inPosition));
        QVSmartReference<QVPhysicsSphereShape> shape(new QVPhysicsSphereShape());
        shape->SetRadius(0.5f);
        QVSmartReference<QVPhysicsBody> body(new QVPhysicsBody());
        body->SetShape(shape.Get());
        body->SetMotionType(QV_MOTION_INDEX_SIMULATED);
        body->SetParent(mEntities.back().Get());
        body->UpdateWorldTransform();
        body->GetKitBody()->SetLinearVelocity(QVKitVec3{inVelocity.x, inVelocity.y, inVelocity.z});
        return body;
    }

    std::vector<QVSmartReference<QVEntity>> mEntities;
};
} // namespace

TEST_F(QVPhysicsTerrainTest, BuildingMakesAOneSidedFixedTerrainBodyOnTheMesh)
{
    QVSmartReference<QVPhysicsTerrain> terrain = MakeTerrain(FlatPatch(2, 5.0, QVPreciseVector(0.0, 0.0, 100.0), 0.7f));
    ASSERT_EQ(terrain->GetMeshVertices().size(), 4u);
    ASSERT_EQ(terrain->GetMeshIndices().size(), 6u) << "two triangles";
    const QVKitBody* body = terrain->GetKitBody();
    ASSERT_NE(body, nullptr) << "built on the generation side, before any world";
    EXPECT_EQ(body->GetMotion(), QVKitMotion::Fixed);
    EXPECT_EQ(body->GetFilterInfo(), 1u) << "layer 1, group 0";
    EXPECT_EQ(terrain->GetCollisionLayer(), 1);
    EXPECT_FLOAT_EQ(body->GetRestitution(), 0.0f);
    EXPECT_FLOAT_EQ(terrain->GetFriction(), 0.7f);
    ASSERT_NE(body->GetShape(), nullptr);
    EXPECT_EQ(body->GetShape()->GetKind(), QVKitShapeKind::Mesh);
    EXPECT_TRUE(body->HasContactListener(&QVTerrainContactPointListener::Get()));
    EXPECT_EQ(body->GetUserObject(), static_cast<QVPhysicsObject*>(terrain.Get()));
}

TEST_F(QVPhysicsTerrainTest, ATerrainJoinsOnlyTheTerrainListAndLeavesWithItsNode)
{
    TestPlanet& planet = MakePlanet(PhysicsTerrainKind::Planet);
    QVSmartReference<QVPhysicsTerrain> terrain = MakeTerrain(FlatPatch(3, 5.0, QVPreciseVector(0.0, 0.0, 100.0)));
    Attach(*terrain, planet);
    Attach(*terrain, planet);
    EXPECT_EQ(planet.mpWorld->GetTerrains().GetCount(), 1) << "filed once";
    EXPECT_TRUE(planet.mpWorld->GetBodies().IsEmpty()) << "terrains stand in no other list";
    EXPECT_TRUE(InKitWorld(*terrain, planet));
    EXPECT_EQ(planet.mpWorld->GetKitWorld()->GetBodyCount(), 1) << "a fixed terrain gets no gravity action either";
    // The kit pose is the node's place, world-local.
    EXPECT_NEAR(terrain->GetKitBody()->GetPosition().z, 100.0f, 1e-4f);
    QVPreciseVector low, high;
    ASSERT_TRUE(terrain->GetWorldAABB(low, high));
    EXPECT_NEAR(low.x, -5.0, 0.1);
    EXPECT_NEAR(high.y, 5.0, 0.1);
    EXPECT_NEAR(low.z, 100.0, 0.1);

    // A teleport moves the node but not the kit pose.
    terrain->SetTranslate(0.0, 0.0, 150.0);
    terrain->OnTeleported();
    EXPECT_NEAR(terrain->GetWorldTranslate().z, 150.0, 1e-9);
    EXPECT_NEAR(terrain->GetKitBody()->GetPosition().z, 100.0f, 1e-4f);

    // A world handed to another owner takes its terrains along: emptied, then refreshed.
    TestPlanet& other = MakePlanet(PhysicsTerrainKind::Plain, false);
    planet.mpWorld->SetOwner(&other);
    EXPECT_EQ(planet.mpWorld->GetTerrains().GetCount(), 1);
    EXPECT_TRUE(InKitWorld(*terrain, planet));
    planet.mpWorld->SetOwner(&planet);
    EXPECT_EQ(planet.mpWorld->GetTerrains().GetCount(), 1);
    EXPECT_TRUE(InKitWorld(*terrain, planet));

    terrain->RemoveFromParent();
    EXPECT_TRUE(planet.mpWorld->GetTerrains().IsEmpty());
    EXPECT_EQ(terrain->GetKitBody()->GetWorld(), nullptr);

    // A world that empties releases its terrains too.
    Attach(*terrain, planet);
    ASSERT_EQ(planet.mpWorld->GetTerrains().GetCount(), 1);
    planet.mpWorld->RemoveAllObjects();
    EXPECT_TRUE(planet.mpWorld->GetTerrains().IsEmpty());
    EXPECT_EQ(terrain->GetKitBody()->GetWorld(), nullptr);
    EXPECT_EQ(terrain->GetPhysicsWorld(), nullptr);
}

TEST_F(QVPhysicsTerrainTest, APatchPartlyOutsideTheBroadphaseWaitsForARecentringThatBringsItInside)
{
    TestPlanet& planet = MakePlanet(PhysicsTerrainKind::Plain);
    ASSERT_DOUBLE_EQ(planet.mpWorld->mHalfExtent, 25000.0);
    // The patch spans x from 24993 to 25003: its far side crosses the broadphase's face.
    QVSmartReference<QVPhysicsTerrain> terrain = MakeTerrain(FlatPatch(3, 5.0, QVPreciseVector(24998.0, 0.0, 100.0)));
    Attach(*terrain, planet);
    EXPECT_EQ(planet.mpWorld->GetTerrains().GetCount(), 1) << "listed all the same";
    EXPECT_FALSE(InKitWorld(*terrain, planet));
    planet.mpWorld->AddTerrainsInBounds();
    EXPECT_FALSE(InKitWorld(*terrain, planet)) << "nothing moved";

    // A re-centring by a quarter extent brings it inside; it enters at its new world-local place.
    planet.mpWorld->Shift(QVPreciseVector(6250.0, 0.0, 0.0));
    EXPECT_FALSE(InKitWorld(*terrain, planet)) << "the shift alone adds nothing";
    planet.mpWorld->AddTerrainsInBounds();
    ASSERT_TRUE(InKitWorld(*terrain, planet));
    EXPECT_NEAR(terrain->GetKitBody()->GetPosition().x, 24998.0f - 6250.0f, 1e-2f);
    EXPECT_NEAR(terrain->GetWorldTranslate().x, 24998.0, 1e-9) << "the node keeps its place";

    // Further shifts move it with the kit world.
    planet.mpWorld->Shift(QVPreciseVector(6250.0, 0.0, 0.0));
    EXPECT_NEAR(terrain->GetKitBody()->GetPosition().x, 24998.0f - 12500.0f, 1e-2f);
}

TEST_F(QVPhysicsTerrainTest, ATerrainWithoutAMeshReportsThatItHasNoBoxAndNeverEntersTheKit)
{
    QVReportRecorder reports;
    TestPlanet& planet = MakePlanet(PhysicsTerrainKind::Plain);
    QVPhysicsTerrainSource source = FlatPatch(3, 5.0, QVPreciseVector(0.0, 0.0, 100.0));
    source.mHeights.resize(4);
    QVSmartReference<QVPhysicsTerrain> terrain = MakeTerrain(source);
    ASSERT_NE(terrain->GetKitBody(), nullptr);
    QVPreciseVector low(1.0, 2.0, 3.0), high(4.0, 5.0, 6.0);
    EXPECT_FALSE(terrain->GetWorldAABB(low, high)) << "not in a world yet";
    EXPECT_FALSE(reports.Contains("QVPhysicsTerrain::GetWorldAABB() no shape found"));

    Attach(*terrain, planet);
    EXPECT_TRUE(reports.Contains("QVPhysicsTerrain::GetWorldAABB() no shape found"));
    EXPECT_FALSE(terrain->GetWorldAABB(low, high));
    EXPECT_EQ(low.x, 1.0) << "the box is left unchanged";
    EXPECT_EQ(high.z, 6.0);
    EXPECT_EQ(planet.mpWorld->GetTerrains().GetCount(), 1);
    EXPECT_FALSE(InKitWorld(*terrain, planet));
    planet.mpWorld->AddTerrainsInBounds();
    EXPECT_FALSE(InKitWorld(*terrain, planet));
}

namespace
{
struct DropCase
{
    const char* mName;
    double mStartZ;    // the sphere's centre; the surface is at z = 100
    float mVelocityZ;
    bool mFromBelow;
};
} // namespace

TEST_F(QVPhysicsTerrainTest, SpheresRestOnTerrainFromAboveAndPassThroughItFromBelow)
{
    const DropCase cases[] = {
        {"dropped from above", 102.0, 0.0f, false},
        {"thrown down fast (continuous collision)", 103.0, -25.0f, false},
        {"rising from below", 98.5, 8.0f, true},
        {"rising fast from below (continuous collision)", 98.5, 20.0f, true},
    };
    for (const DropCase& drop : cases)
    {
        SCOPED_TRACE(drop.mName);
        // An interior owner pulls along -z.
        TestPlanet& owner = MakePlanet(PhysicsTerrainKind::Interior);
        QVSmartReference<QVPhysicsTerrain> terrain = MakeTerrain(FlatPatch(5, 10.0, QVPreciseVector(0.0, 0.0, 100.0)));
        Attach(*terrain, owner);
        ASSERT_TRUE(InKitWorld(*terrain, owner));
        QVSmartReference<QVPhysicsBody> sphere =
            MakeSphere(owner, QVPreciseVector(0.7, -1.3, drop.mStartZ), QVVector(0.0f, 0.0f, drop.mVelocityZ));
        float highest = -1e9f, lowest = 1e9f;
        for (int step = 0; step < 60 * 8; ++step)
        {
            StepOnce(*owner.mpWorld);
            highest = std::max(highest, sphere->GetKitBody()->GetPosition().z);
            lowest = std::min(lowest, sphere->GetKitBody()->GetPosition().z);
        }
        if (drop.mFromBelow)
            EXPECT_GT(highest, 101.0f) << "the underside let it through";
        else
            EXPECT_GT(lowest, 100.4f) << "it never sank through";
        // Whichever way it came, it ends resting on the top.
        EXPECT_NEAR(sphere->GetKitBody()->GetPosition().z, 100.5f, 0.05f);
        EXPECT_NEAR(sphere->GetKitBody()->GetLinearVelocity().z, 0.0f, 0.05f);
    }
}

TEST_F(QVPhysicsTerrainTest, IsOverTerrainCoversTheFaceRectangleWithoutItsFarEdges)
{
    FacedPlanet* planet = new FacedPlanet();
    mPlanets.emplace_back(planet);
    planet->Own();
    // Face 0 from u, v = -0.25 to 0.25: the patch above (-32, -32) .. (32, 32) at z = 128 (powers
    // of two keep the edges exact through the normalisation).
    QVSmartReference<QVPhysicsTerrain> terrain =
        MakeTerrain(FlatPatch(3, 32.0, QVPreciseVector(0.0, 0.0, 128.0)), -0.25, -0.25, 0.25, 0.25);
    Attach(*terrain, *planet);
    const struct
    {
        QVPreciseVector mPosition;
        bool mOver;
    } cases[] = {
        {QVPreciseVector(0.0, 0.0, 128.0), true},
        {QVPreciseVector(0.0, 0.0, 4.0), true},        // the height does not matter, the direction does
        {QVPreciseVector(-32.0, -32.0, 128.0), true},  // the near corner is inside
        {QVPreciseVector(-32.0, 31.99, 128.0), true},
        {QVPreciseVector(32.0, 0.0, 128.0), false},    // the far edge in u
        {QVPreciseVector(0.0, 32.0, 128.0), false},    // the far edge in v
        {QVPreciseVector(-32.01, 0.0, 128.0), false},
        {QVPreciseVector(0.0, 0.0, -128.0), false},    // another face
        {QVPreciseVector(0.0, 0.0, 0.0), false},       // no direction
    };
    for (const auto& entry : cases)
        EXPECT_EQ(planet->mpWorld->IsOverTerrain(entry.mPosition), entry.mOver)
            << entry.mPosition.x << " " << entry.mPosition.y << " " << entry.mPosition.z;

    // Other faces of the rectangle do not count, nor do owners without faces.
    terrain->SetFace(3);
    EXPECT_FALSE(planet->mpWorld->IsOverTerrain(QVPreciseVector(0.0, 0.0, 128.0)));
    TestPlanet& plain = MakePlanet(PhysicsTerrainKind::Plain);
    QVSmartReference<QVPhysicsTerrain> other =
        MakeTerrain(FlatPatch(3, 32.0, QVPreciseVector(0.0, 0.0, 128.0)), -0.25, -0.25, 0.25, 0.25);
    Attach(*other, plain);
    EXPECT_FALSE(plain.mpWorld->IsOverTerrain(QVPreciseVector(0.0, 0.0, 128.0)));
}

#include "entities/QVEntityTestFixture.h"

#include "content/manager/QVContentManager.h"
#include "entities/capabilities/QVInteriorMapOwnerStub.h"
#include "entities/capabilities/QVTerrainSurfaceStub.h"
#include "entities/components/QVSceneComponents.h"
#include "entities/components/terrain/QVBuildingComponent.h"
#include "entities/components/terrain/QVFlattenTerrainComponent.h"
#include "entities/components/terrain/QVInteriorFallDeleterComponent.h"
#include "entities/physics/QVPhysicsTestPlanet.h"
#include "entities/physics/bodies/QVMotionType.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVLog.h"

#include <string>

namespace
{
// A planet whose ground lies at mGround from its centre everywhere, with cube face 4 under every
// direction at face coordinates (0.25, -0.5), made from the definition "TestRock".
class GroundPlanet : public QVWorldspaceEntity, public QVTerrainSurfaceStub
{
public:
    bool IsPlanetEntity() const override { return true; }
    const QVTerrainSurface* GetTerrainSurface() const override { return this; }
    bool GetSurfaceRadiusAt(const QVPreciseVector&, double& outRadius) const override
    {
        outRadius = mGround;
        return true;
    }
    bool GetSurfaceFace(const QVPreciseVector& inDirection, int32_t& outFace, double& outU,
                        double& outV) const override
    {
        mAskedDirection = inDirection;
        outFace = 4;
        outU = 0.25;
        outV = -0.5;
        return true;
    }
    QVEnum GetDefinitionName() const override { return QVEnum("TestRock"); }
    double mGround = 1000.0;
    mutable QVPreciseVector mAskedDirection{0.0, 0.0, 0.0};
};

// An interior with one room: the box |x|, |y|, |z| < 5 around its origin.
class OneRoomInterior : public QVWorldspaceEntity, public QVInteriorMapOwnerStub
{
public:
    bool IsInteriorEntity() const override { return true; }
    QVInteriorMapOwner* GetInteriorMapOwner() override { return this; }
    QVEntity* GetRoomAtPosition(const QVPreciseVector& inPosition) override
    {
        const bool inside = std::abs(inPosition.x) < 5.0 && std::abs(inPosition.y) < 5.0 && std::abs(inPosition.z) < 5.0;
        return inside ? this : nullptr;
    }
};

// A planet with a physics world of its own whose ground lies at mGround from its centre.
class GroundWorldPlanet : public TestPlanet, public QVTerrainSurfaceStub
{
public:
    GroundWorldPlanet() : TestPlanet(TestPlanet::Kind::Plain) {}
    const QVTerrainSurface* GetTerrainSurface() const override { return this; }
    bool GetSurfaceRadiusAt(const QVPreciseVector&, double& outRadius) const override
    {
        outRadius = mGround;
        return true;
    }
    double mGround = 1000.0;
};

// An entity put straight into the physics stage and high process, without the stage machine.
class TerrainComponentsStagedEntity : public QVEntity
{
public:
    void Place()
    {
        mLifecycleStage = 6;
        mHighProcess = true;
    }
};

class QVTerrainComponentsTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        mpPlanet = new GroundPlanet();
        mEntities.emplace_back(mpPlanet);
        mpPlanet->SetHost(mHost);
    }

    // An entity of the class body standing on the planet at the position.
    QVEntity* OnPlanet(const char* inBody, const QVPreciseVector& inPosition)
    {
        QVEntity* entity = Make(inBody);
        entity->SetParent(mpPlanet);
        entity->SetCurrentPlanet(mpPlanet);
        entity->GetLocalTransform().mTranslation = inPosition;
        entity->UpdateWorldTransform();
        return entity;
    }

    GroundPlanet* mpPlanet = nullptr;
};
} // namespace

// The request goes once, with the entity's face place and the script's radii (25 without them),
// to both contexts; later updates send nothing more.
TEST_F(QVTerrainComponentsTest, FlattenTerrainSendsItsRequestOnce)
{
    struct Case
    {
        const char* body;
        float inner;
        float outer;
    };
    const Case cases[] = {
        {"Name = 'Hut'", 25.0f, 25.0f},
        {"Name = 'Hall', FlattenTerrainInnerRadius = 12, FlattenTerrainOuterRadius = 40", 12.0f, 40.0f},
    };
    for (const Case& c : cases)
    {
        mHost.Clear();
        QVEntity* site = OnPlanet(c.body, QVPreciseVector(0.0, 0.0, 2000.0));
        QVFlattenTerrainComponent record;
        for (int frame = 0; frame < 3; ++frame)
            record.Update(*site, 0.02f);
        EXPECT_TRUE(record.mSent);
        EXPECT_FLOAT_EQ(record.mInnerRadius, c.inner);
        EXPECT_FLOAT_EQ(record.mOuterRadius, c.outer);
        EXPECT_NEAR(mpPlanet->mAskedDirection.z, 1.0, 1e-12) << "the unit direction of the planet position";

        ASSERT_EQ(mHost.messages.size(), 1u) << c.body;
        const QVMessage& height = *mHost.messages[0];
        EXPECT_EQ(height.GetType(), QVEnum("QV_MSG_GENERATE_PLANET_HEIGHT_POS"));
        EXPECT_EQ(height.GetArgument<QVEnum>(0), QVEnum("TestRock"));
        EXPECT_EQ(height.GetArgument<QVID>(1), mpPlanet->GetID());
        EXPECT_EQ(height.GetArgument<QVID>(2), site->GetID());
        EXPECT_EQ(height.GetArgument<QVPreciseVector>(3), QVPreciseVector(0.25, -0.5, 0.0));
        EXPECT_EQ(height.GetArgument<int32_t>(4), 4);

        ASSERT_EQ(mHost.generationMessages.size(), 1u) << c.body;
        const QVMessage& filter = *mHost.generationMessages[0];
        EXPECT_EQ(filter.GetType(), QVEnum("QV_MSG_ADD_PLANET_TERRAIN_FILTER"));
        EXPECT_EQ(filter.GetArgument<QVID>(0), mpPlanet->GetID());
        EXPECT_EQ(filter.GetArgument<QVID>(1), site->GetID());
        EXPECT_EQ(filter.GetArgument<QVPreciseVector>(2), QVPreciseVector(0.25, -0.5, 0.0));
        EXPECT_EQ(filter.GetArgument<int32_t>(3), 4);
        EXPECT_FLOAT_EQ(filter.GetArgument<float>(4), c.inner);
        EXPECT_FLOAT_EQ(filter.GetArgument<float>(5), c.outer);
    }
}

// Without a planet nothing is sent, and the request counts as done: it is not tried again once the
// entity lands on one.
TEST_F(QVTerrainComponentsTest, FlattenTerrainWithoutAPlanetIsDoneWithoutSending)
{
    QVEntity* drifting = Make("Name = 'Drifting'");
    QVFlattenTerrainComponent record;
    record.Update(*drifting, 0.02f);
    EXPECT_TRUE(record.mSent);
    drifting->SetParent(mpPlanet);
    drifting->SetCurrentPlanet(mpPlanet);
    record.Update(*drifting, 0.02f);
    EXPECT_TRUE(mHost.messages.empty());
    EXPECT_TRUE(mHost.generationMessages.empty());
}

// A building more than 0.01 from the ground below it is put onto the ground that frame; closer
// than that it stays; it follows the ground when the ground changes (a flattened height arriving).
TEST_F(QVTerrainComponentsTest, BuildingSnapsToTheGroundBelowIt)
{
    struct Case
    {
        double height;  // above the ground
        double expected;
    };
    const Case cases[] = {{0.005, 1000.005}, {-0.005, 999.995}, {0.02, 1000.0}, {-3.0, 1000.0}, {50.0, 1000.0}};
    for (const Case& c : cases)
    {
        QVEntity* hut = OnPlanet("Name = 'Hut'", QVPreciseVector(0.0, 0.6 * (1000.0 + c.height), 0.8 * (1000.0 + c.height)));
        QVBuildingComponent record;
        record.Update(*hut, 0.02f);
        hut->UpdateWorldTransform();
        EXPECT_NEAR(hut->GetPlanetPosition().Length(), c.expected, 1e-9) << c.height;
        EXPECT_NEAR(hut->GetPlanetPosition().Unit().y, 0.6, 1e-12) << "moved straight down";
    }
    QVEntity* hut = OnPlanet("Name = 'Hut'", QVPreciseVector(0.0, 0.0, 1000.0));
    QVBuildingComponent record;
    mpPlanet->mGround = 996.5;
    record.Update(*hut, 0.02f);
    hut->UpdateWorldTransform();
    EXPECT_NEAR(hut->GetPlanetPosition().z, 996.5, 1e-9);

    // Off every planet it is left where it is.
    QVEntity* floating = Make("Name = 'Floating'");
    floating->GetLocalTransform().mTranslation = QVPreciseVector(3.0, 4.0, 5.0);
    record.Update(*floating, 0.02f);
    EXPECT_EQ(floating->GetLocalTransform().mTranslation, QVPreciseVector(3.0, 4.0, 5.0));
}

// The body of a building (fixed, as the default buildings' are) goes onto the ground with it: a
// fixed body does not reach for its entity's place by itself, and the building's would stay where
// the building first stood, under the terrain that lifted it (and stand in the building's doorway
// once a saved game makes the building where it was saved).
TEST_F(QVTerrainComponentsTest, ABuildingsBodyGoesOntoTheGroundWithIt)
{
    QVPhysicsSystem system;
    ASSERT_TRUE(system.Init(1));
    const QVSmartReference<GroundWorldPlanet> planet(new GroundWorldPlanet());
    planet->SetHost(mHost);
    planet->Own();
    // A box a metre high above the building's origin.
    TerrainComponentsStagedEntity* building = Make<TerrainComponentsStagedEntity>(
        "Name = 'Hall', Physics = { ShapeType = 'Box', ExtentLow = QVVector(-2, -2, 0), ExtentHigh = QVVector(2, 2, 2) }");
    building->SetParent(planet.Get());
    building->SetCurrentPlanet(planet.Get());
    building->GetLocalTransform().mTranslation = QVPreciseVector(0.0, 0.0, 1050.0);
    building->UpdateWorldTransform();
    building->Place();
    building->SetPhysicsType(QV_PHYSICS_PASSIVE);
    building->EnterPhysicsWorld();
    QVObject* object = building->GetEntityPhysicsObject();
    QVPhysicsObject* physics = object ? object->GetPhysicsObject() : nullptr;
    ASSERT_NE(physics, nullptr);
    ASSERT_NE(physics->GetKitBody(), nullptr);
    EXPECT_EQ(physics->GetMotionType(), QV_MOTION_INDEX_FIXED);
    building->UpdateWorldTransform();
    QVTransform kit;
    physics->GetHavokTransform(kit);
    EXPECT_NEAR(kit.mTranslation.z, 1051.0, 1e-3) << "made where the building first stood";

    QVBuildingComponent record;
    record.Update(*building, 0.02f);
    building->UpdateWorldTransform();
    EXPECT_NEAR(building->GetPlanetPosition().z, 1000.0, 1e-9);
    physics->GetHavokTransform(kit);
    EXPECT_NEAR(kit.mTranslation.z, 1001.0, 1e-3) << "the body stands where the building now stands";
    EXPECT_NEAR(physics->GetWorldTranslate().z, 1001.0, 1e-3) << "and reads its place back from there";

    // The ground sinks (a flattened height arriving): the body follows again.
    planet->mGround = 996.5;
    record.Update(*building, 0.02f);
    building->UpdateWorldTransform();
    physics->GetHavokTransform(kit);
    EXPECT_NEAR(kit.mTranslation.z, 997.5, 1e-3);

    planet->mpWorld->RemoveAllObjects();
    planet->RemoveAllChildren();
}

// The time outside the rooms counts from the entity's last moment in a room: short excursions
// do not add up (a crate pushed across doorways again and again never fell), one second outside
// in one go marks the entity and logs the line. Entities instantiated only at the lowest level,
// or outside an interior, are never touched.
TEST_F(QVTerrainComponentsTest, FallDeleterCountsTheTimeOutsideTheRoomsSinceTheLastRoom)
{
    QVSmartReference<QVSLTable> low(QVSLTable::TakeFromPool());
    low->SetString("InstantiateLevel", "QV_LOD_EXIST");
    QVContentManager::Get().SetPersistenceProfile(*low, QVEnum("TestFallLow"));
    QVSmartReference<QVSLTable> high(QVSLTable::TakeFromPool());
    high->SetString("InstantiateLevel", "QV_LOD_PHYSICS");
    QVContentManager::Get().SetPersistenceProfile(*high, QVEnum("TestFallHigh"));

    auto* interior = new OneRoomInterior();
    mEntities.emplace_back(interior);
    interior->SetHost(mHost);
    auto inInterior = [&](const char* inBody) {
        QVEntity* entity = Make(inBody);
        entity->SetParent(interior);
        return entity;
    };
    auto place = [](QVEntity* inEntity, double inX) { inEntity->GetLocalTransform().mTranslation = QVPreciseVector(inX, 0.0, 0.0); };

    QVEntity* crate = inInterior("Name = 'Crate', PersistenceProfile = 'TestFallHigh'");
    QVInteriorFallDeleterComponent record;
    // Five excursions of 0.6 s, three seconds outside in all, each followed by a frame in the room.
    for (int excursion = 0; excursion < 5; ++excursion)
    {
        place(crate, 20.0);
        for (int i = 0; i < 6; ++i)
            record.Update(*crate, 0.1f);
        EXPECT_NEAR(record.mTimeOutside, 0.6f, 1e-5f);
        place(crate, 1.0);
        record.Update(*crate, 0.1f);
        EXPECT_EQ(record.mTimeOutside, 0.0f) << "back in a room the count starts again";
    }
    EXPECT_FALSE(crate->IsMarkedForDestruction()) << "short excursions do not add up";
    // One second outside in one go.
    place(crate, -20.0);
    for (int i = 0; i < 9; ++i)
        record.Update(*crate, 0.1f);
    EXPECT_FALSE(crate->IsMarkedForDestruction());
    record.Update(*crate, 0.1001f);
    EXPECT_TRUE(crate->IsMarkedForDestruction()) << "marked after a second outside";

    // The lowest level, and an entity outside any interior, stay however long they are out.
    QVEntity* dust = inInterior("Name = 'Dust', PersistenceProfile = 'TestFallLow'");
    place(dust, 20.0);
    QVEntity* loose = Make("Name = 'Loose', PersistenceProfile = 'TestFallHigh'");
    loose->SetParent(MakeWorld());
    place(loose, 20.0);
    QVInteriorFallDeleterComponent dustRecord;
    QVInteriorFallDeleterComponent looseRecord;
    for (int i = 0; i < 50; ++i)
    {
        dustRecord.Update(*dust, 0.1f);
        looseRecord.Update(*loose, 0.1f);
    }
    EXPECT_FALSE(dust->IsMarkedForDestruction());
    EXPECT_FALSE(loose->IsMarkedForDestruction());
    EXPECT_EQ(dustRecord.mTimeOutside, 0.0f);
    EXPECT_EQ(looseRecord.mTimeOutside, 0.0f);
}

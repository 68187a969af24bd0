// The worldspace entity's own services: its registry of entities and actors, the sphere query,
// picking without a physics world, gravity measured in the current planet's frame, and the
// "PlayerVisited" key of its encoding.

#include "entities/QVEncodeContext.h"
#include "entities/QVEntityTestFixture.h"
#include "entities/physics/world/QVPhysicsPlanet.h"
#include "rules/values/QVSLTable.h"

#include <vector>

namespace
{
class TestActor : public QVEntity
{
public:
    bool IsActor() const override { return true; }
};

// A planet worldspace with a definition's radius and surface gravity.
class WorldspaceTestPlanet : public QVWorldspaceEntity, public QVPhysicsPlanet
{
public:
    bool IsPlanetEntity() const override { return true; }
    const QVPhysicsPlanet* GetGravityPlanet() const override { return this; }
    double GetGravityRadius() const override { return 100.0; }
    double GetSurfaceGravity() const override { return 2.0; }
};

std::vector<std::string> NamesOf(const QVArray<QVEntity*>& inEntities)
{
    std::vector<std::string> names;
    for (const QVEntity* entity : inEntities)
        names.push_back(entity ? entity->GetName().GetStd() : "null");
    return names;
}

using Names = std::vector<std::string>;
} // namespace

// Every entity is listed as often as it is added, actors a second time among the actors;
// removing one takes out every occurrence from both lists and keeps the others in order.
TEST_F(QVEntityTest, WorldspaceRegistryKeepsEntitiesAndActors)
{
    QVWorldspaceEntity* world = MakeWorld();
    QVEntity* rock = Make("Name = 'Rock'");
    QVEntity* scout = Make<TestActor>("Name = 'Scout'");
    QVEntity* pilot = Make<TestActor>("Name = 'Pilot'");
    world->AddEntity(*rock);
    world->AddEntity(*scout);
    world->AddEntity(*pilot);
    world->AddEntity(*scout);
    EXPECT_EQ(NamesOf(world->GetEntities()), (Names{"Rock", "Scout", "Pilot", "Scout"}));
    EXPECT_EQ(NamesOf(world->GetActors()), (Names{"Scout", "Pilot", "Scout"}));
    EXPECT_EQ(world->GetActorCount(), 3);

    world->RemoveEntity(*scout);
    EXPECT_EQ(NamesOf(world->GetEntities()), (Names{"Rock", "Pilot"}));
    EXPECT_EQ(NamesOf(world->GetActors()), (Names{"Pilot"}));
    EXPECT_EQ(world->GetActorAtIndex(0).GetString("Name", ""), QVString("Pilot"));
    // Scripts pass any index: outside the list there is no actor.
    for (const int32_t index : {-1, 1, 1000})
        EXPECT_TRUE(world->GetActorAtIndex(index).IsEmpty()) << index;
    world->RemoveEntity(*pilot);
    world->RemoveEntity(*rock);
    EXPECT_EQ(world->GetActorCount(), 0);
    EXPECT_TRUE(world->GetEntities().IsEmpty());

    // Placing an actor in a worldspace lists it there; moving it to another takes it out.
    QVWorldspaceEntity* other = MakeWorld();
    scout->SetParent(world);
    EXPECT_EQ(NamesOf(world->GetActors()), (Names{"Scout"}));
    scout->SetParent(other);
    EXPECT_EQ(world->GetActorCount(), 0);
    EXPECT_EQ(NamesOf(other->GetActors()), (Names{"Scout"}));
    scout->RemoveFromParent();
}

// The entities whose bounds overlap the sphere are appended in list order; touching bounds do
// not overlap, and an entity without bounds (the empty sphere) is nowhere.
TEST_F(QVEntityTest, WorldspaceFindsTheEntitiesInASphere)
{
    QVWorldspaceEntity* world = MakeWorld();
    const struct
    {
        const char* name;
        QVBoundingSphere bounds;
    } placed[] = {
        {"Overlapping", {{15.0, 0.0, 0.0}, 6.0}},
        {"Touching", {{0.0, 16.0, 0.0}, 6.0}},
        {"Unbounded", {}},
        {"Inside", {{0.0, 0.0, 1.0}, 0.5}},
        {"Far", {{0.0, 0.0, -100.0}, 50.0}},
    };
    for (const auto& entry : placed)
    {
        QVEntity* entity = Make((std::string("Name = '") + entry.name + "'").c_str());
        entity->SetBounds(entry.bounds);
        world->AddEntity(*entity);
    }
    QVArray<QVEntity*> found(1);
    QVEntity* earlier = Make("Name = 'Earlier'");
    found.Add(earlier);
    world->GetEntitiesInSphere(QVBoundingSphere({0.0, 0.0, 0.0}, 10.0), found);
    EXPECT_EQ(NamesOf(found), (Names{"Earlier", "Overlapping", "Inside"}));

    QVArray<QVEntity*> none(1);
    world->GetEntitiesInSphere(QVBoundingSphere(), none);
    EXPECT_TRUE(none.IsEmpty()) << "an empty query sphere meets nothing";
    for (QVEntity* entity : world->GetEntities())
        entity->SetBounds(QVBoundingSphere());
}

// Without a physics world (no scene, or a scene without one) a pick reports the missing world
// and leaves the results empty, whatever they held before.
TEST_F(QVEntityTest, PickWorldWithoutAPhysicsWorldReportsAndFindsNothing)
{
    QVWorldspaceEntity* world = MakeWorld();
    for (const bool inScene : {false, true})
    {
        if (inScene)
            mScene.AddEntity(*world);
        QVArray<QVPickResult> results(1);
        QVPickResult earlier;
        earlier.mDistance = 3.0f;
        results.Add(earlier);
        mReports.Clear();
        world->PickWorld(nullptr, QVPreciseVector(0.0, 0.0, 0.0), QVVector(0.0f, 1.0f, 0.0f), 100.0f, results);
        EXPECT_EQ(results.GetCount(), 0) << "in scene " << inScene;
        EXPECT_TRUE(mReports.Contains("QVWorldspaceEntity::PickWorld(): cannot find phsyics world")) << inScene;
        ASSERT_EQ(mReports.GetCount(), 1u) << inScene;
        EXPECT_EQ(mReports.GetReports()[0].siteKey, QVString("QVWorldspaceEntity_274")) << "every caller shares one site";
    }
    mScene.RemoveEntity(*world);
}

// The pull comes from the entity's current planet, measured in that planet's frame, even when
// the entity lies in another worldspace inside it: twice the radius gives a quarter, below the
// radius the surface value, and at the very centre there is no direction and no pull.
TEST_F(QVEntityTest, GravityIsMeasuredInTheCurrentPlanetsFrame)
{
    auto* planet = Make<WorldspaceTestPlanet>("Name = 'Planet'");
    QVWorldspaceEntity* station = MakeWorld();
    station->SetParent(planet);
    station->GetLocalTransform().SetTranslate(QVPreciseVector(0.0, 0.0, 150.0));
    station->UpdateTransformsAndBounds();
    const struct
    {
        QVPreciseVector inStation;
        QVVector expected;
    } cases[] = {
        {{0.0, 0.0, 50.0}, {0.0f, 0.0f, -4.9f}},          // 200 from the centre: a quarter of 19.6
        {{0.0, 0.0, -100.0}, {0.0f, 0.0f, -19.6f}},       // 50 from the centre: the surface value
        {{300.0, 0.0, -150.0}, {-19.6f / 9.0f, 0.0f, 0.0f}}, // three radii out along x
        {{0.0, 0.0, -150.0}, {0.0f, 0.0f, 0.0f}},          // the centre
    };
    for (const auto& test : cases)
    {
        QVEntity* probe = Make("Name = 'Probe'");
        probe->SetParent(station);
        probe->GetLocalTransform().SetTranslate(test.inStation);
        probe->UpdateTransformsAndBounds();
        probe->SetCurrentPlanet(planet);
        const QVVector gravity = station->GetGravity(*probe);
        EXPECT_NEAR(gravity.x, test.expected.x, 1e-4f) << test.inStation.z;
        EXPECT_NEAR(gravity.y, test.expected.y, 1e-4f) << test.inStation.z;
        EXPECT_NEAR(gravity.z, test.expected.z, 1e-4f) << test.inStation.z;
        EXPECT_TRUE(std::isfinite(gravity.x) && std::isfinite(gravity.z));
        probe->SetCurrentPlanet(nullptr);
        EXPECT_EQ(station->GetGravity(*probe), QVVector(0.0f, 0.0f, 0.0f)) << "no current planet, no pull";
        probe->RemoveFromParent();
    }
    station->RemoveFromParent();
}

// "PlayerVisited" goes with the entity's keys and comes back; an encoding without it reads as
// not visited.
TEST_F(QVEntityTest, WorldspaceEncodesWhetherThePlayerVisitedIt)
{
    QVWorldspaceEntity* world = MakeWorld();
    world->SetPlayerVisited(true);
    const QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    world->Encode(*table, QVEncodeContext());
    EXPECT_TRUE(table->GetBool("PlayerVisited", false));
    EXPECT_EQ(table->GetEnum("Name", QVEnum()), QVEnum("World")) << "the entity's keys follow";
    EXPECT_EQ(table->GetID("ID", QVID::None()), world->GetID());

    const QVSmartReference<QVWorldspaceEntity> decoded(new QVWorldspaceEntity());
    decoded->Decode(*table);
    EXPECT_TRUE(decoded->GetPlayerVisited());
    EXPECT_EQ(decoded->GetName(), QVString("World"));

    const QVSmartReference<QVSLTable> older(QVSLTable::TakeFromPool());
    older->SetEnum("Name", QVEnum("Old"));
    const QVSmartReference<QVWorldspaceEntity> fresh(new QVWorldspaceEntity());
    fresh->SetPlayerVisited(true);
    fresh->Decode(*older);
    EXPECT_FALSE(fresh->GetPlayerVisited());
}

// An entity's sphere takes in its children's, which lie in its own worldspace's frame; an
// interior child keeps its contents in a frame of its own, so its sphere is carried into the
// entity's frame by the interior's transform (merged as it was, a building's sphere reached to
// the planet's centre).
TEST_F(QVEntityTest, AnEntitysSphereTakesInAnInteriorChildInItsOwnFrame)
{
    struct TestInterior : QVWorldspaceEntity
    {
        bool IsInteriorEntity() const override { return true; }
    };
    QVEntity* building = Make("Name = 'Building'");
    auto* inside = Make<TestInterior>("Name = 'Interior'");
    building->SetTranslate(0.0, 0.0, 600000.0);
    inside->SetParent(building);
    building->UpdateWorldTransform();
    inside->UpdateWorldTransform();
    inside->SetBounds(QVBoundingSphere(QVPreciseVector(0.0, 0.0, 1.0), 10.0));

    building->UpdateBounds();
    EXPECT_NEAR(building->GetBounds().mCenter.z, 600001.0, 1.0);
    EXPECT_LT(building->GetBounds().mRadius, 20.0);
    inside->RemoveFromParent();
}

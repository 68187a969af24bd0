// What an entity answers about its surroundings: child entities by name, the interior and room
// it is in, gravity, fire and air pressure, debug lines and spheres, and the interior it owns.
// Interiors, rooms and planets are fakes that answer the entity's narrow questions.

#include "entities/QVEntityTestFixture.h"

#include "entities/capabilities/QVActorFaceStub.h"
#include "entities/capabilities/QVInteriorMapOwnerStub.h"
#include "entities/physics/world/QVPhysicsPlanet.h"
#include "runtime/math/QVRotationMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace
{
// A room box of the fake interior: lower corner inclusive, upper corner exclusive.
struct RoomBox
{
    QVPreciseVector low;
    QVPreciseVector high;
    QVEntity* room;
};

// An interior with a map whose rooms are boxes; it remembers every position it was asked about
// and what it was told as an interior.
class EntityQueriesFakeInterior : public QVWorldspaceEntity, public QVInteriorMapOwnerStub
{
public:
    bool IsInteriorEntity() const override { return true; }
    QVInteriorMapOwner* GetInteriorMapOwner() override { return this; }
    bool HasInteriorMap() const override { return hasMap; }
    QVEntity* GetRoomAtPosition(const QVPreciseVector& inPosition) override
    {
        asked.push_back(inPosition);
        for (const RoomBox& box : rooms)
        {
            if (inPosition.x >= box.low.x && inPosition.x < box.high.x && inPosition.y >= box.low.y &&
                inPosition.y < box.high.y && inPosition.z >= box.low.z && inPosition.z < box.high.z)
                return box.room;
        }
        return nullptr;
    }
    void SetInteriorMapForOwner(QVRefObject* inMap, QVEntity* inOwner) override
    {
        calls.push_back(inMap ? "map" : "no map");
        map = inMap;
        owner = inOwner;
    }
    QVRefObject* GetOwnInteriorMap() const override { return map; }
    QVTransform GetOwnDefaultPlayerOrientation() const override { return orientation; }
    void ProcessCreationList() override { calls.push_back("creation list"); }
    void DropInteriorPhysics() override { calls.push_back("drop physics"); }
    void EnterPhysicsWorld() override { calls.push_back("enter physics"); }

    bool hasMap = true;
    std::vector<RoomBox> rooms;
    std::vector<QVPreciseVector> asked;
    std::vector<std::string> calls;
    QVRefObject* map = nullptr;
    QVEntity* owner = nullptr;
    QVTransform orientation;
};

class EntityQueriesFakeRoom : public QVEntity
{
public:
    bool IsRoomEntity() const override { return true; }
};

class EntityQueriesFakeVehicle : public QVEntity
{
public:
    bool IsVehicleActor() const override { return true; }
    bool IsActor() const override { return true; }
};

// An actor that looks through its camera entity.
class EntityQueriesFakeActor : public QVEntity, public QVActorFaceStub
{
public:
    bool IsActor() const override { return true; }
    const QVActorFace* GetActorFace() const override { return this; }
    QVEntity* GetCameraEntity() const override { return camera; }
    QVEntity* camera = nullptr;
};

// A planet worldspace that pulls with its definition's radius and surface gravity.
class FakePlanet : public QVWorldspaceEntity, public QVPhysicsPlanet
{
public:
    bool IsPlanetEntity() const override { return true; }
    const QVPhysicsPlanet* GetGravityPlanet() const override { return this; }
    double GetGravityRadius() const override { return radius; }
    double GetSurfaceGravity() const override { return surfaceGravity; }
    double radius = 100.0;
    double surfaceGravity = 2.0;
};

class QVEntityQueriesTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        sCurrentScript = &mScript;
        QVScript::SetCurrentProvider([] { return sCurrentScript; });
    }
    void TearDown() override
    {
        QVScript::SetCurrentProvider(nullptr);
        mHost.Clear();
        QVEntityTest::TearDown();
    }

    // The entity placed under the parent at the local position, transforms brought up to date.
    template <typename T>
    T* Place(T* ioEntity, QVObject* inParent, const QVPreciseVector& inPosition)
    {
        ioEntity->SetParent(inParent);
        ioEntity->GetLocalTransform().SetTranslate(inPosition);
        ioEntity->UpdateTransformsAndBounds();
        return ioEntity;
    }
    std::vector<QVMessage*> MessagesOf(QVEnum inType) const
    {
        std::vector<QVMessage*> found;
        for (QVMessage* message : mHost.messages)
        {
            if (message->GetType() == inType)
                found.push_back(message);
        }
        return found;
    }
    static std::string NameOf(const QVScriptVar& inScript) { return inScript.GetString("Name", "nil").GetStd(); }
    // What scripts receive as nil: an empty value or a nil one.
    static bool IsNothing(const QVScriptVar& inValue) { return inValue.IsEmpty() || inValue.IsNil(); }

    static QVScript* sCurrentScript;
};

QVScript* QVEntityQueriesTest::sCurrentScript = nullptr;

void ExpectNear(const QVVector& inActual, const QVVector& inExpected, const char* inWhat)
{
    EXPECT_NEAR(inActual.x, inExpected.x, 1e-4f) << inWhat;
    EXPECT_NEAR(inActual.y, inExpected.y, 1e-4f) << inWhat;
    EXPECT_NEAR(inActual.z, inExpected.z, 1e-4f) << inWhat;
}
} // namespace

// Children by name: the entity itself, a descendant depth first, never a node that is not an
// entity; the list of direct entity children in child order.
TEST_F(QVEntityQueriesTest, ChildEntitiesAreFoundByNameAndListedInOrder)
{
    QVEntity* ship = Make("Name = 'Ship'");
    QVEntity* gun = Make("Name = 'Gun'");
    QVEntity* seat = Make("Name = 'Seat'");
    QVEntity* lamp = Make("Name = 'Lamp'");
    QVSmartReference<QVObject> mount(new QVObject());
    mount->SetName("Mount");
    gun->SetParent(ship);
    mount->SetParent(ship);
    seat->SetParent(ship);
    lamp->SetParent(seat);

    EXPECT_EQ(ship->FindChildEntity("Ship"), ship);
    EXPECT_EQ(ship->FindChildEntity("Lamp"), lamp);
    EXPECT_EQ(ship->FindChildEntity("Mount"), nullptr) << "a node that is not an entity";
    EXPECT_EQ(ship->FindChildEntity("Hull"), nullptr);
    EXPECT_EQ(NameOf(ship->GetChildEntity("Seat")), "Seat");
    EXPECT_TRUE(IsNothing(ship->GetChildEntity("Hull")));

    QVArray<QVEntity*> children;
    ship->CollectChildEntities(children);
    ASSERT_EQ(children.GetCount(), 2) << "the mount is no entity and the lamp no direct child";
    EXPECT_EQ(NameOf(children[0]->GetScript()), "Gun");
    EXPECT_EQ(NameOf(children[1]->GetScript()), "Seat");
    QVArray<QVEntity*> lampChildren;
    lamp->CollectChildEntities(lampChildren);
    EXPECT_EQ(lampChildren.GetCount(), 0);
}

// The interior around an entity, the vehicle that carries it and the interior's owner.
TEST_F(QVEntityQueriesTest, CurrentInteriorVehicleAndOwner)
{
    auto* vehicle = Make<EntityQueriesFakeVehicle>("Name = 'Hauler'");
    auto* interior = Place(Make<EntityQueriesFakeInterior>("Name = 'Interior'"), vehicle, {});
    QVEntity* crew = Place(Make("Name = 'Crew'"), interior, {1.0, 2.0, 0.0});
    QVEntity* outside = Make("Name = 'Drifter'");
    QVSmartReference<QVObject> rack(new QVObject());
    auto* loose = Place(Make<EntityQueriesFakeInterior>("Name = 'Loose'"), rack.Get(), {});
    QVEntity* guest = Place(Make("Name = 'Guest'"), loose, {});

    EXPECT_EQ(NameOf(crew->GetCurrentInteriorScript()), "Interior");
    EXPECT_EQ(NameOf(crew->GetCurrentInteriorVehicle()), "Hauler");
    EXPECT_EQ(NameOf(crew->GetCurrentInteriorOwner()), "Hauler");
    EXPECT_TRUE(IsNothing(outside->GetCurrentInteriorScript()));
    EXPECT_TRUE(IsNothing(outside->GetCurrentInteriorVehicle()));
    EXPECT_TRUE(IsNothing(outside->GetCurrentInteriorOwner()));
    EXPECT_TRUE(IsNothing(guest->GetCurrentInteriorVehicle())) << "no vehicle above the interior";
    EXPECT_TRUE(IsNothing(guest->GetCurrentInteriorOwner())) << "the interior's parent is no entity";
}

// The room an entity stands in: its own point, or for an actor its camera's point and the points
// a quarter unit above and below it.
TEST_F(QVEntityQueriesTest, CurrentRoomFromTheEntityOrTheActorsCamera)
{
    auto* interior = Make<EntityQueriesFakeInterior>("Name = 'Interior'");
    auto* lower = Make<EntityQueriesFakeRoom>("Name = 'Lower'");
    auto* upper = Make<EntityQueriesFakeRoom>("Name = 'Upper'");
    // Two rooms with a gap between y = 10 and y = 10.1 (a floor).
    interior->rooms = {{{0.0, 0.0, 0.0}, {20.0, 10.0, 5.0}, lower}, {{0.0, 10.1, 0.0}, {20.0, 20.0, 5.0}, upper}};

    QVEntity* crate = Place(Make("Name = 'Crate'"), interior, {5.0, 5.0, 1.0});
    EXPECT_EQ(crate->GetCurrentRoom(), lower);
    EXPECT_EQ(NameOf(crate->GetCurrentRoomScript()), "Lower");

    struct Case
    {
        const char* what;
        QVPreciseVector camera;
        QVPreciseVector actor;
        QVEntity* expected;
    };
    const Case cases[] = {
        {"the camera's own point", {5.0, 15.0, 1.0}, {5.0, 5.0, 1.0}, upper},
        {"a quarter above the camera on the floor", {5.0, 10.0, 1.0}, {5.0, 5.0, 1.0}, upper},
        {"a quarter below the camera under the floor", {5.0, 10.2, 1.0}, {30.0, 5.0, 1.0}, upper},
        {"the actor's point when the camera finds none", {30.0, 10.0, 1.0}, {5.0, 5.0, 1.0}, lower},
        {"none at all", {30.0, 10.0, 1.0}, {30.0, 5.0, 1.0}, nullptr},
    };
    for (const Case& test : cases)
    {
        auto* actor = Place(Make<EntityQueriesFakeActor>("Name = 'Walker'"), interior, test.actor);
        actor->camera = Place(Make("Name = 'Eye'"), interior, test.camera);
        EXPECT_EQ(actor->GetCurrentRoom(), test.expected) << test.what;
    }

    interior->hasMap = false;
    EXPECT_EQ(crate->GetCurrentRoom(), nullptr) << "an interior without a map has no rooms";
    EXPECT_EQ(Make("Name = 'Drifter'")->GetCurrentRoom(), nullptr);
}

// The room at a point offset from the entity, in the entity's own frame; never for rooms and
// worldspaces, and only rooms are answers.
TEST_F(QVEntityQueriesTest, RoomAtLocalOffset)
{
    auto* interior = Make<EntityQueriesFakeInterior>("Name = 'Interior'");
    auto* room = Make<EntityQueriesFakeRoom>("Name = 'Galley'");
    QVEntity* notRoom = Make("Name = 'Cupboard'");
    interior->rooms = {{{10.0, -5.0, -5.0}, {20.0, 5.0, 5.0}, room}, {{-20.0, -5.0, -5.0}, {-10.0, 5.0, 5.0}, notRoom}};

    QVEntity* crew = Place(Make("Name = 'Crew'"), interior, {5.0, 0.0, 0.0});
    EXPECT_EQ(crew->GetRoomAtLocalOffset(QVVector(0.0f, 0.0f, 0.0f)), nullptr);
    EXPECT_EQ(crew->GetRoomAtLocalOffset(QVVector(8.0f, 0.0f, 0.0f)), room);
    EXPECT_EQ(NameOf(crew->GetRoomAtLocalOffsetScript(QVVector(8.0f, 0.0f, 0.0f))), "Galley");
    EXPECT_EQ(crew->GetRoomAtLocalOffset(QVVector(-20.0f, 0.0f, 0.0f)), nullptr) << "not a room entity";

    // Turned half round, the same offset points the other way.
    crew->GetLocalTransform().SetYawPitchRoll(180.0f, 0.0f, 0.0f);
    crew->UpdateTransformsAndBounds();
    const QVPreciseVector turned = crew->GetOrientation().TransformPrecise(QVPreciseVector(8.0, 0.0, 0.0));
    crew->GetRoomAtLocalOffset(QVVector(8.0f, 0.0f, 0.0f));
    ASSERT_FALSE(interior->asked.empty());
    EXPECT_NEAR(interior->asked.back().x, turned.x, 1e-6);
    EXPECT_NEAR(interior->asked.back().y, turned.y, 1e-6);

    auto* inRoom = Place(Make<EntityQueriesFakeRoom>("Name = 'Nook'"), interior, {15.0, 0.0, 0.0});
    EXPECT_EQ(inRoom->GetRoomAtLocalOffset(QVVector(0.0f, 0.0f, 0.0f)), nullptr) << "a room entity";
    auto* nested = Place(Make<EntityQueriesFakeInterior>("Name = 'Inner'"), interior, {15.0, 0.0, 0.0});
    EXPECT_EQ(nested->GetRoomAtLocalOffset(QVVector(0.0f, 0.0f, 0.0f)), nullptr) << "a worldspace";
    interior->hasMap = false;
    EXPECT_EQ(crew->GetRoomAtLocalOffset(QVVector(8.0f, 0.0f, 0.0f)), nullptr) << "no map";
}

// Gravity: none without a worldspace or in a plain one, down -z in an interior, toward a
// planet's centre falling off with the square of the distance beyond its radius.
TEST_F(QVEntityQueriesTest, WorldGravityByWorldspace)
{
    EXPECT_EQ(Make("Name = 'Lost'")->GetWorldGravity(), QVVector(0.0f, 0.0f, 0.0f));
    QVEntity* drifting = Place(Make("Name = 'Drifting'"), MakeWorld(), {3.0, 0.0, 0.0});
    EXPECT_EQ(drifting->GetWorldGravity(), QVVector(0.0f, 0.0f, 0.0f));
    QVEntity* crew = Place(Make("Name = 'Crew'"), Make<EntityQueriesFakeInterior>("Name = 'Interior'"), {3.0, 0.0, 0.0});
    EXPECT_EQ(crew->GetWorldGravity(), QVVector(0.0f, 0.0f, -9.8f));

    auto* planet = Make<FakePlanet>("Name = 'Planet'");
    struct Case
    {
        QVPreciseVector position;
        QVVector expected;
    };
    const Case cases[] = {
        {{0.0, 0.0, 50.0}, {0.0f, 0.0f, -19.6f}},         // below the surface radius: full pull
        {{0.0, 0.0, 200.0}, {0.0f, 0.0f, -4.9f}},         // twice the radius: a quarter
        {{300.0, 0.0, 0.0}, {-19.6f / 9.0f, 0.0f, 0.0f}}, // three times: a ninth, toward the centre
        {{0.0, 0.0, 0.0}, {0.0f, 0.0f, 0.0f}},            // at the centre there is no direction
    };
    for (const Case& test : cases)
    {
        QVEntity* lander = Place(Make("Name = 'Lander'"), planet, test.position);
        lander->SetCurrentPlanet(planet);
        ExpectNear(lander->GetWorldGravity(), test.expected, "on the planet");
    }
    QVEntity* passing = Place(Make("Name = 'Passing'"), planet, {0.0, 0.0, 50.0});
    passing->SetCurrentPlanet(nullptr);
    EXPECT_EQ(passing->GetWorldGravity(), QVVector(0.0f, 0.0f, 0.0f)) << "without a current planet";
    planet->radius = 0.0;
    QVEntity* flat = Place(Make("Name = 'Flat'"), planet, {0.0, 0.0, 50.0});
    flat->SetCurrentPlanet(planet);
    EXPECT_EQ(flat->GetWorldGravity(), QVVector(0.0f, 0.0f, 0.0f)) << "a planet without a radius";
}

// Fire is asked of the interior's own records, pressure of the current interior's records under
// the asking entity's seed; without a scene everything answers zero and nothing is asked.
TEST_F(QVEntityQueriesTest, FireAndPressureGoToTheInteriorsRecords)
{
    auto* interior = Make<EntityQueriesFakeInterior>("Name = 'Interior'");
    QVEntity* crew = Place(Make("Name = 'Crew'"), interior, {1.0, 0.0, 0.0});
    QVEntity* near = Make("Name = 'Near'");
    crew->SetSeed(7);
    const uint32_t id = interior->GetID().GetValue();
    mScene.fireAmounts[id] = 3.0f;
    mScene.pressureRecords.insert(id);
    mScene.pressures[{id, 7}] = 0.4f;

    // Outside a scene: the zero values.
    const QVVector point(1.0f, 2.0f, 3.0f);
    interior->StartFire(&point);
    interior->ExtinguishFire(point, true, 2);
    EXPECT_FALSE(interior->GetOnFire());
    EXPECT_EQ(interior->GetOnFireAmount(), 0.0f);
    EXPECT_EQ(crew->GetRoomAirPressure(), 0.0f);
    EXPECT_EQ(crew->GetAirDecompressionForce(near), QVVector(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(mScene.recordCalls.empty());

    interior->SetScene(&mScene);
    crew->SetScene(&mScene);
    interior->StartFire(&point);
    interior->StartFire(nullptr);
    interior->ExtinguishFire(point, true, 2);
    interior->StopFire();
    const std::string idText = std::to_string(id);
    EXPECT_EQ(mScene.recordCalls, (std::vector<std::string>{"StartFire " + idText + " at", "StartFire " + idText + " anywhere",
                                                            "Extinguish " + idText + " instant 2", "StopFire " + idText}));
    EXPECT_TRUE(interior->GetOnFire());
    EXPECT_EQ(interior->GetOnFireAmount(), 3.0f);
    EXPECT_EQ(interior->GetFireSurrounding(near), 3.0f);
    EXPECT_EQ(interior->GetFireSurrounding(nullptr), 0.0f) << "no entity to measure around";
    EXPECT_FALSE(crew->GetOnFire()) << "fire belongs to the interior itself";

    EXPECT_FLOAT_EQ(crew->GetRoomAirPressure(), 0.4f);
    crew->SetSeed(8);
    EXPECT_FLOAT_EQ(crew->GetRoomAirPressure(), 1.0f) << "a key the record keeps nothing under";
    EXPECT_EQ(crew->GetAirDecompressionForce(near), QVVector(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(crew->GetAirDecompressionForce(nullptr), QVVector(0.0f, 0.0f, 0.0f));
    mScene.pressureRecords.clear();
    EXPECT_EQ(crew->GetRoomAirPressure(), 0.0f) << "an interior without a pressure record";
    QVEntity* drifter = Make("Name = 'Drifter'");
    drifter->SetScene(&mScene);
    EXPECT_EQ(drifter->GetRoomAirPressure(), 0.0f) << "no current interior";
    interior->SetScene(nullptr);
    crew->SetScene(nullptr);
    drifter->SetScene(nullptr);
}

// A named line drawn twice is one geometry, attached and updated each time; default-named ones
// are new each time and not kept (the render side lets them go after their life).
TEST_F(QVEntityQueriesTest, DebugLinesAreReusedByNameAndDefaultNamesAreNotKept)
{
    QVEntity* probe = Make("Name = 'Probe'");
    const int32_t totalBefore = QVEntity::GetDebugGeometryTotal();
    const QVVector red(1.0f, 0.0f, 0.0f);
    probe->AddDebugLine(QVEnum("Aim"), QVVector(1.0f, 2.0f, 3.0f), QVVector(0.0f, 1.0f, 0.0f), 4.0f, 0.1f, red, 1.0f);
    probe->AddDebugLine(QVEnum("Aim"), QVVector(5.0f, 6.0f, 7.0f), QVVector(0.0f, 1.0f, 0.0f), 9.0f, 0.2f, red, 0.5f);

    ASSERT_EQ(mHost.madeGeometries.size(), 1u);
    RecordingHost::DebugGeometry* line = mHost.madeGeometries[0];
    EXPECT_FALSE(line->sphere);
    EXPECT_EQ(line->GetName().GetStd(), "Aim");
    EXPECT_EQ(line->scale, QVVector(0.2f, 9.0f, 0.2f)) << "radius, length, radius of the last call";
    EXPECT_EQ(probe->GetDebugGeometryCount(), 1);
    EXPECT_EQ(probe->FindDebugGeometryID(QVEnum("Aim")), line->id);
    EXPECT_FALSE(probe->FindDebugGeometryID(QVEnum("Other")).IsValid());

    const std::vector<QVMessage*> attaches = MessagesOf(MESSAGE_ATTACH_ENTITY_OBJECT);
    const std::vector<QVMessage*> updates = MessagesOf(MESSAGE_UPDATE_DEBUGGEOMETRY);
    ASSERT_EQ(attaches.size(), 2u);
    ASSERT_EQ(updates.size(), 2u);
    for (const QVMessage* attach : attaches)
    {
        EXPECT_EQ(attach->GetArgument<QVID>(1), probe->GetID());
        EXPECT_EQ(attach->GetArgument<QVID>(2), line->id);
        EXPECT_EQ(attach->GetObjectArgument<QVObject>(3).Get(), line);
    }
    EXPECT_EQ(updates[1]->GetArgument<QVID>(2), line->id);
    EXPECT_EQ(updates[1]->GetArgument<QVTransform>(3).mTranslation, QVPreciseVector(5.0, 6.0, 7.0));
    EXPECT_EQ(updates[1]->GetArgument<QVVector>(4), red);
    EXPECT_EQ(updates[1]->GetArgument<float>(5), 0.5f);

    mHost.Clear();
    for (int32_t i = 0; i < 3; ++i)
        probe->AddDebugLine(QVEnum(), QVVector(0.0f, 0.0f, 0.0f), QVVector(1.0f, 0.0f, 0.0f), 1.0f, 1.0f, red, 1.0f);
    EXPECT_EQ(mHost.madeGeometries.size(), 4u) << "a new geometry for each default-named call";
    EXPECT_EQ(probe->GetDebugGeometryCount(), 1) << "the default-named ones are not kept";
    EXPECT_EQ(QVEntity::GetDebugGeometryTotal(), totalBefore + 1);
    const std::vector<QVMessage*> defaultUpdates = MessagesOf(MESSAGE_UPDATE_DEBUGGEOMETRY);
    ASSERT_EQ(defaultUpdates.size(), 3u);
    EXPECT_NE(defaultUpdates[0]->GetArgument<QVID>(2), defaultUpdates[1]->GetArgument<QVID>(2));
    EXPECT_EQ(MessagesOf(MESSAGE_ATTACH_ENTITY_OBJECT)[2]->GetArgument<QVID>(2), defaultUpdates[2]->GetArgument<QVID>(2));

    // The entity's last release forgets its kept geometries.
    mHost.Clear();
    mEntities.erase(std::find_if(mEntities.begin(), mEntities.end(),
                                 [probe](const QVSmartReference<QVObject>& inEntity) { return inEntity.Get() == probe; }));
    EXPECT_EQ(QVEntity::GetDebugGeometryTotal(), totalBefore);
}

// A line's rotation turns the unit cylinder's +y onto its direction; a sphere keeps the identity
// rotation and is scaled by its radius on all axes.
TEST_F(QVEntityQueriesTest, DebugLineAndSphereTransforms)
{
    QVEntity* probe = Make("Name = 'Probe'");
    const QVVector white(1.0f, 1.0f, 1.0f);
    const QVVector directions[] = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, -3.0f, 0.0f}, {1.0f, 1.0f, 0.0f}};
    for (const QVVector& direction : directions)
    {
        mHost.Clear();
        probe->AddDebugLine(QVEnum("Axis"), QVVector(0.0f, 0.0f, 0.0f), direction, 2.0f, 0.1f, white, 1.0f);
        const std::vector<QVMessage*> updates = MessagesOf(MESSAGE_UPDATE_DEBUGGEOMETRY);
        ASSERT_EQ(updates.size(), 1u);
        const QVVector along = updates[0]->GetArgument<QVTransform>(3).TransformNormal(QVVector(0.0f, 1.0f, 0.0f));
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        ExpectNear(along, QVVector(direction.x / length, direction.y / length, direction.z / length), "line direction");
    }

    mHost.Clear();
    probe->AddDebugSphere(QVEnum("Ball"), QVVector(4.0f, 5.0f, 6.0f), 2.5f, white, 0.5f);
    ASSERT_EQ(mHost.madeGeometries.size(), 2u);
    RecordingHost::DebugGeometry* sphere = mHost.madeGeometries[1];
    EXPECT_TRUE(sphere->sphere);
    EXPECT_EQ(sphere->alpha, 0.5f) << "the maker chooses a transparent material from it";
    EXPECT_EQ(sphere->scale, QVVector(2.5f, 2.5f, 2.5f));
    const QVTransform placed = MessagesOf(MESSAGE_UPDATE_DEBUGGEOMETRY)[0]->GetArgument<QVTransform>(3);
    EXPECT_EQ(placed.mTranslation, QVPreciseVector(4.0, 5.0, 6.0));
    EXPECT_EQ(placed.GetRotation(), QVTransform().GetRotation());
}

// The interior request: a generator is asked once through the generation context (and wins over
// a path); a path is read from inside the content folders only; nothing without high process,
// a scene or an interior named by the script.
TEST_F(QVEntityQueriesTest, InteriorRequestsByGeneratorOrPath)
{
    auto* ship = Make("Name = 'Ship', InteriorGenerator = 'XenoHauler', InteriorPath = 'Hauler.qvi', "
                      "InteriorGenSeed = 42, Path = 'Hauler.qvm', EntrancePath = 'Door.qvm'");
    ship->RequestInterior(false);
    EXPECT_TRUE(mHost.generationMessages.empty()) << "not in high process, no scene";
    ship->SetScene(&mScene);
    ship->SetHighProcess(true);
    ship->RequestInterior(false);
    ASSERT_EQ(mHost.generationMessages.size(), 1u);
    const QVMessage* request = mHost.generationMessages[0];
    EXPECT_EQ(request->GetType(), QVEnum("QV_MSG_GENERATE_INTERIOR"));
    EXPECT_EQ(request->GetArgument<QVID>(0), ship->GetID());
    EXPECT_EQ(request->GetArgument<QVEnum>(1), QVEnum("XenoHauler"));
    EXPECT_EQ(request->GetArgument<int32_t>(2), 42);
    EXPECT_EQ(request->GetArgument<QVEnum>(3), QVEnum("Hauler.qvm")) << "the bounds default to the model path";
    EXPECT_EQ(request->GetArgument<QVEnum>(4), QVEnum("Door.qvm"));
    EXPECT_TRUE(ship->IsInteriorCreated());
    ship->RequestInterior(true);
    EXPECT_EQ(mHost.generationMessages.size(), 1u) << "a request already out is not repeated";
    EXPECT_TRUE(mHost.loadedPaths.empty());

    struct Case
    {
        const char* path;
        bool loaded;
    };
    const Case cases[] = {{"Hauler.qvi", true}, {"../../etc/passwd", false}, {"/etc/passwd", false},
                          {"Ships\\..\\..\\Secret.qvi", false}};
    for (const Case& test : cases)
    {
        mHost.loadedPaths.clear();
        auto* hull = Make(("Name = 'Hull', InteriorPath = [[" + std::string(test.path) + "]]").c_str());
        hull->SetScene(&mScene);
        const size_t reportsBefore = mReports.GetCount();
        hull->SetHighProcess(true);
        EXPECT_EQ(mHost.loadedPaths.size(), test.loaded ? 1u : 0u) << test.path;
        EXPECT_EQ(mReports.GetCount() - reportsBefore, test.loaded ? 0u : 1u) << test.path;
        if (test.loaded)
        {
            EXPECT_NE(mHost.loadedPaths[0].find("Hauler.qvi"), std::string::npos);
        }
        hull->SetHighProcess(false);
        hull->SetScene(nullptr);
    }
    ship->SetHighProcess(false);
    ship->SetScene(nullptr);
}

// A map arriving for an owner without an interior child makes one from the owner's script and
// hangs it under the owner; a second map reuses it, re-enters its physics and resets its records.
TEST_F(QVEntityQueriesTest, InteriorMapsMakeThenReuseTheInteriorChild)
{
    auto* ship = Make("Name = 'Ship', InteriorPath = 'Hauler.qvi', "
                      "CreateInterior = function(self) return { Name = 'Ignored', Made = true } end");
    ship->SetScene(&mScene);
    EXPECT_EQ(ship->GetInteriorEntity(), nullptr);
    EXPECT_EQ(ship->GetDefaultPlayerOrientation(), QVTransform());

    QVSmartReference<EntityQueriesFakeInterior> made(new EntityQueriesFakeInterior());
    made->orientation.SetTranslate(QVPreciseVector(0.0, 1.0, 2.0));
    mHost.nextInterior = made.Get();
    QVSmartReference<QVRefObject> firstMap(new QVRefObject());
    ship->SetInteriorMap(firstMap.Get());
    ASSERT_EQ(ship->GetInteriorEntity(), made.Get());
    EXPECT_EQ(made->GetParent(), ship);
    EXPECT_EQ(made->GetName().GetStd(), "Interior");
    EXPECT_TRUE(made->GetScript().GetBool("Made", false)) << "the script the owner's CreateInterior made";
    ASSERT_GE(made->calls.size(), 2u);
    EXPECT_EQ(made->calls[0], "no map");
    EXPECT_EQ(made->calls[1], "map");
    EXPECT_EQ(made->owner, ship);
    EXPECT_EQ(ship->GetInteriorMap(), firstMap.Get());
    EXPECT_EQ(NameOf(ship->GetInteriorScript()), "Ignored");
    EXPECT_EQ(ship->GetDefaultPlayerOrientation().mTranslation, QVPreciseVector(0.0, 1.0, 2.0));
    EXPECT_TRUE(ship->HasInterior());
    EXPECT_FALSE(ship->IsInteriorCreated());

    mHost.nextInterior = nullptr;
    made->calls.clear();
    QVSmartReference<QVRefObject> secondMap(new QVRefObject());
    ship->SetInteriorMap(secondMap.Get());
    EXPECT_EQ(ship->GetInteriorEntity(), made.Get());
    EXPECT_EQ(made->calls,
              (std::vector<std::string>{"no map", "map", "creation list", "drop physics", "enter physics"}))
        << "the reused interior was in high process already";
    EXPECT_EQ(ship->GetInteriorMap(), secondMap.Get());
    EXPECT_EQ(mScene.recordCalls, (std::vector<std::string>{"Reset " + std::to_string(made->GetID().GetValue())}));

    // An owner whose script cannot make an interior script still gets its interior, with a report.
    auto* plain = Make("Name = 'Plain'");
    QVSmartReference<EntityQueriesFakeInterior> bare(new EntityQueriesFakeInterior());
    mHost.nextInterior = bare.Get();
    const size_t reportsBefore = mReports.GetCount();
    plain->SetInteriorMap(firstMap.Get());
    EXPECT_EQ(plain->GetInteriorEntity(), bare.Get());
    // The set-up of an entity without a script reports that as well.
    EXPECT_EQ(mReports.GetCount() - reportsBefore, 2u) << ::testing::PrintToString(mReports.GetTexts());
    EXPECT_TRUE(mReports.Contains("Vehicle has interior data, but cannot create an interior script"));
    mHost.nextInterior = nullptr;
    ship->SetScene(nullptr);
}

// The interior root: the local transform of the 3D object's "InteriorRoot" with unit scale; a
// report and the identity without one.
TEST_F(QVEntityQueriesTest, InteriorRootTransform)
{
    QVEntity* ship = Make("Name = 'Ship'");
    EXPECT_EQ(ship->GetInteriorRootTransformScript(), QVTransform());
    EXPECT_TRUE(mReports.Contains("Cannot find interior root (\"InteriorRoot\") for ship: Ship"));

    QVSmartReference<QVObject> model(new QVObject());
    QVSmartReference<QVObject> root(new QVObject());
    root->SetName("InteriorRoot");
    root->GetLocalTransform().SetTranslate(QVPreciseVector(1.0, 2.0, 3.0));
    root->GetLocalTransform().SetScale(4.0f);
    root->SetParent(model.Get());
    ship->SetObject3D(model.Get());
    QVTransform found;
    EXPECT_TRUE(ship->GetInteriorRootTransform(found));
    EXPECT_EQ(found.mTranslation, QVPreciseVector(1.0, 2.0, 3.0));
    EXPECT_EQ(found.GetScale(), 1.0f);
}

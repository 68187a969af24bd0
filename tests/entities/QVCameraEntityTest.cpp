#include "QVEntityTestFixture.h"

#include "entities/capabilities/QVTerrainSurfaceStub.h"
#include "entities/entity/QVAnchorObject.h"
#include "entities/entity/QVCameraEntity.h"
#include "entities/physics/QVPhysicsTestPlanet.h"

#include <cfloat>
#include <cmath>
#include <map>
#include <string>

// A camera in a scene sends, after its own transform, the scene's camera attached to it and the
// camera's transform (identity under the entity, field of view in degrees, no planet); out of a
// scene it sends nothing. Every update asks for the transform again; it is never saved.
TEST_F(QVEntityTest, CameraEntitySendsItsCameraWithItsTransform)
{
    QVCameraEntity* camera = Make<QVCameraEntity>("Name = 'Camera'");
    if (!camera->GetID().IsValid())
        camera->SetID(QVID());
    EXPECT_TRUE(camera->IsCameraEntity());
    EXPECT_EQ(camera->AsCameraEntity(), camera);
    EXPECT_FALSE(camera->IsSaved());
    EXPECT_DOUBLE_EQ(camera->GetObject3DBounds().mRadius, 1.0);
    EXPECT_FLOAT_EQ(camera->GetFOVDegrees(), 90.0f);
    camera->SendTransform();
    EXPECT_TRUE(mHost.messages.empty()) << "no scene, no messages";

    mScene.AddEntity(*camera);
    mHost.Clear();
    camera->SetFOV(60.0f);
    EXPECT_NEAR(camera->GetFOVRadians(), 1.0471976f, 1e-6f);
    camera->SendTransform();
    const std::vector<std::string> expected = {"MESSAGE_SET_ENTITY_TRANSFORM", "MESSAGE_ATTACH_CAMERA",
                                               "MESSAGE_SET_CAMERA_TRANSFORM"};
    ASSERT_EQ(mHost.Types(), expected);
    const QVMessage& attach = *mHost.messages[1];
    EXPECT_EQ(attach.GetArgument<QVID>(0), mScene.GetSceneID());
    EXPECT_EQ(attach.GetArgument<QVID>(1), camera->GetID());
    const QVMessage& transform = *mHost.messages[2];
    EXPECT_EQ(transform.GetArgument<QVID>(1), camera->GetID());
    EXPECT_TRUE(transform.GetArgument<QVTransform>(2) == QVTransform());
    EXPECT_FLOAT_EQ(transform.GetArgument<float>(3), 60.0f);
    EXPECT_FALSE(transform.GetArgument<QVID>(4).IsValid());

    camera->UpdateTransformsAndBounds();
    EXPECT_FALSE(camera->IsTransformDirty());
    camera->UpdateEntity(0.25f);
    EXPECT_TRUE(camera->IsTransformDirty()) << "sent again next frame";
    mScene.RemoveEntity(*camera);
}

// Only the camera the player looks through attaches itself: one under the scene's reference
// entity (its camera actor, else its controlled actor), or any camera while the scene has
// neither. A camera left on another entity keeps sending its entity transform but never claims
// the scene's view, which the render side gives to the last camera attached.
TEST_F(QVEntityTest, OnlyTheCameraOfTheScenesViewerAttachesItself)
{
    QVEntity* viewer = Make<QVEntity>("Name = 'Viewer'");
    QVEntity* seat = Make<QVEntity>("Name = 'Seat'");
    QVCameraEntity* held = Make<QVCameraEntity>("Name = 'Held Camera'");
    QVCameraEntity* left = Make<QVCameraEntity>("Name = 'Left Camera'");
    for (QVEntity* entity : {viewer, seat, static_cast<QVEntity*>(held), static_cast<QVEntity*>(left)})
    {
        if (!entity->GetID().IsValid())
            entity->SetID(QVID());
        mScene.AddEntity(*entity);
    }
    held->SetParent(viewer);
    left->SetParent(seat);

    const struct
    {
        QVEntity* reference;
        bool heldAttaches;
        bool leftAttaches;
    } cases[] = {{nullptr, true, true}, {viewer, true, false}, {seat, false, true}};
    for (const auto& c : cases)
    {
        mScene.reference = c.reference;
        for (QVCameraEntity* camera : {held, left})
        {
            mHost.Clear();
            camera->SendTransform();
            const bool attaches = camera == held ? c.heldAttaches : c.leftAttaches;
            std::vector<std::string> expected = {"MESSAGE_SET_ENTITY_TRANSFORM"};
            if (attaches)
                expected.insert(expected.end(), {"MESSAGE_ATTACH_CAMERA", "MESSAGE_SET_CAMERA_TRANSFORM"});
            EXPECT_EQ(mHost.Types(), expected) << camera->GetName().c_str() << " with reference "
                                               << (c.reference ? c.reference->GetName().c_str() : "none");
            EXPECT_EQ(camera->IsSceneCamera(), attaches);
        }
    }
    mScene.reference = nullptr;
    for (QVEntity* entity : {static_cast<QVEntity*>(left), static_cast<QVEntity*>(held), seat, viewer})
        mScene.RemoveEntity(*entity);
}

// An anchor announces itself as an anchor, sends its transform every frame, reaches every stage
// and goes once it holds nothing.
TEST_F(QVEntityTest, AnchorObjectIsAnnouncedAsAnAnchorAndGoesWhenEmpty)
{
    QVSmartReference<QVEntity> made(QVAnchorObject::Create(QVPreciseVector(-1500000.0, 499999.0, 0.0)));
    QVAnchorObject* anchor = made->AsAnchorObject();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->GetName(), QVString("Anchor: -2.0.0"));
    EXPECT_EQ(anchor->GetSaveTag(), QVEnum("SAVE_HEADER_ANCHOR_ENTITY"));
    EXPECT_DOUBLE_EQ(anchor->GetObject3DBounds().mRadius, 1e6);
    mScene.AddEntity(*anchor);
    ASSERT_FALSE(mHost.messages.empty());
    EXPECT_EQ(mHost.messages[0]->GetType(), QV_MSG_ADD_ANCHOR);
    EXPECT_EQ(mHost.messages[0]->GetArgument<QVEnum>(2), QVEnum("Anchor: -2.0.0"));
    EXPECT_TRUE(anchor->CanEnterStage(8, 1));
    EXPECT_FALSE(anchor->MustLeaveStage(8, 1));

    anchor->UpdateTransformsAndBounds();
    anchor->StepEntity();
    EXPECT_TRUE(anchor->IsTransformDirty());

    EXPECT_TRUE(anchor->ShouldBeRemoved());
    QVSmartReference<QVEntity> child(new QVEntity());
    child->SetParent(anchor);
    EXPECT_FALSE(anchor->ShouldBeRemoved());
    child->RemoveFromParent();
    mScene.RemoveEntity(*anchor);
}

namespace
{
// A plain entity with a 3D bound about its origin (so that its centre is its position); it
// answers as a vehicle actor when told to.
class Thing : public QVEntity
{
public:
    void SetRadius(double inRadius) { mObject3DBounds = QVBoundingSphere(QVPreciseVector(0.0, 0.0, 0.0), inRadius); }
    bool IsVehicleActor() const override { return vehicle; }
    bool vehicle = false;
};

// A worldspace with a physics world of its own; as a planet entity it has a bound of the given
// radius and a terrain that answers every ray with groundDistance, counting the rays.
class LookAtWorld : public TestPlanet, public QVTerrainSurfaceStub
{
public:
    explicit LookAtWorld(bool inPlanet) : TestPlanet(Kind::Plain), planet(inPlanet) {}
    bool IsPlanetEntity() const override { return planet; }
    const QVTerrainSurface* GetTerrainSurface() const override { return this; }
    void SetRadius(double inRadius) { mObject3DBounds = QVBoundingSphere(QVPreciseVector(0.0, 0.0, 0.0), inRadius); }
    double RayTerrain(QVWorldspaceEntity* inWorldspace, const QVPreciseVector&, const QVVector&, double) const override
    {
        ++terrainRays;
        EXPECT_EQ(inWorldspace, this);
        return groundDistance;
    }
    bool planet;
    double groundDistance = FLT_MAX;
    mutable int terrainRays = 0;
};

QVScript* sLookAtScript = nullptr;

// The scene's lists, worldspaces with physics worlds, and the camera carried by an owner entity.
class QVCameraLookAtTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        ASSERT_TRUE(mSystem.Init(1));
        sLookAtScript = &mScript;
        QVScript::SetCurrentProvider([] { return sLookAtScript; });
    }
    void TearDown() override
    {
        QVScript::SetCurrentProvider(nullptr);
        mScene.reference = nullptr;
        for (QVSmartReference<LookAtWorld>& world : mWorlds)
        {
            world->mpWorld->RemoveAllObjects();
            world->RemoveAllChildren();
            world->mpWorld = nullptr;
        }
        mWorlds.clear();
        mHost.Clear();
        QVEntityTest::TearDown();
    }

    // A worldspace in the scene at the position of its parent's frame (a root without parent).
    LookAtWorld* MakeWorldspace(bool inPlanet, QVObject* inParent = nullptr, const QVPreciseVector& inAt = {})
    {
        mWorlds.emplace_back(new LookAtWorld(inPlanet));
        LookAtWorld* world = mWorlds.back().Get();
        world->SetID(QVID());
        world->Own();
        world->SetTranslate(inAt.x, inAt.y, inAt.z);
        if (inParent)
            world->SetParent(inParent);
        else
            mScene.AddEntity(*world);
        return world;
    }

    // An entity of the class body under the parent at the position, with a bound of radius 0.5.
    Thing* Place(const char* inClassBody, QVObject* inParent, const QVPreciseVector& inAt)
    {
        Thing* thing = Make<Thing>(inClassBody);
        thing->SetRadius(0.5);
        thing->SetTranslate(inAt.x, inAt.y, inAt.z);
        thing->SetParent(inParent);
        return thing;
    }

    // The same with a sphere body of radius 0.5, brought through the stages into its
    // worldspace's physics world (the camera is the scene's reference entity).
    Thing* PlaceSolid(const std::string& inClassBody, QVObject* inParent, const QVPreciseVector& inAt)
    {
        Thing* thing = Place((inClassBody + kSphereBody).c_str(), inParent, inAt);
        Solidify(*thing);
        return thing;
    }
    void Solidify(Thing& ioThing)
    {
        ioThing.UpdateTransformsAndBounds();
        ioThing.SetPhysicsType(QV_PHYSICS_PASSIVE);
        ioThing.UpdateLifecycleStage(false);
        ASSERT_NE(ioThing.GetEntityPhysicsObject(), nullptr);
        ASSERT_FALSE(ioThing.IsPhysicsDisabled());
    }

    // The camera under an owner entity at the position; both look along +Y. The owner is solid
    // when asked, so that the camera's ray meets it first.
    QVCameraEntity* MakeCamera(QVObject* inWorldspace, const QVPreciseVector& inAt, bool inSolidOwner)
    {
        mpOwner = Place(inSolidOwner ? (std::string("Name = 'Owner'") + kSphereBody).c_str() : "Name = 'Owner'", inWorldspace, inAt);
        QVCameraEntity* camera = Make<QVCameraEntity>("Name = 'Camera'");
        camera->SetTranslate(0.0, -2.0, 0.0);
        camera->SetParent(mpOwner);
        mScene.reference = camera;
        if (inSolidOwner)
            Solidify(*mpOwner);
        return camera;
    }

    static constexpr const char* kSphereBody = ", Physics = { ShapeType = 'Sphere', Radius = 0.5 }";

    // Brings every transform up to date and runs the look-at once.
    const QVPickResult& Look(QVCameraEntity& ioCamera)
    {
        for (QVSmartReference<LookAtWorld>& world : mWorlds)
        {
            if (!world->GetParent())
                world->UpdateTransformsAndBounds();
        }
        ioCamera.UpdateLookAt();
        return ioCamera.GetLookAt();
    }

    QVPhysicsSystem mSystem;
    std::vector<QVSmartReference<LookAtWorld>> mWorlds;
    Thing* mpOwner = nullptr;
};

QVPreciseVector AtDegrees(double inDegrees, double inDistance)
{
    const double radians = inDegrees * 3.14159265358979 / 180.0;
    return QVPreciseVector(inDistance * std::sin(radians), inDistance * std::cos(radians), 0.0);
}

QVVector ScreenVector(const QVScriptVar& inTable, const char* inKey)
{
    return inTable.GetTableValue(inKey).AsVector(QVVector(9.0f, 9.0f, 9.0f), false);
}
} // namespace

// The forward ray: the owner's body in front of the camera is passed over, a part that refuses
// hands the hit (position and distance kept) to its accepting parent, a non-boolean answer
// counts as yes, and a hit whose entity is gone is passed over like one that nobody accepts.
TEST_F(QVCameraLookAtTest, TheForwardRayTakesTheFirstAcceptedHit)
{
    struct Case
    {
        const char* part;     // the part's answer to "CheckCanBeLookedAt" (Lua), nil: no method
        const char* machine;  // its parent's answer
        bool partGone;        // the part's identifier no longer finds it
        const char* expected; // "Part", "Machine" or "Wall"
    };
    const Case cases[] = {
        {"nil", "true", false, "Part"},
        {"'yes'", "false", false, "Part"},
        {"false", "true", false, "Machine"},
        {"false", "false", false, "Wall"},
        {"nil", "true", true, "Wall"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.part) + " / " + c.machine + (c.partGone ? " / gone" : ""));
        LookAtWorld* world = MakeWorldspace(false);
        QVCameraEntity* camera = MakeCamera(world, QVPreciseVector(0.0, 0.0, 0.0), true);
        const std::string answer = std::string("CheckCanBeLookedAt = function(self) return ");
        Thing* machine = Place((answer + c.machine + " end, Name = 'Machine'").c_str(), world, QVPreciseVector(0.0, 10.0, 0.0));
        Thing* part = PlaceSolid(answer + c.part + " end, Name = 'Part'", machine, QVPreciseVector(0.0, -6.0, 0.0));
        Thing* wall = PlaceSolid("Name = 'Wall'", world, QVPreciseVector(0.0, 8.0, 0.0));
        if (c.partGone)
            mHost.UnregisterEntity(part->GetID());

        const QVPickResult& look = Look(*camera);
        const std::map<std::string, QVEntity*> byName = {{"Part", part}, {"Machine", machine}, {"Wall", wall}};
        EXPECT_EQ(look.mEntityID, byName.at(c.expected)->GetID());
        // The camera stands at y = -2: the part's sphere begins at 3.5, the wall's at 7.5.
        const double surface = std::string(c.expected) == "Wall" ? 7.5 : 3.5;
        EXPECT_NEAR(look.mDistance, surface + 2.0, 1e-3);
        EXPECT_NEAR(look.mPosition.y, surface, 1e-3);
    }
    EXPECT_EQ(mReports.GetCount(), 0u);

    // Picking in a worldspace without a physics world reports it and empties the results.
    QVWorldspaceEntity* bare = MakeWorld();
    QVArray<QVPickResult> results(1);
    results.Add(QVPickResult{QVPreciseVector(1.0, 2.0, 3.0), QVVector(), 4.0f, QVID(), nullptr, nullptr, 5});
    bare->PickWorld(nullptr, QVPreciseVector(), QVVector(0.0f, 1.0f, 0.0f), 10.0f, results);
    EXPECT_EQ(results.GetCount(), 0);
    ASSERT_EQ(mReports.GetCount(), 1u);
    EXPECT_NE(mReports.GetTexts()[0].find("PickWorld(): cannot find phsyics world"), std::string::npos);
}

// A holoscreen stops the ray; the look continues in the worldspace around, along the same
// line of sight carried into that frame, taking only what lies beyond the screen.
TEST_F(QVCameraLookAtTest, AHoloscreenLooksIntoTheWorldspaceAround)
{
    LookAtWorld* outer = MakeWorldspace(false);
    LookAtWorld* inner = MakeWorldspace(false, outer, QVPreciseVector(100.0, 0.0, 0.0));
    QVCameraEntity* camera = MakeCamera(inner, QVPreciseVector(0.0, 2.0, 0.0), false);
    PlaceSolid("Name = 'Screen', IsHoloscreen = true", inner, QVPreciseVector(0.0, 3.0, 0.0));
    PlaceSolid("Name = 'Behind'", inner, QVPreciseVector(0.0, 6.0, 0.0));
    PlaceSolid("Name = 'Before the screen'", outer, QVPreciseVector(100.0, 1.0, 0.0));
    Thing* far = PlaceSolid("Name = 'Far'", outer, QVPreciseVector(100.0, 10.0, 0.0));
    PlaceSolid("Name = 'Off the line'", outer, QVPreciseVector(0.0, 10.0, 0.0));

    const QVPickResult& look = Look(*camera);
    EXPECT_EQ(look.mEntityID, far->GetID());
    EXPECT_NEAR(look.mDistance, 9.5, 1e-3);
    EXPECT_NEAR(look.mPosition.x, 100.0, 1e-3);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// The cone over targetable entities: 0.995 (about 5.7 degrees) for a player in a vehicle, else
// 0.99975 (about 1.28 degrees); an entity of another worldspace always needs the narrow cone.
TEST_F(QVCameraLookAtTest, TargetableEntitiesArePickedWithinTheirCone)
{
    struct Case
    {
        bool vehicle;
        double degrees;
        bool sameWorldspace;
        bool picked;
    };
    const Case cases[] = {
        {true, 5.0, true, true},   {false, 5.0, true, false}, {false, 1.2, true, true},
        {true, 6.0, true, false},  {true, 5.0, false, false}, {true, 1.2, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.degrees) + (c.vehicle ? " in a vehicle" : " on foot") +
                     (c.sameWorldspace ? "" : ", other worldspace"));
        LookAtWorld* planet = MakeWorldspace(true);
        LookAtWorld* other = MakeWorldspace(false);
        QVCameraEntity* camera = MakeCamera(planet, QVPreciseVector(0.0, 0.0, 0.0), false);
        Thing* player = Place("Name = 'Player'", planet, QVPreciseVector(50.0, 0.0, 0.0));
        player->vehicle = c.vehicle;
        mScene.player = player;
        // Camera at (0, -2, 0): the target lies at the angle from it, 10 away.
        const QVPreciseVector at = AtDegrees(c.degrees, 10.0) + QVPreciseVector(0.0, -2.0, 0.0);
        Thing* target = Place("Name = 'Target'", c.sameWorldspace ? planet : other, at);
        mScene.targetables.Reset();
        mScene.targetables.Add(target);

        const QVPickResult& look = Look(*camera);
        EXPECT_EQ(look.mEntityID == target->GetID(), c.picked);
        if (c.picked)
        {
            EXPECT_NEAR(look.mDistance, 10.0, 1e-3);
            EXPECT_EQ(look.mPosition, QVPreciseVector(0.0, 0.0, 0.0));
        }
        mScene.player = nullptr;
    }
}

// The entity nearest the forward axis wins; of two on the same line the first listed; the
// player's own actor and an entity that refuses are passed over.
TEST_F(QVCameraLookAtTest, TheTargetableNearestTheAxisWinsAndTiesKeepTheFirst)
{
    LookAtWorld* planet = MakeWorldspace(true);
    QVCameraEntity* camera = MakeCamera(planet, QVPreciseVector(0.0, 0.0, 0.0), false);
    Thing* player = Place("Name = 'Player'", planet, QVPreciseVector(0.0, 3.0, 0.0));
    player->vehicle = true;
    mScene.player = player;
    Thing* refusing = Place("Name = 'Refusing', CheckCanBeLookedAt = function() return false end", planet,
                            QVPreciseVector(0.0, 20.0, 0.0));
    Thing* wide = Place("Name = 'Wide'", planet, AtDegrees(4.0, 10.0) + QVPreciseVector(0.0, -2.0, 0.0));
    Thing* first = Place("Name = 'First'", planet, AtDegrees(2.0, 10.0) + QVPreciseVector(0.0, -2.0, 0.0));
    Thing* second = Place("Name = 'Second'", planet, AtDegrees(2.0, 10.0) + QVPreciseVector(0.0, -2.0, 0.0));
    for (QVEntity* entity : {static_cast<QVEntity*>(player), static_cast<QVEntity*>(refusing), static_cast<QVEntity*>(wide),
                             static_cast<QVEntity*>(first), static_cast<QVEntity*>(second)})
        mScene.targetables.Add(entity);

    EXPECT_EQ(Look(*camera).mEntityID, first->GetID());
    EXPECT_NEAR(camera->GetLookAt().mDistance, 10.0, 1e-3);
    mScene.targetables.Reset();
    for (QVEntity* entity : {static_cast<QVEntity*>(wide), static_cast<QVEntity*>(second)})
        mScene.targetables.Add(entity);
    EXPECT_EQ(Look(*camera).mEntityID, second->GetID());
    mScene.player = nullptr;
}

// A planet is picked as soon as the forward axis falls within its disc (cosine 1000 /
// sqrt(1000^2 + 500^2) = 0.894, 26.6 degrees), at the distance to its centre; a far small
// planet needs the targetable cone.
TEST_F(QVCameraLookAtTest, APlanetIsPickedOnceTheAxisFallsWithinItsDisc)
{
    struct Case
    {
        double degrees;
        double radius;
        bool picked;
    };
    const Case cases[] = {{20.0, 500.0, true}, {30.0, 500.0, false}, {1.2, 1.0, true}, {2.0, 1.0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.degrees) + " degrees, radius " + std::to_string(c.radius));
        LookAtWorld* home = MakeWorldspace(false);
        QVCameraEntity* camera = MakeCamera(home, QVPreciseVector(0.0, 2.0, 0.0), false);
        LookAtWorld* moon = MakeWorldspace(true, nullptr, AtDegrees(c.degrees, 1000.0));
        moon->SetRadius(c.radius);
        mScene.planets.Reset();
        mScene.planets.Add(moon);

        const QVPickResult& look = Look(*camera);
        EXPECT_EQ(look.mEntityID == moon->GetID(), c.picked);
        if (c.picked)
        {
            EXPECT_NEAR(look.mDistance, 1000.0, 1e-2);
        }
    }
}

// The ground of the current planet, closer than 95 % of the way to the target, becomes the
// look-at; while the player keeps looking at that target the look-at stays empty and the ground
// is not asked again. Looking away and back asks again. Ground beyond 95 % leaves the target.
TEST_F(QVCameraLookAtTest, GroundCloserThanTheTargetHidesIt)
{
    LookAtWorld* planet = MakeWorldspace(true);
    QVCameraEntity* camera = MakeCamera(planet, QVPreciseVector(0.0, 0.0, 0.0), false);
    camera->SetCurrentPlanet(planet);
    Thing* target = Place("Name = 'Target'", planet, QVPreciseVector(0.0, 8.0, 0.0));
    mScene.targetables.Add(target);

    planet->groundDistance = 4.0;
    const QVPickResult& look = Look(*camera);
    EXPECT_EQ(look.mEntityID, planet->GetID());
    EXPECT_NEAR(look.mDistance, 4.0, 1e-4);
    EXPECT_NEAR(look.mPosition.y, 2.0, 1e-4) << "from the camera at y = -2";
    EXPECT_EQ(look.mpWorldspace, static_cast<QVWorldspaceFrame*>(planet));
    EXPECT_EQ(planet->terrainRays, 1);

    EXPECT_FALSE(Look(*camera).mEntityID.IsValid()) << "still looking at the hidden target";
    EXPECT_EQ(planet->terrainRays, 1);

    mScene.targetables.Reset();
    EXPECT_FALSE(Look(*camera).mEntityID.IsValid());
    mScene.targetables.Add(target);
    planet->groundDistance = 9.6;
    EXPECT_EQ(Look(*camera).mEntityID, target->GetID()) << "ground at 96 % of the way";
    EXPECT_EQ(planet->terrainRays, 2);
    EXPECT_EQ(Look(*camera).mEntityID, target->GetID());
    EXPECT_EQ(planet->terrainRays, 2) << "once per new target";
}

// Screen mapping: 90 degrees is a quarter turn; a screen position's direction projects back
// onto it; the screen box holds the projected centre, an entity behind the camera is pulled to
// the edge on its side, and every corner stays within 0.485 / 0.475.
TEST_F(QVCameraLookAtTest, ScreenPositionsAndScreenBoxes)
{
    LookAtWorld* world = MakeWorldspace(false);
    QVCameraEntity* camera = MakeCamera(world, QVPreciseVector(0.0, 2.0, 0.0), false);
    camera->SetFOV(90.0f);
    EXPECT_NEAR(camera->GetFOVRadians(), 1.5707964f, 1e-6f);
    world->UpdateTransformsAndBounds();

    const QVVector edge = camera->GetLocalDirForScreenPos(QVVector(0.5f, 0.0f, 0.0f));
    EXPECT_NEAR(edge.x, 1.0f, 1e-5f) << "tan 45 degrees, aspect 1";
    EXPECT_NEAR(edge.y, 1.0f, 1e-6f);
    for (const QVVector& screen : {QVVector(0.0f, 0.0f, 0.0f), QVVector(0.3f, -0.2f, 0.0f), QVVector(-0.5f, 0.5f, 0.0f)})
    {
        const QVVector back = camera->GetScreenPosForLocalDir(camera->GetLocalDirForScreenPos(screen) * 7.0f);
        EXPECT_NEAR(back.x, screen.x, 1e-5f);
        EXPECT_NEAR(back.y, screen.y, 1e-5f);
    }
    // A point of the worldspace's frame, 10 ahead of the camera and 2.5 to the right.
    const QVVector point = camera->GetScreenPosForPoint(world, QVPreciseVector(2.5, 10.0, 0.0));
    EXPECT_NEAR(point.x, 0.125f, 1e-5f);

    Thing* ahead = Place("Name = 'Ahead'", world, QVPreciseVector(1.0, 10.0, 0.0));
    Thing* behind = Place("Name = 'Behind'", world, QVPreciseVector(-3.0, -20.0, 0.0));
    Thing* huge = Place("Name = 'Huge'", world, QVPreciseVector(20.0, 1.0, 0.0));
    huge->SetRadius(50.0);
    world->UpdateTransformsAndBounds();

    const QVScriptVar box = camera->GetScreenBox(ahead);
    ASSERT_TRUE(box.IsTable());
    const QVVector centre = camera->GetScreenPosForLocalDir(camera->GetLocalVectorToCenter(ahead));
    const QVVector low = ScreenVector(box, "BottomLeft");
    const QVVector high = ScreenVector(box, "TopRight");
    EXPECT_LT(low.x, centre.x);
    EXPECT_GT(high.x, centre.x);
    EXPECT_LT(low.y, centre.y);
    EXPECT_GT(high.y, centre.y);
    EXPECT_EQ(ScreenVector(box, "BottomRight"), QVVector(high.x, low.y, 0.0f));
    EXPECT_EQ(ScreenVector(box, "TopLeft"), QVVector(low.x, high.y, 0.0f));

    const QVScriptVar pulled = camera->GetScreenBox(behind);
    EXPECT_NEAR(ScreenVector(pulled, "BottomLeft").x, -0.485f, 1e-5f) << "pulled to the left edge";
    EXPECT_NEAR(ScreenVector(pulled, "TopLeft").y, 0.0f, 1e-5f);

    // Box corners (20 +- 50, 51, +-50) ahead: (70, 51, 50) projects to (0.686, 0.490) and is
    // scaled into x = 0.485; (-30, 51, 50) projects to (-0.294, 0.490) and is scaled into
    // y = 0.475, which takes its x to -0.285.
    const QVScriptVar clamped = camera->GetScreenBox(huge);
    EXPECT_NEAR(ScreenVector(clamped, "TopRight").x, 0.485f, 1e-5f);
    EXPECT_NEAR(ScreenVector(clamped, "TopRight").y, 0.475f, 1e-5f);
    EXPECT_NEAR(ScreenVector(clamped, "BottomLeft").x, -0.285f, 1e-5f);
    EXPECT_NEAR(ScreenVector(clamped, "BottomLeft").y, -0.475f, 1e-5f);
    EXPECT_FALSE(camera->GetScreenBox(nullptr).IsTable());
}

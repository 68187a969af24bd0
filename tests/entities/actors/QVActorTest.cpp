#include "entities/QVEntityTestFixture.h"

#include "entities/capabilities/QVTerrainSurfaceStub.h"
#include "entities/entity/actors/QVActor.h"
#include "entities/physics/sensors/QVSensorObject.h"
#include "runtime/math/QVRotationMath.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A round planet of radius 100 about its origin: the surface radius is the same everywhere,
// the normal points away from the centre, and a segment crosses the terrain where it passes
// from outside the sphere to inside it. Counts the crossing tests.
class SpherePlanet : public QVWorldspaceEntity, public QVTerrainSurfaceStub
{
public:
    static constexpr double QV_RADIUS = 100.0;

    bool IsPlanetEntity() const override { return true; }
    const QVTerrainSurface* GetTerrainSurface() const override { return this; }
    bool GetSurfaceRadiusAt(const QVPreciseVector&, double& outRadius) const override
    {
        outRadius = QV_RADIUS;
        return true;
    }
    bool IntersectTerrainSegment(const QVPreciseVector& inFrom, const QVPreciseVector& inTo, double& outFraction,
                                 QVPreciseVector& outPoint, double& outDepth) const override
    {
        ++crossingTests;
        const double a = inFrom.Length() - QV_RADIUS;
        const double b = inTo.Length() - QV_RADIUS;
        if (a < 0.0 || b >= 0.0)
            return false;
        outFraction = a / (a - b);
        outPoint = inFrom + (inTo - inFrom) * outFraction;
        outDepth = b;
        return true;
    }
    mutable int crossingTests = 0;
};

// An actor whose stage the test sets.
class StagedActor : public QVActor
{
public:
    void SetStage(int32_t inStage) { mLifecycleStage = inStage; }
};

QVScript* sActorScript = nullptr;

// Actors on the sphere planet of a scene; the actor scripts record what OnCollision hands them
// in the global "Hits".
class QVActorTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        sActorScript = &mScript;
        QVScript::SetCurrentProvider([] { return sActorScript; });
        ASSERT_TRUE(mScript.RunString("Hits = {}"));
        mpPlanet = new SpherePlanet();
        mEntities.emplace_back(mpPlanet);
        mpPlanet->SetScript(MakeInstance("Name = 'Sphere', OnCollision = function(self, actor, contact, terrain) "
                                         "table.insert(Hits, { who = 'planet', terrain = terrain }) end"));
        mpPlanet->InitFromScript();
        mpPlanet->SetID(QVID());
        mScene.AddEntity(*mpPlanet);
    }
    void TearDown() override
    {
        QVScript::SetCurrentProvider(nullptr);
        QVEntityTest::TearDown();
    }

    // An actor of the planet at the position (planet frame), with its script.
    StagedActor* MakeActor(const QVPreciseVector& inPosition, const char* inBody = "Name = 'Walker'")
    {
        StagedActor* actor = Make<StagedActor>(inBody);
        actor->SetID(QVID());
        actor->SetTranslate(inPosition.x, inPosition.y, inPosition.z);
        actor->SetParent(mpPlanet);
        actor->UpdateWorldTransform();
        return actor;
    }

    // The number of recorded hits, and a field of one (from 1) as text.
    int HitCount()
    {
        EXPECT_TRUE(mScript.RunString("HitCount = #Hits"));
        return static_cast<int>(mScript.GetGlobal("HitCount").AsDouble(-1.0));
    }
    std::string HitField(int inIndex, const char* inKey)
    {
        const std::string code = "HitField = tostring(Hits[" + std::to_string(inIndex) + "]." + inKey + ")";
        EXPECT_TRUE(mScript.RunString(code.c_str()));
        return mScript.GetGlobal("HitField").AsString("").GetStd();
    }

    SpherePlanet* mpPlanet = nullptr;
};

void ExpectVector(const QVVector& inActual, const QVVector& inExpected, float inTolerance = 1e-4f)
{
    EXPECT_NEAR(inActual.x, inExpected.x, inTolerance);
    EXPECT_NEAR(inActual.y, inExpected.y, inTolerance);
    EXPECT_NEAR(inActual.z, inExpected.z, inTolerance);
}
} // namespace

// Without a body an actor integrates its own motion over the frame time (0.25 s here): a
// forward velocity while it turns keeps its first world direction, at no more than its speed,
// and the turn rate always follows the rotation velocity.
TEST_F(QVActorTest, ABodylessTurningActorKeepsItsWorldDirectionAndSpeed)
{
    QVWorldspaceEntity* world = MakeWorld();
    QVActor* actor = Make<QVActor>("Name = 'Drifter'");
    actor->SetParent(world);
    actor->ForceLocalVelocity(QVVector(0.0f, 2.0f, 0.0f));
    actor->SetRotationVelocity(QVVector(0.8f, 0.0f, 0.0f));
    for (int frame = 0; frame < 8; ++frame)
    {
        actor->SyncFromPhysics();
        ExpectVector(actor->GetLocalAngularVelocity(), QVVector(0.8f, 0.0f, 0.0f));
        EXPECT_LE(actor->GetLocalVelocity().Length(), 2.0f + 1e-5f);
    }
    const QVPreciseVector position = actor->GetLocalTransform().mTranslation;
    EXPECT_NEAR(position.x, 0.0, 1e-3) << "still on its first line";
    EXPECT_GT(position.y, 3.0) << "moved along +y, the first forward direction";
    EXPECT_NEAR(actor->GetLocalTransform().GetYawPitchRoll().x, 0.8f * 0.25f * 7.0f, 1e-3f)
        << "the first frame moves with the angular velocity of before (zero), the later ones turn";
    const QVVector worldVelocity = actor->GetLocalTransform().TransformNormal(actor->GetLocalVelocity());
    ExpectVector(worldVelocity, QVVector(0.0f, 2.0f, 0.0f), 1e-3f);
}

// A script's movement velocity beyond 1e9 in any component is reported with the vector and
// stored all the same.
TEST_F(QVActorTest, AnOutOfRangeMovementVelocityIsReportedAndKept)
{
    QVActor* actor = Make<QVActor>("Name = 'Runner'");
    const struct
    {
        QVVector velocity;
        bool reported;
    } cases[] = {
        {QVVector(2e9f, 0.0f, 0.0f), true},
        {QVVector(1e9f, 0.0f, 0.0f), false},
        {QVVector(0.0f, 0.0f, -3e9f), true},
        {QVVector(-1e9f, 1e9f, 5.0f), false},
    };
    for (const auto& entry : cases)
    {
        mReports.Clear();
        actor->SetMovementVelocity(entry.velocity);
        EXPECT_EQ(mReports.Contains("QVActorRunner being given bad desired velocity: x: "), entry.reported)
            << entry.velocity.AsString().GetStd();
        ExpectVector(actor->GetMovementVelocity(), entry.velocity);
    }
}

// An actor that went into the ground between two frames is moved back to the crossing point,
// the planet's script and its own hear of the terrain contact, and the velocity into the ground
// is gone; without a displacement the test does not run.
TEST_F(QVActorTest, AnActorPassingThroughTheTerrainIsPutBackAtTheCrossing)
{
    QVActor* actor = MakeActor(QVPreciseVector(0.0, 0.0, 110.0),
                               "Name = 'Faller', OnCollision = function(self, other, contact, terrain) "
                               "table.insert(Hits, { who = 'actor', terrain = terrain, other = other and other.Name, "
                               "distance = contact.Distance }) end");
    ASSERT_EQ(actor->GetCurrentPlanet(), mpPlanet);
    actor->ForceLocalVelocity(QVVector(3.0f, 0.0f, -40.0f));

    actor->CheckTerrainCrossing(QVPreciseVector(0.0, 0.0, 110.0), QVPreciseVector(0.0, 0.0, 110.0));
    EXPECT_EQ(mpPlanet->crossingTests, 0) << "no displacement, no test";

    actor->CheckTerrainCrossing(QVPreciseVector(0.0, 0.0, 110.0), QVPreciseVector(0.0, 0.0, 90.0));
    EXPECT_EQ(mpPlanet->crossingTests, 1);
    EXPECT_NEAR(actor->GetPlanetPosition().z, 100.0, 1e-6) << "back at the crossing";
    ASSERT_EQ(HitCount(), 2);
    EXPECT_EQ(HitField(1, "who"), "planet");
    EXPECT_EQ(HitField(1, "terrain"), "true");
    EXPECT_EQ(HitField(2, "who"), "actor");
    EXPECT_EQ(HitField(2, "other"), "Sphere");
    EXPECT_EQ(HitField(2, "terrain"), "true");
    EXPECT_EQ(HitField(2, "distance"), "-10");
    ExpectVector(actor->GetLocalVelocity(), QVVector(3.0f, 0.0f, 0.0f));
    EXPECT_TRUE(actor->IsHeld()) << "resting on the terrain";
}

// At stage 7 and above the physics world simulates the actor: only an actor more than its own
// diameter below the surface is lifted onto it. Below stage 7 any depth lifts it.
TEST_F(QVActorTest, TheTerrainGuardLiftsOnlyActorsDeeperThanItsDepth)
{
    const struct
    {
        int32_t stage;
        double radiiBelow;
        bool lifted;
    } cases[] = {{7, 1.5, false}, {7, 2.5, true}, {8, 2.5, true}, {6, 0.1, true}};
    for (const auto& entry : cases)
    {
        StagedActor* actor = MakeActor(QVPreciseVector(0.0, 0.0, 100.0));
        actor->SetBounds(QVBoundingSphere(QVPreciseVector(0.0, 0.0, 100.0), 2.0));
        actor->SetStage(entry.stage);
        const double depth = entry.radiiBelow * 2.0;
        actor->SetPlanetPosition(QVPreciseVector(0.0, 0.0, 100.0 - depth));
        actor->UpdatePlanetDistance();
        EXPECT_NEAR(actor->GetPlanetDistance(), -depth, 1e-9);
        const float guardDepth = entry.stage >= 7 ? 2.0f * 2.0f : 0.0f;
        actor->ClampAboveSurface(guardDepth);
        const double expected = entry.lifted ? 100.0 : 100.0 - depth;
        EXPECT_NEAR(actor->GetPlanetPosition().z, expected, 1e-9) << "stage " << entry.stage << ", " << entry.radiiBelow;
        EXPECT_EQ(actor->GetPlanetDistance() == 0.0, entry.lifted);
    }
}

// The terrain's heights and collision can come in the same frame, the actor going from stage 6
// straight into full simulation: one that was not resting, but fell toward the bare radius while
// the terrain was missing, comes in under the surface and is put on it in its first simulated
// frame. Once simulated, it is only lifted from deeper than its diameter (the physics world's
// contacts hold it nearer the surface).
TEST_F(QVActorTest, AnActorComingIntoSimulationUnderTheSurfaceIsPutOnItOnce)
{
    StagedActor* actor = MakeActor(QVPreciseVector(0.0, 0.0, SpherePlanet::QV_RADIUS - 1.0));
    actor->SetBounds(QVBoundingSphere(actor->GetPlanetPosition(), 2.0));
    actor->SetStage(8);
    ASSERT_FALSE(actor->IsHeld());
    actor->Update();
    EXPECT_NEAR(actor->GetPlanetPosition().z, SpherePlanet::QV_RADIUS, 1e-9) << "put on the surface";

    actor->SetPlanetPosition(QVPreciseVector(0.0, 0.0, SpherePlanet::QV_RADIUS - 1.0));
    actor->SetBounds(QVBoundingSphere(actor->GetPlanetPosition(), 2.0));
    actor->Update();
    EXPECT_NEAR(actor->GetPlanetPosition().z, SpherePlanet::QV_RADIUS - 1.0, 1e-9) << "left to the contacts";
}

// Without a current planet the distance falls back to FLT_MAX and the down vector to -z.
TEST_F(QVActorTest, WithoutAPlanetTheDistanceIsUnbounded)
{
    QVWorldspaceEntity* world = MakeWorld();
    QVActor* actor = Make<QVActor>("Name = 'Spacer'");
    actor->SetParent(world);
    actor->UpdatePlanetDistance();
    EXPECT_EQ(actor->GetPlanetDistance(), static_cast<double>(FLT_MAX));
    ExpectVector(actor->GetLocalToPlanetVector(), QVVector(0.0f, 0.0f, -1.0f));

    StagedActor* onPlanet = MakeActor(QVPreciseVector(0.0, 30.0, 40.0 + 100.0 * 0.8));
    onPlanet->UpdatePlanetDistance();
    const double length = QVPreciseVector(0.0, 30.0, 120.0).Length();
    EXPECT_NEAR(onPlanet->GetPlanetDistance(), length - 100.0, 1e-6);
    const QVVector down = onPlanet->GetLocalToPlanetVector();
    EXPECT_NEAR(down.Length(), 1.0f, 1e-5f);
    EXPECT_LT(down.z, -0.9f) << "mostly down, toward the centre";
}

// The camera comes from the script's "CreateCamera" once and hangs at "CameraOffset"; a script
// without it gets a report and no camera. The look rotation turns the camera.
TEST_F(QVActorTest, TheCameraIsMadeOnceFromTheScriptAndTurnsWithTheLook)
{
    QVActor* actor = MakeActor(QVPreciseVector(0.0, 0.0, 101.0),
                               "Name = 'Looker', CameraOffset = QVVector(0, 0, 1.6), "
                               "CreateCamera = function(self) Made = (Made or 0) + 1 return { Name = 'Eye' } end");
    actor->AttachCamera();
    actor->AttachCamera();
    ASSERT_NE(actor->GetCamera(), nullptr);
    EXPECT_EQ(mScript.GetGlobal("Made").AsDouble(0.0), 1.0) << "made once";
    EXPECT_EQ(actor->GetCamera()->GetParent(), actor);
    EXPECT_NEAR(actor->GetCamera()->GetLocalTransform().mTranslation.z, 1.6, 1e-6);
    actor->SetLookRotation(QVVector(0.3f, -0.2f, 0.0f));
    // The delta turns first: a pitch delta adds to the look's pitch under its yaw.
    actor->AddCameraDelta(QVVector(0.0f, 0.1f, 0.0f));
    actor->UpdateCamera();
    const QVVector angles = actor->GetCamera()->GetLocalTransform().GetYawPitchRoll();
    EXPECT_NEAR(angles.x, 0.3f, 1e-5f);
    EXPECT_NEAR(angles.y, -0.1f, 1e-5f);

    QVCameraEntity* camera = actor->GetCamera();
    actor->ReleaseCamera();
    EXPECT_EQ(actor->GetCamera(), nullptr);
    EXPECT_TRUE(camera->IsMarkedForDestruction());

    QVActor* plain = MakeActor(QVPreciseVector(0.0, 0.0, 101.0), "Name = 'Blind'");
    plain->AttachCamera();
    EXPECT_EQ(plain->GetCamera(), nullptr);
    EXPECT_TRUE(mReports.Contains("QVActor::AttachCamera() cannot create camera script"));
}

// The per-frame inputs collect one frame each; the crashed type turns the physics off; the
// player answers follow the scene's two actors.
TEST_F(QVActorTest, FrameInputsTypesAndPlayerAnswers)
{
    QVActor* actor = Make<QVActor>("Name = 'Pilot'");
    actor->AddLocalAcceleration(QVVector(1.0f, 2.0f, 3.0f));
    actor->AddCameraDelta(QVVector(0.5f, 0.0f, 0.0f));
    actor->StepEntity();
    ExpectVector(actor->GetLocalAcceleration(), QVVector(0.0f, 0.0f, 0.0f));
    ExpectVector(actor->GetCameraDelta(), QVVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(actor->ResolvePhysicsType(QV_PHYSICS_CRASHED), QV_PHYSICS_DISABLED);
    EXPECT_EQ(actor->ResolvePhysicsType(QV_PHYSICS_DRIVEN), QV_PHYSICS_DRIVEN);

    QVActor* other = Make<QVActor>("Name = 'Other'");
    actor->SetID(QVID());
    mScene.AddEntity(*actor);
    const struct
    {
        QVEntity* control;
        QVEntity* camera;
        bool controlled;
        bool isCamera;
    } cases[] = {
        {nullptr, nullptr, false, false},
        {actor, nullptr, true, true},   // the control actor stands in for a missing camera actor
        {actor, other, true, false},
        {other, actor, false, true},
    };
    for (const auto& entry : cases)
    {
        mScene.player = entry.control;
        mScene.camera = entry.camera;
        EXPECT_EQ(actor->IsPlayerControlled(), entry.controlled);
        EXPECT_EQ(actor->IsPlayerCamera(), entry.isCamera);
        EXPECT_EQ(actor->IsPlayerOrCamera(), entry.controlled || entry.isCamera);
        EXPECT_EQ(actor->IsValidWeaponPos(nullptr, QVVector()), true);
    }
    mScene.player = nullptr;
    mScene.camera = nullptr;
}

// A sensor object added twice under one name is one child, placed and ranged by the last call;
// its result is found by the name.
TEST_F(QVActorTest, ASensorObjectIsAddedOncePerName)
{
    QVActor* actor = Make<QVActor>("Name = 'Sniffer'");
    actor->AddSensor(QVEnum("Front"), QVVector(0.0f, 1.0f, 0.0f), 5.0f);
    actor->AddSensor(QVEnum("Front"), QVVector(0.0f, 2.0f, 0.0f), 7.0f);
    ASSERT_EQ(actor->GetChildCount(), 1);
    QVSensorObject* sensor = actor->FindSensorObject(QVEnum("Front"));
    ASSERT_NE(sensor, nullptr);
    EXPECT_FLOAT_EQ(sensor->GetRange(), 7.0f);
    EXPECT_NEAR(sensor->GetLocalTransform().mTranslation.y, 2.0, 1e-9);
    EXPECT_EQ(actor->GetSensorResult(QVEnum("Front")), &sensor->GetResult());
    EXPECT_EQ(actor->GetSensorResult(QVEnum("Back")), nullptr);
}

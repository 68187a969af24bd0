// The entity's physics set-up: the physics object built from the "Physics" table, the physics
// stage that lets it into its worldspace's physics world, the physics types with their
// resolution and inheritance, and the move between worldspaces.
#include "entities/QVEntityTestFixture.h"
#include "entities/entity/QVEntityObjectOps.h"
#include "entities/physics/QVPhysicsTestPlanet.h"
#include "entities/QVObjectTestNodes.h"

#include "content/manager/QVContentManager.h"
#include "content/manager/QVContentModelOps.h"
#include "content/manager/QVContentObjectOps.h"
#include "entities/physics/shapes/QVPhysicsGeometry.h"
#include "entities/physics/shapes/QVPhysicsSphereShape.h"

#include <string>

namespace
{
// An entity put straight into a lifecycle stage and high-process state, without the stage
// machine and its reference entity.
class EntityPhysicsStagedEntity : public QVEntity
{
public:
    void Place(int32_t inStage, bool inHighProcess)
    {
        mLifecycleStage = inStage;
        mHighProcess = inHighProcess;
    }
};

// A parent that answers as a vehicle actor / a planet entity.
class FakeVehicle : public QVEntity
{
public:
    bool IsVehicleActor() const override { return true; }
};
class FakePlanetEntity : public QVWorldspaceEntity
{
public:
    bool IsPlanetEntity() const override { return true; }
};

// A worldspace whose entities live in another worldspace's physics world.
class SharedWorldspace : public QVWorldspaceEntity
{
public:
    QVPhysicsWorld* GetPhysicsWorld() override { return mpShared; }
    QVPhysicsWorld* mpShared = nullptr;
};

// Counts the times its entity left a physics world.
class ReleaseCounter : public QVObject
{
public:
    void ReleasePhysics(QVPhysicsWorld* inWorld) override
    {
        ++mReleases;
        QVObject::ReleasePhysics(inWorld);
    }
    int mReleases = 0;
};

// The geometry of every 3D object: the vertices of the box (-1, -2, 0) .. (1, 2, 3).
class GeometryOps : public QVEntityObjectOps
{
public:
    bool GetPhysicsGeometry(QVObject*, QVPhysicsGeometry& outGeometry) override
    {
        outGeometry.mpVertices = mVertices;
        outGeometry.mVertexCount = 2;
        outGeometry.mVertexStride = 3 * sizeof(float);
        outGeometry.mHasData = true;
        outGeometry.mBounds = QVBoundingSphere(QVPreciseVector(0.0, 0.0, 1.5), 3.0);
        return true;
    }
    const float mVertices[6] = {-1.0f, -2.0f, 0.0f, 1.0f, 2.0f, 3.0f};
};

// Models by name for the physics variants: a loaded model is a node named after its file; each
// physics variant made records the model it was made from and its scale. A mesh or convex
// variant is a plain root holding one sphere body, a ragdoll a pose node that sends its
// transform.
class ModelOps : public QVContentObjectOps, public QVContentModelOps
{
public:
    QVSmartReference<QVRefObject> CloneObject(QVRefObject* inObject) override
    {
        return QVSmartReference<QVRefObject>(static_cast<QVObject*>(inObject)->Clone().Get());
    }
    void PrepareObject(QVRefObject*) override {}
    QVSmartReference<QVRefObject> LoadModelFile(const QVString& inPath) override
    {
        QVSmartReference<QVObject> model(new QVObject());
        model->SetName(inPath);
        return QVSmartReference<QVRefObject>(model.Get());
    }
    QVSmartReference<QVRefObject> CloneTree(QVRefObject* inModel, QVEnum inKind, const QVVector& inScale) override
    {
        models.push_back(static_cast<QVObject*>(inModel)->GetName().GetStd());
        scales.push_back(inScale.x);
        if (inKind == QV_CLONE_PHYSICS_RAGDOLL)
        {
            QVSmartReference<QVPhysicsObject> pose(new QVPhysicsObject());
            pose->SetSendTransform(true);
            return QVSmartReference<QVRefObject>(pose.Get());
        }
        QVSmartReference<QVObject> root(new QVObject());
        QVSmartReference<QVPhysicsSphereShape> shape(new QVPhysicsSphereShape());
        shape->SetRadius(inScale.x);
        QVSmartReference<QVPhysicsBody> body(new QVPhysicsBody());
        body->SetShape(shape.Get());
        body->SetParent(root.Get());
        return QVSmartReference<QVRefObject>(root.Get());
    }
    void MirrorTree(QVRefObject*, int32_t) override {}
    QVAABB GetBoundingBox(QVRefObject*) override { return QVAABB(); }
    QVRefObject* FindNamed(QVRefObject*, QVEnum) override { return nullptr; }
    void ApplyMaterialOptions(QVRefObject*, const QVModelMaterialOptions&) override {}

    std::vector<std::string> models;
    std::vector<float> scales;
};

QVPhysicsBody* BodyOf(const QVEntity& inEntity)
{
    QVObject* object = inEntity.GetEntityPhysicsObject();
    return object ? object->AsPhysicsBody() : nullptr;
}

class QVEntityPhysicsTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        ASSERT_TRUE(mSystem.Init(1));
        mpPlanet = MakePlanet();
    }
    void TearDown() override
    {
        mScene.reference = nullptr;
        for (QVSmartReference<TestPlanet>& planet : mPlanets)
        {
            planet->mpWorld->RemoveAllObjects();
            planet->RemoveAllChildren();
            planet->mpWorld = nullptr;
        }
        mPlanets.clear();
        QVEntityObjectOps::Install(nullptr);
        QVEntityTest::TearDown();
    }

    // A plain worldspace owning a world of its own, with an identifier (it may join the scene).
    TestPlanet* MakePlanet()
    {
        mPlanets.emplace_back(new TestPlanet(TestPlanet::Kind::Plain));
        mPlanets.back()->SetID(QVID());
        mPlanets.back()->Own();
        return mPlanets.back().Get();
    }

    // An entity of the class body under the planet, in the physics stage and high process, of
    // the physics type, with its physics entered.
    EntityPhysicsStagedEntity* MakeInWorld(const char* inClassBody, QVEnum inType = QV_PHYSICS_PASSIVE)
    {
        EntityPhysicsStagedEntity* entity = Make<EntityPhysicsStagedEntity>(inClassBody);
        entity->SetParent(mpPlanet);
        entity->Place(6, true);
        entity->SetPhysicsType(inType);
        entity->EnterPhysicsWorld();
        return entity;
    }

    // A passive entity of the class body at (3, 0, 0) under the worldspace, in the scene with a
    // reference entity beside it, through the stage machine.
    QVEntity* MakeInScene(const char* inClassBody, QVWorldspaceEntity* inWorldspace)
    {
        if (!mScene.reference)
        {
            QVEntity* viewer = Make("Name = 'Viewer'");
            viewer->SetParent(mpPlanet);
            mScene.AddEntity(*mpPlanet);
            mScene.reference = viewer;
        }
        QVEntity* entity = Make(inClassBody);
        entity->SetTranslate(3.0, 0.0, 0.0);
        entity->SetParent(inWorldspace);
        entity->SetPhysicsType(QV_PHYSICS_PASSIVE);
        entity->UpdateLifecycleStage(false);
        return entity;
    }

    QVPhysicsSystem mSystem;
    std::vector<QVSmartReference<TestPlanet>> mPlanets;
    TestPlanet* mpPlanet = nullptr;
};
} // namespace

// Each shape kind of the "Physics" table: the body's shape and size (at the entity's uniform
// scale), its place at the box's centre, its motion and whether it drives the entity; the boxes
// without both extents and the entity without a "Physics" table enclose the 3D geometry.
TEST_F(QVEntityPhysicsTest, ThePhysicsTableBuildsTheBodyOfEachShape)
{
    static GeometryOps geometry;
    QVEntityObjectOps::Install(&geometry);
    struct Case
    {
        const char* classBody;
        bool sphere;
        QVVector size; // half extents, or the radius in x
        QVVector centre;
        int32_t motion;
        bool drives;
    };
    const Case cases[] = {
        {"Scale = 2, Physics = { ShapeType = 'Box', MotionType = 'QV_MOTION_SIMULATED',"
         " ExtentLow = QVVector(-1, -2, -3), ExtentHigh = QVVector(3, 2, 1) }",
         false, QVVector(4, 4, 4), QVVector(1, 0, -1), QV_MOTION_INDEX_SIMULATED, true},
        // Only one corner: the box of the 3D geometry.
        {"Path = 'Box', Physics = { ShapeType = 'Box', MotionType = 'QV_MOTION_DEBRIS', ExtentLow = QVVector(0, 0, 0) }",
         false, QVVector(1, 2, 1.5f), QVVector(0, 0, 1.5f), QV_MOTION_INDEX_DEBRIS, true},
        {"Scale = 2, Physics = { ShapeType = 'Sphere' }", true, QVVector(2, 0, 0), QVVector(0, 0, 0),
         QV_MOTION_INDEX_FIXED, false},
        {"Physics = { ShapeType = 'Sphere', Radius = 0.5, MotionType = 'QV_MOTION_ANIMATED' }", true,
         QVVector(0.5f, 0, 0), QVVector(0, 0, 0), QV_MOTION_INDEX_ANIMATED, false},
        // No "Physics" table: a fixed box around the model.
        {"Path = 'Box', Scale = 3", false, QVVector(3, 6, 4.5f), QVVector(0, 0, 1.5f), QV_MOTION_INDEX_FIXED, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.classBody);
        EntityPhysicsStagedEntity* entity = MakeInWorld(c.classBody);
        QVPhysicsBody* body = BodyOf(*entity);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetParent(), entity) << "the body hangs under its entity";
        EXPECT_EQ(body->GetPhysicsWorld(), mpPlanet->GetPhysicsWorld());
        EXPECT_TRUE(entity->IsPhysicsObjectInWorld());
        ASSERT_NE(body->GetKitBody(), nullptr);
        EXPECT_EQ(body->GetMotionType(), c.motion);
        EXPECT_EQ(entity->GetPhysicsDrivesTransform(), c.drives);
        const QVPreciseVector& at = body->GetLocalTranslate();
        EXPECT_NEAR(at.x, c.centre.x, 1e-6);
        EXPECT_NEAR(at.y, c.centre.y, 1e-6);
        EXPECT_NEAR(at.z, c.centre.z, 1e-6);
        if (c.sphere)
        {
            ASSERT_TRUE(body->GetShape()->IsSphereShape());
            EXPECT_FLOAT_EQ(body->GetShape()->AsSphereShape()->GetRadius(), c.size.x);
        }
        else
        {
            const auto* box = dynamic_cast<const QVPhysicsBoxShape*>(body->GetShape());
            ASSERT_NE(box, nullptr);
            EXPECT_FLOAT_EQ(box->GetHalfExtents().x, c.size.x);
            EXPECT_FLOAT_EQ(box->GetHalfExtents().y, c.size.y);
            EXPECT_FLOAT_EQ(box->GetHalfExtents().z, c.size.z);
        }
    }
    EXPECT_TRUE(mReports.GetReports().empty());
}

// A "Physics" table without a shape kind, an unknown shape kind and an entity with neither table
// nor model get no physics object; the unknown kind and an unknown motion type are reported.
TEST_F(QVEntityPhysicsTest, NoShapeKindOrAnUnknownOneGivesNoBody)
{
    EXPECT_EQ(MakeInWorld("Name = 'Plain', Physics = { MotionType = 'QV_MOTION_SIMULATED' }")->GetEntityPhysicsObject(), nullptr);
    EXPECT_EQ(MakeInWorld("Name = 'Bare'")->GetEntityPhysicsObject(), nullptr);
    EXPECT_TRUE(mReports.GetReports().empty());

    EXPECT_EQ(MakeInWorld("Name = 'Odd', Physics = { ShapeType = 'Cylinder' }")->GetEntityPhysicsObject(), nullptr);
    EXPECT_TRUE(mReports.Contains("Physics Shape Type unrecognized: Cylinder - for entity Odd"));

    // An unknown motion still gives the body, fixed.
    EntityPhysicsStagedEntity* drifting = MakeInWorld("Physics = { ShapeType = 'Sphere', MotionType = 'QV_MOTION_DRIFTING' }");
    ASSERT_NE(BodyOf(*drifting), nullptr);
    EXPECT_EQ(BodyOf(*drifting)->GetMotionType(), QV_MOTION_INDEX_FIXED);
    EXPECT_FALSE(drifting->GetPhysicsDrivesTransform());
    EXPECT_TRUE(mReports.Contains("Unrecognized MotionType: QV_MOTION_DRIFTING"));
}

// Model-made objects come from the content manager: the "Physics" table's "Path", else the
// script's own, at the entity's uniform scale (the ragdoll at its own); a ragdoll's first object
// stops sending its pose; a simulated model tree does not drive the entity, whose first physics
// object is not the tree itself; a model that cannot be found gives no object.
TEST_F(QVEntityPhysicsTest, ModelShapesUseTheScriptPathAndScale)
{
    static ModelOps models;
    QVContentManager& content = QVContentManager::Get();
    content.SetObjectOps(&models);
    content.SetModelOps(&models);
    models.models.clear();
    models.scales.clear();

    EntityPhysicsStagedEntity* mesh = MakeInWorld("Path = 'PhysMeshOwn.qvm', Scale = 2,"
                                     " Physics = { ShapeType = 'Mesh', MotionType = 'QV_MOTION_SIMULATED' }");
    EntityPhysicsStagedEntity* convex = MakeInWorld("Path = 'PhysConvexOwn.qvm', Physics = { ShapeType = 'Convex', Path = 'PhysConvexTable.qvm' }");
    EntityPhysicsStagedEntity* ragdoll = MakeInWorld("Path = 'PhysRagdollOwn.qvm', Scale = 4, Physics = { ShapeType = 'Ragdoll' }",
                                        QV_PHYSICS_DRIVEN);
    content.SetModelOps(nullptr);
    content.SetObjectOps(nullptr);

    ASSERT_EQ(models.models.size(), 3u);
    EXPECT_NE(models.models[0].find("PhysMeshOwn.qvm"), std::string::npos);
    EXPECT_NE(models.models[1].find("PhysConvexTable.qvm"), std::string::npos);
    EXPECT_NE(models.models[2].find("PhysRagdollOwn.qvm"), std::string::npos);
    ASSERT_EQ(models.scales.size(), 3u);
    EXPECT_FLOAT_EQ(models.scales[0], 2.0f);
    EXPECT_FLOAT_EQ(models.scales[1], 1.0f);
    EXPECT_FLOAT_EQ(models.scales[2], 1.0f) << "ragdolls are made at their own scale";

    ASSERT_NE(mesh->GetEntityPhysicsObject(), nullptr);
    QVPhysicsObject* meshBody = mesh->GetEntityPhysicsObject()->GetPhysicsObject();
    ASSERT_NE(meshBody, nullptr);
    EXPECT_EQ(meshBody->GetMotionType(), QV_MOTION_INDEX_SIMULATED) << "the motion reaches the tree's bodies";
    EXPECT_EQ(meshBody->GetPhysicsWorld(), mpPlanet->GetPhysicsWorld());
    EXPECT_FALSE(mesh->GetPhysicsDrivesTransform());
    ASSERT_NE(convex->GetEntityPhysicsObject(), nullptr);

    EXPECT_TRUE(ragdoll->IsRagdoll());
    EXPECT_EQ(ragdoll->GetPhysicsType(), QV_PHYSICS_RAGDOLL) << "a ragdoll's driven type resolves to ragdoll";
    ASSERT_NE(ragdoll->GetEntityPhysicsObject(), nullptr);
    EXPECT_FALSE(ragdoll->GetEntityPhysicsObject()->GetPhysicsObject()->GetSendTransform());

    // Without model operations no model loads: no object, reported by the content manager.
    EntityPhysicsStagedEntity* missing = MakeInWorld("Path = 'PhysMissing.qvm', Physics = { ShapeType = 'Mesh' }");
    EXPECT_EQ(missing->GetEntityPhysicsObject(), nullptr);
    EXPECT_FALSE(mReports.GetReports().empty());
}

// A chair or holoscreen mark needs the boolean true.
TEST_F(QVEntityPhysicsTest, ChairAndHoloscreenMarksNeedTheBooleanTrue)
{
    EntityPhysicsStagedEntity* chair = MakeInWorld("IsChair = true, IsHoloscreen = true, Physics = { ShapeType = 'Sphere' }");
    EntityPhysicsStagedEntity* text = MakeInWorld("IsChair = 'true', IsHoloscreen = 1, Physics = { ShapeType = 'Sphere' }");
    ASSERT_TRUE(BodyOf(*chair) && BodyOf(*text));
    EXPECT_TRUE(BodyOf(*chair)->IsChair());
    EXPECT_TRUE(BodyOf(*chair)->IsHoloscreen());
    EXPECT_FALSE(BodyOf(*text)->IsChair());
    EXPECT_FALSE(BodyOf(*text)->IsHoloscreen());
}

// The physics tests by stage, high process and type: below stage 6 or out of high process every
// test but the disabled one is false.
TEST_F(QVEntityPhysicsTest, PhysicsTestsFollowStageHighProcessAndType)
{
    struct Case
    {
        int32_t stage;
        bool highProcess;
        QVEnum type;
        bool disabled, passive, driven, crashed;
    };
    const Case cases[] = {
        {6, true, QV_PHYSICS_PASSIVE, false, true, false, false},
        {8, true, QV_PHYSICS_RAGDOLL, false, true, false, false},
        {6, true, QV_PHYSICS_DRIVEN, false, false, true, false},
        {7, true, QV_PHYSICS_CRASHED, false, false, false, true},
        {8, true, QV_PHYSICS_DISABLED, true, false, false, false},
        {5, true, QV_PHYSICS_DRIVEN, true, false, false, false},
        {5, true, QV_PHYSICS_PASSIVE, true, false, false, false},
        {8, false, QV_PHYSICS_CRASHED, true, false, false, false},
        {8, false, QV_PHYSICS_RAGDOLL, true, false, false, false},
    };
    EntityPhysicsStagedEntity* entity = Make<EntityPhysicsStagedEntity>("Name = 'Tested', PhysicsWhileHeld = true");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type.GetString().GetStd() + " at stage " + std::to_string(c.stage) +
                     (c.highProcess ? " in high process" : " out of high process"));
        entity->SetPhysicsType(c.type);
        ASSERT_EQ(entity->GetPhysicsType(), c.type);
        entity->Place(c.stage, c.highProcess);
        EXPECT_EQ(entity->IsPhysicsDisabled(), c.disabled);
        EXPECT_EQ(entity->IsPhysicsPassive(), c.passive);
        EXPECT_EQ(entity->IsPhysicsDriven(), c.driven);
        EXPECT_EQ(entity->IsPhysicsCrashed(), c.crashed);
    }
}

// Driven, crashed and ragdoll are resolved: passive under a vehicle, ragdoll for a ragdoll, kept
// with "PhysicsWhileHeld", else disabled; other types are kept, an unknown one with a report.
TEST_F(QVEntityPhysicsTest, RequestedTypesAreResolvedByTheEntity)
{
    QVEntity* vehicle = Make<FakeVehicle>("Name = 'Vehicle'");
    struct Case
    {
        const char* classBody;
        bool underVehicle;
        QVEnum requested;
        QVEnum expected;
    };
    const Case cases[] = {
        {"Name = 'Plain'", false, QV_PHYSICS_DRIVEN, QV_PHYSICS_DISABLED},
        {"Name = 'Plain'", false, QV_PHYSICS_CRASHED, QV_PHYSICS_DISABLED},
        {"Name = 'Plain'", false, QV_PHYSICS_RAGDOLL, QV_PHYSICS_DISABLED},
        {"Name = 'Plain'", false, QV_PHYSICS_PASSIVE, QV_PHYSICS_PASSIVE},
        {"Name = 'Plain'", true, QV_PHYSICS_DRIVEN, QV_PHYSICS_PASSIVE},
        {"Name = 'Held', PhysicsWhileHeld = true", false, QV_PHYSICS_DRIVEN, QV_PHYSICS_DRIVEN},
        {"Name = 'Held', PhysicsWhileHeld = true", false, QV_PHYSICS_CRASHED, QV_PHYSICS_CRASHED},
        {"Name = 'Held', PhysicsWhileHeld = true", true, QV_PHYSICS_CRASHED, QV_PHYSICS_PASSIVE},
        {"Name = 'Doll', Physics = { ShapeType = 'Ragdoll' }", false, QV_PHYSICS_DRIVEN, QV_PHYSICS_RAGDOLL},
        {"Name = 'Doll', Physics = { ShapeType = 'Ragdoll' }", true, QV_PHYSICS_RAGDOLL, QV_PHYSICS_PASSIVE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.classBody) + " asked for " + c.requested.GetString().GetStd() +
                     (c.underVehicle ? " under a vehicle" : ""));
        QVEntity* entity = Make(c.classBody);
        if (c.underVehicle)
            entity->SetParent(vehicle);
        entity->SetPhysicsType(c.requested);
        EXPECT_EQ(entity->GetPhysicsType(), c.expected);
    }
    EXPECT_TRUE(mReports.GetReports().empty());

    QVEntity* odd = Make("Name = 'Odd'");
    odd->SetPhysicsType(QVEnum("QV_PHYSICS_FLOATING"));
    EXPECT_EQ(odd->GetPhysicsType(), QVEnum("QV_PHYSICS_FLOATING")) << "reported, and still used";
    EXPECT_TRUE(mReports.Contains("Physics type (QV_PHYSICS_FLOATING) unrecognized for actor: Odd"));
}

// Under a planet an entity becomes passive when it is placed and whenever the planet's type is
// set; deeper down each child resolves its parent's type for itself.
TEST_F(QVEntityPhysicsTest, ChildrenInheritTheTypeThroughTheirOwnResolution)
{
    QVWorldspaceEntity* planet = Make<FakePlanetEntity>("Name = 'Planet'");
    QVEntity* ship = Make("Name = 'Ship', PhysicsWhileHeld = true");
    QVEntity* cargo = Make("Name = 'Cargo'");
    QVEntity* strapped = Make("Name = 'Strapped', PhysicsWhileHeld = true");
    ship->SetParent(planet);
    cargo->SetParent(ship);
    strapped->SetParent(ship);
    EXPECT_EQ(ship->GetPhysicsType(), QV_PHYSICS_PASSIVE);
    EXPECT_EQ(cargo->GetPhysicsType(), QV_PHYSICS_PASSIVE);
    EXPECT_EQ(strapped->GetPhysicsType(), QV_PHYSICS_PASSIVE);

    ship->SetPhysicsType(QV_PHYSICS_DRIVEN);
    EXPECT_EQ(ship->GetPhysicsType(), QV_PHYSICS_DRIVEN);
    EXPECT_EQ(cargo->GetPhysicsType(), QV_PHYSICS_DISABLED);
    EXPECT_EQ(strapped->GetPhysicsType(), QV_PHYSICS_DRIVEN);

    // Setting the planet's own type hands passive down again, whatever the planet's type.
    planet->SetPhysicsType(QV_PHYSICS_DISABLED);
    EXPECT_EQ(ship->GetPhysicsType(), QV_PHYSICS_PASSIVE);
    EXPECT_EQ(cargo->GetPhysicsType(), QV_PHYSICS_PASSIVE);
}

// With the debug options' free camera the scene's player gets no physics; other entities do.
TEST_F(QVEntityPhysicsTest, TheFreeCameraDisablesThePlayersPhysics)
{
    QVEntity* player = Make("Name = 'Player'");
    QVEntity* other = Make("Name = 'Other'");
    mScene.AddEntity(*player);
    mScene.AddEntity(*other);
    mScene.player = player;
    mHost.freeCam = true;
    player->SetPhysicsType(QV_PHYSICS_PASSIVE);
    other->SetPhysicsType(QV_PHYSICS_PASSIVE);
    EXPECT_EQ(player->GetPhysicsType(), QV_PHYSICS_DISABLED);
    EXPECT_EQ(other->GetPhysicsType(), QV_PHYSICS_PASSIVE);
    mHost.freeCam = false;
    player->SetPhysicsType(QV_PHYSICS_PASSIVE);
    EXPECT_EQ(player->GetPhysicsType(), QV_PHYSICS_PASSIVE);
}

// Through the stage machine: the body is made and joins the world on entering stage 6 near the
// reference entity, leaves it when the world lets the entity go (stage 5), comes back with it,
// leaves with the high process and is dropped when the type becomes disabled.
TEST_F(QVEntityPhysicsTest, TheBodyJoinsAndLeavesTheWorldByTheStages)
{
    QVEntity* crate = MakeInScene("Name = 'Crate', Physics = { ShapeType = 'Sphere' }", mpPlanet);
    const QVPhysicsWorld& world = *mpPlanet->GetPhysicsWorld();
    ASSERT_EQ(crate->GetLifecycleStage(), 8);
    ASSERT_TRUE(crate->IsHighProcess());
    QVSmartReference<QVPhysicsBody> body(BodyOf(*crate));
    ASSERT_TRUE(body);
    EXPECT_EQ(world.GetBodies().GetCount(), 1);
    EXPECT_EQ(body->GetPhysicsWorld(), &world);

    // Out of the world's box: stage 6 is left, and the world with it; the body is kept.
    crate->SetTranslate(30000.0, 0.0, 0.0);
    crate->UpdateTransformsAndBounds();
    crate->UpdateLifecycleStage(false);
    EXPECT_EQ(crate->GetLifecycleStage(), 5);
    EXPECT_TRUE(world.GetBodies().IsEmpty());
    EXPECT_EQ(body->GetPhysicsWorld(), nullptr);
    EXPECT_TRUE(crate->IsPhysicsDisabled());

    crate->SetTranslate(3.0, 0.0, 0.0);
    crate->UpdateTransformsAndBounds();
    crate->UpdateLifecycleStage(false);
    EXPECT_EQ(crate->GetLifecycleStage(), 8);
    EXPECT_EQ(BodyOf(*crate), body.Get()) << "the same body comes back";
    EXPECT_EQ(world.GetBodies().GetCount(), 1);

    crate->SetHighProcess(false);
    EXPECT_TRUE(world.GetBodies().IsEmpty());
    crate->SetHighProcess(true);
    EXPECT_EQ(world.GetBodies().GetCount(), 1);

    crate->SetPhysicsType(QV_PHYSICS_DISABLED);
    EXPECT_EQ(crate->GetEntityPhysicsObject(), nullptr);
    EXPECT_EQ(body->GetParent(), nullptr);
    EXPECT_TRUE(world.GetBodies().IsEmpty());
}

// The physics world weighs what the entity itself puts into it: a child without physics whose
// sphere lies far off (a ship's camera with the HUD's plates, a frame behind at cruise speed)
// widens the entity's bounds but neither keeps it out of the world nor puts it out.
TEST_F(QVEntityPhysicsTest, AChildWithoutPhysicsDoesNotWidenThePhysicsExtent)
{
    QVEntity* ship = MakeInScene("Name = 'Ship', Physics = { ShapeType = 'Sphere', Radius = 2 }", mpPlanet);
    const QVPhysicsWorld& world = *mpPlanet->GetPhysicsWorld();
    ASSERT_EQ(ship->GetLifecycleStage(), 8);
    QVSmartReference<QVObject> plate(new QVSphereNode(QVBoundingSphere(QVPreciseVector(-40000.0, 0.0, 0.0), 0.2)));
    plate->SetParent(ship);
    ship->UpdateTransformsAndBounds();
    ASSERT_GT(ship->GetBounds().mRadius, 20000.0) << "the entity's bounds take the child in";
    EXPECT_NEAR(ship->GetPhysicsFace().GetPhysicsBoundingRadius(), 2.0f, 1e-3f);

    ship->UpdateLifecycleStage(false);
    EXPECT_EQ(ship->GetLifecycleStage(), 8);
    EXPECT_EQ(world.GetBodies().GetCount(), 1);

    // Out and back in: the way in is weighed the same way.
    ship->SetTranslate(30000.0, 0.0, 0.0);
    ship->UpdateTransformsAndBounds();
    ship->UpdateLifecycleStage(false);
    ASSERT_EQ(ship->GetLifecycleStage(), 5);
    ship->SetTranslate(3.0, 0.0, 0.0);
    ship->UpdateTransformsAndBounds();
    ship->UpdateLifecycleStage(false);
    EXPECT_EQ(ship->GetLifecycleStage(), 8);
    EXPECT_EQ(world.GetBodies().GetCount(), 1);
}

// Moving between worldspaces: the worldspaces' lists follow the entity and its entity children;
// two worldspaces that share a physics world keep the body in it, another world takes it over.
TEST_F(QVEntityPhysicsTest, MovingBetweenWorldspacesChangesWorldOnlyWhenItDiffers)
{
    TestPlanet* other = MakePlanet();
    QVSmartReference<SharedWorldspace> shared(new SharedWorldspace());
    shared->SetScript(MakeInstance("Name = 'Shared'"));
    shared->InitFromScript();
    shared->mpShared = mpPlanet->GetPhysicsWorld();
    QVEntity* crate = MakeInScene("Name = 'Crate', Physics = { ShapeType = 'Sphere' }", mpPlanet);
    mScene.AddEntity(*shared);
    mScene.AddEntity(*other);
    // The crate takes the type of each worldspace it moves to: passive ones keep its body.
    shared->SetPhysicsType(QV_PHYSICS_PASSIVE);
    other->SetPhysicsType(QV_PHYSICS_PASSIVE);
    QVEntity* label = Make("Name = 'Label'");
    label->SetParent(crate);
    QVSmartReference<ReleaseCounter> counter(new ReleaseCounter());
    counter->SetParent(crate);
    QVSmartReference<QVPhysicsBody> body(BodyOf(*crate));
    ASSERT_TRUE(body);
    EXPECT_TRUE(mpPlanet->GetEntities().Contains(crate));
    EXPECT_TRUE(mpPlanet->GetEntities().Contains(label));

    crate->SetParent(shared.Get());
    EXPECT_EQ(counter->mReleases, 0) << "the shared world keeps the body";
    EXPECT_EQ(body->GetPhysicsWorld(), mpPlanet->GetPhysicsWorld());
    EXPECT_EQ(mpPlanet->GetPhysicsWorld()->GetBodies().GetCount(), 1);
    EXPECT_FALSE(mpPlanet->GetEntities().Contains(crate));
    EXPECT_TRUE(shared->GetEntities().Contains(crate));
    EXPECT_TRUE(shared->GetEntities().Contains(label));
    EXPECT_EQ(label->GetPlanet(), shared.Get());

    crate->SetParent(other);
    EXPECT_GE(counter->mReleases, 1);
    EXPECT_TRUE(mpPlanet->GetPhysicsWorld()->GetBodies().IsEmpty());
    EXPECT_EQ(body->GetPhysicsWorld(), other->GetPhysicsWorld());
    EXPECT_EQ(other->GetPhysicsWorld()->GetBodies().GetCount(), 1);
    EXPECT_TRUE(shared->GetEntities().IsEmpty());
    EXPECT_TRUE(other->GetEntities().Contains(label));

    // Taken out of every worldspace, it leaves the world and the lists.
    crate->SetParent(nullptr);
    EXPECT_TRUE(other->GetPhysicsWorld()->GetBodies().IsEmpty());
    EXPECT_TRUE(other->GetEntities().IsEmpty());
    EXPECT_EQ(label->GetPlanet(), nullptr);
    mScene.RemoveEntity(*shared);
}

// Keyframing, poses between steps, gravity-like actions that let bodies sleep, shape phantoms
// and mass properties.
#include "QVKitTestWorld.h"

#include "platform/physics/QVKitMassProperties.h"
#include "platform/physics/QVKitShapePhantom.h"

#include <cmath>

TEST_F(QVKitTestWorld, HardKeyframeReachesTheTargetAfterItsTime)
{
    // Covers moves and turns, over one step and over several.
    struct Case
    {
        int mSteps;
        QVKitVec3 mTarget;
        QVKitQuat mRotation;
    };
    // A quaternion holds the sine and cosine of half the angle, so 0.4 here means a turn of 0.8
    // radians, about z in one case and about x in the other.
    const float s = std::sin(0.4f), c = std::cos(0.4f);
    const Case cases[] = {{1, {1.0f, 2.0f, 3.0f}, {}}, {3, {-2.0f, 0.5f, 4.0f}, {}}, {1, {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, s, c}},
                          {3, {1.0f, 1.0f, 2.0f}, {s, 0.0f, 0.0f, c}}};
    for (const Case& k : cases)
    {
        QVKitBody* body = MakeBox({0.0f, 0.0f, 2.0f}, 14, QVKitMotion::Keyframed);
        mpWorld->AddBody(body);
        // The last argument is one over the time to take. One step gives 60, which is 1/60 s;
        // three steps give 20, which is 0.05 s or exactly three steps.
        body->HardKeyframe(k.mTarget, k.mRotation, 60.0f / static_cast<float>(k.mSteps));
        for (int i = 0; i < k.mSteps; ++i)
            mpWorld->Step(1.0f / 60.0f);
        QVKitVec3 position;
        QVKitQuat rotation;
        body->GetPose(position, rotation);
        EXPECT_NEAR(position.x, k.mTarget.x, 1e-4f) << k.mSteps;
        EXPECT_NEAR(position.y, k.mTarget.y, 1e-4f);
        EXPECT_NEAR(position.z, k.mTarget.z, 1e-4f);
        // The dot product of two unit quaternions is 1 when they are equal, so this one number
        // checks the whole rotation.
        EXPECT_NEAR(QVKitTestQuatDot(rotation, k.mRotation), 1.0f, 1e-4f);
        mpWorld->RemoveBody(body);
    }
}

TEST_F(QVKitTestWorld, PoseBetweenStepsIsCarriedOnByTheVelocities)
{
    QVKitBody* body = MakeBox({0.0f, 0.0f, 5.0f}, 14, QVKitMotion::Keyframed);
    mpWorld->AddBody(body);
    body->SetLinearVelocity({2.0f, 0.0f, 0.0f});
    mpWorld->Step(1.0f / 60.0f);
    QVKitVec3 position;
    QVKitQuat rotation;
    body->GetPoseAt(mpWorld->GetCurrentTime() + 0.25f, position, rotation);
    // The step itself moves the body 2/60, and a further 0.25 s at speed 2 adds 0.5.
    EXPECT_NEAR(position.x, 2.0f / 60.0f + 0.5f, 1e-4f);
    // Fixed bodies and bodies in no world answer their pose.
    mpFloor->GetPoseAt(100.0f, position, rotation);
    EXPECT_FLOAT_EQ(position.z, -1.0f);
    // Never added to a world, so its velocity must not be applied: carrying it on for 10 s would
    // give 13 instead of 3.
    QVKitBody* loose = MakeBox({3.0f, 0.0f, 0.0f});
    loose->SetLinearVelocity({1.0f, 0.0f, 0.0f});
    loose->GetPoseAt(10.0f, position, rotation);
    EXPECT_FLOAT_EQ(position.x, 3.0f);
}

TEST_F(QVKitTestWorld, BodiesPushedEveryStepStillFallAsleep)
{
    // A world without gravity; the action pulls as a gravity action does.
    QVKitWorld* world = MakeWorld({0.0f, 0.0f, 0.0f});
    // A second body on the fixture's floor shape, since the fixture's own floor body belongs to
    // the other world.
    QVKitBody* floor = MakeBody(mpFloorShape, {0.0f, 0.0f, -1.0f}, QVKitMotion::Fixed, 0);
    world->AddBody(floor);
    QVKitBody* box = MakeBox({0.0f, 0.0f, 0.6f});
    world->AddBody(box);
    // The action wakes the box and pushes it on every call, and the box must still come to sleep.
    // Scaling the force by the mass makes the pull 9.8 whatever the box weighs.
    world->AddAction(new QVKitTestAction(box, [box](const QVKitStepInfo& inStep) {
        box->Activate();
        box->ApplyForce(inStep.mDeltaTime, {0.0f, 0.0f, -9.8f * box->GetMass()});
    }));
    // The world is passed explicitly because this test does not use the fixture's own.
    StepFor(5.0f, world);
    EXPECT_FALSE(box->IsActive());
    EXPECT_NEAR(box->GetPosition().z, 0.5f, 0.02f);
}

TEST_F(QVKitTestWorld, ShapePhantomsAreMetByRaysAndCastsButNeverCollide)
{
    QVKitShape* sphere = QVKitShape::CreateSphere(1.0f);
    mShapes.push_back(sphere);
    QVKitShapePhantom* phantom = QVKitShapePhantom::Create(sphere, {0.0f, 0.0f, 2.0f}, {}, QVKitMakeFilterInfo(7, 0));
    ASSERT_NE(phantom, nullptr);
    mpWorld->AddPhantom(phantom);
    // Adding the phantom a second time must leave a single entry, or the count below would be 2.
    mpWorld->AddPhantom(phantom);
    EXPECT_EQ(mpWorld->GetPhantomCount(), 1);

    std::vector<QVKitRayHit> hits;
    mpWorld->CastRay({-5.0f, 0.0f, 2.0f}, {5.0f, 0.0f, 2.0f}, 13, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].mpCollidable, phantom);
    // The sphere of radius 1 is met at x = -1, which is 4 units along a ray of 10.
    EXPECT_NEAR(hits[0].mFraction, 0.4f, 1e-3f);

    // A body dropped through it is not stopped.
    QVKitBody* box = MakeBox({0.0f, 0.0f, 4.0f});
    mpWorld->AddBody(box);
    StepFor(4.0f);
    EXPECT_NEAR(box->GetPosition().z, 0.5f, 0.05f) << "it falls through the phantom onto the floor";

    // A shift moves it; a new pose moves its box at once.
    mpWorld->Shift({1.0f, 0.0f, 0.0f});
    QVKitVec3 position;
    QVKitQuat rotation;
    phantom->GetPose(position, rotation);
    EXPECT_FLOAT_EQ(position.x, 1.0f);
    phantom->SetPosition({10.0f, 0.0f, 2.0f});
    // Emptied so that the earlier hit cannot be taken for a new one. The moved sphere spans x from
    // 9 to 11, beyond the ray's end at 5, and the box resting on the floor reaches only to z = 1,
    // under the ray.
    hits.clear();
    mpWorld->CastRay({-5.0f, 0.0f, 2.0f}, {5.0f, 0.0f, 2.0f}, 13, hits);
    EXPECT_TRUE(hits.empty());

    // Destroyed while the world steps: it stays until the step ends.
    mpWorld->AddAction(new QVKitTestAction(box, [phantom](const QVKitStepInfo&) { phantom->Destroy(); }));
    box->SetLinearVelocity({0.0f, 0.0f, 1.0f});
    mpWorld->Step(1.0f / 60.0f);
    // From here on the phantom pointer must not be used, as its destruction has been carried out.
    EXPECT_EQ(mpWorld->GetPhantomCount(), 0);
    // Without a shape there is no phantom to make: the call returns null and leaves a warning,
    // which is collected next.
    EXPECT_EQ(QVKitShapePhantom::Create(nullptr, {}, {}, 0), nullptr);
    EXPECT_FALSE(TakeWarnings().empty());
}

TEST_F(QVKitTestWorld, MassPropertiesOfEachShapeKind)
{
    QVKitMassProperties out;
    QVKitShape* box = QVKitShape::CreateBox({1.0f, 2.0f, 3.0f});
    mShapes.push_back(box);
    EXPECT_TRUE(QVKitComputeMassProperties(*box, 12.0f, 0.1f, out));
    // The box takes half-extents, so about x the inertia is 12/3 x (2² + 3²) = 52, and about z it
    // is 12/3 x (1² + 2²) = 20.
    EXPECT_NEAR(out.mInertia.x, 52.0f, 1e-3f);
    EXPECT_NEAR(out.mInertia.z, 20.0f, 1e-3f);

    const QVKitVec3 tetra[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    QVKitShape* hull = QVKitShape::CreateConvexHull(tetra, 4);
    mShapes.push_back(hull);
    EXPECT_TRUE(QVKitComputeMassProperties(*hull, 1.0f, 0.1f, out));
    // The centroid of a tetrahedron is the mean of its corners, here (0 + 1 + 0 + 0) / 4 on each
    // axis.
    EXPECT_NEAR(out.mCentre.x, 0.25f, 1e-4f);
    EXPECT_NEAR(out.mCentre.z, 0.25f, 1e-4f);

    // Five points in one plane enclose no volume. The call reports failure and warns, yet it still
    // fills in a usable centre and the mass it was given.
    const QVKitVec3 flat[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5f, 0.5f, 0}};
    QVKitShape* plane = QVKitShape::CreateConvexHull(flat, 5);
    mShapes.push_back(plane);
    EXPECT_FALSE(QVKitComputeMassProperties(*plane, 2.0f, 0.1f, out));
    EXPECT_FALSE(TakeWarnings().empty());
    EXPECT_NEAR(out.mCentre.x, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(out.mMass, 2.0f);

    const float vertices[] = {0, 0, 0, 4, 0, 0, 0, 2, 0};
    const int32_t indices[] = {0, 1, 2};
    QVKitShape* mesh = QVKitShape::CreateMesh(vertices, 3, 12, indices, 1, 12);
    mShapes.push_back(mesh);
    EXPECT_TRUE(QVKitComputeMassProperties(*mesh, 1.0f, 0.1f, out));
    // The bounds run from 0 to 4 in x, so their middle is 2; the triangle's own centroid would be
    // at 4/3, well outside the tolerance.
    EXPECT_NEAR(out.mCentre.x, 2.0f, 0.06f) << "the centre of its bounds";
}

TEST_F(QVKitTestWorld, AMovingMeshBodyRestsOnAFixedMesh)
{
    // A 20 x 20 floor of two triangles at z = 0, and a closed unit-cube mesh above it.
    QVKitShape* floor = QVKitShape::CreateMesh(QV_KIT_TEST_FLOOR_VERTICES, 4, 12, QV_KIT_TEST_FLOOR_INDICES, 2, 12);
    mShapes.push_back(floor);
    float cube[24];
    // The three low bits of i choose the sign on x, y and z, so corner 5 (binary 101) is (0.5,
    // -0.5, 0.5). The index table relies on this corner order.
    for (int i = 0; i < 8; ++i)
    {
        cube[i * 3 + 0] = (i & 1) ? 0.5f : -0.5f;
        cube[i * 3 + 1] = (i & 2) ? 0.5f : -0.5f;
        cube[i * 3 + 2] = (i & 4) ? 0.5f : -0.5f;
    }
    QVKitShape* crate = QVKitShape::CreateMesh(cube, 8, 12, QV_KIT_TEST_BOX_INDICES, 12, 12);
    mShapes.push_back(crate);

    // A world of its own, without the fixture's box floor, so that only the mesh floor can catch
    // the crate.
    QVKitWorld* world = MakeWorld({0.0f, 0.0f, -9.8f});
    world->AddBody(MakeBody(floor, {0.0f, 0.0f, 0.0f}, QVKitMotion::Fixed, 0));
    QVKitBody* box = MakeBody(crate, {0.0f, 0.0f, 2.0f}, QVKitMotion::Dynamic, 0);
    world->AddBody(box);
    StepFor(3.0f, world);
    EXPECT_NEAR(box->GetPosition().z, 0.5f, 0.1f) << "it neither falls through nor floats";

    // Made fixed, the same body collides through its tree again and keeps its place.
    box->SetMotion(QVKitMotion::Fixed);
    // Half a second of free fall would be about 1.2 units, so a crate that lost its support and
    // kept moving would fail the check.
    StepFor(0.5f, world);
    EXPECT_NEAR(box->GetPosition().z, 0.5f, 0.1f);
}

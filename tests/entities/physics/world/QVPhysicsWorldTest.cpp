/*
 * Exercises QVPhysicsWorld against fake entities, physics objects and an owner that record the
 * calls made on them, so results are read as positions, list counts and call counts. A fixture
 * starts the physics system, then builds a large world that may move its centre; tests that need a
 * small, fixed one ask for it. Boxes enter the world's lists and the kit world behind it, and a
 * test then drives one entry point, such as a step, a centre update or a ray. Two coordinate
 * systems run through the checks: game positions, and kit positions relative to the current
 * centre.
 */
#include "entities/physics/QVPhysicsTestFakes.h"

#include "common/QVTestSupport.h"
#include "entities/physics/world/QVPhysicsSystem.h"
#include "platform/physics/QVKitGroupFilter.h"
#include "platform/physics/QVKitTestData.h"
#include "platform/physics/QVKitWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

namespace
{
using PhysicsWorldKind = FakePhysicsObject::Kind;

// Members are destroyed in reverse order of declaration, so the fixture's world reference goes
// first, while the entities, the owner and the system it was set up with still exist. Keep mpWorld
// last and mSystem first.
class QVPhysicsWorldTest : public ::testing::Test
{
protected:
    // The system has to be up before a world is made. A failed Init ends SetUp at once, and gtest
    // then skips the test body, so no test runs with a null mpWorld.
    void SetUp() override
    {
        ASSERT_TRUE(mSystem.Init(1));
        mpWorld = MakeWorld(false);
    }

    // The order matters to the tests: the recentre flag is settled before CreateWorld, and the
    // owner is attached to a created world. SetOwner makes the owner refresh its physics, so
    // mOwner already holds one "RefreshPhysics" call when a test begins.
    QVSmartReference<QVPhysicsWorld> MakeWorld(bool inSmall)
    {
        QVSmartReference<QVPhysicsWorld> world(new QVPhysicsWorld);
        if (inSmall)
            world->mRecentre = false;
        world->CreateWorld(inSmall);
        world->SetOwner(&mOwner);
        return world;
    }

    // A listed body object with a box of its own entity.
    QVSmartReference<FakePhysicsObject> AddBox(QVPhysicsWorld& ioWorld, const QVKitVec3& inPosition, float inHalf, uint32_t inLayer,
                                               QVKitMotion inMotion = QVKitMotion::Fixed)
    {
        // The vector owns the entity through a unique_ptr, so the raw pointer given to the object
        // stays valid when later calls make the vector grow.
        mEntities.push_back(std::make_unique<FakeEntity>());
        QVSmartReference<FakePhysicsObject> object(new FakePhysicsObject(PhysicsWorldKind::Body, mEntities.back().get()));
        object->MakeBox(inPosition, inHalf, inMotion, inLayer);
        ioWorld.AddBody(object.Get());
        return object;
    }

    // For objects a test builds itself instead of through AddBox; the fixture keeps ownership and
    // the entity lives until the fixture is destroyed.
    FakeEntity* NewEntity()
    {
        mEntities.push_back(std::make_unique<FakeEntity>());
        return mEntities.back().get();
    }

    QVPhysicsSystem mSystem;
    FakeOwner mOwner;
    std::vector<std::unique_ptr<FakeEntity>> mEntities;
    QVSmartReference<QVPhysicsWorld> mpWorld;
};

// Converts the body's kit position back through the world's current centre. The result should
// therefore stay the same across a recentre, although the kit position itself jumps.
QVPreciseVector GamePosition(const QVPhysicsWorld& inWorld, const FakePhysicsObject& inObject)
{
    const QVKitVec3 p = inObject.GetKitBody()->GetPosition();
    QVPreciseVector game;
    inWorld.FromWorldLocalPosition(nullptr, QVPreciseVector(p.x, p.y, p.z), game);
    return game;
}
} // namespace

TEST_F(QVPhysicsWorldTest, RecentresAt4800NotAt3200AndBodiesKeepTheirWorldPositions)
{
    FakeEntity camera;
    mOwner.mpFocus = &camera;
    QVSmartReference<FakePhysicsObject> resting = AddBox(*mpWorld, {4800.0f, 0.0f, 0.0f}, 1.0f, 14, QVKitMotion::Fixed);
    QVSmartReference<FakePhysicsObject> moving = AddBox(*mpWorld, {4790.0f, 3.0f, -2.0f}, 0.5f, 14, QVKitMotion::Dynamic);
    moving->GetKitBody()->SetLinearVelocity({1.0f, 0.0f, 0.0f});
    QVSmartReference<FakePhysicsObject> projectile(new FakePhysicsObject(PhysicsWorldKind::Projectile, NewEntity()));
    projectile->mOwnPosition = QVPreciseVector(4700.0, 0.0, 0.0);
    mpWorld->AddProjectile(projectile.Get());

    camera.mPosition = QVPreciseVector(3200.0, 0.0, 0.0);
    mpWorld->UpdateCentre();
    EXPECT_EQ(mpWorld->mCentre, QVPreciseVector(0.0, 0.0, 0.0)) << "3200 / 6250 = 0.512 is not past 0.75";

    // Both baselines are taken while the centre is still the origin, so they can be compared with
    // values converted through the new centre.
    const QVPreciseVector restingBefore = GamePosition(*mpWorld, *resting);
    const QVPreciseVector movingBefore = GamePosition(*mpWorld, *moving);
    // 4800 / 6250 = 0.768 is past 0.75, so the centre moves one whole 6250 cell along x.
    camera.mPosition = QVPreciseVector(4800.0, 0.0, 0.0);
    mpWorld->UpdateCentre();
    EXPECT_EQ(mpWorld->mCentre, QVPreciseVector(6250.0, 0.0, 0.0));
    EXPECT_EQ(GamePosition(*mpWorld, *resting), restingBefore);
    EXPECT_EQ(GamePosition(*mpWorld, *moving), movingBefore);
    // The kit now holds 4800 - 6250 = -1450, while the game position above is unchanged.
    EXPECT_FLOAT_EQ(resting->GetKitBody()->GetPosition().x, -1450.0f);
    // The projectile's own double position moved with the kit, by e = -d.
    EXPECT_EQ(projectile->mOwnPosition, QVPreciseVector(4700.0 - 6250.0, 0.0, 0.0));

    // Stepping on from the new centre keeps the moving body's course.
    mpWorld->Step(QV_PHYSICS_STEP);
    // The body moves at 1 unit per second, so one step adds QV_PHYSICS_STEP to x. Only x is
    // compared, and the tolerance leaves room for float rounding at these distances.
    EXPECT_NEAR(GamePosition(*mpWorld, *moving).x, movingBefore.x + QV_PHYSICS_STEP, 1e-3);

    // Standing still at the new centre changes nothing further.
    mpWorld->UpdateCentre();
    // Measured from the new centre the camera is at -1450, and 1450 / 6250 = 0.232 is below the
    // threshold, so the centre doesn't swing back.
    EXPECT_EQ(mpWorld->mCentre, QVPreciseVector(6250.0, 0.0, 0.0));
}

// The camera is far past the 0.75 ratio, 900 / 250 = 3.6 quarter extents, so only the cleared
// mRecentre flag keeps the centre at the origin.
TEST_F(QVPhysicsWorldTest, InteriorWorldsNeverRecentre)
{
    QVSmartReference<QVPhysicsWorld> interior = MakeWorld(true);
    EXPECT_EQ(interior->mHalfExtent, 1000.0);
    EXPECT_EQ(interior->mQuarterExtent, 250.0);
    FakeEntity camera;
    camera.mPosition = QVPreciseVector(900.0, -900.0, 400.0);
    mOwner.mpFocus = &camera;
    interior->UpdateCentre();
    EXPECT_EQ(interior->mCentre, QVPreciseVector(0.0, 0.0, 0.0));
}

TEST_F(QVPhysicsWorldTest, AnOwnerOutsideItsSceneEmptiesTheWorld)
{
    QVSmartReference<FakePhysicsObject> body = AddBox(*mpWorld, {0.0f, 0.0f, 0.0f}, 1.0f, 14);
    // Set by hand so that the return to the origin can be seen; a centre that was already zero
    // would prove nothing.
    mpWorld->mCentre = QVPreciseVector(6250.0, 0.0, 0.0);
    mOwner.mInScene = false;
    mpWorld->UpdateCentre();
    EXPECT_TRUE(mpWorld->GetBodies().IsEmpty());
    // The test's own reference keeps the object alive after the world has dropped it, which makes
    // its release count and kit body readable here.
    EXPECT_EQ(body->mReleases, 1);
    EXPECT_EQ(body->GetKitBody()->GetWorld(), nullptr);
    EXPECT_EQ(mpWorld->mCentre, QVPreciseVector(0.0, 0.0, 0.0));
}

TEST_F(QVPhysicsWorldTest, LayerTableIsSymmetricAndRaysSeeEverything)
{
    // Each pair is stored once with the smaller layer first. The loop sorts a and b the same way
    // before the lookup, so (3, 1) and (1, 3) both find {1, 3}, and a filter that disabled only
    // one direction would fail.
    const std::set<std::pair<int, int>> disabled = {
        {1, 3}, {1, 4}, {1, 7}, {1, 8}, {1, 10}, {1, 12}, {2, 4}, {2, 10}, {2, 12}, {3, 4}, {3, 10}, {3, 12}, {4, 10}, {4, 12},
        {4, 14}, {5, 8}, {5, 10}, {5, 12}, {6, 7}, {6, 10}, {6, 12}, {7, 7}, {7, 8}, {7, 9}, {7, 10}, {7, 12}, {8, 8}, {8, 9},
        {8, 10}, {8, 12}, {9, 9}, {9, 10}, {9, 11}, {9, 12}, {10, 10}, {10, 12}, {12, 14}};
    const QVKitGroupFilter& filter = *mpWorld->GetFilter();
    for (uint32_t a = 1; a <= 14; ++a)
        for (uint32_t b = 1; b <= 14; ++b)
        {
            const bool off = disabled.count({static_cast<int>(std::min(a, b)), static_cast<int>(std::max(a, b))}) != 0;
            EXPECT_EQ(filter.IsEnabled(a, b), !off) << a << " with " << b;
        }
    // Layers outside 1 to 14 aren't restricted by the table, even against layer 10, which is
    // disabled with most of the listed layers.
    for (uint32_t layer : {0u, 15u, 31u})
        EXPECT_TRUE(filter.IsEnabled(layer, 10));
    // Groups: equal non-zero groups never collide, whatever the layers.
    EXPECT_FALSE(filter.IsEnabled(QVKitMakeFilterInfo(14, 3), QVKitMakeFilterInfo(14, 3)));
    // Different groups leave the decision to the layers, and 14 with 14 is enabled.
    EXPECT_TRUE(filter.IsEnabled(QVKitMakeFilterInfo(14, 3), QVKitMakeFilterInfo(14, 4)));
    // Group 0 means no group, so two equal zeros don't count as a match.
    EXPECT_TRUE(filter.IsEnabled(QVKitMakeFilterInfo(14, 0), QVKitMakeFilterInfo(14, 0)));
    // The groups differ, but the layer table still disables 4 with 14.
    EXPECT_FALSE(filter.IsEnabled(QVKitMakeFilterInfo(4, 1), QVKitMakeFilterInfo(14, 2)));
    QVKitGroupFilter groups;
    // Numbering starts at 1 because 0 is kept for bodies without a group.
    EXPECT_EQ(groups.NextFreeSystemGroup(), 1u);
    EXPECT_EQ(groups.NextFreeSystemGroup(), 2u);
}

TEST_F(QVPhysicsWorldTest, FilteredPairsNeverCollideInTheWorld)
{
    // A debris box dropped through a shield: 9 and 10 never meet. A default box stops on it.
    QVSmartReference<FakePhysicsObject> shield = AddBox(*mpWorld, {0.0f, 0.0f, 0.0f}, 2.0f, QV_LAYER_SHIELD);
    // The two falling boxes are 2 apart in x with half sizes of 0.5, so they both start over the
    // shield without touching each other.
    QVSmartReference<FakePhysicsObject> debris = AddBox(*mpWorld, {-1.0f, 0.0f, 5.0f}, 0.5f, QV_LAYER_DEBRIS, QVKitMotion::Dynamic);
    QVSmartReference<FakePhysicsObject> crate = AddBox(*mpWorld, {1.0f, 0.0f, 5.0f}, 0.5f, QV_LAYER_DEFAULT, QVKitMotion::Dynamic);
    debris->GetKitBody()->SetLinearVelocity({0.0f, 0.0f, -10.0f});
    crate->GetKitBody()->SetLinearVelocity({0.0f, 0.0f, -10.0f});
    for (int i = 0; i < 60; ++i)
        mpWorld->Step(QV_PHYSICS_STEP);
    // Sixty steps are one second, so at 10 units per second the debris goes from 5 to about -5 or
    // lower. The crate should rest near 2.5, the shield's top at 2 plus its own half size, and the
    // limit of 2 leaves some slack.
    EXPECT_LT(debris->GetKitBody()->GetPosition().z, -4.0f);
    EXPECT_GT(crate->GetKitBody()->GetPosition().z, 2.0f);
}

TEST_F(QVPhysicsWorldTest, RaysPassThroughPortalsIntoTheWorldBehind)
{
    QVSmartReference<QVPhysicsWorld> interior = MakeWorld(true);
    FakeEntity* caster = NewEntity();
    QVSmartReference<FakePhysicsObject> casterBody(new FakePhysicsObject(PhysicsWorldKind::Body, caster));
    // This box covers x from 1.5 to 2.5, right in the ray's path, and would be the first hit if
    // the caster weren't skipped.
    casterBody->MakeBox({2.0f, 0.0f, 0.0f}, 0.5f, QVKitMotion::Fixed, 5);
    mpWorld->AddBody(casterBody.Get());
    QVSmartReference<FakePhysicsObject> portal = AddBox(*mpWorld, {5.0f, 0.0f, 0.0f}, 0.5f, QV_LAYER_PORTAL);
    portal->mpEntity->mIsPortal = true;
    portal->mpEntity->mpPortalWorld = interior.Get();
    QVSmartReference<FakePhysicsObject> hidden = AddBox(*mpWorld, {8.0f, 0.0f, 0.0f}, 0.5f, 14);
    // The farther box is added first, so the nearest-first order checked below can't come from the
    // order of insertion.
    QVSmartReference<FakePhysicsObject> farBox = AddBox(*interior, {12.0f, 0.0f, 0.0f}, 0.5f, 6);
    QVSmartReference<FakePhysicsObject> nearBox = AddBox(*interior, {10.0f, 0.0f, 0.0f}, 0.5f, 6);
    // Its near face is at 2.5, before the portal's at 4.5. The ray counts in the interior only
    // from the portal onwards, so this box must not appear.
    QVSmartReference<FakePhysicsObject> behindStart = AddBox(*interior, {3.0f, 0.0f, 0.0f}, 0.5f, 6);

    QVArray<QVPickResult> results;
    mpWorld->CastRay(caster, QVPreciseVector(0.0, 0.0, 0.0), QVVector(1.0f, 0.0f, 0.0f), 20.0f, results);
    ASSERT_EQ(results.GetCount(), 2);
    // Nearest first, distances along the whole ray; the caster and the box hidden behind the
    // portal in this world are not reported, nor the interior box before the portal.
    EXPECT_EQ(results[0].mpObject, nearBox.Get());
    // The near face is at 10 - 0.5 = 9.5, measured from the ray's start and not from the portal.
    EXPECT_NEAR(results[0].mDistance, 9.5f, 1e-3f);
    EXPECT_NEAR(results[0].mPosition.x, 9.5, 1e-3);
    EXPECT_NEAR(results[0].mNormal.x, -1.0f, 1e-4f);
    EXPECT_EQ(results[0].mEntityID, nearBox->mpEntity->mID);
    EXPECT_EQ(results[1].mpObject, farBox.Get());
    EXPECT_NEAR(results[1].mDistance, 11.5f, 1e-3f);

    // A portal whose other side is this world is ignored: the hits behind it are reported.
    portal->mpEntity->mpPortalWorld = mpWorld.Get();
    // A cast doesn't clear old results when it misses, as the last check here shows, so the array
    // is emptied before it is used again.
    results.Reset();
    mpWorld->CastRay(caster, QVPreciseVector(0.0, 0.0, 0.0), QVVector(1.0f, 0.0f, 0.0f), 20.0f, results);
    ASSERT_EQ(results.GetCount(), 1);
    EXPECT_EQ(results[0].mpObject, hidden.Get());
    EXPECT_NEAR(results[0].mDistance, 7.5f, 1e-3f);

    // A miss leaves the results as they were.
    mpWorld->CastRay(caster, QVPreciseVector(0.0, 50.0, 0.0), QVVector(1.0f, 0.0f, 0.0f), 20.0f, results);
    EXPECT_EQ(results.GetCount(), 1);
}

// The ray and its hits are in game coordinates whatever the centre is. 6000 / 6250 = 0.96 triggers
// the recentre, after which the target sits at -240 in the kit, yet the hit is still reported at
// 6010 - 0.5 = 6009.5.
TEST_F(QVPhysicsWorldTest, RaysWorkAfterARecentre)
{
    FakeEntity camera;
    camera.mPosition = QVPreciseVector(6000.0, 0.0, 0.0);
    mOwner.mpFocus = &camera;
    QVSmartReference<FakePhysicsObject> target = AddBox(*mpWorld, {6010.0f, 0.0f, 0.0f}, 0.5f, 14);
    mpWorld->UpdateCentre();
    ASSERT_EQ(mpWorld->mCentre, QVPreciseVector(6250.0, 0.0, 0.0));
    QVArray<QVPickResult> results;
    mpWorld->CastRay(nullptr, QVPreciseVector(6000.0, 0.0, 0.0), QVVector(1.0f, 0.0f, 0.0f), 20.0f, results);
    ASSERT_EQ(results.GetCount(), 1);
    EXPECT_NEAR(results[0].mPosition.x, 6009.5, 1e-3);
    EXPECT_NEAR(results[0].mDistance, 9.5f, 1e-3f);
}

TEST_F(QVPhysicsWorldTest, ListsHoldEachObjectOnceAndRemoveAllReleasesEveryone)
{
    QVSmartReference<FakePhysicsObject> body = AddBox(*mpWorld, {0.0f, 0.0f, 0.0f}, 1.0f, 14);
    // Adding the same body again must change neither the world's list nor the kit's count, and it
    // must later be released only once.
    mpWorld->AddBody(body.Get());
    EXPECT_EQ(mpWorld->GetBodies().GetCount(), 1);
    EXPECT_EQ(mpWorld->GetKitWorld()->GetBodyCount(), 1);
    QVSmartReference<FakePhysicsObject> sensor(new FakePhysicsObject(PhysicsWorldKind::Sensor, NewEntity()));
    QVSmartReference<FakePhysicsObject> effect(new FakePhysicsObject(PhysicsWorldKind::Effect, NewEntity()));
    mpWorld->AddPhantom(sensor.Get());
    mpWorld->AddPhantom(sensor.Get());
    mpWorld->AddPhantom(effect.Get());
    // Each phantom is in the common list and also in the list of its kind: two phantoms in all,
    // one sensor and one effect.
    EXPECT_EQ(mpWorld->GetPhantoms().GetCount(), 2);
    EXPECT_EQ(mpWorld->GetSensors().GetCount(), 1);
    EXPECT_EQ(mpWorld->GetEffects().GetCount(), 1);
    EXPECT_EQ(mpWorld->GetVisionSensors().GetCount(), 0);

    mpWorld->RemoveAllObjects();
    EXPECT_TRUE(mpWorld->GetBodies().IsEmpty());
    EXPECT_TRUE(mpWorld->GetPhantoms().IsEmpty());
    EXPECT_TRUE(mpWorld->GetSensors().IsEmpty());
    EXPECT_TRUE(mpWorld->GetEffects().IsEmpty());
    EXPECT_EQ(mpWorld->GetKitWorld()->GetBodyCount(), 0);
    EXPECT_EQ(body->mReleases, 1);
    EXPECT_EQ(sensor->mReleases, 1);
}

TEST_F(QVPhysicsWorldTest, SetOwnerMovesTheObjectsToTheNewOwner)
{
    QVSmartReference<FakePhysicsObject> body = AddBox(*mpWorld, {0.0f, 0.0f, 0.0f}, 1.0f, 14);
    FakeOwner other;
    mpWorld->SetOwner(&other);
    EXPECT_EQ(mpWorld->GetOwner(), &other);
    // The first refresh comes from the fixture's own SetOwner, before the body was added; the
    // release is the handover. That is why the body counts one refresh, the new owner's, and not
    // two.
    EXPECT_EQ(mOwner.mCalls, (std::vector<std::string>{"RefreshPhysics", "ReleasePhysics"}));
    EXPECT_EQ(other.mCalls, std::vector<std::string>{"RefreshPhysics"});
    EXPECT_EQ(body->mReleases, 1);
    EXPECT_EQ(body->mRefreshes, 1);
    EXPECT_EQ(mpWorld->GetBodies().GetCount(), 1);
    EXPECT_EQ(body->GetKitBody()->GetWorld(), mpWorld->GetKitWorld());

    // The recorder must exist before the call to count its report. A null owner is refused with
    // one report, and the previous owner stays.
    QVReportRecorder reports;
    mpWorld->SetOwner(nullptr);
    EXPECT_EQ(reports.GetCount(), 1u);
    EXPECT_EQ(mpWorld->GetOwner(), &other);
}

// At most five ordinary sensors run per update, from a cursor that carries over between updates.
// Vision sensors are outside that limit and run every time.
TEST_F(QVPhysicsWorldTest, SensorsRunFivePerFrameRoundRobin)
{
    std::vector<QVSmartReference<FakePhysicsObject>> sensors;
    for (int i = 0; i < 7; ++i)
    {
        sensors.emplace_back(new FakePhysicsObject(i < 6 ? PhysicsWorldKind::Sensor : PhysicsWorldKind::VisionSensor, NewEntity()));
        mpWorld->AddPhantom(sensors.back().Get());
    }
    mpWorld->UpdateSensors(); // sensors 0-4, the vision sensor
    mpWorld->UpdateSensors(); // sensors 5, 0-3, the vision sensor
    const int expected[] = {2, 2, 2, 2, 1, 1, 2};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(sensors[i]->mRuns, expected[i]) << "sensor " << i;

    // Taking out the first sensor moves the cursor back with it: sensor 4 runs next.
    mpWorld->RemovePhantom(sensors[0].Get());
    EXPECT_EQ(mpWorld->GetSensors().GetCount(), 5);
    mpWorld->UpdateSensors();
    // The cursor stood at index 4 and moves to 3, which is still sensor 4. Five sensors remain, so
    // each gains one run: 1 to 3 go from 2 to 3, and 4 and 5 from 1 to 2. Entry 0 belongs to the
    // removed sensor and isn't read.
    const int after[] = {2, 3, 3, 3, 2, 2};
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(sensors[i]->mRuns, after[i]) << "sensor " << i;
}

// BeginStep alone runs the effects, without a full Step. The first-step signal comes once, while
// the age grows by the step each time.
TEST_F(QVPhysicsWorldTest, EffectsStepWithTheirAge)
{
    QVSmartReference<FakePhysicsObject> effect(new FakePhysicsObject(PhysicsWorldKind::Effect, NewEntity()));
    mpWorld->AddPhantom(effect.Get());
    mpWorld->BeginStep(QV_PHYSICS_STEP);
    mpWorld->BeginStep(QV_PHYSICS_STEP);
    EXPECT_EQ(effect->mRuns, 2);
    EXPECT_EQ(effect->mFirstSteps, 1);
    EXPECT_FLOAT_EQ(effect->mAge, 2.0f * QV_PHYSICS_STEP);
}

TEST_F(QVPhysicsWorldTest, LeavingTheBroadphaseMarksTheEntity)
{
    // At 600 units per second a step covers 10 units, so the body goes from 24990 to 25020 in
    // three steps and crosses the edge at 25000. The mark is expected once, not once for every
    // step spent outside.
    QVSmartReference<FakePhysicsObject> body = AddBox(*mpWorld, {24990.0f, 0.0f, 0.0f}, 1.0f, 14, QVKitMotion::Dynamic);
    body->GetKitBody()->SetLinearVelocity({600.0f, 0.0f, 0.0f});
    for (int i = 0; i < 3; ++i)
        mpWorld->Step(QV_PHYSICS_STEP);
    EXPECT_EQ(body->mpEntity->mOutOfBounds, 1);
    EXPECT_EQ(body->GetKitBody()->GetWorld(), mpWorld->GetKitWorld()); // the body is left alone
}

TEST_F(QVPhysicsWorldTest, EntityBoundsTests)
{
    FakeEntity entity;
    entity.mRadius = 100.0f;
    // The entity's radius of 100 counts towards both limits: 22400 + 100 = 22500 is still well
    // inside, and 24900 + 100 = 25000 is not yet outside. Between the limits both answers are
    // false, so one isn't the negation of the other.
    const struct
    {
        double mX;
        bool mWellInside;
        bool mOutside;
    } cases[] = {{0.0, true, false}, {22400.0, true, false}, {22401.0, false, false}, {24900.0, false, false}, {24901.0, false, true}};
    for (const auto& c : cases)
    {
        entity.mPosition = QVPreciseVector(c.mX, 0.0, 0.0);
        EXPECT_EQ(mpWorld->IsWellInside(&entity), c.mWellInside) << c.mX;
        EXPECT_EQ(mpWorld->IsOutside(&entity), c.mOutside) << c.mX;
    }
    // Without CreateWorld there are no bounds to be in, so an entity is reported as outside and
    // never as well inside.
    QVPhysicsWorld orphan;
    EXPECT_FALSE(orphan.IsWellInside(&entity));
    EXPECT_TRUE(orphan.IsOutside(&entity));
    EXPECT_FALSE(orphan.IsActive());
}

TEST_F(QVPhysicsWorldTest, AnObjectAddedDuringAStepJoinsTheKitAfterIt)
{
    // The action below is attached to this body, so it has to be in the kit world before the step
    // starts.
    QVSmartReference<FakePhysicsObject> driver = AddBox(*mpWorld, {0.0f, 0.0f, 0.0f}, 0.5f, 14, QVKitMotion::Dynamic);
    QVSmartReference<FakePhysicsObject> late(new FakePhysicsObject(PhysicsWorldKind::Body, NewEntity()));
    late->MakeBox({10.0f, 0.0f, 0.0f}, 0.5f, QVKitMotion::Dynamic, 14);
    late->GetKitBody()->SetLinearVelocity({60.0f, 0.0f, 0.0f});
    QVSmartReference<FakePhysicsObject> undone(new FakePhysicsObject(PhysicsWorldKind::Body, NewEntity()));
    undone->MakeBox({-10.0f, 0.0f, 0.0f}, 0.5f, QVKitMotion::Dynamic, 14);
    bool ran = false;
    mpWorld->GetKitWorld()->AddAction(new QVKitTestAction(
        driver->GetKitBody(),
        [&](const QVKitStepInfo&) {
            ran = true;
            // These calls arrive in the middle of a kit step, so the kit's part is put off until
            // the step ends. Removing undone before then has to cancel its pending entry, or it
            // would join the kit afterwards.
            mpWorld->AddBody(late.Get());
            mpWorld->AddBody(undone.Get());
            mpWorld->RemoveBody(undone.Get());
            EXPECT_EQ(late->GetKitBody()->GetWorld(), nullptr);
        },
        true));
    mpWorld->Step(QV_PHYSICS_STEP);
    // Without this check the test could go on although the callback, and the expectation inside
    // it, had never run.
    ASSERT_TRUE(ran);
    EXPECT_EQ(late->GetKitBody()->GetWorld(), mpWorld->GetKitWorld());
    // It joined after the step, so its velocity has not moved it yet. The next step moves it by 60
    // / 60 = 1, from 10 to 11.
    EXPECT_FLOAT_EQ(late->GetKitBody()->GetPosition().x, 10.0f);
    EXPECT_EQ(undone->GetKitBody()->GetWorld(), nullptr);
    // The driver and late remain in both counts; undone is in neither.
    EXPECT_EQ(mpWorld->GetBodies().GetCount(), 2);
    EXPECT_EQ(mpWorld->GetKitWorld()->GetBodyCount(), 2);
    mpWorld->Step(QV_PHYSICS_STEP);
    EXPECT_NEAR(late->GetKitBody()->GetPosition().x, 11.0f, 1e-4f);
}

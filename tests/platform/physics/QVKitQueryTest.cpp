#include "QVKitTestWorld.h"
#include "platform/physics/QVKitAabbPhantom.h"
#include "platform/physics/QVKitClosestPoints.h"
#include "platform/physics/QVKitShapePhantom.h"

#include <algorithm>
#include <cfloat>

namespace
{
bool Lists(const std::vector<QVKitCastHit>& inHits, const QVKitCollidable* inCollidable)
{
    return std::any_of(inHits.begin(), inHits.end(), [&](const QVKitCastHit& h) { return h.mpCollidable == inCollidable; });
}

bool Lists(const std::vector<QVKitCollidable*>& inList, const QVKitCollidable* inCollidable)
{
    return std::find(inList.begin(), inList.end(), inCollidable) != inList.end();
}
} // namespace

// Queries meet bodies above the floor: a box A around the phantom's start, a box B ahead on
// the cast, and a box C between them in a layer the phantom's layer (8, the avoidance
// sensors') never meets. The filter holds the game's pairs these tests use.
class QVKitQueryTest : public QVKitTestWorld
{
protected:
    void SetUp() override
    {
        QVKitTestWorld::SetUp();
        mFilter.DisableLayerPair(8, 5);
        mFilter.DisableLayerPair(7, 7);
        mpBoxA = MakeBox({0.0f, 0.0f, 5.0f}, 14, QVKitMotion::Fixed);
        mpBoxB = MakeBox({4.0f, 0.0f, 5.0f}, 14, QVKitMotion::Fixed);
        mpBoxC = MakeBox({2.0f, 0.0f, 5.0f}, 5, QVKitMotion::Fixed);
        for (QVKitBody* box : {mpBoxA, mpBoxB, mpBoxC})
            mpWorld->AddBody(box);
        mpSphere = QVKitShape::CreateSphere(0.25f);
        mShapes.push_back(mpSphere);
        mpPhantom = QVKitShapePhantom::Create(mpSphere, {0.0f, 0.0f, 5.0f}, {}, 8);
        mpWorld->AddPhantom(mpPhantom);
    }

    void TearDown() override
    {
        mpPhantom->Destroy();
        QVKitTestWorld::TearDown();
    }

    QVKitBody* mpBoxA = nullptr;
    QVKitBody* mpBoxB = nullptr;
    QVKitBody* mpBoxC = nullptr;
    QVKitShape* mpSphere = nullptr;
    QVKitShapePhantom* mpPhantom = nullptr;
};

// From inside A toward B: A is in the start list only; B is met on the way (C is filtered out,
// the floor lies below the path), at its near face, head-on; the phantom stays where it is.
TEST_F(QVKitQueryTest, ALinearCastListsWhatItStartsInApartFromWhatItMeets)
{
    std::vector<QVKitCastHit> start, cast;
    mpPhantom->LinearCast({6.0f, 0.0f, 5.0f}, FLT_EPSILON, FLT_EPSILON, &start, cast);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].mpCollidable, mpBoxA);
    EXPECT_EQ(start[0].mFraction, 0.0f);
    ASSERT_EQ(cast.size(), 1u);
    const QVKitCastHit& hit = cast[0];
    EXPECT_EQ(hit.mpCollidable, mpBoxB);
    // The sphere's front reaches B's face (x = 3.5) after 3.25 of the 6 units.
    EXPECT_GT(hit.mFraction, 0.0f);
    EXPECT_LT(hit.mFraction, 1.0f);
    EXPECT_NEAR(hit.mFraction, 3.25f / 6.0f, 0.01f);
    EXPECT_NEAR(hit.mPosition.x, 3.5f, 0.02f);
    EXPECT_TRUE(QVKitTestNear(hit.mNormal, {-1.0f, 0.0f, 0.0f}, 1e-3f)) << "out of B's face";
    EXPECT_LT(6.0f * hit.mNormal.x, 0.0f) << "head-on: the cast runs into the normal";
    QVKitVec3 position;
    QVKitQuat rotation;
    mpPhantom->GetPose(position, rotation);
    EXPECT_TRUE(QVKitTestNear(position, {0.0f, 0.0f, 5.0f}, 0.0f));

    // Without a start list the cast list still leaves out what the shape starts in.
    cast.clear();
    mpPhantom->LinearCast({6.0f, 0.0f, 5.0f}, FLT_EPSILON, FLT_EPSILON, nullptr, cast);
    ASSERT_EQ(cast.size(), 1u);
    EXPECT_EQ(cast[0].mpCollidable, mpBoxB);

    // Placed first: from beside B nothing starts in a box, and B is met from its far side.
    start.clear();
    cast.clear();
    mpPhantom->SetPoseAndLinearCast({8.0f, 0.0f, 5.0f}, {}, {0.0f, 0.0f, 5.0f}, FLT_EPSILON, FLT_EPSILON, &start, cast);
    EXPECT_TRUE(start.empty());
    ASSERT_TRUE(Lists(cast, mpBoxB));
    EXPECT_TRUE(Lists(cast, mpBoxA));
    EXPECT_FALSE(Lists(cast, mpBoxC));
    for (const QVKitCastHit& h : cast)
        EXPECT_NEAR(h.mNormal.x, 1.0f, 1e-3f);
    mpPhantom->GetPose(position, rotation);
    EXPECT_TRUE(QVKitTestNear(position, {8.0f, 0.0f, 5.0f}, 0.0f));
}

TEST_F(QVKitQueryTest, ALinearCastOutsideAWorldOrOfAMeshFindsNothing)
{
    mpWorld->RemovePhantom(mpPhantom);
    std::vector<QVKitCastHit> start, cast;
    mpPhantom->LinearCast({6.0f, 0.0f, 5.0f}, FLT_EPSILON, FLT_EPSILON, &start, cast);
    EXPECT_TRUE(start.empty());
    EXPECT_TRUE(cast.empty());

    QVKitShapePhantom* mesh = QVKitShapePhantom::Create(mpFloorShape, {}, {}, 8);
    const int32_t indices[] = {0, 1, 2};
    QVKitShape* triangle = QVKitShape::CreateMesh(QV_KIT_TEST_FLOOR_VERTICES, 4, 12, indices, 1, 12);
    mShapes.push_back(triangle);
    QVKitShapePhantom* meshPhantom = QVKitShapePhantom::Create(triangle, {0.0f, 0.0f, 5.0f}, {}, 8);
    mpWorld->AddPhantom(meshPhantom);
    meshPhantom->LinearCast({6.0f, 0.0f, 5.0f}, FLT_EPSILON, FLT_EPSILON, &start, cast);
    EXPECT_TRUE(cast.empty());
    EXPECT_EQ(TakeWarnings().size(), 1u) << "a mesh cannot be cast";
    meshPhantom->LinearCast({NAN, 0.0f, 5.0f}, FLT_EPSILON, FLT_EPSILON, &start, cast);
    EXPECT_TRUE(cast.empty());
    meshPhantom->Destroy();
    mesh->Destroy();
}

// A box phantom in layer 7 (vision) lists the bodies and shape phantoms whose boxes meet its
// box and which its layer may meet: not A's twin in layer 7, not what lies outside, not itself
// in any query; after a shift its corners and its answers move along.
TEST_F(QVKitQueryTest, ABoxPhantomListsTheOverlapsItsFilterAllows)
{
    QVKitBody* layer7 = MakeBox({0.0f, 2.0f, 5.0f}, 7, QVKitMotion::Dynamic);
    mpWorld->AddBody(layer7);
    QVKitShapePhantom* sensor = QVKitShapePhantom::Create(mpSphere, {0.0f, -2.0f, 5.0f}, {}, 11);
    mpWorld->AddPhantom(sensor);
    QVKitAabbPhantom* box = QVKitAabbPhantom::Create({1.0f, 3.0f, 6.0f}, {-1.0f, -3.0f, 4.0f}, 7);
    ASSERT_NE(box, nullptr);
    QVKitVec3 low, high;
    box->GetAabb(low, high);
    EXPECT_TRUE(QVKitTestNear(low, {-1.0f, -3.0f, 4.0f}, 0.0f)) << "corners are sorted";
    EXPECT_TRUE(QVKitTestNear(high, {1.0f, 3.0f, 6.0f}, 0.0f));

    std::vector<QVKitCollidable*> overlaps{mpFloor};
    box->GetOverlaps(overlaps);
    EXPECT_TRUE(overlaps.empty()) << "in no world: nothing, and the list is replaced";
    mpWorld->AddAabbPhantom(box);
    EXPECT_EQ(mpWorld->GetAabbPhantomCount(), 1);

    const auto expectListed = [&](std::initializer_list<const QVKitCollidable*> inListed) {
        box->GetOverlaps(overlaps);
        EXPECT_EQ(overlaps.size(), inListed.size());
        for (const QVKitCollidable* collidable : inListed)
            EXPECT_TRUE(Lists(overlaps, collidable));
        EXPECT_FALSE(Lists(overlaps, layer7)) << "layers 7 and 7 never meet";
        EXPECT_FALSE(Lists(overlaps, mpBoxB));
    };
    expectListed({mpBoxA, sensor, mpPhantom});

    // A ray through the box meets what is in it, never the box phantom.
    std::vector<QVKitRayHit> hits;
    mpWorld->CastRay({0.0f, -10.0f, 5.0f}, {0.0f, 10.0f, 5.0f}, 13, hits);
    for (const QVKitRayHit& hit : hits)
        EXPECT_NE(hit.mpCollidable->GetKind(), QVKitCollidableKind::AabbPhantom);

    // The box moves with the world; what it overlaps stays the same.
    const QVKitVec3 e = mpWorld->Shift({2.5f, -1.0f, 0.5f});
    box->GetAabb(low, high);
    EXPECT_TRUE(QVKitTestNear(low, {-1.0f + e.x, -3.0f + e.y, 4.0f + e.z}, 1e-5f));
    EXPECT_TRUE(QVKitTestNear(high, {1.0f + e.x, 3.0f + e.y, 6.0f + e.z}, 1e-5f));
    expectListed({mpBoxA, sensor, mpPhantom});

    // Set just before reading, as the sensors do: moved over B.
    box->SetAabb({3.5f + e.x, -0.5f + e.y, 4.5f + e.z}, {4.5f + e.x, 0.5f + e.y, 5.5f + e.z});
    box->GetOverlaps(overlaps);
    EXPECT_EQ(overlaps, std::vector<QVKitCollidable*>{mpBoxB});
    box->SetAabb({NAN, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    EXPECT_EQ(TakeWarnings().size(), 1u);

    mpWorld->RemoveAabbPhantom(box);
    EXPECT_EQ(mpWorld->GetAabbPhantomCount(), 0);
    box->GetOverlaps(overlaps);
    EXPECT_TRUE(overlaps.empty());
    // Added again, then destroyed while in the world: it leaves it.
    mpWorld->AddAabbPhantom(box);
    box->Destroy();
    EXPECT_EQ(mpWorld->GetAabbPhantomCount(), 0);
    sensor->Destroy();
    EXPECT_EQ(QVKitAabbPhantom::Create({NAN, 0.0f, 0.0f}, {}, 7), nullptr);
}

// A box phantom destroyed inside a step (by an action) stays until the step ends.
TEST_F(QVKitQueryTest, ABoxPhantomDestroyedInsideAStepGoesWhenItEnds)
{
    QVKitAabbPhantom* box = QVKitAabbPhantom::Create({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, 7);
    mpWorld->AddAabbPhantom(box);
    QVKitBody* body = MakeBox({0.0f, 0.0f, 10.0f});
    mpWorld->AddBody(body);
    int countInside = -1;
    mpWorld->AddAction(new QVKitTestAction(
        body,
        [&](const QVKitStepInfo&) {
            box->Destroy();
            countInside = mpWorld->GetAabbPhantomCount();
        },
        true));
    mpWorld->Step(1.0f / 60.0f);
    EXPECT_EQ(countInside, 1);
    EXPECT_EQ(mpWorld->GetAabbPhantomCount(), 0);
}

// Closest points between two boxes (faces 1 apart at the centres' x), asked directly: the
// pair's layers (5 and 8) never meet in the world, yet the answer comes. Position on b, normal
// from b toward a, signed distance.
TEST_F(QVKitQueryTest, ClosestPointsBetweenTwoBodiesAreSigned)
{
    const struct
    {
        const char* mName;
        float mGap;
    } cases[] = {{"separated", 0.5f}, {"touching", 0.0f}, {"penetrating", -0.2f}};
    QVKitBody* a = MakeBox({0.0f, 5.0f, 5.0f}, 5, QVKitMotion::Fixed);
    QVKitBody* b = MakeBox({0.0f, 5.0f, 5.0f}, 8, QVKitMotion::Fixed);
    mpWorld->AddBody(a);
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.mName);
        b->SetPose({1.0f + test.mGap, 5.0f, 5.0f}, {});
        std::vector<QVKitClosestPoint> points;
        ASSERT_TRUE(QVKitGetClosestPoints(*a, *b, 1.0f, points));
        for (const QVKitClosestPoint& point : points)
        {
            EXPECT_NEAR(point.mDistance, test.mGap, 0.01f);
            EXPECT_TRUE(QVKitTestNear(point.mNormal, {-1.0f, 0.0f, 0.0f}, 1e-3f));
            EXPECT_NEAR(point.mPosition.x, 0.5f + test.mGap, 0.01f) << "on b's face";
        }
        // Seen from the other side the normal turns round.
        std::vector<QVKitClosestPoint> reverse;
        ASSERT_TRUE(QVKitGetClosestPoints(*b, *a, 1.0f, reverse));
        EXPECT_NEAR(reverse[0].mNormal.x, 1.0f, 1e-3f);
        EXPECT_NEAR(reverse[0].mPosition.x, 0.5f, 0.01f);
    }

    // Beyond the tolerance nothing is listed; nor when neither is in a world.
    b->SetPose({2.0f, 5.0f, 5.0f}, {});
    std::vector<QVKitClosestPoint> points;
    EXPECT_FALSE(QVKitGetClosestPoints(*a, *b, 0.5f, points));
    EXPECT_TRUE(points.empty());
    mpWorld->RemoveBody(a);
    EXPECT_FALSE(QVKitGetClosestPoints(*a, *b, 2.0f, points));
    QVKitAabbPhantom* box = QVKitAabbPhantom::Create({}, {1.0f, 1.0f, 1.0f}, 7);
    EXPECT_FALSE(QVKitGetClosestPoints(*mpBoxA, *box, 2.0f, points));
    box->Destroy();
}

// The world's closest points of one collidable (the interior bounds' probes): every filtered
// collidable within the tolerance, whether the asked one is in the world or not; C's layer (5)
// never meets the probe's (8), so touching it lists nothing.
TEST_F(QVKitQueryTest, ClosestPointsInAWorldKeepToTheFilterAndTheTolerance)
{
    QVKitBody* probe = MakeBox({1.0f, 0.0f, 5.0f}, 8, QVKitMotion::Fixed);
    const struct
    {
        const char* mName;
        float mX;
        bool mInWorld;
        bool mHit;
    } cases[] = {
        {"touching A, and C beyond the filter", 1.0f, true, true},
        {"the same out of the world", 1.0f, false, true},
        {"0.2 from A, overlapping C only", 1.2f, true, false},
        {"within the tolerance of A", 1.03f, false, true},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.mName);
        probe->SetPose({test.mX, 0.0f, 5.0f}, {});
        if (test.mInWorld)
            mpWorld->AddBody(probe);
        std::vector<QVKitClosestPoint> points;
        EXPECT_EQ(mpWorld->GetClosestPoints(*probe, 0.05f, points), test.mHit);
        EXPECT_EQ(!points.empty(), test.mHit);
        for (const QVKitClosestPoint& point : points)
        {
            EXPECT_NEAR(point.mPosition.x, 0.5f, 0.01f) << "on A's face";
            EXPECT_NEAR(point.mDistance, test.mX - 1.0f, 0.01f);
        }
        mpWorld->RemoveBody(probe);
    }
}

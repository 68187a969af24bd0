#include "entities/physics/QVPhysicsTestPlanet.h"

#include "entities/entity/actors/QVCharacterActor.h"
#include "entities/physics/sensors/QVPhysicsVisionShape.h"
#include "entities/physics/sensors/QVVisionSensor.h"
#include "platform/physics/QVKitAabbPhantom.h"

#include <cmath>
#include <vector>

namespace
{
constexpr float QV_QUARTER_PI = 0.78539816f;

// An eye (a character actor at the origin looking along +y, with the vision sensor under it)
// in a plain worldspace, and boxes with bodies placed around it.
class QVVisionSensorTest : public QVPhysicsBodyFixture
{
protected:
    void SetUp() override
    {
        QVPhysicsBodyFixture::SetUp();
        mpPlanet = &MakePlanet(TestPlanet::Kind::Plain);
        mpOwner = Add(new QVCharacterActor(), QVPreciseVector(0.0, 0.0, 0.0), 0.0f);
        mpSensor = new QVVisionSensor();
        mpSensor->SetParent(mpOwner);
    }

    void TearDown() override
    {
        mpSensor = nullptr;
        mEntities.clear();
        QVPhysicsBodyFixture::TearDown();
    }

    // The entity at the position with a fixed box body of the half-size (none for 0) and its
    // bounds around it.
    template <class T = QVEntity>
    T* Add(T* inEntity, const QVPreciseVector& inPosition, float inHalf = 0.5f)
    {
        mEntities.emplace_back(inEntity);
        inEntity->SetScript(ScriptTable("__entity = { Name = 'Seen' }", "__entity"));
        inEntity->InitFromScript();
        inEntity->SetTranslate(inPosition.x, inPosition.y, inPosition.z);
        inEntity->SetParent(mpPlanet);
        inEntity->UpdateWorldTransform();
        if (inHalf > 0.0f)
            MakeBoxBody(*inEntity, inHalf, QV_MOTION_INDEX_FIXED);
        inEntity->SetBounds(QVBoundingSphere(inPosition, inHalf));
        return inEntity;
    }

    void Refresh()
    {
        mpSensor->UpdateWorldTransform();
        mpSensor->RefreshSight();
    }

    TestPlanet* mpPlanet = nullptr;
    QVCharacterActor* mpOwner = nullptr;
    QVSmartReference<QVVisionSensor> mpSensor;
    std::vector<QVSmartReference<QVEntity>> mEntities;
};
} // namespace

// The pyramid opens along +y from the eye, its far corners at the range.
TEST(QVPhysicsVisionShape, ThePyramidOpensAlongYFromTheEye)
{
    QVPhysicsVisionShape shape;
    shape.BuildFrustum(10.0f, 2.0f * QV_QUARTER_PI, 2.0f * std::atan(0.5f));
    const QVVector expected[] = {{0.0f, 0.0f, 0.0f}, {-10.0f, 10.0f, -5.0f}, {-10.0f, 10.0f, 5.0f}, {10.0f, 10.0f, -5.0f},
                                 {10.0f, 10.0f, 5.0f}};
    ASSERT_EQ(shape.GetFrustumVertices().GetCount(), 5);
    for (int32_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(shape.GetFrustumVertices()[i].x, expected[i].x, 1e-4f);
        EXPECT_NEAR(shape.GetFrustumVertices()[i].y, expected[i].y, 1e-4f);
        EXPECT_NEAR(shape.GetFrustumVertices()[i].z, expected[i].z, 1e-4f);
    }
    EXPECT_NE(shape.GetHavokShape(), nullptr);
    EXPECT_TRUE(shape.IsVisionShape());
    EXPECT_EQ(shape.GetPointCount(), 5);
}

// The cone score is 1 straight ahead and falls to 0 where the sideways part of the direction
// reaches the sine of half the cone; sorted insertion keeps equal scores in arrival order.
TEST(QVVisionSensorScores, ConeScoreAndSortedInsertion)
{
    const QVVector up(0.0f, 0.0f, 1.0f);
    const QVVector right(1.0f, 0.0f, 0.0f);
    const float sine = std::sin(QV_QUARTER_PI);
    const struct
    {
        float angle; // off the forward axis, to the right
        float score;
    } cases[] = {{0.0f, 1.0f}, {0.5f * QV_QUARTER_PI, 1.0f - std::sin(0.5f * QV_QUARTER_PI) / sine}, {QV_QUARTER_PI, 0.0f},
                 {1.2f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.angle);
        const QVVector direction(std::sin(c.angle), std::cos(c.angle), 0.0f);
        EXPECT_NEAR(QVVisionSensor::ConeScore(direction, up, right, sine), c.score, 1e-5f);
    }
    // Up and down count as sideways too.
    EXPECT_NEAR(QVVisionSensor::ConeScore(QVVector(0.0f, std::cos(0.3f), std::sin(0.3f)), up, right, sine),
                1.0f - std::sin(0.3f) / sine, 1e-5f);

    QVArray<QVVisionSensor::SightRecord> list(1);
    const struct
    {
        uint32_t id;
        float score;
    } inserts[] = {{1, 0.5f}, {2, 0.9f}, {3, 0.5f}, {4, 0.1f}, {5, 0.9f}};
    for (const auto& insert : inserts)
    {
        QVVisionSensor::SightRecord record;
        record.mEntityID = QVID(insert.id);
        QVVisionSensor::InsertSorted(list, record, insert.score);
    }
    const uint32_t order[] = {2, 5, 1, 3, 4};
    ASSERT_EQ(list.GetCount(), 5);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(list[i].mEntityID.GetValue(), order[i]) << i;
    QVVisionSensor::ClearSightList(list);
    EXPECT_TRUE(list.IsEmpty());
}

// Candidates are rated by centring times nearness (10 / (10 + d)); entities on or beyond the
// cone's edge, beside or behind the eye are not listed.
TEST_F(QVVisionSensorTest, CandidatesAreRatedByCentringAndNearness)
{
    ASSERT_NE(mpSensor->GetAabbPhantom(), nullptr);
    EXPECT_EQ(mpSensor->GetAabbPhantom()->GetWorld(), mpPlanet->mpWorld->GetKitWorld());
    EXPECT_EQ(mpPlanet->mpWorld->GetVisionSensors().GetCount(), 1);

    QVEntity* ahead = Add(new QVEntity(), QVPreciseVector(0.0, 10.0, 0.0));
    QVEntity* near = Add(new QVEntity(), QVPreciseVector(3.0, 30.0, 0.0));
    Add(new QVEntity(), QVPreciseVector(20.5, 20.0, 0.0)); // just beyond 45 degrees off: score 0
    Add(new QVEntity(), QVPreciseVector(5.0, 0.0, 0.0));   // beside the eye
    Add(new QVEntity(), QVPreciseVector(0.0, -8.0, 0.0));  // behind
    Refresh();

    const QVArray<QVVisionSensor::SightRecord>& candidates = mpSensor->GetCandidates();
    ASSERT_EQ(candidates.GetCount(), 2);
    EXPECT_EQ(candidates[0].mEntityID, ahead->GetID());
    EXPECT_NEAR(candidates[0].mScore, 0.5f, 1e-4f);
    EXPECT_NEAR(candidates[0].mDistance, 10.0f, 1e-4f);
    const float d = std::sqrt(909.0f);
    const float sideways = 3.0f / d;
    EXPECT_EQ(candidates[1].mEntityID, near->GetID());
    EXPECT_NEAR(candidates[1].mScore, (1.0f - sideways / std::sin(QV_QUARTER_PI)) * 10.0f / (10.0f + d), 1e-4f);
    ASSERT_EQ(mpSensor->GetVisible().GetCount(), 2);
    EXPECT_EQ(mpSensor->GetVisible()[0].mEntityID, ahead->GetID()) << "best first";
}

// Lines of sight pass characters (and the eye's own character) but not crates: the target
// behind a crate is unseen while the crate itself is seen.
TEST_F(QVVisionSensorTest, CharactersDoNotBlockTheViewButCratesDo)
{
    MakeBoxBody(*mpOwner, 0.3f, QV_MOTION_INDEX_FIXED);
    QVEntity* target = Add(new QVEntity(), QVPreciseVector(0.0, 12.0, 0.0));
    Add(new QVCharacterActor(), QVPreciseVector(0.0, 6.0, 0.0), 0.4f);
    Refresh();
    EXPECT_TRUE(mpSensor->IsVisible(target->GetID())) << "seen through a character";
    EXPECT_EQ(mpSensor->GetVisibleRefreshed(), 1);

    QVEntity* crate = Add(new QVEntity(), QVPreciseVector(0.0, 9.0, 0.0), 0.4f);
    Refresh();
    EXPECT_FALSE(mpSensor->IsVisible(target->GetID())) << "a crate blocks the view";
    EXPECT_TRUE(mpSensor->IsVisible(crate->GetID()));
    EXPECT_EQ(mpSensor->GetCandidates().GetCount(), 3) << "the blocked target is still a candidate";
}

namespace
{
class VisionSensorTestProjectile : public QVEntity
{
public:
    bool IsProjectile() const override { return true; }
};
} // namespace

// Entities whose class sets "IgnoreNPCVision" and projectiles are never candidates.
TEST_F(QVVisionSensorTest, IgnoredKindsAreNeverCandidates)
{
    QVEntity* hidden = Add(new QVEntity(), QVPreciseVector(-1.0, 10.0, 0.0));
    hidden->SetScript(ScriptTable("__hidden = { Name = 'Hidden', IgnoreNPCVision = true }", "__hidden"));
    hidden->InitFromScript();
    Add(new VisionSensorTestProjectile(), QVPreciseVector(1.0, 10.0, 0.0));
    QVEntity* seen = Add(new QVEntity(), QVPreciseVector(0.0, 20.0, 0.0));
    Refresh();
    ASSERT_EQ(mpSensor->GetCandidates().GetCount(), 1);
    EXPECT_EQ(mpSensor->GetCandidates()[0].mEntityID, seen->GetID());
}

// The box the sensor's phantom asks with holds the pyramid wherever the eye is and however it
// turns.
TEST_F(QVVisionSensorTest, TheBoxHoldsThePyramidAsPlaced)
{
    QVTransform eye;
    eye.SetTranslate(QVPreciseVector(1.0, 2.0, 3.0));
    QVAABB box;
    mpSensor->ComputeAabb(box, eye);
    EXPECT_NEAR(box.mMin.x, -127.0f, 1e-3f);
    EXPECT_NEAR(box.mMin.y, 2.0f, 1e-3f);
    EXPECT_NEAR(box.mMax.y, 130.0f, 1e-3f);
    EXPECT_NEAR(box.mMax.z, 131.0f, 1e-3f);

    // Looking down -z: the pyramid lies below the eye.
    eye.SetYawPitchRoll(0.0f, -1.5707964f, 0.0f);
    mpSensor->ComputeAabb(box, eye);
    EXPECT_NEAR(box.mMax.z, 3.0f, 1e-2f);
    EXPECT_NEAR(box.mMin.z, -125.0f, 1e-2f);
    EXPECT_NEAR(box.mMax.y - box.mMin.y, 256.0f, 1e-2f);
}

// The script keys are read when the sensor is attached: the cone angle narrows the scored cone
// but never reshapes the pyramid, which keeps its 90 degrees and 128 range.
TEST_F(QVVisionSensorTest, TheScriptKeysAreReadOnAttaching)
{
    EXPECT_FALSE(mpSensor->SeesPlayerInOtherRooms());
    EXPECT_FALSE(mpSensor->IsAttachedToCamera());
    Add(new QVEntity(), QVPreciseVector(6.0, 10.0, 0.0)); // 31 degrees off
    Refresh();
    ASSERT_EQ(mpSensor->GetCandidates().GetCount(), 1);

    QVCharacterActor* narrow = Add(new QVCharacterActor(), QVPreciseVector(0.0, 0.0, 0.0), 0.0f);
    narrow->SetScript(ScriptTable("__narrow = { Name = 'Narrow', HACKVisionConeAngleDegrees = 40, HACKSeePlayerInOtherRooms = true }", "__narrow"));
    mpSensor->SetParent(narrow);
    EXPECT_NEAR(mpSensor->GetConeAngle(), 40.0f * 3.1415927f / 180.0f, 1e-5f);
    EXPECT_TRUE(mpSensor->SeesPlayerInOtherRooms());
    auto* shape = static_cast<QVPhysicsVisionShape*>(mpSensor->GetShape());
    ASSERT_NE(shape, nullptr);
    EXPECT_NEAR(shape->GetFrustumVertices()[1].x, -128.0f, 1e-2f);
    EXPECT_NEAR(shape->GetFrustumVertices()[1].y, 128.0f, 1e-2f);
    Refresh();
    EXPECT_TRUE(mpSensor->GetCandidates().IsEmpty());
}

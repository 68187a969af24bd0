#include "entities/QVEntityTestFixture.h"

#include "entities/QVEncodeContext.h"
#include "planets/QVAsteroidBelt.h"
#include "planets/QVAsteroidBucket.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/io/QVTextFileStream.h"

#include <cmath>
#include <vector>

namespace
{
// A belt of radius 1000 round the origin of the fake scene's world; the player is a plain entity
// of the scene that the test moves about. The belt's script makes asteroids of the class
// "Rock" (or answers nothing when "broken" is set).
class QVAsteroidBeltTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        ASSERT_TRUE(mScript.RunString("broken = false\n"
                                      "Rock = { Name = 'Rock' }\n"
                                      "function Rock:New() local o = {} setmetatable(o, {__index = self}) return o end"));
        mpWorld = MakeWorld();
        mpWorld->SetScene(&mScene);
        mpPlayer = Make("Name = 'Player'");
        mpPlayer->SetParent(mpWorld);
        mScene.player = mpPlayer;
    }

    QVAsteroidBelt* MakeBelt(int32_t inSpan = 2, double inDistanceMin = 50.0)
    {
        auto* belt = new QVAsteroidBelt();
        mEntities.emplace_back(belt);
        belt->SetHost(mHost);
        const std::string body = "Radius = 1000, PlayerDistanceMin = " + std::to_string(inDistanceMin) +
                                 ", BucketSpan = " + std::to_string(inSpan) +
                                 ", MakeAsteroidClass = function(self, slot, bucket)"
                                 " if broken then return nil end"
                                 " local r = Rock:New() r.Position = QVVector(slot, bucket, 0) return r end";
        belt->SetScript(MakeInstance(body.c_str()));
        belt->InitFromScript();
        belt->SetParent(mpWorld);
        return belt;
    }
    // The player at the angle (degrees) round the belt's z axis, inHeight above the ring.
    void PlacePlayer(double inDegrees, double inRadius = 1000.0, double inHeight = 0.0)
    {
        const double a = inDegrees * 3.14159265358979 / 180.0;
        mpPlayer->GetLocalTransform().mTranslation = QVPreciseVector(inRadius * std::cos(a), inRadius * std::sin(a), inHeight);
        mpPlayer->UpdateWorldTransform();
    }
    static std::vector<int32_t> EnabledBuckets(const QVAsteroidBelt& inBelt)
    {
        std::vector<int32_t> numbers;
        for (int32_t i = 0; i < inBelt.GetChildCount(); ++i)
        {
            const QVAsteroidBucket* bucket = inBelt.GetChild(i)->AsAsteroidBucket();
            if (bucket && bucket->IsEnabled())
                numbers.push_back(bucket->GetBucketIndex());
        }
        return numbers;
    }

    QVWorldspaceEntity* mpWorld = nullptr;
    QVEntity* mpPlayer = nullptr;
};
} // namespace

// Whole degrees, rounded half away from zero, 359.5 and above giving 0.
TEST(QVAsteroidBeltNumbers, TheBucketOfARingPointIsItsWholeDegree)
{
    const std::pair<double, int32_t> cases[] = {{0.0, 0}, {1.0, 1}, {0.4, 0}, {0.6, 1}, {90.0, 90}, {180.0, 180},
                                                {-1.0, 359}, {359.0, 359}, {359.4, 359}, {359.6, 0}, {270.2, 270}};
    for (const auto& [degrees, number] : cases)
    {
        const double a = degrees * 3.14159265358979 / 180.0;
        EXPECT_EQ(QVAsteroidBelt::GetBucketNumber(QVVector(static_cast<float>(1000.0 * std::cos(a)),
                                                           static_cast<float>(1000.0 * std::sin(a)), 0.0f)),
                  number)
            << degrees;
    }
    EXPECT_EQ(QVAsteroidBelt::GetBucketNumber(QVVector(0.0f, 0.0f, 0.0f)), 0);
}

// The buckets round the player's degree are made and enabled, numbered past 0 and 359 without
// wrapping; the span decides how many; nothing without a scene's player or beyond the distance.
TEST_F(QVAsteroidBeltTest, TheBucketsAroundThePlayerAreEnabled)
{
    struct Case
    {
        double degrees;
        int32_t span;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {1.0, 2, {-1, 0, 1, 2, 3}}, {359.0, 2, {357, 358, 359, 360, 361}}, {90.0, 0, {90}}, {90.0, -1, {}},
        {45.0, 1, {44, 45, 46}},
    };
    for (const Case& c : cases)
    {
        QVAsteroidBelt* belt = MakeBelt(c.span);
        PlacePlayer(c.degrees);
        belt->StepEntity();
        EXPECT_EQ(EnabledBuckets(*belt), c.expected) << c.degrees << " span " << c.span;
        EXPECT_EQ(belt->GetChildCount(), static_cast<int32_t>(c.expected.size()));
        belt->SetParent(nullptr);
    }
}

TEST_F(QVAsteroidBeltTest, FarOrMissingPlayersEnableNothing)
{
    QVAsteroidBelt* belt = MakeBelt(2, 50.0);
    PlacePlayer(10.0, 1000.0, 50.0);
    belt->StepEntity();
    EXPECT_EQ(belt->GetChildCount(), 0) << "exactly at the distance limit";
    PlacePlayer(10.0, 1000.0, 49.0);
    belt->StepEntity();
    EXPECT_EQ(EnabledBuckets(*belt), (std::vector<int32_t>{8, 9, 10, 11, 12}));

    // Once the player is gone every bucket is disabled, but the buckets stay.
    mScene.player = nullptr;
    belt->StepEntity();
    EXPECT_TRUE(EnabledBuckets(*belt).empty());
    EXPECT_EQ(belt->GetChildCount(), 5);

    // On the belt's axis the player is |v| from the ring point at the origin: bucket 0 when near.
    QVAsteroidBelt* small = MakeBelt(0, 50.0);
    mScene.player = mpPlayer;
    PlacePlayer(0.0, 0.0, 30.0);
    small->StepEntity();
    EXPECT_EQ(EnabledBuckets(*small), (std::vector<int32_t>{0}));
}

// Each bucket number keeps its identifier: a bucket made again after a save and load of the belt
// gets the identifier it had; a new number gets a new one. An empty table saves a count of 0.
TEST_F(QVAsteroidBeltTest, BucketIdentifiersLastThroughASave)
{
    QVAsteroidBelt* belt = MakeBelt(1);
    QVSmartReference<QVSLTable> empty(QVSLTable::TakeFromPool());
    belt->Encode(*empty, QVEncodeContext{true});
    ASSERT_TRUE(empty->GetTable("BucketIDs"));
    EXPECT_EQ(empty->GetTable("BucketIDs")->GetInt("Count", -1), 0);

    PlacePlayer(0.2);
    belt->StepEntity();
    ASSERT_EQ(belt->GetBucketIDs().size(), 3u);
    const QVID before = belt->FindBucket(-1)->GetID();
    EXPECT_EQ(belt->GetBucketIDs().at(-1), before);

    QVSmartReference<QVSLTable> saved(QVSLTable::TakeFromPool());
    belt->Encode(*saved, QVEncodeContext{true});
    const QVSmartReference<QVTable> list = saved->GetTable("BucketIDs");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetInt("Count", 0), 3);
    const QVSLTable* first = list->GetAtom(QVSLAtom::MakeNumber(0)).GetTable();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetInt("BucketNumber", 0), -1) << "written in bucket order";

    auto* loaded = new QVAsteroidBelt();
    mEntities.emplace_back(loaded);
    loaded->SetHost(mHost);
    loaded->Decode(*saved);
    loaded->SetScript(belt->GetScript());
    loaded->InitFromScript();
    loaded->SetParent(mpWorld);
    belt->SetParent(nullptr);
    PlacePlayer(0.6);
    loaded->StepEntity();
    EXPECT_EQ(EnabledBuckets(*loaded), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(loaded->FindBucket(0)->GetID(), belt->GetBucketIDs().at(0));
    EXPECT_EQ(loaded->FindBucket(1)->GetID(), belt->GetBucketIDs().at(1));
    EXPECT_EQ(belt->GetBucketIDs().count(2), 0u);
    EXPECT_TRUE(loaded->FindBucket(2)->GetID().IsValid());
    EXPECT_NE(loaded->FindBucket(2)->GetID(), before);
    EXPECT_EQ(loaded->GetBucketIDs().count(-1), 1u) << "decoded numbers stay in the table";
}

// An enabled bucket fills its lowest free slot, one asteroid per step, identified by its seed;
// an asteroid unloaded and made again gets its identifier back; a disabled bucket empties itself
// one asteroid per step.
TEST_F(QVAsteroidBeltTest, BucketsFillTheirLowestFreeSlotAndKeepIdentifiers)
{
    QVAsteroidBelt* belt = MakeBelt(0);
    PlacePlayer(5.0);
    belt->StepEntity();
    QVAsteroidBucket* bucket = belt->FindBucket(5);
    ASSERT_NE(bucket, nullptr);
    for (int i = 0; i < 4; ++i)
        bucket->StepEntity();
    ASSERT_EQ(bucket->GetChildCount(), 4);
    std::vector<QVID> ids;
    for (uint32_t s = 0; s < 4; ++s)
    {
        const QVID id = mHost.FindSeedEntityID(bucket->GetID(), QVAsteroidBucket::QV_FIRST_SEED + s);
        ASSERT_TRUE(id.IsValid()) << s;
        ASSERT_NE(mHost.FindEntity(id), nullptr);
        EXPECT_EQ(mHost.FindEntity(id)->GetLocalTranslate(), QVPreciseVector(s, 5.0, 0.0)) << "slot and bucket";
        ids.push_back(id);
    }

    // Slot 2 goes: the next step makes it again, under the identifier it had.
    QVEntity* third = mHost.FindEntity(ids[2]);
    third->SetParent(nullptr);
    mHost.UnregisterEntity(ids[2]);
    bucket->StepEntity();
    const QVID again = mHost.FindSeedEntityID(bucket->GetID(), QVAsteroidBucket::QV_FIRST_SEED + 2);
    EXPECT_EQ(again, ids[2]);
    ASSERT_NE(mHost.FindEntity(again), nullptr);
    EXPECT_EQ(mHost.FindEntity(again)->GetParent(), bucket);
    EXPECT_EQ(bucket->GetChildCount(), 4) << "no fifth asteroid in that step";

    // Disabled, it unloads one asteroid per step (the lowest slot first).
    bucket->SetEnabled(false);
    bucket->StepEntity();
    EXPECT_TRUE(mHost.FindEntity(ids[0])->IsMarkedForDestruction());
    EXPECT_FALSE(mHost.FindEntity(ids[1])->IsMarkedForDestruction());
}

// Without a belt as parent a bucket makes nothing; a belt script without an answer is reported and
// makes nothing; a disabled bucket without children does nothing.
TEST_F(QVAsteroidBeltTest, BucketsMakeNothingWithoutABeltOrAClass)
{
    auto* loose = new QVAsteroidBucket();
    mEntities.emplace_back(loose);
    loose->SetHost(mHost);
    loose->SetBucketIndex(7);
    loose->InitFromScript();
    loose->SetParent(mpWorld);
    loose->StepEntity();
    EXPECT_EQ(loose->GetChildCount(), 0);
    loose->SetEnabled(false);
    loose->StepEntity();

    ASSERT_TRUE(mScript.RunString("broken = true"));
    QVAsteroidBelt* belt = MakeBelt(0);
    PlacePlayer(12.0);
    belt->StepEntity();
    mReports.Clear();
    belt->FindBucket(12)->StepEntity();
    EXPECT_EQ(belt->FindBucket(12)->GetChildCount(), 0);
    EXPECT_TRUE(mReports.Contains("Trying to create asteroid object 12 : 1000000 but calling New() didn't return a table"));

    QVSmartReference<QVSLTable> empty(QVSLTable::TakeFromPool());
    auto* decoded = new QVAsteroidBucket();
    mEntities.emplace_back(decoded);
    decoded->SetEnabled(false);
    decoded->SetBucketIndex(4);
    decoded->Decode(*empty);
    EXPECT_TRUE(decoded->IsEnabled());
    EXPECT_EQ(decoded->GetBucketIndex(), -1);
}

// The text form's writer and reader agree: the identifier of slot s is written in place s and
// read back under the seed of slot s, for the bucket's own identifier.
TEST_F(QVAsteroidBeltTest, TheTextFormKeepsTheSlotsOfTheIdentifiers)
{
    QVAsteroidBelt* belt = MakeBelt(0);
    PlacePlayer(20.0);
    belt->StepEntity();
    QVAsteroidBucket* bucket = belt->FindBucket(20);
    ASSERT_NE(bucket, nullptr);
    const QVID slot0(QVID().GetValue() + 5u);
    const QVID slot2(slot0.GetValue() + 7u);
    mHost.SetSeedEntityID(bucket->GetID(), QVAsteroidBucket::QV_FIRST_SEED, slot0);
    mHost.SetSeedEntityID(bucket->GetID(), QVAsteroidBucket::QV_FIRST_SEED + 2, slot2);

    QVTempFolder folder;
    const std::string path = (folder.GetPath() / "bucket.txt").string();
    {
        QVTextFileStream stream;
        ASSERT_TRUE(stream.Open(path, false, true));
        bucket->Save(stream);
    }
    const QVID bucketID = bucket->GetID();
    mHost.seedMap.clear();
    auto* loaded = new QVAsteroidBucket();
    mEntities.emplace_back(loaded);
    loaded->SetHost(mHost);
    {
        QVTextFileStream stream;
        ASSERT_TRUE(stream.Open(path, false, false));
        loaded->Load(stream);
    }
    EXPECT_EQ(loaded->GetID(), bucketID);
    EXPECT_EQ(loaded->GetBucketIndex(), 20);
    EXPECT_TRUE(loaded->IsEnabled());
    EXPECT_EQ(mHost.FindSeedEntityID(bucketID, QVAsteroidBucket::QV_FIRST_SEED), slot0);
    EXPECT_FALSE(mHost.FindSeedEntityID(bucketID, QVAsteroidBucket::QV_FIRST_SEED + 1).IsValid());
    EXPECT_EQ(mHost.FindSeedEntityID(bucketID, QVAsteroidBucket::QV_FIRST_SEED + 2), slot2);
    EXPECT_GT(QVID::GetNextValue(), slot2.GetValue()) << "the read identifiers are reserved";
}

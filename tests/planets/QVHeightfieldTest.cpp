#include "QVGenerationTestFixture.h"

#include "content/records/QVDataPlanetTerrains.h"
#include "planets/QVGenerationMessages.h"
#include "planets/QVHeightfieldRender.h"
#include "planets/QVTerrainUtil.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Two images of size x size texels (four floats each, rows packed) for FillFromReadback: the
// height image holds (height, c, r, 0) per texel, the features image (c, r, 1, 2).
struct Images
{
    explicit Images(int32_t inSize, float inHeight = 10.0f) : mSize(inSize)
    {
        for (int32_t r = 0; r < inSize; ++r)
        {
            for (int32_t c = 0; c < inSize; ++c)
            {
                mHeights.insert(mHeights.end(), {inHeight + c + 10.0f * r, float(c), float(r), 0.0f});
                mFeatures.insert(mFeatures.end(), {float(c), float(r), 1.0f, 2.0f});
            }
        }
    }
    void FillInto(QVHeightfieldRender& ioField) const
    {
        ioField.FillFromReadback(mHeights.data(), static_cast<uint32_t>(mSize * 16), mSize, mSize, mFeatures.data());
    }
    int32_t mSize;
    std::vector<float> mHeights;
    std::vector<float> mFeatures;
};

// The grid coordinate of the heightfield's cells, as it computes them.
float Grid(float inA, float inB, int32_t inIndex, int32_t inSize)
{
    return inA + (inB - inA) * static_cast<float>(inIndex) / static_cast<float>(inSize - 1);
}
} // namespace

// Sizes follow 2^L + 1 and the level comes back from the size.
TEST(QVHeightfieldPool, LevelsGiveSizesAndBack)
{
    struct Row
    {
        int32_t mLevel;
        int32_t mSize;
    };
    for (const Row& row : {Row{4, 17}, Row{5, 33}, Row{1, 3}, Row{7, 129}})
    {
        QVSmartReference<QVHeightfieldRender> field(QVHeightfieldRender::TakeFromPool(row.mLevel));
        EXPECT_EQ(field->GetSize(), row.mSize);
        EXPECT_EQ(field->GetWidth(), row.mSize);
        EXPECT_EQ(field->GetLevel(), row.mLevel);
        EXPECT_FALSE(field->IsReady());
        EXPECT_TRUE(field->GetCells().IsEmpty());
        EXPECT_EQ(field->GetCells().GetCapacity(), row.mSize * row.mSize);
    }
}

// The last release resets the heightfield and files it in the pool of its size; the next take
// of that level hands the same object back.
TEST(QVHeightfieldPool, ReleasedHeightfieldsComeBackByLevel)
{
    const int32_t before = QVHeightfieldRender::GetPooledCount(9);
    QVHeightfieldRender* first = QVHeightfieldRender::TakeFromPool(3);
    {
        QVSmartReference<QVHeightfieldRender> held(first);
        QVSmartReference<QVHeightfieldRender> second = held;
        Images(9).FillInto(*held);
        held->SetLocation(QVID(5), QVID(6));
        EXPECT_TRUE(held->IsReady());
        EXPECT_EQ(held->GetCells().GetCount(), 81);
        held->ApplyFlattenLocations(0.0f, 0.0f, 1.0f, 1.0f, 0, QVArray<QVFlattenLocation>(), 100.0);
        EXPECT_TRUE(held->IsFlattened());
    }
    EXPECT_EQ(QVHeightfieldRender::GetPooledCount(9), before + 1);
    QVSmartReference<QVHeightfieldRender> again(QVHeightfieldRender::TakeFromPool(3));
    EXPECT_EQ(again.Get(), first);
    EXPECT_FALSE(again->IsReady());
    EXPECT_TRUE(again->GetCells().IsEmpty());
    EXPECT_FALSE(again->GetLocationID().IsValid());
    EXPECT_FALSE(again->IsFlattened());
    EXPECT_EQ(again->GetFlattenCount(), -1);
    EXPECT_EQ(again->GetMaximumHeight(), 10.0f + 8.0f + 80.0f) << "minimum and maximum stay";
    QVSmartReference<QVHeightfieldRender> fresh(QVHeightfieldRender::TakeFromPool(3));
    EXPECT_NE(fresh.Get(), first) << "the pool is empty again: a new one";
}

// The start-up fills the two common sizes; the clean-up empties every size.
TEST(QVHeightfieldPool, StartUpPrefillsAndCleanUpEmpties)
{
    const int32_t created = QVHeightfieldRender::GetCreatedCount33();
    QVHeightfieldRender::InitPools();
    EXPECT_EQ(QVHeightfieldRender::GetPooledCount(17), 250);
    EXPECT_EQ(QVHeightfieldRender::GetPooledCount(33), 1500);
    EXPECT_EQ(QVHeightfieldRender::GetCreatedCount33(), created + 1500);
    { QVSmartReference<QVHeightfieldRender> taken(QVHeightfieldRender::TakeFromPool(5)); }
    EXPECT_EQ(QVHeightfieldRender::GetCreatedCount33(), created + 1500) << "taken from the pool, not made";
    { QVSmartReference<QVHeightfieldRender> odd(QVHeightfieldRender::TakeFromPool(2)); }
    EXPECT_EQ(QVHeightfieldRender::GetPooledCount(5), 1);
    QVHeightfieldRender::CleanupPools();
    EXPECT_EQ(QVHeightfieldRender::GetPooledCount(17), 0);
    EXPECT_EQ(QVHeightfieldRender::GetPooledCount(33), 0);
    EXPECT_EQ(QVHeightfieldRender::GetPooledCount(5), 0);
}

// The read-back fills the cells from both images, sets the extremes and the ready flag; a
// location probe reports its first height to the generation context, a plain heightfield
// reports nothing.
TEST(QVHeightfieldReadback, FillsCellsAndProbesReportTheirHeight)
{
    QVRecordingContext generation(QVContext::QV_KIND_GENERATION);
    QVContextBlock& block = QVContextBlock::GetForThread();
    const QVContextBlock saved = block;
    block.mpGeneration = &generation;

    QVSmartReference<QVHeightfieldRender> field(new QVHeightfieldRender(3));
    Images(3).FillInto(*field);
    ASSERT_EQ(field->GetCells().GetCount(), 9);
    const QVHeightfieldCell& cell = field->GetCells()[5]; // column 2, row 1
    EXPECT_EQ(cell.mHeight, 22.0f);
    EXPECT_EQ(field->Get(2, 1), 22.0f);
    EXPECT_EQ(cell.mHeightNoise, 2.0f);
    EXPECT_EQ(cell.mLatitudeNoise, 1.0f);
    EXPECT_EQ(cell.mFeatures[0], 2.0f);
    EXPECT_EQ(cell.mFeatures[3], 2.0f);
    EXPECT_EQ(field->GetMinimumHeight(), 10.0f);
    EXPECT_EQ(field->GetMaximumHeight(), 32.0f);
    EXPECT_TRUE(generation.Take("QV_MSG_SET_PLANET_LOCATION_HEIGHT").empty());

    QVSmartReference<QVHeightfieldRender> probe(new QVHeightfieldRender(3));
    probe->SetLocation(QVID(77), QVID(78));
    Images(3, -4.5f).FillInto(*probe);
    const std::vector<QVRecordedMessage> sent = generation.Take("QV_MSG_SET_PLANET_LOCATION_HEIGHT");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].mIDs.GetCount(), 2);
    EXPECT_EQ(sent[0].mIDs[0], QVID(77));
    EXPECT_EQ(sent[0].mIDs[1], QVID(78));

    // A grid larger than the heightfield is cut to its size.
    QVReportRecorder reports;
    QVSmartReference<QVHeightfieldRender> small(new QVHeightfieldRender(3));
    Images big(5);
    small->FillFromReadback(big.mHeights.data(), 5 * 16, 5, 5, big.mFeatures.data());
    EXPECT_EQ(small->GetCells().GetCount(), 9);
    EXPECT_EQ(small->Get(2, 2), 10.0f + 2.0f + 20.0f);
    EXPECT_TRUE(reports.Contains("Heightfield of size 3 read back from a grid of 5 x 5: cut to its size"));
    block = saved;
}

// Inside the inner radius the target height, from the outer radius on the cell's own height,
// a cosine blend between; a second call leaves the heights alone.
TEST(QVHeightfieldFlatten, LocationsBlendTowardsTheirTargetOnce)
{
    constexpr double kRadius = 1000.0;
    constexpr float kU0 = -0.01f, kU1 = 0.01f;
    auto cellPoint = [&](int32_t inColumn, int32_t inRow) {
        QVPreciseVector point;
        QVTerrainUtil::TransformFaceToUnitSpherePoint(Grid(kU0, kU1, inColumn, 3), Grid(kU0, kU1, inRow, 3), 3, point);
        return QVPreciseVector(point.x * kRadius, point.y * kRadius, point.z * kRadius);
    };
    QVArray<QVFlattenLocation> locations(1);
    QVFlattenLocation& location = locations.AddDefault();
    location.Init(QVID(9), 1.0f, 2.0f, 0.0, 0.0, 3, kRadius);
    location.mTargetHeight = 100.0f;
    location.mInnerRadius = static_cast<float>(cellPoint(2, 1).VectorFrom(location.mCentre).Length());
    location.mOuterRadius = static_cast<float>(cellPoint(2, 2).VectorFrom(location.mCentre).Length());
    EXPECT_EQ(location.mBoundsRadius, 7.0);

    QVSmartReference<QVHeightfieldRender> field(new QVHeightfieldRender(3));
    Images(3, 0.0f).FillInto(*field);
    field->ApplyFlattenLocations(kU0, kU0, kU1, kU1, 3, locations, kRadius);
    EXPECT_EQ(field->Get(1, 1), 100.0f) << "the centre";
    EXPECT_EQ(field->Get(2, 1), 100.0f) << "exactly at the inner radius";
    EXPECT_EQ(field->Get(2, 2), 22.0f) << "exactly at the outer radius";
    EXPECT_TRUE(field->IsFlattened());
    EXPECT_EQ(field->GetFlattenCount(), 1);

    QVArray<QVFlattenLocation> other(1);
    other.AddDefault().Init(QVID(10), 500.0f, 600.0f, 0.0, 0.0, 3, kRadius);
    other[0].mTargetHeight = -50.0f;
    field->ApplyFlattenLocations(kU0, kU0, kU1, kU1, 3, other, kRadius);
    EXPECT_EQ(field->Get(0, 0), 0.0f);
    EXPECT_EQ(field->GetFlattenCount(), 1);
}

// Each terrain takes its weight of what the earlier ones left; the strictly largest share wins,
// and no positive weight leaves -1.
TEST(QVHeightfieldTerrain, CellsTakeTheTerrainWithTheLargestShare)
{
    QVSmartReference<QVHeightfieldRender> field(new QVHeightfieldRender(3));
    Images(3).FillInto(*field); // cell (1, 1): height 21, features (1, 1, 1, 2)
    const QVVector up(0.0f, 0.0f, 1.0f);

    QVDataPlanetTerrains none;
    none.Load(QVScriptVar());
    EXPECT_EQ(field->SelectCellTerrain(1, 1, -1.0f, -1.0f, 1.0f, 1.0f, 0, none, up), -1);

    QVScript script;
    ASSERT_TRUE(script.Open());
    struct Case
    {
        const char* mFirst; // the first terrain's keys; the second is a new terrain
        int32_t mExpected;
    };
    const Case cases[] = {
        {"HeightEdge = 100", 1},                                  // too low for the first
        {"FeatureMult1 = true, FeaturesEdgeX = 1, FeaturesBlendX = 1", 0},   // half each: the first keeps it
        {"FeatureMult1 = true, FeaturesEdgeX = 1.5, FeaturesBlendX = 1", 1}, // a quarter, then three quarters
        {"Name = 'All'", 0},                                      // the first takes everything
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(script.RunString(
            (std::string("__set = { NumTerrains = 2, Terrains = { { ") + c.mFirst + " }, {} } }").c_str()));
        QVDataPlanetTerrains set;
        set.Load(script.GetGlobal("__set"));
        EXPECT_EQ(field->SelectCellTerrain(1, 1, -1.0f, -1.0f, 1.0f, 1.0f, 0, set, up), c.mExpected) << c.mFirst;
        EXPECT_EQ(field->GetCells()[4].mTerrainIndex, c.mExpected);
    }
}

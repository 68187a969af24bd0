/*
 * Checks how QVRenderGeometries sorts the geometries of a frame into a depth-fix list, a plain
 * list and instance batches. AddGeometry chooses by surface distance and, with instancing on,
 * holds far geometries back under a batch key. Walking NextInstanceBatch then yields the groups
 * and moves geometries without a partner to the plain list, so that list is complete only after
 * the walk. Clear starts the next frame but keeps storage and recently used keys. The fixture
 * creates the geometries and owns them for the length of a test.
 */
#include "render/geometry/QVGeometry.h"
#include "render/passes/QVRenderGeometries.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Geometries placed along +x with a radius of 1, so a centre at x = d + 1 gives surface
// distance d. Each has shared data (the batch key), a material and an alpha of its own choosing.
class QVRenderGeometriesTest : public testing::Test
{
protected:
    // The returned raw pointer stays valid because mGeometries keeps a reference until the test
    // ends. Geometries with the same shared data, material and alpha can share a batch.
    QVGeometry* Make(double inSurfaceDistance, QVGeometerySharedData* inData, QVMaterial* inMaterial,
                     float inAlpha = 1.0f)
    {
        QVSmartReference<QVGeometry> geometry(new QVGeometry());
        geometry->SetSharedData(inData);
        geometry->SetMaterial(inMaterial);
        geometry->SetAlphaValue(inAlpha);
        // The distance is measured to the sphere's surface, so the centre lies one radius further
        // out: a distance of 39 puts it at x = 40.
        geometry->SetBounds(QVBoundingSphere(QVPreciseVector(inSurfaceDistance + 1.0, 0.0, 0.0), 1.0));
        mGeometries.push_back(geometry);
        return geometry.Get();
    }

    // The batches of one walk, by count; the plain lists take the single ones.
    std::vector<int32_t> WalkBatches(QVRenderGeometries& ioList)
    {
        std::vector<int32_t> counts;
        // The walk uses the batches up and fills the plain list as it goes, so tests read that
        // list after calling this.
        while (ioList.NextInstanceBatch())
            counts.push_back(ioList.GetCurrentBatch()->GetCount());
        return counts;
    }

    QVSmartReference<QVGeometerySharedData> mData{new QVGeometerySharedData()};
    QVSmartReference<QVGeometerySharedData> mOtherData{new QVGeometerySharedData()};
    QVSmartReference<QVMaterial> mMaterial{new QVMaterial()};
    QVSmartReference<QVMaterial> mOtherMaterial{new QVMaterial()};
    std::vector<QVSmartReference<QVGeometry>> mGeometries;
};
} // namespace

TEST_F(QVRenderGeometriesTest, AGeometryAddedTwiceIsListedOnceButRecordedTwice)
{
    QVRenderGeometries list;
    QVGeometry* geometry = Make(100.0, mData.Get(), mMaterial.Get());
    list.AddGeometry(geometry);
    list.AddGeometry(geometry);
    EXPECT_TRUE(list.HasContent());
    EXPECT_EQ(list.GetGeometries().GetCount(), 1);
    // GetAll records each add, while the lists to draw from hold a geometry once per collection.
    EXPECT_EQ(list.GetAll().GetCount(), 2);

    // After Clear the same geometry is new again.
    list.Clear();
    EXPECT_FALSE(list.HasContent());
    EXPECT_EQ(list.GetAll().GetCount(), 0);
    list.AddGeometry(geometry);
    EXPECT_EQ(list.GetGeometries().GetCount(), 1);
}

TEST_F(QVRenderGeometriesTest, SurfaceDistanceChoosesTheDepthFixListAtTheBoundary)
{
    struct Case
    {
        // The last three fields say with 0 or 1 where the geometries should go; at most one of
        // them is 1 in each row.
        bool instancing;
        double distance;
        int32_t depthFix;
        int32_t standard;
        int32_t batched;
    };
    // The default limit is 40. Below it geometries go to the depth-fix list with or without
    // instancing. At exactly 40 they go to the plain list even with instancing on; only beyond it
    // are they batched.
    const Case cases[] = {
        {false, 39.0, 1, 0, 0}, {false, 41.0, 0, 1, 0}, {false, 40.0, 0, 1, 0},
        {true, 39.0, 1, 0, 0},  {true, 40.0, 0, 1, 0},  {true, 41.0, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        QVRenderGeometries list;
        list.SetInstancing(c.instancing);
        // Two matching geometries are added because a single one would not form a batch; hence the
        // factor 2 on the list counts, while the batched case is one batch of two.
        list.AddGeometry(Make(c.distance, mData.Get(), mMaterial.Get()));
        list.AddGeometry(Make(c.distance, mData.Get(), mMaterial.Get()));
        const std::vector<int32_t> batches = WalkBatches(list);
        EXPECT_EQ(list.GetDepthFixGeometries().GetCount(), 2 * c.depthFix) << c.distance;
        EXPECT_EQ(list.GetGeometries().GetCount(), 2 * c.standard) << c.distance;
        EXPECT_EQ(batches.size(), static_cast<size_t>(c.batched)) << c.distance;
    }

    // The option's value replaces the default distance.
    QVRenderGeometries list;
    list.SetDepthFixDistance(5.0);
    // With a limit of 5, distance 6 is now plain and 4 needs the depth fix; under the default of
    // 40 both would be in the depth-fix list.
    list.AddGeometry(Make(6.0, mData.Get(), mMaterial.Get()));
    list.AddGeometry(Make(4.0, mData.Get(), mMaterial.Get()));
    EXPECT_EQ(list.GetGeometries().GetCount(), 1);
    EXPECT_EQ(list.GetDepthFixGeometries().GetCount(), 1);
}

TEST_F(QVRenderGeometriesTest, MatchingFarGeometriesFormBatchesOfAtMostFifty)
{
    QVRenderGeometries list;
    list.SetInstancing(true);
    for (int i = 0; i < 3; ++i)
        list.AddGeometry(Make(100.0, mData.Get(), mMaterial.Get()));
    QVGeometry* unique = Make(100.0, mOtherData.Get(), mMaterial.Get());
    list.AddGeometry(unique);
    // Nothing is in the plain lists before the walk.
    EXPECT_EQ(list.GetGeometries().GetCount(), 0);
    EXPECT_EQ(WalkBatches(list), std::vector<int32_t>{3});
    // The geometry with its own mesh found no partner, so the walk moved it to the plain list
    // instead of giving a batch of one.
    ASSERT_EQ(list.GetGeometries().GetCount(), 1);
    EXPECT_EQ(list.GetGeometries()[0], unique);

    list.Clear();
    for (int i = 0; i < 51; ++i)
        list.AddGeometry(Make(100.0, mData.Get(), mMaterial.Get()));
    // 51 matching geometries give one full batch of 50; the one left over is drawn singly from the
    // plain list.
    EXPECT_EQ(WalkBatches(list), std::vector<int32_t>{50});
    EXPECT_EQ(list.GetGeometries().GetCount(), 1);

    // A second walk over emptied batches finds nothing more.
    EXPECT_TRUE(WalkBatches(list).empty());
    EXPECT_EQ(list.GetGeometries().GetCount(), 1);
}

TEST_F(QVRenderGeometriesTest, MaterialAlphaAndPlanetSplitBatchesOfOneMesh)
{
    // Only the addresses of these ints matter, as two different planets; they are not real views
    // and must not be read through.
    int planetA = 0;
    int planetB = 0;
    QVRenderGeometries list;
    list.SetInstancing(true);
    auto add = [&](QVMaterial* inMaterial, float inAlpha, int* inPlanet) {
        QVGeometry* geometry = Make(100.0, mData.Get(), inMaterial, inAlpha);
        geometry->SetHorizonOccluder(reinterpret_cast<QVPlanetView*>(inPlanet));
        list.AddGeometry(geometry);
        return geometry;
    };
    // Interleaved, so each add has to find its own batch among the others.
    for (int i = 0; i < 2; ++i)
    {
        add(mMaterial.Get(), 1.0f, &planetA);
        add(mOtherMaterial.Get(), 1.0f, &planetA);
        add(mMaterial.Get(), 0.5f, &planetA);
        add(mMaterial.Get(), 1.0f, &planetB);
    }
    // Two materials, two alphas and two planets are used in four combinations, each added twice,
    // so four batches of two are expected and nothing is left for the plain list.
    int32_t batches = 0;
    while (list.NextInstanceBatch())
    {
        const QVArray<QVGeometry*>& batch = *list.GetCurrentBatch();
        ASSERT_EQ(batch.GetCount(), 2);
        EXPECT_EQ(batch[0]->GetMaterial(), batch[1]->GetMaterial());
        EXPECT_EQ(batch[0]->GetAlpha(), batch[1]->GetAlpha());
        EXPECT_EQ(batch[0]->GetPlanetView(), batch[1]->GetPlanetView());
        ++batches;
    }
    EXPECT_EQ(batches, 4);
    EXPECT_EQ(list.GetGeometries().GetCount(), 0);
}

TEST_F(QVRenderGeometriesTest, StorageIsKeptFromFrameToFrame)
{
    QVRenderGeometries list;
    list.SetInstancing(true);
    // Plays one frame with the first 120 geometries of the fixture, so all of them must be made
    // before the first call.
    auto collect = [&]() {
        list.Clear();
        for (int i = 0; i < 120; ++i)
            list.AddGeometry(mGeometries[static_cast<size_t>(i)].Get());
        return WalkBatches(list);
    };
    for (int i = 0; i < 100; ++i)
        Make(100.0, mData.Get(), mMaterial.Get());
    // These are nearer than 40, so they go to the depth-fix list and never create a batch key,
    // although their shared data differs.
    for (int i = 0; i < 20; ++i)
        Make(10.0, mOtherData.Get(), mMaterial.Get());
    EXPECT_EQ(collect(), (std::vector<int32_t>{50, 50}));
    const int32_t depthFixCapacity = list.GetDepthFixGeometries().GetCapacity();
    const int32_t allCapacity = list.GetAll().GetCapacity();
    // The second frame repeats the first, so unchanged capacities show that Clear empties the
    // arrays without releasing their memory.
    EXPECT_EQ(collect(), (std::vector<int32_t>{50, 50}));
    EXPECT_EQ(list.GetDepthFixGeometries().GetCount(), 20);
    EXPECT_EQ(list.GetDepthFixGeometries().GetCapacity(), depthFixCapacity);
    EXPECT_EQ(list.GetAll().GetCapacity(), allCapacity);
    // The 100 far geometries share one key, and that key is reused by the second frame instead of
    // being added again.
    EXPECT_EQ(list.GetBatchKeyCount(), 1);
}

TEST_F(QVRenderGeometriesTest, KeysOfMeshesNoLongerDrawnAreDroppedAfterAWhile)
{
    QVRenderGeometries list;
    list.SetInstancing(true);
    list.AddGeometry(Make(100.0, mData.Get(), mMaterial.Get()));
    list.AddGeometry(Make(100.0, mOtherData.Get(), mMaterial.Get()));
    EXPECT_EQ(list.GetBatchKeyCount(), 2);
    // Uses the same key as the first geometry, so only the key of mOtherData goes idle in the
    // loop.
    QVGeometry* kept = Make(100.0, mData.Get(), mMaterial.Get());
    for (int32_t i = 0; i < QVRenderGeometries::QV_IDLE_KEY_COLLECTIONS; ++i)
    {
        list.Clear();
        list.AddGeometry(kept);
    }
    // After exactly QV_IDLE_KEY_COLLECTIONS calls of Clear the idle key is still there; the next
    // Clear drops it.
    EXPECT_EQ(list.GetBatchKeyCount(), 2);
    list.Clear();
    EXPECT_EQ(list.GetBatchKeyCount(), 1);
    // The kept key still batches.
    list.AddGeometry(kept);
    list.AddGeometry(Make(100.0, mData.Get(), mMaterial.Get()));
    EXPECT_EQ(WalkBatches(list), std::vector<int32_t>{2});
}

TEST_F(QVRenderGeometriesTest, ManyKeysAndGeometriesStayFindable)
{
    // Enough keys and geometries to grow both tables several times.
    std::vector<QVSmartReference<QVGeometerySharedData>> data;
    for (int i = 0; i < 300; ++i)
        data.emplace_back(new QVGeometerySharedData());
    QVRenderGeometries list;
    list.SetInstancing(true);
    // Going through all keys in each round puts 299 other keys between two geometries of the same
    // batch, so each add depends on the lookup.
    for (int round = 0; round < 3; ++round)
        for (auto& shared : data)
            list.AddGeometry(Make(100.0, shared.Get(), mMaterial.Get()));
    // Adds the same 900 geometries again. They count in GetAll, giving 1800, but must be
    // recognised as duplicates, or the batches would hold 6 instead of 3.
    for (const auto& geometry : mGeometries)
        list.AddGeometry(geometry.Get());
    EXPECT_EQ(list.GetAll().GetCount(), 1800);
    EXPECT_EQ(WalkBatches(list), std::vector<int32_t>(300, 3));
    EXPECT_EQ(list.GetBatchKeyCount(), 300);
}

// Interior bounds from the default hull model (content/Data/Models/XenoBuildingHull.qvm, made by
// scripts/make-models.sh) through the content manager, on the render side's model operations
// and a real physics world.

#include "interiors/bounds/QVInteriorBounds.h"

#include "common/QVLogCapture.h"
#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "entities/QVObject.h"
#include "entities/QVObjectCodec.h"
#include "entities/physics/world/QVPhysicsSystem.h"
#include "interiors/bounds/QVInteriorBoundsMaker.h"
#include "render/content/QVRenderContentOps.h"
#include "render/geometry/QVRenderObjectCodec.h"
#include "runtime/math/QVTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace
{
const QVEnum kHull("XenoBuildingHull");

class QVInteriorBoundsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mPhysics.Init(1);
        mWorking = std::make_unique<QVScopedCurrentPath>(std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content");
        QVObjectCodec::Install(&QVRenderObjectCodec::Get());
        mpContent->SetObjectOps(&QVRenderContentOps::Get());
        mpContent->SetModelOps(&QVRenderContentOps::Get());
        mpContent->SetInteriorBoundsFactory(&mMaker);
    }

    void TearDown() override
    {
        mpContent.reset();
        QVObjectCodec::Install(nullptr);
        mWorking.reset();
    }

    QVSmartReference<QVInteriorBounds> Make(QVEnum inName, const QVVector& inMin, const QVVector& inMax)
    {
        QVSmartReference<QVRefObject> made = mMaker.CreateBounds(inName, 2, 3, inMin, inMax);
        return QVSmartReference<QVInteriorBounds>(dynamic_cast<QVInteriorBounds*>(made.Get()));
    }

    // A cell by world cell coordinate (relative to the origin index).
    static char At(const QVInteriorBounds& inBounds, int32_t inX, int32_t inY, int32_t inZ)
    {
        const QVGridCoord3D& o = inBounds.GetOriginIndex();
        return inBounds.GetCell(o.x + inX, o.y + inY, o.z + inZ);
    }

    QVReportRecorder mReports;
    QVPhysicsSystem mPhysics;
    std::unique_ptr<QVScopedCurrentPath> mWorking;
    std::unique_ptr<QVContentManager> mpContent = std::make_unique<QVContentManager>();
    QVInteriorBoundsMaker mMaker{*mpContent};
};
} // namespace

// The hull: walls in the middle of cells x = -4 and 3, y = 0 (with the doorway at x = -1, 0)
// and 5, a platform in layer -1 and a roof in layer 2 round a hall of cells x -3..2, y 1..4,
// z 0..1. The root's vector scale (1, 1, 2) opens the four doorway cells.
TEST_F(QVInteriorBoundsTest, TheDefaultHullEnclosesItsHallWithTheDoorwayInside)
{
    QVLogCapture log;
    QVSmartReference<QVRefObject> stored = mpContent->GetInteriorBounds(kHull, 2, 3);
    ASSERT_TRUE(stored);
    const QVInteriorBounds& bounds = *dynamic_cast<QVInteriorBounds*>(stored.Get());
    EXPECT_EQ(bounds.GetEntranceHalfWidth(), 1);
    EXPECT_EQ(bounds.GetEntranceHeight(), 2);
    EXPECT_EQ(bounds.GetCellSize(), QVVector(2.0f, 2.0f, 3.0f));
    const QVGridCoord3D& o = bounds.GetOriginIndex();
    EXPECT_EQ(bounds.GetOriginOffset(), QVVector(2.0f * o.x, 2.0f * o.y, 3.0f * o.z));

    std::set<QVGridCoord3D> inside;
    const QVGridCoord3D& n = bounds.GetDimensions();
    for (int32_t z = 0; z < n.z; ++z)
        for (int32_t y = 0; y < n.y; ++y)
            for (int32_t x = 0; x < n.x; ++x)
                if (bounds.GetCell(x, y, z) == QVInteriorBounds::QV_INSIDE)
                    inside.insert(QVGridCoord3D(x, y, z) - o);
    std::set<QVGridCoord3D> expected;
    for (int32_t z = 0; z <= 1; ++z)
    {
        for (int32_t y = 1; y <= 4; ++y)
            for (int32_t x = -3; x <= 2; ++x)
                expected.insert(QVGridCoord3D(x, y, z));
        expected.insert(QVGridCoord3D(-1, 0, z)); // the doorway, solid in the mesh
        expected.insert(QVGridCoord3D(0, 0, z));
    }
    EXPECT_EQ(inside, expected);

    const struct
    {
        QVGridCoord3D cell;
        char value;
        const char* what;
    } probes[] = {
        {QVGridCoord3D(-1, -1, 0), QVInteriorBounds::QV_OUTSIDE, "in front of the doorway"},
        {QVGridCoord3D(-5, 2, 0), QVInteriorBounds::QV_OUTSIDE, "beyond the west wall"},
        {QVGridCoord3D(0, 6, 1), QVInteriorBounds::QV_OUTSIDE, "beyond the north wall"},
        {QVGridCoord3D(-4, 2, 0), QVInteriorBounds::QV_SOLID, "the west wall"},
        {QVGridCoord3D(-2, 0, 1), QVInteriorBounds::QV_SOLID, "the south wall beside the doorway"},
        {QVGridCoord3D(0, 2, 2), QVInteriorBounds::QV_SOLID, "the roof, in the grid's last layer"},
        {QVGridCoord3D(0, 2, -1), QVInteriorBounds::QV_SOLID, "the platform"},
        {QVGridCoord3D(-5, 2, 2), QVInteriorBounds::QV_OUTSIDE, "beside the roof"},
    };
    for (const auto& p : probes)
        EXPECT_EQ(At(bounds, p.cell.x, p.cell.y, p.cell.z), p.value) << p.what;

    // Fault mended: the crop kept cmax - cmin cells per axis and lost the last layer, row and
    // column. The roof is the top layer and the platform reaches the last column and row.
    EXPECT_EQ(o.z + 2, n.z - 1);
    EXPECT_EQ(bounds.GetCell(n.x - 1, o.y + 2, o.z - 1), QVInteriorBounds::QV_SOLID);
    EXPECT_EQ(bounds.GetCell(o.x, n.y - 1, o.z - 1), QVInteriorBounds::QV_SOLID);
    // Beyond the grid: outside.
    EXPECT_EQ(bounds.GetCell(-1, 0, 0), QVInteriorBounds::QV_OUTSIDE);
    EXPECT_EQ(bounds.GetCell(n.x, 0, 0), QVInteriorBounds::QV_OUTSIDE);

    EXPECT_EQ(log.Count("Interior Bounds Creation: XenoBuildingHull"), 1);
    EXPECT_EQ(log.Count("Interior Bounds Complete"), 1);
    EXPECT_EQ(mReports.GetCount(), 0u);

    // Kept by name: never rebuilt, and another cell size is refused.
    EXPECT_EQ(mpContent->GetInteriorBounds(kHull, 2, 3), stored);
    EXPECT_FALSE(mpContent->GetInteriorBounds(kHull, 4, 3));
    EXPECT_EQ(log.Count("Interior Bounds Creation: XenoBuildingHull"), 1);
}

TEST_F(QVInteriorBoundsTest, TheGivenBoxIsInsideAndTheLimitsAreLogged)
{
    {
        // Cells beyond the west wall are forced inside; (0, 0, 0) to (0, 0, 0) is one cell.
        QVSmartReference<QVInteriorBounds> bounds = Make(kHull, QVVector(-6.0f, 2.0f, 0.0f), QVVector(-5.0f, 2.0f, 0.0f));
        EXPECT_EQ(At(*bounds, -6, 2, 0), QVInteriorBounds::QV_INSIDE);
        EXPECT_EQ(At(*bounds, -5, 2, 0), QVInteriorBounds::QV_INSIDE);
        EXPECT_EQ(At(*bounds, -5, 3, 0), QVInteriorBounds::QV_OUTSIDE);
    }
    QVLogCapture log;
    QVSmartReference<QVInteriorBounds> wide = Make(kHull, QVVector(-130.2f, -60.0f, 0.0f), QVVector(119.5f, 0.0f, 55.0f));
    const std::vector<std::string> lines = log.GetTexts();
    const std::vector<std::string> limits = {"Bounds XenoBuildingHullmin X too low: -131",
                                             "Bounds XenoBuildingHullmin Y too low: -60",
                                             "Bounds XenoBuildingHullmax X too low: 120",
                                             "Bounds XenoBuildingHullmax Z too low: 55"};
    std::vector<std::string> logged;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(logged),
                 [](const std::string& inLine) { return inLine.rfind("Bounds ", 0) == 0; });
    EXPECT_EQ(logged, limits);
    // The grid stops at the limits: x from -100 to 99, y from -50, z up to 49.
    EXPECT_EQ(wide->GetOriginIndex().x, 100);
    EXPECT_EQ(wide->GetOriginIndex().y, 50);
    EXPECT_EQ(wide->GetDimensions().x, 200);
    EXPECT_EQ(At(*wide, 99, 0, 49), QVInteriorBounds::QV_INSIDE);
    EXPECT_EQ(At(*wide, 100, 0, 0), QVInteriorBounds::QV_OUTSIDE);
}

// A box or a doorway scale that no grid could hold (huge, infinite, not a number) is cut to the
// grid's limits at once: the conversions to cell numbers were undefined, and the box was walked
// cell by cell over its whole size.
TEST_F(QVInteriorBoundsTest, BoxesAndDoorwaysBeyondAnyGridAreCutToItsLimits)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QVSmartReference<QVInteriorBounds> wide = Make(kHull, QVVector(-1e30f, nan, -inf), QVVector(1e30f, inf, 0.0f));
    EXPECT_EQ(wide->GetOriginIndex(), QVGridCoord3D(100, 50, 50));
    EXPECT_EQ(At(*wide, 99, 99, 0), QVInteriorBounds::QV_INSIDE);

    // The doorway's cells from the root's scale (no mesh: the grid stays empty, the doorway's
    // size is kept).
    const struct
    {
        QVVector scale;
        int32_t halfWidth, height;
    } cases[] = {{QVVector(1e30f, 1.0f, inf), 200, 100}, {QVVector(nan, 1.0f, -inf), 0, 0}, {QVVector(-3.0f, 1.0f, 2.5f), 0, 2}};
    for (const auto& c : cases)
    {
        QVSmartReference<QVObject> root(new QVObject());
        QVTransform frame;
        frame.SetVectorScale(c.scale);
        root->SetLocalTransform(frame);
        QVInteriorBounds bounds;
        bounds.Create(kHull, 2, 3, QVVector(), QVVector(), nullptr, root.Get());
        EXPECT_EQ(bounds.GetEntranceHalfWidth(), c.halfWidth) << c.scale.x;
        EXPECT_EQ(bounds.GetEntranceHeight(), c.height) << c.scale.z;
    }
}

TEST_F(QVInteriorBoundsTest, AModelWithoutRootOrNameGivesWhatItCan)
{
    QVLogCapture log;
    // The crate has a mesh but no "InteriorRoot": reported, identity frame, no doorway.
    QVSmartReference<QVInteriorBounds> crate = Make(QVEnum("Crate"), QVVector(), QVVector());
    EXPECT_TRUE(mReports.Contains("Interior Bounds mesh does not have an interior root: Crate"));
    EXPECT_EQ(crate->GetEntranceHalfWidth(), 0);
    EXPECT_EQ(crate->GetEntranceHeight(), 0);
    EXPECT_EQ(At(*crate, 0, 0, 0), QVInteriorBounds::QV_INSIDE); // the given box

    // No name: logged, nothing built.
    QVSmartReference<QVInteriorBounds> none = Make(QVEnum(), QVVector(), QVVector());
    EXPECT_EQ(none->GetDimensions(), QVGridCoord3D(0, 0, 0));
    EXPECT_EQ(none->GetCell(0, 0, 0), QVInteriorBounds::QV_OUTSIDE);
    EXPECT_EQ(none->GetWidth(), 2);
    EXPECT_EQ(none->GetHeight(), 3);
    EXPECT_EQ(log.Count("Interior Bounds Complete"), 2);

    // Entrance bounds come from stored interior maps, which do not exist yet: reported, empty.
    mReports.Clear();
    QVSmartReference<QVRefObject> entrance = mMaker.CreateEntranceBounds(QVEnum("XenoBuildingEntrance"));
    ASSERT_TRUE(entrance);
    EXPECT_EQ(dynamic_cast<QVInteriorBounds*>(entrance.Get())->GetDimensions(), QVGridCoord3D(0, 0, 0));
    EXPECT_TRUE(mReports.Contains("no interior map is stored under XenoBuildingEntrance"));

    // No model file at all: no mesh to sample, the given box alone.
    QVSmartReference<QVInteriorBounds> missing = Make(QVEnum("NoSuchHull"), QVVector(), QVVector(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(missing->GetDimensions(), QVGridCoord3D(0, 0, 0));
}

TEST(QVInteriorBoundsFloodTest, TheOutsideFloodsInFromTheVerticalEdges)
{
    // 5 x 5 x 1 grids given as rows from y = 0; '#' solid, '.' free. Expected: 'o' outside.
    struct
    {
        const char* name;
        const char* grid;
        const char* expected;
    } const cases[] = {
        {"closed ring", "#####" "#...#" "#...#" "#...#" "#####", "#####" "#...#" "#...#" "#...#" "#####"},
        // The fill starts at the four vertical edges only: a gap in a side is not an entry ...
        {"ring open at a side", "#####" "#...#" "#...." "#...#" "#####", "#####" "#...#" "#...." "#...#" "#####"},
        // ... but one reached from a corner is.
        {"ring open from a corner", "#####" "#...#" "#...." "#...#" "###..", "#####" "#ooo#" "#oooo" "#ooo#" "###oo"},
        {"pocket", "....." ".###." ".#.#." ".###." ".....", "ooooo" "o###o" "o#.#o" "o###o" "ooooo"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QVArray<char> cells;
        for (int32_t i = 0; i < 25; ++i)
            cells.Add(c.grid[i] == '#' ? QVInteriorBounds::QV_SOLID : QVInteriorBounds::QV_INSIDE);
        QVInteriorBounds::FloodOutside(cells, QVGridCoord3D(5, 5, 1));
        std::string result;
        for (const char value : cells)
            result += value == QVInteriorBounds::QV_SOLID ? '#' : value == QVInteriorBounds::QV_OUTSIDE ? 'o' : '.';
        EXPECT_EQ(result, c.expected);
    }
}

// Entrance bounds made from an interior map: the map's origin, cell size and grid, its rooms'
// cells inside and every other cell outside.

#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "interiors/bounds/QVInteriorBounds.h"
#include "interiors/map/QVInteriorMap.h"

#include <gtest/gtest.h>

#include <memory>

TEST(QVInteriorBoundsFromMapTest, TheRoomsCellsAreInsideAndTheRestOutside)
{
    QVReportRecorder reports;
    auto content = std::make_unique<QVContentManager>();
    QVSmartReference<QVInteriorMap> map(new QVInteriorMap(*content));
    map->SetCellSize(4, 5);
    map->InitGrid(0x80000, 4, 3, 2);
    map->SetOriginCoord(2, 0, 0);
    QVInteriorRoom& room = map->GetRooms().AddDefault();
    room.mCoords.Add(QVGridCoord3D(1, 0, 0));
    room.mCoords.Add(QVGridCoord3D(2, 1, 1));
    // A cell beyond the grid is not written.
    room.mCoords.Add(QVGridCoord3D(9, 9, 9));

    QVInteriorBounds bounds;
    bounds.CreateFromMap(QVEnum("Lobby.qvi"), map.Get());
    EXPECT_EQ(bounds.GetOriginIndex(), QVGridCoord3D(2, 0, 0));
    EXPECT_EQ(bounds.GetDimensions(), QVGridCoord3D(4, 3, 2));
    EXPECT_EQ(bounds.GetCellSize(), QVVector(4.0f, 4.0f, 5.0f));
    EXPECT_EQ(bounds.GetOriginOffset(), QVVector(8.0f, 0.0f, 0.0f));
    int32_t inside = 0;
    for (int32_t z = 0; z < 2; ++z)
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x)
                inside += bounds.GetCell(x, y, z) == QVInteriorBounds::QV_INSIDE ? 1 : 0;
    EXPECT_EQ(inside, 2);
    EXPECT_EQ(bounds.GetCell(1, 0, 0), QVInteriorBounds::QV_INSIDE);
    EXPECT_EQ(bounds.GetCell(2, 1, 1), QVInteriorBounds::QV_INSIDE);
    EXPECT_EQ(reports.GetCount(), 0u);

    // Without a map the grid stays empty, with a report.
    QVInteriorBounds missing;
    missing.CreateFromMap(QVEnum("Missing.qvi"), nullptr);
    EXPECT_EQ(missing.GetCell(0, 0, 0), QVInteriorBounds::QV_OUTSIDE);
    EXPECT_TRUE(reports.Contains("Interior Bounds: no interior map is stored under Missing.qvi"));
}

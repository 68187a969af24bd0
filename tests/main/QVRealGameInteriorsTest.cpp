// The interiors in the real game: the start builds the bounds of the xeno building's hull from
// the default model through the game's interiors and the content manager, which keeps them.

#include "common/QVTestSupport.h"
#include "main/QVRealGameTest.h"

#include "content/manager/QVContentManager.h"
#include "interiors/bounds/QVInteriorBounds.h"

#include <gtest/gtest.h>

#include <vector>

TEST_F(QVRealGameTest, TheStartMakesTheXenoBuildingHullsBounds)
{
    QVSmartReference<QVRefObject> stored;
    gPassWork[3] = [&stored] { stored = QVContentManager::Get().FindInteriorBounds(QVEnum("XenoBuildingHull")); };
    RunGame(4, 4);

    ASSERT_TRUE(stored) << mLog;
    const QVInteriorBounds* bounds = dynamic_cast<const QVInteriorBounds*>(stored.Get());
    ASSERT_NE(bounds, nullptr);
    EXPECT_EQ(bounds->GetCellSize(), QVVector(2.0f, 2.0f, 3.0f));
    const QVGridCoord3D& o = bounds->GetOriginIndex();
    // The doorway in front of the root is inside, the wall beside it solid, the hall inside and
    // the ground in front of the door outside.
    EXPECT_EQ(bounds->GetCell(o.x - 1, o.y, o.z + 1), QVInteriorBounds::QV_INSIDE);
    EXPECT_EQ(bounds->GetCell(o.x - 2, o.y, o.z), QVInteriorBounds::QV_SOLID);
    EXPECT_EQ(bounds->GetCell(o.x, o.y + 2, o.z), QVInteriorBounds::QV_INSIDE);
    EXPECT_EQ(bounds->GetCell(o.x, o.y - 1, o.z), QVInteriorBounds::QV_OUTSIDE);
    EXPECT_EQ(Count("Interior Bounds Creation: XenoBuildingHull"), 1u);
    EXPECT_EQ(Count("Interior Bounds Complete"), 1u);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
    for (const QVReportRecorder::Report& report : mReports.GetReports())
        ADD_FAILURE() << report.text.GetStd();
}

// The default content registers its three tilesets at start, each with its pieces (the floor
// test passes: no report), and makes the xeno halls' ceiling light with a class of its own.
TEST_F(QVRealGameTest, TheStartRegistersTheDefaultTilesetsAndTheHallLight)
{
    std::vector<QVInteriorTileset> tilesets;
    QVArray<QVInteriorLight> lights;
    bool hasBridgeWall = false;
    bool hasLightType = false;
    gPassWork[3] = [&] {
        for (const char* name : {"Bridge", "Engineering", "XenoHall"})
        {
            QVInteriorTileset tileset;
            if (QVContentManager::Get().FindInteriorTileset(QVEnum(name), tileset))
                tilesets.push_back(tileset);
        }
        QVContentManager::Get().GetInteriorLights(lights);
        hasLightType = lights.GetCount() == 1 && QVContentManager::Get().HasEntityType(lights[0].mName);
        QVTilesetPieceKey key;
        key.mTileset = QVEnum("Bridge");
        key.mKind = 0;
        key.mVariant = 1;
        key.mTop = true;
        key.mBottom = true;
        hasBridgeWall = QVContentManager::Get().HasTilesetGeometry(key, false) &&
                            QVContentManager::Get().HasTilesetGeometry(key, true);
    };
    RunGame(4, 4);

    ASSERT_EQ(tilesets.size(), 3u) << mLog;
    for (const QVInteriorTileset& tileset : tilesets)
    {
        EXPECT_FLOAT_EQ(tileset.mWallHeight, 3.0f) << tileset.mName.GetString().GetStd();
        EXPECT_FALSE(tileset.IsModified());
    }
    EXPECT_TRUE(tilesets[2].mpPalette);
    EXPECT_TRUE(hasBridgeWall);
    EXPECT_EQ(Count("Registering Interior Tileset: Bridge\tFile: Bridge"), 1u);
    EXPECT_EQ(Count("Registering Interior Tileset: XenoHall\tFile: XenoHall"), 1u);
    EXPECT_EQ(Count("Creating Modified Interior Light: Light-"), 1u);
    ASSERT_EQ(lights.GetCount(), 1);
    EXPECT_EQ(lights[0].mDisplayName, QVEnum("Xeno Hall Light"));
    EXPECT_FLOAT_EQ(lights[0].mRadius, 6.0f);
    EXPECT_TRUE(hasLightType);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
    for (const QVReportRecorder::Report& report : mReports.GetReports())
        ADD_FAILURE() << report.text.GetStd();
}

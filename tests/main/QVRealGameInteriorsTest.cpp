// The interiors in the real game: the start builds the bounds of the xeno building's hull from
// the default model through the game's interiors and the content manager, which keeps them.

#include "common/QVTestSupport.h"
#include "main/QVRealGameTest.h"

#include "content/manager/QVContentManager.h"
#include "interiors/bounds/QVInteriorBounds.h"

#include <gtest/gtest.h>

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

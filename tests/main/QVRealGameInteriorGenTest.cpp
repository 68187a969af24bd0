// The interior generator in the real game: on its first frame the game script asks the
// generation context to set up the xeno building's generator from the default content (its
// generator table and productions) and steps the generator it is handed to the end.

#include "common/QVTestSupport.h"
#include "main/QVRealGameTest.h"

#include <gtest/gtest.h>

TEST_F(QVRealGameTest, TheFirstFrameGeneratesTheXenoBuildingsInterior)
{
    RunGame(6, 4);
    EXPECT_EQ(Count("Interior Generation: Task: XenoBuildingGenerator"), 1u) << mLog;
    EXPECT_EQ(Count("Timed out waiting for the generation context's interior agents"), 0u);
    EXPECT_EQ(Count("does not have an EntranceAgent value"), 0u);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
    for (const QVReportRecorder::Report& report : mReports.GetReports())
        ADD_FAILURE() << report.text.GetStd();
}

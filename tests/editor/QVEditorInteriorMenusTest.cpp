// The interior generator bench and the interior bounds menu in the headless editor (no
// generation context: the generation itself is tested in the real game): the lists of the
// object window, and what the menus say about names the content lacks.

#include "editor/QVEditorTestFixture.h"

#include "common/QVTestSupport.h"
#include "editor/QVEditorInteriorBoundsMenu.h"
#include "editor/QVEditorInteriorGenMenu.h"
#include "editor/QVEditorObjectKinds.h"

#include <gtest/gtest.h>

#include <string>

class QVEditorInteriorMenusTest : public ::testing::Test, public QVEditorTestFixture
{
protected:
    void SetUp() override
    {
        mEditor.SetOpen(true);
        Frame(2);
    }
};

// "Generation" lists the editor's eight fixed generator classes and the two generators of the
// content's generation data, sorted without regard to case. A fixed class the content lacks
// opens a bench that says so and generates nothing (no request goes to a generation context,
// so nothing is reported); its lists hold the fixed bounds and entrances, and a choice outside
// a list is refused.
TEST_F(QVEditorInteriorMenusTest, TheBenchListsTheContentsGeneratorsAndSaysWhichAreMissing)
{
    mEditor.SelectObjectType(QV_OBJECT_TYPE_INTERIOR_GENERATOR);
    const QVArray<QVEnum>& names = mEditor.GetObjectNames();
    ASSERT_EQ(names.GetCount(), 10);
    EXPECT_TRUE(names.Contains(QVEnum("XenoBuildingGenerator")));
    EXPECT_TRUE(names.Contains(QVEnum("XenoMineGenerator")));
    EXPECT_EQ(names[0], QVEnum("QVVanguardInteriorGen"));
    EXPECT_EQ(names[names.GetCount() - 1], QVEnum("XenoMineGenerator"));

    QVReportRecorder reports;
    auto& bench = OpenMenu<QVEditorInteriorGenMenu>(QV_OBJECT_TYPE_INTERIOR_GENERATOR, "QVVanguardInteriorGen");
    EXPECT_EQ(bench.GetTitle().GetStd().substr(0, 37), "Interior Gen: QVVanguardInteriorGen##");
    EXPECT_EQ(bench.GetGenerator(), nullptr);
    EXPECT_EQ(bench.GetMissing().GetStd(), "The content has no interior generator named QVVanguardInteriorGen");
    EXPECT_EQ(bench.GetSeed(), 1);
    EXPECT_EQ(bench.GetBoundsNames().GetCount(), 8) << "no bounds are held in this content manager";
    EXPECT_EQ(bench.GetBounds(), QVEnum("XenoBuildings.BuildingV.qvm"));
    EXPECT_EQ(bench.GetEntrance(), QVEnum("XenoBuildingEntrance.qvi"));
    EXPECT_EQ(bench.GetShownLayer(), -1);

    EXPECT_FALSE(bench.SelectBounds(8));
    EXPECT_FALSE(bench.SelectEntrance(-1));
    EXPECT_TRUE(bench.SelectEntrance(4));
    EXPECT_EQ(bench.GetEntrance(), QVEnum("Airlock.qvi"));
    bench.SetSeed(-7);
    bench.SetFloor(-3);
    Frame(3);
    EXPECT_EQ(bench.GetSeed(), -7);
    EXPECT_EQ(bench.GetGenerator(), nullptr);
    EXPECT_TRUE(reports.GetReports().empty());
    EXPECT_EQ(mEditor.GetMenus().GetCount(), 1);
}

// "Bounds" lists the fixed hull models; one the content does not hold opens a menu that says
// so, whatever floor is asked for.
TEST_F(QVEditorInteriorMenusTest, ABoundsMenuWithoutBoundsSaysSo)
{
    mEditor.SelectObjectType(QV_OBJECT_TYPE_INTERIOR_BOUNDS);
    EXPECT_EQ(mEditor.GetObjectNames().GetCount(), 7);
    QVReportRecorder reports;
    auto& menu = OpenMenu<QVEditorInteriorBoundsMenu>(QV_OBJECT_TYPE_INTERIOR_BOUNDS, "XenoBuildings.Mine.qvm");
    EXPECT_EQ(menu.GetTitle().GetStd().substr(0, 41), "Interior Bounds: XenoBuildings.Mine.qvm##");
    EXPECT_EQ(menu.GetBounds(), nullptr);
    for (const int32_t floor : {0, -1, 1000})
    {
        menu.SetFloor(floor);
        Frame();
        EXPECT_EQ(menu.GetShownLayer(), -1) << floor;
    }
    EXPECT_TRUE(reports.GetReports().empty());
}

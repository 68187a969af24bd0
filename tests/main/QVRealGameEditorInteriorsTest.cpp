// The interior generator bench and the interior bounds menu of the editor in the real game, on
// the default content: the bench generates the xeno building's interior with the generation
// context's set-up inside the hull's bounds, and for a seed of the seed catalogue it finishes
// with the catalogue's grid, room results and doors; the bounds menu shows the hull's bounds the
// game made.

#include "main/QVRealGameTest.h"

#include "content/manager/QVContentManager.h"
#include "editor/QVEditor.h"
#include "editor/QVEditorInteriorBoundsMenu.h"
#include "editor/QVEditorInteriorGenMenu.h"
#include "editor/QVEditorObjectKinds.h"
#include "game/QVGame.h"
#include "game/services/QVDebugTools.h"
#include "game/services/QVGameSubsystems.h"
#include "interiors/bounds/QVInteriorBounds.h"
#include "interiors/generator/QVInteriorGen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ios>
#include <vector>

namespace
{
// The seed catalogue's grid hash of seed 1 (the xeno building inside the hull's bounds, no
// entrance map, ids from 5000000): FNV-1a over the grid's sizes and cells, field by field.
constexpr int32_t kCatalogueSeed = 1;
constexpr uint32_t kCatalogueFirstID = 5000000;
constexpr uint64_t kCatalogueGrid = 0x0f3ca539a8e7b44dull;

uint64_t GridHash(const QVInteriorGen& inGenerator)
{
    uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](const void* inData, size_t inSize) {
        const uint8_t* data = static_cast<const uint8_t*>(inData);
        for (size_t i = 0; i < inSize; ++i)
            hash = (hash ^ data[i]) * 1099511628211ull;
    };
    const int32_t size[3] = {inGenerator.GetWidth(), inGenerator.GetDepth(), inGenerator.GetHeight()};
    add(size, sizeof(size));
    for (const QVInteriorGenCell& cell : inGenerator.GetCells())
    {
        add(&cell.mOwner, sizeof(cell.mOwner));
        add(&cell.mEdgeDistance, sizeof(cell.mEdgeDistance));
        add(&cell.mCorridor, sizeof(cell.mCorridor));
        const uint8_t flags[5] = {cell.mOpen, cell.mEntrance, cell.mSoftEntrance, cell.mFloorEdge, cell.mCeilingEdge};
        add(flags, sizeof(flags));
        add(&cell.mCorner, sizeof(cell.mCorner));
        add(cell.mEdgeRuns, sizeof(cell.mEdgeRuns));
        add(cell.mDoorSizes, sizeof(cell.mDoorSizes));
    }
    return hash;
}
} // namespace

TEST_F(QVRealGameTest, TheInteriorBenchGivesTheCataloguesRoomsAndDoorsAndTheBoundsMenuShowsTheHull)
{
    QVEnum bounds;
    QVEnum entrance;
    std::string missing;
    bool generated = false;
    uint64_t grid = 0;
    size_t results = 0;
    size_t doors = 0;
    std::vector<QVEnum> doorTypes;
    uint32_t firstID = UINT32_MAX;
    int32_t stageAfterSeed = -1;
    int32_t stageAfterReset = -1;
    int32_t steps = 0;
    int32_t shownLayer = -2;
    int32_t hullLayers = 0;
    int32_t hullLayer = -2;
    bool hullHeld = false;
    bool mineMissing = false;
    int32_t menus = 0;
    QVEditor* editor = nullptr;
    gPassWork[4] = [&] {
        auto* tools = dynamic_cast<QVDebugTools*>(&RunningGame().GetSubsystems().GetDebugTools());
        ASSERT_NE(tools, nullptr);
        editor = dynamic_cast<QVEditor*>(tools->GetEditor());
        ASSERT_NE(editor, nullptr);
        editor->SetOpen(true);
        editor->SelectObjectType(QV_OBJECT_TYPE_INTERIOR_GENERATOR);
        editor->OpenObject(Gameplay(), QVEnum("XenoBuildingGenerator"));
        auto* bench = dynamic_cast<QVEditorInteriorGenMenu*>(editor->GetMenus()[0].Get());
        ASSERT_NE(bench, nullptr);
        bounds = bench->GetBounds();
        entrance = bench->GetEntrance();
        // A seed of the catalogue, with the ids the catalogue's generation starts from.
        QVID::SetNextValue(kCatalogueFirstID);
        bench->SetSeed(kCatalogueSeed);
        missing = bench->GetMissing().GetStd();
        if (const QVInteriorGen* generator = bench->GetGenerator())
        {
            generated = true;
            grid = GridHash(*generator);
            for (const QVInteriorGenCell& cell : generator->GetCells())
            {
                for (const int32_t id : {cell.mOwner, cell.mCorridor})
                {
                    if (id > 0 && static_cast<uint32_t>(id) < firstID)
                        firstID = static_cast<uint32_t>(id);
                }
            }
            results = generator->GetResults().size();
            doors = generator->GetDoors().size();
            for (const QVGenDoor& door : generator->GetDoors())
                doorTypes.push_back(door.mType);
            stageAfterSeed = generator->GetStage();
        }
        // "Reset" starts again without steps; "Step" advances to the end.
        bench->Regenerate();
        stageAfterReset = bench->GetGenerator() ? bench->GetGenerator()->GetStage() : -1;
        while (bench->Step() && steps < 1000)
            ++steps;
        shownLayer = bench->GetShownLayer();

        editor->SelectObjectType(QV_OBJECT_TYPE_INTERIOR_BOUNDS);
        hullHeld = editor->GetObjectNames().Contains(QVEnum("XenoBuildingHull"));
        editor->OpenObject(Gameplay(), QVEnum("XenoBuildingHull"));
        editor->OpenObject(Gameplay(), QVEnum("XenoBuildings.Mine.qvm"));
        const auto* hull = dynamic_cast<QVEditorInteriorBoundsMenu*>(editor->GetMenus()[1].Get());
        const auto* mine = dynamic_cast<QVEditorInteriorBoundsMenu*>(editor->GetMenus()[2].Get());
        ASSERT_TRUE(hull && mine);
        if (hull->GetBounds())
        {
            hullLayers = hull->GetBounds()->GetDimensions().z;
            hullLayer = hull->GetShownLayer();
        }
        mineMissing = mine->GetBounds() == nullptr;
    };
    // The menus drawn for a few frames: the grids' colours and the tooltips' items.
    gPassWork[7] = [&] { menus = editor ? editor->GetMenus().GetCount() : 0; };
    RunGame(7, 3);

    EXPECT_EQ(bounds, QVEnum("XenoBuildingHull")) << "the bench starts on the bounds the content holds";
    EXPECT_EQ(entrance, QVEnum("XenoBuildingEntrance.qvi"));
    EXPECT_EQ(missing,
              "The content holds no entrance map named XenoBuildingEntrance.qvi: generated without an entrance");
    ASSERT_TRUE(generated) << mLog;
    EXPECT_EQ(stageAfterSeed, QVInteriorGen::QV_LAST_STAGE) << "a new seed runs the generation to its end";
    // The catalogue's grid, rooms and doors of seed 1: the staged generation on the gameplay thread
    // ends with the interior the generation context makes of the seed in one go (before, the set-up
    // handed over lost its door type and soft entrance cells, and the grid differed).
    // The grid's cells hold their rooms' ids, from the process's one counter: the generation thread
    // may still be generating the start interior and take ids meanwhile (about one run in ten on a
    // loaded machine), and then the grid is the same with other ids. The grid is compared when its
    // first room took the catalogue's first id.
    if (firstID == kCatalogueFirstID)
        EXPECT_EQ(grid, kCatalogueGrid) << std::hex << grid;
    else
        std::printf("another generation took ids meanwhile (first room id %u): grid %016llx not compared\n",
                    firstID, static_cast<unsigned long long>(grid));
    EXPECT_EQ(results, 4u);
    EXPECT_EQ(doors, 2u);
    for (const QVEnum type : doorTypes)
        EXPECT_EQ(type, QVEnum("XenoDoor")) << "the xeno building's door type, not the plain default";
    EXPECT_EQ(stageAfterReset, 0);
    EXPECT_GT(steps, 17) << "stage 0 takes two steps a depth, then 1 + 10 + 5 + 1";
    EXPECT_GE(shownLayer, 0) << "floor 0 lies in the grid";
    EXPECT_TRUE(hullHeld) << "the bounds list holds the hull's bounds the game made";
    EXPECT_GT(hullLayers, 0);
    EXPECT_GE(hullLayer, 0);
    EXPECT_TRUE(mineMissing);
    EXPECT_EQ(menus, 3);
    // The start interior's, and the bench's when opened, for the new seed and on "Reset".
    EXPECT_EQ(Count("Interior Generation: Task: XenoBuildingGenerator"), 4u);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
    for (const QVReportRecorder::Report& report : mReports.GetReports())
        ADD_FAILURE() << report.text.GetStd();
}

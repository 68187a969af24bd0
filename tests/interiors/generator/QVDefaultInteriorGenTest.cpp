// The interior generator on the default content: the xeno building and xeno mine productions
// generated inside the xeno building hull's bounds, and the same seed giving the same grid in one
// process and in two.

#include "interiors/generator/QVDefaultInteriorFixture.h"

#include "common/QVTestSupport.h"
#include "interiors/generator/QVInteriorAgentsSource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>

namespace
{
// Set in a child run: the file the child writes its grid into.
constexpr const char* kDigestVariable = "QV_INTERIOR_GEN_GRID_FILE";
constexpr int32_t kSeed = 424242;

std::vector<uint8_t> ReadFile(const std::string& inPath)
{
    const std::string bytes = QVReadFileBytes(inPath);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

class QVDefaultInteriorGenTest : public QVDefaultInteriorFixture
{
};
} // namespace

TEST_F(QVDefaultInteriorGenTest, TheXenoBuildingFillsTheHullWithItsRoomsAndCorridors)
{
    const QVSmartReference<QVInteriorGen> generator = Generate("XenoBuildingGenerator", kSeed);
    const QVInteriorGen& gen = *generator;
    EXPECT_EQ(gen.GetStage(), QVInteriorGen::QV_LAST_STAGE);
    EXPECT_TRUE(gen.IsFilled());
    // The production's settings.
    EXPECT_EQ(gen.GetDefaultDoorType(), QVEnum("XenoDoor"));
    EXPECT_EQ(gen.GetHallwayTileset(), QVEnum("XenoHall"));
    EXPECT_TRUE(gen.IsHallwayMergeable());
    EXPECT_EQ(gen.GetDefaultWallPattern(), QVEnum("Glyphs"));
    EXPECT_EQ(gen.GetDefaultLight(), QVEnum("XenoGlow"));
    // Atrium, hall and vault, and the entrance.
    ASSERT_EQ(gen.GetNodes().size(), 4u);
    const int32_t entrance = gen.GetEntranceID();
    ASSERT_NE(entrance, 0);
    // The airlock path and the two corridors of the room links.
    EXPECT_EQ(gen.GetPaths().size(), 3u);
    EXPECT_EQ(gen.GetPaths()[0].mEndA, entrance);
    // The hall and the vault name their door type ("IsNodeDoorType"); the atrium does not.
    int32_t namedDoors = 0;
    for (const QVInteriorGenRoom& node : gen.GetNodes())
        namedDoors += node.mpInfo->mDoorTypeName == QVEnum("XenoDoor") ? 1 : 0;
    EXPECT_EQ(namedDoors, 2);

    std::map<int32_t, int32_t> owned;
    int32_t corridors = 0;
    int32_t open = 0;
    for (const QVInteriorGenCell& cell : gen.GetCells())
    {
        open += cell.mOpen;
        if (cell.mOwner != 0)
            ++owned[cell.mOwner];
        corridors += cell.mCorridor != 0 ? 1 : 0;
    }
    EXPECT_GT(open, 0);
    // Every room but the entrance has cells; the entrance room owns none.
    for (const QVInteriorGenRoom& node : gen.GetNodes())
    {
        if (node.GetID() == entrance)
        {
            EXPECT_EQ(owned.count(entrance), 0u);
        }
        else
        {
            EXPECT_GT(owned[node.GetID()], 0) << node.mpAgent->GetTypeName().c_str();
        }
    }
    // The soft entrance cells went to a path's room or corridor.
    for (const QVGridCoord3D& soft : gen.GetSoftEntranceCells())
    {
        ASSERT_TRUE(gen.IsInGrid(soft));
        EXPECT_EQ(gen.GetCell(soft).mSoftEntrance, 1);
    }
    EXPECT_GE(corridors + static_cast<int32_t>(owned.size()), 3);
    EXPECT_EQ(mReports.GetCount(), 0u) << ::testing::PrintToString(mReports.GetTexts());
}

TEST_F(QVDefaultInteriorGenTest, TheXenoMineIsGeneratedFromItsOwnTable)
{
    const QVSmartReference<QVInteriorGen> generator = Generate("XenoMineGenerator", kSeed);
    EXPECT_EQ(generator->GetStage(), QVInteriorGen::QV_LAST_STAGE);
    EXPECT_EQ(generator->GetDefaultDoorType(), QVEnum("Hatch"));
    EXPECT_TRUE(generator->HasHallwayAngledCorners());
    EXPECT_EQ(generator->GetNodes().size(), 4u);
    EXPECT_EQ(mReports.GetCount(), 0u) << ::testing::PrintToString(mReports.GetTexts());
}

// A script steps the generator part by part (the default content's first frame does): the same
// parts as the stage machine, in the same numbers, give the same interior; without the settling of
// the room nodes, which no script operation does, every room grew from the grid's origin.
TEST_F(QVDefaultInteriorGenTest, SteppingThePartsAsAScriptDoesGivesTheStageMachinesInterior)
{
    const QVSmartReference<QVInteriorGen> whole = Generate("XenoBuildingGenerator", kSeed);
    const QVSmartReference<QVInteriorGen> parts = Generate("XenoBuildingGenerator", kSeed, false);
    for (int depth = 0; depth < 8; ++depth)
    {
        parts->MoveNodeAgents();
        parts->MoveNodeAgents();
        parts->AdvanceNodeMovingDepth();
    }
    for (int step = 0; step < 10; ++step)
        parts->StepAgents(25);
    for (int step = 0; step < 5; ++step)
        parts->StepAgents(1);
    parts->Finalize();

    EXPECT_EQ(GridBytes(*parts), GridBytes(*whole));
    const int32_t entrance = parts->GetEntranceID();
    std::map<int32_t, int32_t> owned;
    for (const QVInteriorGenCell& cell : parts->GetCells())
    {
        if (cell.mOwner != 0)
            ++owned[cell.mOwner];
    }
    for (const QVInteriorGenRoom& node : parts->GetNodes())
    {
        if (node.GetID() != entrance)
        {
            EXPECT_GT(owned[node.GetID()], 0) << node.mpAgent->GetTypeName().c_str();
        }
    }
    EXPECT_EQ(mReports.GetCount(), 0u) << ::testing::PrintToString(mReports.GetTexts());
}

namespace
{
// The generation context as the gameplay side's generator reaches it: hands over the generator
// it set up.
class QVHandOverSetUp : public QVInteriorAgentsSource
{
public:
    explicit QVHandOverSetUp(QVSmartReference<QVInteriorGen> inSetUp) : mpSetUp(std::move(inSetUp)) {}
    QVSmartReference<QVInteriorGen> RequestInteriorAgents(QVEnum, int32_t, QVEnum, QVEnum) override
    {
        return mpSetUp;
    }

private:
    QVSmartReference<QVInteriorGen> mpSetUp;
};
} // namespace

// The editor's bench and the scripts step a generator on the gameplay thread: made with an empty
// script table, it takes its set-up from the generation context's generator and runs the stages
// itself. It must end with the interior the generation context makes of the seed in one go. The
// set-up's door type ("XenoDoor") and soft entrance cells were left behind: its doors took the
// plain default type and size, its corridors left the soft cells free, and its grid differed.
TEST_F(QVDefaultInteriorGenTest, TheGameplaySidesStagedGenerationGivesTheWholeGenerationsInterior)
{
    for (const int32_t seed : {1, 2, kSeed})
    {
        const QVSmartReference<QVInteriorGen> whole = Generate("XenoBuildingGenerator", seed);
        // Both runs hand out the same ids: the set-up's from the first, the stages' after them.
        QVHandOverSetUp source(Generate("XenoBuildingGenerator", seed, false));
        QVSmartReference<QVInteriorGen> staged(new QVInteriorGen(mpContent.get()));
        staged->Init(mScript.NewTable(), seed, QVEnum("XenoBuildingHull"), QVEnum());
        staged->BeginGenerationGameplayThread(QVEnum("XenoBuildingGenerator"), &source);
        int32_t steps = 0;
        while (staged->Step() && steps < 1000)
            ++steps;

        EXPECT_EQ(staged->GetDefaultDoorType(), QVEnum("XenoDoor")) << "seed " << seed;
        EXPECT_EQ(staged->GetHallwayTileset(), QVEnum("XenoHall")) << "seed " << seed;
        EXPECT_EQ(staged->GetSoftEntranceCells().size(), 2u) << "seed " << seed;
        EXPECT_TRUE(GridBytes(*staged) == GridBytes(*whole)) << "seed " << seed;
        ASSERT_EQ(staged->GetResults().size(), whole->GetResults().size()) << "seed " << seed;
        for (size_t i = 0; i < whole->GetResults().size(); ++i)
        {
            EXPECT_EQ(staged->GetResults()[i]->mID, whole->GetResults()[i]->mID) << "seed " << seed;
            EXPECT_EQ(staged->GetResults()[i]->mTileset, whole->GetResults()[i]->mTileset) << "seed " << seed;
            EXPECT_EQ(staged->GetResults()[i]->mCells, whole->GetResults()[i]->mCells) << "seed " << seed;
        }
        ASSERT_EQ(staged->GetDoors().size(), whole->GetDoors().size()) << "seed " << seed;
        for (size_t i = 0; i < whole->GetDoors().size(); ++i)
        {
            EXPECT_EQ(staged->GetDoors()[i].mType, whole->GetDoors()[i].mType) << "seed " << seed;
            EXPECT_EQ(staged->GetDoors()[i].mSize, whole->GetDoors()[i].mSize) << "seed " << seed;
            EXPECT_EQ(staged->GetDoors()[i].mCell, whole->GetDoors()[i].mCell) << "seed " << seed;
        }
    }
    EXPECT_EQ(mReports.GetCount(), 0u) << ::testing::PrintToString(mReports.GetTexts());
}

// The determinism check: the same seed twice in this process, then twice in child processes
// (this executable running only the writer case below), all byte for byte alike.
TEST_F(QVDefaultInteriorGenTest, OneSeedGivesTheSameGridInOneProcessAndInTwo)
{
    if (std::getenv(kDigestVariable))
        GTEST_SKIP() << "child run";
    const std::vector<uint8_t> first = GridBytes(*Generate("XenoBuildingGenerator", kSeed));
    const std::vector<uint8_t> second = GridBytes(*Generate("XenoBuildingGenerator", kSeed));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // Another seed draws other rooms (the hull's hall is small enough that they may still
    // cover it alike).
    EXPECT_NE(Generate("XenoBuildingGenerator", kSeed)->GetNodes()[0].mpAgent->GetSeed(),
              Generate("XenoBuildingGenerator", kSeed + 1)->GetNodes()[0].mpAgent->GetSeed());

    QVTempFolder folder;
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(length, 0);
    for (int run = 0; run < 2; ++run)
    {
        const std::string file = (folder.GetPath() / ("grid" + std::to_string(run) + ".bin")).string();
        const std::string command = std::string(kDigestVariable) + "='" + file + "' '" + self +
                                    "' --gtest_filter=QVDefaultInteriorGenTest.WritesItsGridForTheDeterminismCheck"
                                    " > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(ReadFile(file), first) << "child run " << run;
    }
}

TEST_F(QVDefaultInteriorGenTest, WritesItsGridForTheDeterminismCheck)
{
    const char* path = std::getenv(kDigestVariable);
    if (!path)
        GTEST_SKIP() << "only run by the determinism check";
    const std::vector<uint8_t> bytes = GridBytes(*Generate("XenoBuildingGenerator", kSeed));
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good());
}

// The decoration step on the default content: the xeno building's rooms get their lights,
// decorations and characters placed inside their cells, one creation info each, the same for a
// seed on every run and on two threads at once; bad classes are reported.

#include "interiors/generator/QVDefaultInteriorFixture.h"
#include "interiors/generator/QVRoomDecorationGen.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Objects turns a generation's output into text for comparing runs, and RoomOf leads from a placed
// object back to the room whose cells hold it.
class QVInteriorGenDecorationsTest : public QVDefaultInteriorFixture
{
protected:
    // What the creation buffer hands on, as one comparable text per object.
    static std::vector<std::string> Objects(const QVInteriorGen& inGenerator)
    {
        std::vector<std::string> objects;
        // Without a buffer the list stays empty, so a test comparing two lists should first check
        // that one of them has entries.
        if (const QVCreationBuffer* buffer = inGenerator.GetCreationBuffer())
        {
            for (const QVCreationInfo& info : buffer->mInfos)
            {
                char line[200];
                // Positions are compared to six decimals, rotation by its x part, and creation
                // data by its presence alone. A longer line is cut at 199 characters, which leaves
                // room for the terminator.
                std::snprintf(line, sizeof(line), "%u %s %.6f %.6f %.6f %.6f %d", info.mSeed, info.mType.c_str(),
                              info.mPosition.x, info.mPosition.y, info.mPosition.z, info.mRotation.x,
                              info.mCreationData ? 1 : 0);
                objects.push_back(line);
            }
        }
        return objects;
    }

    static const QVRoomGenResult* RoomOf(const QVInteriorGen& inGenerator, const QVCreationInfo& inInfo)
    {
        // The position is used unscaled, so one grid cell is one unit wide and objects are placed
        // in grid coordinates.
        const QVGridCoord3D cell(inInfo.mPosition.x, inInfo.mPosition.y, inInfo.mPosition.z);
        for (const QVSmartReference<QVRoomGenResult>& result : inGenerator.GetResults())
            if (std::find(result->mCells.begin(), result->mCells.end(), cell) != result->mCells.end())
                return result.Get();
        // Null means that the object lies outside the cells of every room; callers must check for
        // it.
        return nullptr;
    }
};

const int32_t kInteriorGenDecorationsSeeds[] = {1, 2, 42, 1000, 31337};
} // namespace

TEST_F(QVInteriorGenDecorationsTest, EveryRoomIsFurnishedInsideItsOwnCells)
{
    for (const int32_t seed : kInteriorGenDecorationsSeeds)
    {
        const QVSmartReference<QVInteriorGen> generator = Generate("XenoBuildingGenerator", seed);
        const QVCreationBuffer* buffer = generator->GetCreationBuffer();
        ASSERT_NE(buffer, nullptr) << seed;
        // Holds one room id per object, so ids repeat; below it is only searched for membership.
        std::vector<int32_t> furnished;
        size_t lights = 0, characters = 0;
        for (const QVCreationInfo& info : buffer->mInfos)
        {
            const QVRoomGenResult* room = RoomOf(*generator, info);
            ASSERT_NE(room, nullptr) << "seed " << seed << " " << info.mType.c_str() << " at " << info.mPosition.x
                                     << "," << info.mPosition.y << "," << info.mPosition.z;
            furnished.push_back(room->mID);
            lights += info.mType == QVEnum("XenoGlow") ? 1 : 0;
            // Creation data marks a character here: an object that carries it must also have
            // IsCharacter set.
            if (info.mCreationData)
            {
                ++characters;
                EXPECT_TRUE(info.mCreationData->GetAtom(QVSLAtom::MakeString("IsCharacter")).GetBool());
            }
        }
        for (const QVSmartReference<QVRoomGenResult>& result : generator->GetResults())
        {
            // A room without cells has nowhere to put an object, so it is not expected to be
            // furnished.
            if (result->mCells.empty())
                continue;
            EXPECT_NE(std::find(furnished.begin(), furnished.end(), result->mID), furnished.end())
                << "seed " << seed << " room " << result->mID;
        }
        // The building's light hangs in every room; guards stand in some.
        EXPECT_GE(lights, 3u) << seed;
        // Catches decorations that were requested but found no place, which the buffer alone would
        // not show.
        EXPECT_EQ(generator->GetStatistic("QV_GEN_ERROR_UNPLACED_DECORATION"), 0.0f) << seed;
        EXPECT_EQ(mReports.GetCount(), 0u) << seed;
        (void)characters;
    }
}

TEST_F(QVInteriorGenDecorationsTest, TheClutterCountFollowsTheRoomsFloorArea)
{
    const QVSmartReference<QVInteriorGen> generator = Generate("XenoBuildingGenerator", 42);
    size_t checked = 0;
    for (const QVSmartReference<QVRoomGenResult>& result : generator->GetResults())
    {
        const QVRoomDecorationGen* decoration = generator->FindDecorationGen(result->mID);
        const QVInteriorGenRoom* record = generator->FindNode(result->mID);
        // Skipped rooms are not counted, and the check after the loop keeps the test from passing
        // with hardly any room compared.
        if (!decoration || !record || result->mCells.empty())
            continue;
        // XenoGlow's class has Radius 3: (6 / 3)^2 x (cells / height - 10) / 15, at least 1.
        const float m = static_cast<float>(result->mCells.size()) / record->mpShape->GetHeight() - 10.0f;
        // With 150 cells and height 3 the floor is 50, m is 40 and 4 x 40 / 15 = 10.67 gives 11
        // lights. With 36 cells m is 2 and 0.53 is raised to 1; a floor below 10 makes m negative
        // and also ends at 1.
        const int32_t expected = static_cast<int32_t>(std::ceil(std::max(1.0f, 4.0f * m / 15.0f)));
        int32_t lights = 0;
        // Counts the agents set up for the room, not the objects placed, so a light that found no
        // place would still count.
        for (const QVSmartReference<QVDecorationGenAgent>& agent : decoration->GetAgents())
            lights += agent->GetGenAgent()->GetTypeName() == QVEnum("XenoGlow") ? 1 : 0;
        EXPECT_EQ(lights, expected) << "room " << result->mID << " cells " << result->mCells.size();
        ++checked;
    }
    EXPECT_GE(checked, 3u);
}

TEST_F(QVInteriorGenDecorationsTest, ASeedGivesTheSameObjectsOnEveryRunAndOnTwoThreadsAtOnce)
{
    // Declared before the generators so that it is destroyed after them, as one of them reads its
    // classes from this state.
    QVScript second;
    ASSERT_TRUE(OpenGenerationScript(second));
    const QVSmartReference<QVInteriorGen> first = Generate("XenoBuildingGenerator", 42);
    // The id base equals the default used for the first generator, so both runs hand out the same
    // ids.
    const QVSmartReference<QVInteriorGen> other = Generate("XenoBuildingGenerator", 42, true, 5000000, &second);
    const std::vector<std::string> expected = Objects(*first);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Objects(*other), expected);
    EXPECT_EQ(first->GetStatistic("Duplicate Seeds"), 0.0f);

    // Each generator reads its classes from its own script state; nothing else is shared.
    for (int32_t round = 0; round < 3; ++round)
    {
        // The generators are already furnished, so this also checks that a repeated run replaces
        // the earlier objects: if it appended them, the lists would grow past the expected one.
        std::thread a([&first] { first->GenerateDecorations(); });
        std::thread b([&other] { other->GenerateDecorations(); });
        // Both threads must finish before the buffers are read, since each thread rewrites its
        // generator's buffer.
        a.join();
        b.join();
        EXPECT_EQ(Objects(*first), expected) << round;
        EXPECT_EQ(Objects(*other), expected) << round;
    }
}

TEST_F(QVInteriorGenDecorationsTest, BadClassesAreReportedAndPlaceNothing)
{
    const QVSmartReference<QVInteriorGen> generator = Generate("XenoBuildingGenerator", 7);
    QVRoomDecorationGen* decoration = nullptr;
    // Takes the first room with a node, cells and a decoration generator; the search goes on while
    // the lookup gives null.
    for (const QVSmartReference<QVRoomGenResult>& result : generator->GetResults())
        if (!decoration && generator->FindNode(result->mID) && !result->mCells.empty())
            decoration = generator->FindDecorationGen(result->mID);
    ASSERT_NE(decoration, nullptr);

    // A class no script defines: reported, the agent has no placement and is never placed.
    QVDecorationGenAgent* unknown = decoration->AddDecorationAgent(QVEnum("Crate"), QVEnum("Generation.Missing"), 3);
    EXPECT_TRUE(mReports.Contains("Unrecognized generation class: Generation.Missing"));
    EXPECT_TRUE(unknown->GetPlacements().IsEmpty());

    // A clutter class without a radius would divide by 0: reported, nothing added.
    ASSERT_TRUE(mScript.RunString("QVClasses['Generation.Flat'] = { Placement = { { Parent = 'Float' } } }"));
    ASSERT_TRUE(mScript.RunString("QVFlatThing = { ClassName = 'FlatThing', Generation = 'Generation.Flat' }"));
    // Registering the type links the name FlatThing to its generation class, which the call below
    // is given only by way of the type name.
    mpContent->RegisterEntityType(mScript.GetGlobal("QVFlatThing"));
    // Taken after the unknown agent was added, so the comparison measures the random decorations
    // alone.
    const int32_t before = decoration->GetAgents().GetCount();
    decoration->AddRandomDecorations(QVEnum("FlatThing"));
    EXPECT_EQ(decoration->GetAgents().GetCount(), before);
    EXPECT_TRUE(mReports.Contains("Random decoration class without a radius: Generation.Flat"));
}

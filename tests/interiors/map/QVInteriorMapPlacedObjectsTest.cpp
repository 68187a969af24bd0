// An interior map filled from the default content's generated xeno building takes what the
// generator's decoration step placed: objects of known entity types as map objects, characters
// (whatever their type) as map characters, each at its grid position turned into the interior's
// frame, under seeds unique in the map.

#include "interiors/generator/QVDefaultInteriorFixture.h"
#include "interiors/map/QVInteriorMap.h"
#include "rules/values/QVSLTable.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using QVInteriorMapPlacedObjectsTest = QVDefaultInteriorFixture;

bool IsCharacter(const QVCreationInfo& inInfo)
{
    return inInfo.mCreationData && inInfo.mCreationData->GetBool("IsCharacter", false);
}

// Whether the map holds a record of the type at the position (within a millimetre).
bool Holds(const QVArray<QVInteriorObject>& inRecords, QVEnum inType, const QVVector& inPosition)
{
    for (const QVInteriorObject& record : inRecords)
    {
        const QVVector at(static_cast<float>(record.mInfo.mPosition.x), static_cast<float>(record.mInfo.mPosition.y),
                          static_cast<float>(record.mInfo.mPosition.z));
        if (record.mInfo.mType == inType && at.Minus(inPosition).Length() < 1e-3f)
            return true;
    }
    return false;
}
} // namespace

TEST_F(QVInteriorMapPlacedObjectsTest, ObjectsAndCharactersArriveInTheInteriorsFrame)
{
    size_t charactersSeen = 0;
    // 20611 is the seed of the default building the game places.
    for (const int32_t seed : {20611, 1, 2, 42, 1000})
    {
        const QVSmartReference<QVInteriorGen> generator = Generate("XenoBuildingGenerator", seed);
        const QVCreationBuffer* placed = generator->GetCreationBuffer();
        ASSERT_NE(placed, nullptr) << seed;
        QVSmartReference<QVInteriorMap> map(new QVInteriorMap(*mpContent));
        map->Initialize(*generator);

        int32_t characters = 0;
        int32_t objects = 0;
        for (const QVCreationInfo& info : placed->mInfos)
        {
            const QVVector grid(static_cast<float>(info.mPosition.x), static_cast<float>(info.mPosition.y),
                                static_cast<float>(info.mPosition.z));
            const QVVector world = map->GridToWorld(grid);
            if (IsCharacter(info))
            {
                ++characters;
                EXPECT_TRUE(Holds(map->GetCharacters(), info.mType, world)) << seed << " " << info.mType.c_str();
            }
            else if (mpContent->HasEntityType(info.mType))
            {
                ++objects;
                EXPECT_TRUE(Holds(map->GetObjects(), info.mType, world)) << seed << " " << info.mType.c_str();
            }
        }
        EXPECT_EQ(map->GetCharacters().GetCount(), characters) << seed;
        EXPECT_EQ(map->GetObjects().GetCount(), objects) << seed;
        if (seed == 20611)
        {
            EXPECT_GT(characters, 0) << "the game's building has guards";
        }
        charactersSeen += static_cast<size_t>(characters);

        // Objects and characters share the map's seeds, none twice.
        std::set<int32_t> seeds;
        for (const QVArray<QVInteriorObject>* records : {&map->GetObjects(), &map->GetCharacters()})
            for (const QVInteriorObject& record : *records)
                EXPECT_TRUE(seeds.insert(record.GetSeed()).second) << seed << " seed " << record.GetSeed();
        for (const QVInteriorObject& character : map->GetCharacters())
            EXPECT_FALSE(character.mIsEntrance);
    }
    EXPECT_GT(charactersSeen, 0u);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// The xeno building west of the start in the real game: once the terrain under the character is
// there the building stands, asks the generation context for its interior, and its interior
// entity comes with the processed map of the seed the content fixes. The game is then saved and
// loaded: the interior is back under its identifier with the same map, without a new request.

#include "main/QVRealGameFixture.h"
#include "main/QVRealGameInteriors.h"

#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace
{
constexpr int kInteriorEntityPassLimit = 3000;

class QVInteriorEntityGameTest : public QVRealGameFixture
{
protected:
    void SetUp() override
    {
        QVRealGameFixture::SetUp();
        UseSmallWindow(160, 90);
    }
};
} // namespace

TEST_F(QVInteriorEntityGameTest, TheBuildingsInteriorIsGeneratedSavedAndLoaded)
{
    struct
    {
        uint32_t interiorID = 0;
        int32_t rooms = -1;
        int32_t width = -1;
        QVEnum bounds;
        QVEnum entrance;
        bool ownerIsBuilding = false;
        bool inWorldList = false;
        bool hasEntranceRoom = false;
        int saveAsked = 0;
        int loadAsked = 0;
        bool loadedBack = false;
        int32_t loadedRooms = -1;
        size_t roomEntities = 0;
        std::set<int32_t> seeds;
        size_t loadedRoomEntities = 0;
        bool loadedRoomsLinked = false;
        int32_t loadedWidth = -1;
        bool loadedOwnerIsBuilding = false;
        int endedAt = 0;
    } seen;
    EveryPass(5, kInteriorEntityPassLimit, [&](int inPass) {
        // Once the loaded game is measured the game ends after this pass: asking again every pass
        // would keep moving the end, and the game would run to the pass limit.
        if (seen.endedAt)
            return;
        QVInteriorEntity* interior = FindSceneInterior();
        if (seen.saveAsked == 0)
        {
            if (!interior || !interior->GetProcessedMap())
                return;
            const QVInteriorMap& map = *interior->GetProcessedMap();
            seen.interiorID = interior->GetID().GetValue();
            seen.rooms = map.GetRooms().GetCount();
            seen.width = map.GetGridWidth();
            seen.bounds = map.GetBoundsPath();
            seen.entrance = map.GetEntrancePath();
            for (const QVInteriorRoom& room : map.GetRooms())
                seen.hasEntranceRoom = seen.hasEntranceRoom || room.mIsEntrance;
            QVEntity* owner = interior->GetOwner();
            seen.ownerIsBuilding = owner && owner->GetName() == QVString("XenoBuilding");
            seen.inWorldList = interior->GetPhysicsWorld() != nullptr;
            seen.roomEntities = interior->GetRoomIDs().size();
            for (const QVInteriorRoom& room : map.GetRooms())
                seen.seeds.insert(room.mSeed);
            seen.saveAsked = inPass;
            ASSERT_TRUE(Gameplay().GetScript()->RunString("System.SaveGame('Interior.sav')"));
            return;
        }
        if (seen.loadAsked == 0)
        {
            if (!std::filesystem::exists(mFolder.GetPath() / "UserData" / "Interior.sav") || inPass < seen.saveAsked + 5)
                return;
            seen.loadAsked = inPass;
            ASSERT_TRUE(Gameplay().GetScript()->RunString("System.LoadGame('Interior.sav')"));
            return;
        }
        if (inPass < seen.loadAsked + 10)
            return;
        QVEntity* again = Gameplay().FindEntity(QVID(seen.interiorID));
        QVInteriorEntity* loaded = again ? again->AsInteriorEntity() : nullptr;
        seen.loadedBack = loaded != nullptr;
        if (loaded && loaded->GetProcessedMap())
        {
            seen.loadedRooms = loaded->GetProcessedMap()->GetRooms().GetCount();
            seen.loadedWidth = loaded->GetProcessedMap()->GetGridWidth();
            QVEntity* owner = loaded->GetOwner();
            seen.loadedOwnerIsBuilding = owner && owner->GetName() == QVString("XenoBuilding");
            // The rooms come back as the interior's children under their saved identifiers.
            seen.loadedRoomEntities = loaded->GetRoomIDs().size();
            seen.loadedRoomsLinked = true;
            for (const auto& [seed, id] : loaded->GetRoomIDs())
            {
                QVEntity* room = Gameplay().FindEntity(id);
                seen.loadedRoomsLinked = seen.loadedRoomsLinked && room && room->GetParent() == loaded &&
                                         room->GetSeed() == seed;
            }
        }
        seen.endedAt = inPass;
        EndAfterPass(inPass);
    });
    RunGame(kInteriorEntityPassLimit, 4);

    ASSERT_GT(seen.saveAsked, 0) << "the building's interior never got its map";
    EXPECT_TRUE(seen.ownerIsBuilding);
    EXPECT_TRUE(seen.inWorldList) << "the interior has its own physics world";
    EXPECT_GT(seen.rooms, 1);
    EXPECT_EQ(seen.bounds, QVEnum("XenoBuildingHull"));
    EXPECT_EQ(seen.entrance, QVEnum("XenoEntrance.qvi"));
    EXPECT_TRUE(seen.hasEntranceRoom) << "the entrance lobby is merged in";
    ASSERT_GT(seen.loadAsked, 0);
    EXPECT_TRUE(seen.loadedBack);
    EXPECT_EQ(seen.loadedRooms, seen.rooms);
    // A room entity for every room seed of the map (rooms that share a seed share the entity).
    EXPECT_EQ(seen.roomEntities, seen.seeds.size());
    EXPECT_GT(seen.roomEntities, 1u);
    EXPECT_EQ(seen.loadedRoomEntities, seen.roomEntities);
    EXPECT_TRUE(seen.loadedRoomsLinked);
    EXPECT_EQ(seen.loadedWidth, seen.width);
    EXPECT_TRUE(seen.loadedOwnerIsBuilding);
    EXPECT_EQ(Count("Interior Generation: Seed: 20611"), 1u) << "the loaded interior asks for no new map";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

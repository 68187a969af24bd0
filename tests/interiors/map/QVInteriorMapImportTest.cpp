// An interior map filled from a finished generator: one room per room result with its cells,
// halves and open floors, the doors under new identifiers, the generator's grid and origin.

#include "interiors/generator/QVInteriorGen.h"
#include "interiors/generator/QVRoomGenResult.h"
#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVInteriorMapFixture.h"
#include "interiors/rooms/QVInteriorGenConnection.h"
#include "interiors/rooms/QVInteriorGenRoom.h"
#include "interiors/rooms/QVRoomGenInfo.h"
#include "interiors/agents/QVGenAgent.h"

#include <algorithm>

namespace
{
class QVInteriorMapImportTest : public QVInteriorMapFixture
{
protected:
    // Two rooms side by side on the ground floor, A two floors high over one of its cells:
    //   z 0:  .AABB.     z 1:  .A....
    //         .AABB.           ......
    void SetUp() override
    {
        QVInteriorMapFixture::SetUp();
        mpGen = QVSmartReference<QVInteriorGen>(new QVInteriorGen(mpContent.get()));
        mpGen->SetSize(6, 2, 2);
        mpGen->SetOrigin(QVGridCoord3D(3, 0, 0));
        const int32_t a = AddNode();
        const int32_t b = AddNode();
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 1; x < 5; ++x)
                Own(QVGridCoord3D(x, y, 0), x < 3 ? a : b);
        Own(QVGridCoord3D(1, 1, 1), a);
        // A path joins the two rooms, so a door is placed between them.
        QVInteriorGenConnection& path = mpGen->GetPaths().emplace_back();
        path.mpAgent = QVSmartReference<QVGenAgent>(new QVGenAgent());
        path.mpAgent->Load(nullptr, nullptr);
        path.mpInfo = QVSmartReference<QVRoomGenInfo>(new QVRoomGenInfo());
        path.mEndA = a;
        path.mEndB = b;
        mpGen->BuildRoomResults();
        mpGen->BuildRoomGeometry();
        mpGen->PlaceDoors();
        mpGen->ApplyCornersAndWideDoors();
        mA = a;
    }

    int32_t AddNode()
    {
        QVInteriorGenRoom& node = mpGen->GetNodes().emplace_back();
        node.mpAgent = QVSmartReference<QVGenAgent>(new QVGenAgent());
        node.mpAgent->Load(nullptr, nullptr);
        node.mpInfo = QVSmartReference<QVRoomGenInfo>(new QVRoomGenInfo());
        return node.GetID();
    }

    void Own(const QVGridCoord3D& inCell, int32_t inOwner)
    {
        QVInteriorGenCell& cell = mpGen->GetCell(inCell);
        cell.mOpen = 1;
        cell.mOwner = inOwner;
    }

    QVSmartReference<QVInteriorGen> mpGen;
    int32_t mA = 0;
};
} // namespace

TEST_F(QVInteriorMapImportTest, EveryRoomResultBecomesARoomWithItsCells)
{
    QVSmartReference<QVInteriorMap> map(new QVInteriorMap(*mpContent));
    map->Initialize(*mpGen);

    EXPECT_TRUE(map->IsGenerated());
    EXPECT_EQ(map->GetGridWidth(), 6);
    EXPECT_EQ(map->GetGridDepth(), 2);
    EXPECT_EQ(map->GetGridHeight(), 2);
    EXPECT_EQ(map->GetOriginCoord(), QVGridCoord3D(3, 0, 0));
    EXPECT_EQ(map->GetCellFlags(0, 0, 0), QVInteriorCellFlags::QV_EMPTY);

    ASSERT_EQ(map->GetRooms().GetCount(), static_cast<int32_t>(mpGen->GetResults().size()));
    for (int32_t i = 0; i < map->GetRooms().GetCount(); ++i)
    {
        const QVInteriorRoom& room = map->GetRooms()[i];
        const QVRoomGenResult& result = *mpGen->GetResults()[static_cast<size_t>(i)];
        EXPECT_EQ(room.mSeed, result.mSeed);
        ASSERT_EQ(room.mCoords.GetCount(), static_cast<int32_t>(result.mCells.size()));
        for (const QVGridCoord3D& cell : result.mCells)
            EXPECT_NE(std::find(room.mCoords.begin(), room.mCoords.end(), cell), room.mCoords.end());
        // The cells carry the halves of the generator's angled corners, nothing else.
        for (const auto& [cell, half] : room.mCoordPortion)
            EXPECT_EQ(half, mpGen->GetCell(cell).mCorner);
    }
}

TEST_F(QVInteriorMapImportTest, ACellOverACellOfTheSameRoomHasNoFloor)
{
    QVSmartReference<QVInteriorMap> map(new QVInteriorMap(*mpContent));
    map->Initialize(*mpGen);
    const QVRoomGenResult* a = mpGen->FindResult(mA);
    ASSERT_NE(a, nullptr);
    const QVInteriorRoom* room = map->FindRoom(a->mSeed);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->GetFloor(QVGridCoord3D(1, 1, 1)), QVInteriorRoom::QV_NO_FLOOR);
    EXPECT_EQ(room->GetFloor(QVGridCoord3D(1, 1, 0)), QVInteriorRoom::QV_WHOLE_CELL);
}

TEST_F(QVInteriorMapImportTest, TheGeneratorsDoorsArriveUnderNewIdentifiersAndProcessingKeepsThem)
{
    ASSERT_FALSE(mpGen->GetDoors().empty());
    QVSmartReference<QVInteriorMap> map(new QVInteriorMap(*mpContent));
    map->Initialize(*mpGen);
    ASSERT_EQ(map->GetDoors().GetCount(), static_cast<int32_t>(mpGen->GetDoors().size()));
    EXPECT_NE(map->GetDoors()[0].mLocalID, 0);
    EXPECT_EQ(map->GetDoors()[0].mType, mpGen->GetDoors()[0].mType);

    map->Process();
    EXPECT_TRUE(map->IsRoomCell(1, 0, 0));
    EXPECT_TRUE(map->IsRoomCell(4, 1, 0));
    EXPECT_FALSE(map->IsRoomCell(0, 0, 0));
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVInteriorMapImportTest, AGeneratorWithoutAnEntranceKeepsTheGridsOwnOrigin)
{
    QVSmartReference<QVInteriorGen> empty(new QVInteriorGen(mpContent.get()));
    empty->SetSize(4, 3, 1);
    QVSmartReference<QVInteriorMap> map(new QVInteriorMap(*mpContent));
    map->Initialize(*empty);
    EXPECT_EQ(map->GetOriginCoord(), QVGridCoord3D(2, 0, 0));
    EXPECT_EQ(map->GetRooms().GetCount(), 0);
}

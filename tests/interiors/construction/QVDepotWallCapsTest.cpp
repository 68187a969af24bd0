// The depot's interior as the game ships it (content/Data/Interiors/Depot.qvi, a grid file): its
// one room is L-shaped, so the room's walls turn outward at the corner where its arm leaves the
// row, and the construction covers that corner, and only it, with a cap. The file's door and
// crate, its cells of 2 x 2 x 3 m and the entrance cells kept round the origin come with it.

#include "interiors/construction/QVWallCaps.h"

#include "interiors/construction/QVInteriorConstructorTestFixture.h"
#include "interiors/map/QVInteriorMapFiles.h"
#include "runtime/math/QVCompassDir.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
class QVDepotWallCapsTest : public QVInteriorConstructorTestFixture
{
protected:
    void SetUp() override
    {
        QVInteriorConstructorTestFixture::SetUp();
        for (const char* table : {"{ ClassName = 'Door', IsDoor = true, DoorSize = 1 }", "{ ClassName = 'Crate' }"})
        {
            ASSERT_TRUE(mScript.RunString((std::string("__type = ") + table).c_str()));
            mpContent->RegisterEntityType(mScript.GetGlobal("__type"));
        }
        // Every cap kind of the depot's tileset, named by its kind, in every trim.
        const std::pair<int32_t, const char*> caps[] = {
            {QV_PIECE_CAP_225, "Cap225"}, {QV_PIECE_CAP_270, "Cap270"}, {QV_PIECE_CAP_315, "Cap315"},
            {QV_PIECE_CAP_360, "Cap360"}, {QV_PIECE_CAP_225_MIRRORED, "Cap225Mirrored"},
            {QV_PIECE_CAP_270_MIRRORED, "Cap270Mirrored"}, {QV_PIECE_CAP_315_MIRRORED, "Cap315Mirrored"}};
        for (const auto& [kind, name] : caps)
            for (const bool top : {true, false})
                for (const bool bottom : {true, false})
                    StorePiece(Key("Engineering", kind, 1, nullptr, top, bottom), name);
        const std::filesystem::path file =
            std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Data" / "Interiors" / "Depot.qvi";
        mpMap = QVLoadInteriorMap(*mpContent, QVString(file.string()));
    }
};
} // namespace

TEST_F(QVDepotWallCapsTest, TheShippedGridFileGivesAnLShapedRoomWithItsDoorAndCrate)
{
    ASSERT_NE(mpMap.Get(), nullptr);
    EXPECT_FALSE(mpMap->IsGenerated());
    EXPECT_EQ(mpMap->GetGridCellWidth(), 2);
    EXPECT_EQ(mpMap->GetGridCellHeight(), 3);
    EXPECT_EQ(mpMap->GetGridWidth(), 6);
    EXPECT_EQ(mpMap->GetGridDepth(), 5);
    ASSERT_EQ(mpMap->GetRooms().GetCount(), 1);
    const QVInteriorRoom& room = mpMap->GetRooms()[0];
    EXPECT_EQ(room.mCoords.GetCount(), 14);
    const auto tileset = room.mTileset.find(QVGridCoord3D(0, 4, 0));
    EXPECT_EQ(tileset != room.mTileset.end() ? tileset->second : room.mDefaultTileset, QVEnum("Engineering"));
    // The entrance room's cells round the origin (3, 0) are kept out of the file's rooms.
    const QVGridCoord3D& origin = mpMap->GetOriginCoord();
    EXPECT_EQ(origin, QVGridCoord3D(3, 0, 0));
    ASSERT_EQ(mpMap->GetDoors().GetCount(), 1);
    const QVInteriorDoor& door = mpMap->GetDoors()[0];
    EXPECT_EQ(door.mType, QVEnum("Door"));
    EXPECT_EQ(QVGridCoord3D(door.mCoordX, door.mCoordY, door.mCoordZ), QVGridCoord3D(2, 2, 0));
    EXPECT_EQ(door.mDirection, QVCompassDir::South);
    bool crate = false;
    for (const QVInteriorObject& object : mpMap->GetObjects())
        crate = crate || object.mInfo.mType == QVEnum("Crate");
    EXPECT_TRUE(crate);
}

TEST_F(QVDepotWallCapsTest, OnlyTheInnerCornerOfTheProcessedLRoomGetsACap)
{
    ASSERT_NE(mpMap.Get(), nullptr);
    mpMap->ProcessMerge(true);
    const QVInteriorRoom* room = nullptr;
    for (const QVInteriorRoom& candidate : mpMap->GetRooms())
        if (candidate.mCoords.GetCount() == 14)
            room = &candidate;
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->mOutlineWalls.GetCount(), 18);

    const QVSmartReference<QVObject> caps =
        QVWallCaps(*mpMap, *mpPieces).ConstructWallCaps(*room, QVWallCaps::QV_NO_STOREY_LIMIT);
    // Five corners of the L turn inward (90 degrees) and get none; the sixth, where the arm's
    // east wall meets the row's north wall at grid point (2, 4), turns outward by 270 degrees.
    ASSERT_EQ(Names(*caps), std::vector<std::string>{"Cap270"});
    const QVObject* cap = caps->GetChild(0);
    EXPECT_NEAR(cap->GetLocalTransform().mTranslation.x, 4.0, 1e-5);
    EXPECT_NEAR(cap->GetLocalTransform().mTranslation.y, 8.0, 1e-5);
    EXPECT_NEAR(cap->GetLocalTransform().mTranslation.z, 0.0, 1e-5);
}

// The interior build mode of the default content in the real game: its key opens it, the edit
// keys paint two cells into a room, draw an interior wall between them and put a door in that
// wall, the outline key draws a new room around the cell north of them, the map display shows
// the rooms, and the interior generator's board is stored on the render side and takes fresh
// colours while the generator runs. Started from the character on the planet, the key opens the
// mode and closes it again, and the character is the player once more: its camera is the scene's,
// and the walking key walks it.

#include "common/QVTestSupport.h"
#include "game/QVGameplayContext.h"
#include "game/QVGame.h"
#include "interiors/drawing/QVInteriorDrawing.h"
#include "interiors/map/QVInteriorMap.h"
#include "entities/entity/QVEntity.h"
#include "game/scene/QVScene.h"
#include "main/QVFixedClockGameTest.h"
#include "main/QVRealGameTest.h"
#include "render/context/QVRenderContext.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterial.h"
#include "render/views/QVInteriorGenView.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <vector>

namespace
{
constexpr uint16_t kInteriorBuildScanCodeB = 0x30;
constexpr uint16_t kInteriorBuildScanCodeP = 0x19;
constexpr uint16_t kScanCodeK = 0x25;
constexpr uint16_t kScanCodeN = 0x31;
constexpr uint16_t kScanCodeO = 0x18;
constexpr uint32_t kInteriorBuildVirtualKeyLeft = 0x25;
constexpr uint16_t kInteriorBuildScanCodeLeft = 0x4B;
constexpr uint32_t kInteriorBuildVirtualKeyRight = 0x27;
constexpr uint16_t kInteriorBuildScanCodeRight = 0x4D;
constexpr uint32_t kInteriorBuildVirtualKeyDown = 0x28;
constexpr uint16_t kInteriorBuildScanCodeDown = 0x50;

// The white boxes of the stored generator board of the id; -1 when it is not stored.
int32_t WhiteBoxes(QVID inBoard, int32_t& outBoxes)
{
    QVObject* object = RunningGame().GetRender()->FindStoredObject(inBoard);
    if (!object || !object->IsInteriorGenView())
        return -1;
    QVInteriorGenView* board = object->AsInteriorGenView();
    outBoxes = board->GetChildCount();
    int32_t white = 0;
    for (int32_t r = 0; r < board->GetCellsHeight(); ++r)
        for (int32_t c = 0; c < board->GetCellsWidth(); ++c)
            if (QVGeometry* cell = board->GetCell(c, r))
                white += cell->GetMaterial()->GetEntry(0).mDiffuse.x == 1.0f ? 1 : 0;
    return white;
}
} // namespace

TEST_F(QVRealGameTest, TheBuildModeKeyLetsThePlayerEditASmallInteriorAndShowsAGeneratorsBoard)
{
    constexpr int kBudget = 300;
    // Each key is held for two passes; the pass (after the start) each one goes down at.
    struct Key
    {
        int mAt;
        uint32_t mVirtualKey;
        uint16_t mScanCode;
        bool mArrow;
    };
    const Key keys[] = {
        {4, 'B', kInteriorBuildScanCodeB, false},   // build mode on
        {8, 'P', kInteriorBuildScanCodeP, false},   // paint the cursor's cell: a new room
        {12, kInteriorBuildVirtualKeyRight, kInteriorBuildScanCodeRight, true},
        {16, 'P', kInteriorBuildScanCodeP, false},  // the next cell east joins the room
        {20, 'K', kScanCodeK, false},  // a wall along its west edge, between the two cells
        {24, 'N', kScanCodeN, false},  // a door in that wall
        // The outline of a new room around the cell (4, 4), north of the room, point by point
        // from the grid point (4, 4) that the room touches, back to it.
        {28, kVirtualKeyUp, kScanCodeUp, true},
        {32, 'O', kScanCodeO, false},
        {36, kInteriorBuildVirtualKeyRight, kInteriorBuildScanCodeRight, true},
        {40, 'O', kScanCodeO, false},
        {44, kVirtualKeyUp, kScanCodeUp, true},
        {48, 'O', kScanCodeO, false},
        {52, kInteriorBuildVirtualKeyLeft, kInteriorBuildScanCodeLeft, true},
        {56, 'O', kScanCodeO, false},
        {60, kInteriorBuildVirtualKeyDown, kInteriorBuildScanCodeDown, true},
        {64, 'O', kScanCodeO, false}, // closes the outline: the room appears
    };
    int startedAt = 0;
    bool on = false;
    int32_t rooms = -1, roomCells = 0, walls = 0, doors = 0, mapChildren = 0;
    std::vector<QVGridCoord3D> outlinedCells;
    uint32_t boardID = 0;
    int32_t firstWhite = -1, laterWhite = -1, boxes = 0, steps = 0;
    EveryPass(2, kBudget, [&](int pass) {
        if (!startedAt)
        {
            if (Gameplay().GetCurrentScene() && pass > 10)
                startedAt = pass;
            return;
        }
        const int at = pass - startedAt;
        for (const Key& key : keys)
            if (at == key.mAt || at == key.mAt + 2)
            {
                const bool down = at == key.mAt;
                if (key.mArrow)
                    PostArrowKey(key.mVirtualKey, key.mScanCode, down);
                else
                    PostLetterKey(static_cast<char>(key.mVirtualKey), key.mScanCode, down);
            }
        lua_State* state = Gameplay().GetScript()->GetState();
        const luabind::object build = luabind::globals(state)["QVInteriorBuild"];
        if (luabind::type(build) != LUA_TTABLE)
            return;
        on = luabind::object_cast_nothrow<bool>(build["On"]).get_value_or(false);
        boardID = luabind::object_cast_nothrow<uint32_t>(build["BoardID"]).get_value_or(0u);
        steps = luabind::object_cast_nothrow<int32_t>(build["GeneratorSteps"]).get_value_or(0);
        if (boardID != 0 && firstWhite < 0)
            firstWhite = WhiteBoxes(QVID(boardID), boxes);
        if (at < 70 || steps < 4 || rooms >= 0)
            return;
        laterWhite = WhiteBoxes(QVID(boardID), boxes);
        QVInteriorMap* map = luabind::object_cast_nothrow<QVInteriorMap*>(build["Map"]).get_value_or(nullptr);
        ASSERT_NE(map, nullptr);
        rooms = map->GetRooms().GetCount();
        for (const QVInteriorRoom& room : map->GetRooms())
        {
            roomCells += room.mCoords.GetCount();
            walls += room.mRoomInteriorWalls.GetCount();
        }
        doors = map->GetDoors().GetCount();
        // The paint key's room is now the outlined one.
        const int32_t outlined = luabind::object_cast_nothrow<int32_t>(build["Room"]).get_value_or(0);
        if (const QVInteriorRoom* room = map->FindRoom(outlined))
            for (const QVGridCoord3D& cell : room->mCoords)
                outlinedCells.push_back(cell);
        const luabind::object display = build["Displays"]["Map"];
        const uint32_t mapID = luabind::object_cast_nothrow<uint32_t>(display["RenderID"]).get_value_or(0u);
        if (QVObject* shown = RunningGame().GetRender()->FindStoredObject(QVID(mapID)))
            mapChildren = shown->GetChildCount();
        EndAfterPass(pass);
    });
    RunGame(kBudget, 2);

    EXPECT_TRUE(on) << mLog;
    EXPECT_EQ(Count("Build mode on"), 1u);
    EXPECT_EQ(rooms, 2) << "the painted room and the outlined one";
    EXPECT_EQ(roomCells, 3);
    ASSERT_EQ(outlinedCells.size(), 1u);
    EXPECT_EQ(outlinedCells[0].x, 4);
    EXPECT_EQ(outlinedCells[0].y, 4);
    EXPECT_EQ(walls, 1);
    EXPECT_EQ(doors, 1) << "the door in the drawn wall reaches the map";
    EXPECT_EQ(mapChildren, 4) << "two rooms, the drawn outline and the bounds";
    EXPECT_NE(boardID, 0u);
    EXPECT_EQ(boxes, 64) << "one box per cell of the 8 x 8 generator";
    EXPECT_GE(firstWhite, 0);
    EXPECT_GT(laterWhite, firstWhite) << "the board shows the cells the generator opened since";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
    for (const QVReportRecorder::Report& report : mReports.GetReports())
        ADD_FAILURE() << report.text.GetStd();
}

using QVBuildModeGameTest = QVFixedClockGameTest;

TEST_F(QVBuildModeGameTest, ClosingTheBuildModeGivesTheCharacterBackItsViewAndTheKeys)
{
    constexpr int kBudget = 900;
    // After the loading wait: B at 0 (mode on), B at 10 (mode off), W held from 20 for a second.
    constexpr int kWalkFrom = 20;
    constexpr int kWalkPasses = 60;
    int readyAt = 0;
    QVEntity* character = nullptr;
    bool viewerWhileOn = false;
    bool characterControlled = false, characterCamera = false, viewFromCharacter = false;
    QVPreciseVector walkStart;
    double walked = -1.0;
    EveryPass(5, kBudget, [&](int inPass) {
        QVScene* scene = Gameplay().GetCurrentScene();
        if (!readyAt)
        {
            character = scene ? scene->GetPlayerControlledActor() : nullptr;
            if (character && !IsWaitingForLoading() && character->GetCurrentPlanet())
                readyAt = inPass;
            else
                return;
        }
        const int at = inPass - readyAt;
        if (at == 0 || at == 10)
            PostLetterKey('B', kInteriorBuildScanCodeB, true);
        if (at == 2 || at == 12)
            PostLetterKey('B', kInteriorBuildScanCodeB, false);
        if (at == 8)
            viewerWhileOn = scene->GetPlayerControlledActor() != character;
        if (at == kWalkFrom)
        {
            characterControlled = scene->GetPlayerControlledActor() == character;
            characterCamera = scene->GetPlayerCameraActor() == character;
            // The view is drawn from the reference entity: the character's own camera, under it.
            const QVEntity* view = scene->GetReferenceEntity();
            viewFromCharacter = view && (view == character || view->GetParent() == character);
            walkStart = character->GetPlanetPosition();
            PostLetterKey('W', kScanCodeW, true);
        }
        if (at == kWalkFrom + kWalkPasses)
        {
            PostLetterKey('W', kScanCodeW, false);
            walked = (character->GetPlanetPosition() - walkStart).Length();
            EndAfterPass(inPass + 1);
        }
    });
    RunGame(kBudget, 4);

    ASSERT_GT(readyAt, 0) << "the character never stood on the planet";
    EXPECT_TRUE(viewerWhileOn) << "the build mode shows the viewer's seat";
    EXPECT_EQ(Count("Build mode on"), 1u);
    EXPECT_EQ(Count("Build mode off"), 1u);
    EXPECT_TRUE(characterControlled) << "the keys steer the character again";
    EXPECT_TRUE(characterCamera) << "the character's camera is the scene's again";
    EXPECT_TRUE(viewFromCharacter) << "the view is the character's again, not the seat in space";
    // Walking is 3 m/s (QVCharacters.lua): a second of W walks it about 3 m.
    EXPECT_GT(walked, 2.0) << "W walks the character again";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

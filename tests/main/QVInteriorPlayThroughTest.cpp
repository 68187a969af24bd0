// A scripted play-through of the xeno building, fed as keys through the window layer as a
// player's keyboard would: the character walks from the start to the building's entrance and
// looks at it, walks into the entrance room, turns to the room's inner door, quick-saves inside,
// walks on, and quick-loads (back where it saved, in the same room). The walk back out is the
// walk test's (QVRealGameInteriorWalkTest.cpp).
// Pictures are taken along the way (the building from outside, the first room, the open door).
// The main thread's clock is a fixed test clock (1/60 s a pass, no frame-rate limit), and the game
// is paused while a picture waits for the terrain work.

#include "main/QVGameScenario.h"
#include "main/QVRealGameFixture.h"
#include "main/QVRealGameInteriors.h"
#include "main/QVInteriorSteering.h"
#include "main/QVScenarioSteps.h"
#include "main/QVSettledCapture.h"

#include "common/QVTestSupport.h"
#include "entities/entity/QVDoorEntity.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "interiors/map/QVInteriorMap.h"
#include "platform/os/QVOSClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
constexpr int kWidth = 160;
constexpr int kHeight = 90;
constexpr int kPassLimit = 9000;
constexpr int kSettledPasses = 10;
constexpr int kWaitDeadline = 900;

constexpr uint16_t kScanCodeF5 = 0x3F;
constexpr uint16_t kScanCodeF9 = 0x43;
constexpr uint32_t kVirtualKeyF5 = 0x74;
constexpr uint32_t kVirtualKeyF9 = 0x78;

// The entity's place in the interior's frame.
QVVector InInterior(const QVInteriorEntity& inInterior, const QVEntity& inEntity)
{
    return inInterior.GetLocalVectorTo(&inEntity, QVVector(0.0f, 0.0f, 0.0f));
}

double Apart(const QVVector& inA, const QVVector& inB)
{
    const QVVector d = inA - inB;
    return std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y + static_cast<double>(d.z) * d.z);
}

// The door of the interior nearest to the character, leaving out the doors within inClear metres
// of the point (the building's doorway, which the character came through).
QVDoorEntity* NearestDoor(const QVInteriorEntity& inInterior, const QVEntity& inCharacter, const QVVector& inAwayFrom,
                          double inClear)
{
    QVDoorEntity* nearest = nullptr;
    double best = 1e9;
    for (QVEntity* entity : Scene().GetAllEntities())
    {
        QVDoorEntity* door = entity->AsDoorEntity();
        if (!door || door->GetParent() != &inInterior ||
            Apart(InInterior(inInterior, *door), inAwayFrom) < inClear)
            continue;
        const double distance = inCharacter.GetLocalDistanceTo(*door);
        if (distance < best)
        {
            best = distance;
            nearest = door;
        }
    }
    return nearest;
}

void Tap(uint32_t inVirtualKey, uint16_t inScanCode, const QVGameScenario::Pass& inPass)
{
    if (inPass.At() == 1)
        PostKey(inVirtualKey, inScanCode, true);
    if (inPass.At() == 4)
        PostKey(inVirtualKey, inScanCode, false);
}

class QVInteriorPlayThroughTest : public QVRealGameFixture
{
protected:
    void SetUp() override
    {
        QVRealGameFixture::SetUp();
        UseSmallWindow(kWidth, kHeight, 256);
        UseTestClock(QVOSGetPerformanceFrequency() / 60);
    }
};
} // namespace

TEST_F(QVInteriorPlayThroughTest, WalkInFaceADoorSaveAndLoadInside)
{
    struct
    {
        double doorOpened = 0.0;
        bool quickSaveWritten = false;
        QVVector savedAt;
        QVID savedRoom;
        double walkedAfterSave = 0.0;
        bool pausedByLoad = false;
        bool loadedInside = false;
        QVID loadedRoom;
        double loadedApart = 1e9;
    } seen;
    std::string trace;
    QVSettledCapture capture(mFolder.GetPath(), trace, kSettledPasses, kWaitDeadline);
    const std::filesystem::path quickSave = mFolder.GetPath() / "UserData" / "QuickSave.sav";
    QVEntity* player = nullptr;
    QVInteriorEntity* interior = nullptr;
    QVDoorEntity* door = nullptr;
    QVID doorID;
    QVVector outside;
    QVVector inside;
    QVVector doorway;
    QVInteriorSteering steering;
    int pausedAt = 0;

    QVGameScenario play;
    play.Step("Settling", QVStandsStill(player, 30, [] {}), 3000);
    play.Step("WaitingForTheRooms", [&](QVGameScenario::Pass& inPass) {
        if (!interior || !interior->GetProcessedMap() || interior->GetRoomIDs().empty() || IsWaitingForLoading())
            return;
        // Three cells before the entrance's doorway on the interior's floor, and three past it.
        const QVInteriorMap& map = *interior->GetProcessedMap();
        const QVVector origin = map.GetOriginVector();
        outside = QVInteriorSteering::PointOnEntranceWay(map, -3.0f);
        inside = QVInteriorSteering::PointOnEntranceWay(map, 3.0f);
        doorway = QVInteriorSteering::PointOfGrid(map, origin);
        inPass.Done();
    }, 3000);
    play.Step("WalkingToTheEntrance", [&](QVGameScenario::Pass& inPass) {
        if (steering.Toward(*player, *interior, outside) < 0.5)
            inPass.Done();
    }, 3000);
    play.Step("FacingTheBuilding", [&](QVGameScenario::Pass& inPass) {
        if (steering.Face(*player, *interior, inside))
        {
            steering.Release();
            inPass.Done();
        }
    }, 600);
    play.Step("PictureOutside", [&](QVGameScenario::Pass& inPass) {
        if (capture.Run(inPass.Number(), "InteriorOutside"))
            inPass.Done();
    });
    play.Step("WalkingIn", [&](QVGameScenario::Pass& inPass) {
        if (steering.Toward(*player, *interior, inside) < 1.5 && player->GetCurrentInterior() == interior)
        {
            steering.Release();
            inPass.Done();
        }
    }, 1200);
    play.Step("PictureFirstRoom", [&](QVGameScenario::Pass& inPass) {
        if (capture.Run(inPass.Number(), "InteriorFirstRoom"))
            inPass.Done();
    });
    play.Step("ChoosingADoor", [&](QVGameScenario::Pass& inPass) {
        door = NearestDoor(*interior, *player, doorway, 3.0);
        if (!door)
            return inPass.Fail();
        doorID = door->GetID();
        inPass.Done();
    });
    // The room's inner door (not the building's doorway) opens by itself for the player coming
    // near; the character stops once it is open.
    play.Step("WalkingToTheDoor", [&](QVGameScenario::Pass& inPass) {
        door = Gameplay().FindEntity(doorID) ? Gameplay().FindEntity(doorID)->AsDoorEntity() : nullptr;
        if (!door)
            return inPass.Fail();
        const double left = steering.Toward(*player, *door, QVVector(0.0f, 0.0f, 0.0f));
        seen.doorOpened = door->GetOpenFactor();
        if (seen.doorOpened >= 1.0 || left < 1.5)
        {
            steering.Release();
            inPass.Done();
        }
    }, 1200);
    play.Step("FacingTheDoor", [&](QVGameScenario::Pass& inPass) {
        if (steering.Face(*player, *door, QVVector(0.0f, 0.0f, 0.0f)) || inPass.At() > 300)
        {
            steering.Release();
            seen.doorOpened = door->GetOpenFactor();
            inPass.Done();
        }
    }, 600);
    play.Step("PictureDoor", [&](QVGameScenario::Pass& inPass) {
        if (capture.Run(inPass.Number(), "InteriorDoor"))
            inPass.Done();
    });
    play.Step("Saving", [&](QVGameScenario::Pass& inPass) {
        Tap(kVirtualKeyF5, kScanCodeF5, inPass);
        if (inPass.At() == 1)
        {
            seen.savedAt = InInterior(*interior, *player);
            seen.savedRoom = player->GetCurrentRoom() ? player->GetCurrentRoom()->GetID() : QVID();
        }
        if (inPass.At() == 10)
        {
            // The save is written by a background task: the step waits (with a deadline) for it.
            seen.quickSaveWritten = QVWaitUntil([&] { return std::filesystem::exists(quickSave); });
            inPass.Done();
        }
    });
    // The character walks on a second toward the open door, so the load must bring it back.
    play.Step("WalkingOn", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 1)
            PostLetterKey('W', kScanCodeW, true);
        if (inPass.At() == 60)
        {
            PostLetterKey('W', kScanCodeW, false);
            seen.walkedAfterSave = Apart(InInterior(*interior, *player), seen.savedAt);
            inPass.Done();
        }
    });
    play.Step("Loading", [&](QVGameScenario::Pass& inPass) {
        Tap(kVirtualKeyF9, kScanCodeF9, inPass);
        if (!seen.pausedByLoad)
        {
            seen.pausedByLoad = inPass.At() > 0 && Gameplay().IsPaused();
            pausedAt = inPass.Number();
            return;
        }
        if (Gameplay().IsPaused() || !interior || interior->GetRoomIDs().empty() || inPass.Number() < pausedAt + 10)
            return;
        seen.loadedInside = player->GetCurrentInterior() == interior;
        seen.loadedRoom = player->GetCurrentRoom() ? player->GetCurrentRoom()->GetID() : QVID();
        seen.loadedApart = Apart(InInterior(*interior, *player), seen.savedAt);
        inPass.Done();
    }, 1800);
    play.SetStateReader([&] {
        if (!player || !interior)
            return std::string("no character or interior yet");
        const QVVector at = InInterior(*interior, *player);
        return "interior with " + std::to_string(interior->GetRoomIDs().size()) + " rooms, character at (" +
               std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z) + ") of it, " +
               (player->GetCurrentInterior() ? "inside" : "outside") + ", stage " +
               std::to_string(player->GetLifecycleStage()) + (Gameplay().IsPaused() ? ", paused" : "");
    });
    RunScenario(play, kPassLimit, 3, [&] {
        player = FindEntity(Scene(), "QVPlayer");
        // A loaded game makes the interior anew: it is found again at every pass.
        interior = FindSceneInterior();
        return player != nullptr;
    });

    ASSERT_TRUE(play.IsDone()) << play.Report() << "\n" << trace;
    EXPECT_GT(seen.doorOpened, 0.9) << "the inner door stands open for the player near it";
    EXPECT_TRUE(seen.quickSaveWritten);
    EXPECT_TRUE(seen.savedRoom.IsValid()) << "saved inside a room";
    EXPECT_GT(seen.walkedAfterSave, 0.4) << "the character walked on after the save";
    EXPECT_TRUE(seen.pausedByLoad) << "the loaded game held still while it loaded";
    EXPECT_TRUE(seen.loadedInside) << "the load brings the character back inside";
    EXPECT_EQ(seen.loadedRoom, seen.savedRoom) << "in the room it was saved in";
    EXPECT_LT(seen.loadedApart, 0.1) << "where it was saved";
    EXPECT_EQ(Count("Save Game: UserData\\QuickSave.sav"), 1u);
    EXPECT_EQ(Count("Load Game: UserData\\QuickSave.sav"), 1u);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;

    const auto& shots = capture.GetShots();
    ASSERT_EQ(shots.size(), 3u) << trace;
    // With QV_PLAY_THROUGH_SHOTS set, the game's screenshots are kept there to be looked at.
    if (const char* keep = std::getenv("QV_PLAY_THROUGH_SHOTS"))
    {
        for (const auto& entry : std::filesystem::directory_iterator(mFolder.GetPath()))
        {
            if (entry.path().extension() == ".bmp")
                std::filesystem::copy_file(entry.path(), std::filesystem::path(keep) / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        }
    }
    for (const auto& [name, image] : shots)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(image.mWidth, kWidth);
        EXPECT_EQ(image.mHeight, kHeight);
        // Not compared with reference images yet: the light outside varies with how long the
        // start waits for its terrain.
        EXPECT_FALSE(image.IsEmpty());
    }
}

// A scripted play-through of the xeno building, fed as keys and mouse buttons through the window
// layer as a player's keyboard and mouse would: the character runs from the start to the
// building's entrance and looks at it, walks into the entrance room and looks along it, turns to the room's inner
// door, quick-saves there and walks on through it. Back in the entrance room it turns to the
// nearest of the guards the generator placed and fires the blaster at it until it falls, swaps
// to the laser and holds its beam on the wall until the building burns, and sprays the
// extinguisher until the fire is out. The quick load then brings it back where it saved, the
// guard standing again and no fire. What is heard inside is gathered pass by pass. (The walk
// back out of the building is the walk test's, QVRealGameInteriorWalkTest.cpp, and the moon
// play-through's, QVMoonPlayThroughTest.cpp, which goes on to the moon's building.)
// Pictures are taken along the way (the building from outside, the first room, the open door,
// the fire) and compared with reference images (scripts/make-reference-images.sh writes them).
// The main thread's clock is a fixed test clock (1/60 s a pass, no frame-rate limit), and the
// game is paused while it waits for the terrain work before the walk and before each picture, so
// the scene moves only during the passes of the steps.

#include "main/QVGameScenario.h"
#include "main/QVRealGameFixture.h"
#include "main/QVRealGameInteriors.h"
#include "main/QVInteriorSteering.h"
#include "main/QVScenarioSteps.h"
#include "main/QVSettledCapture.h"

#include "audio/QVAudio.h"
#include "common/QVTestSupport.h"
#include "entities/components/QVSceneComponents.h"
#include "entities/entity/QVDoorEntity.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "interiors/map/QVInteriorMap.h"
#include "platform/os/QVOSClock.h"
#include "platform/window/QVOSWindowMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 160;
constexpr int kHeight = 90;
constexpr int kPassLimit = 12000;
constexpr int kSettledPasses = 10;
constexpr int kWaitDeadline = 900;

constexpr uint16_t kScanCodeF5 = 0x3F;
constexpr uint16_t kScanCodeF9 = 0x43;
constexpr uint32_t kVirtualKeyF5 = 0x74;
constexpr uint32_t kVirtualKeyF9 = 0x78;
constexpr uint32_t kVirtualKeyDown = 0x28;
constexpr uint16_t kScanCodeDown = 0x50;
constexpr uint16_t kScanCodeQ = 0x10;
constexpr uint16_t kScanCodeR = 0x13;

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

// The share of the picture's pixels in flame colours: bright red-orange to yellow.
double FlameShare(const QVTestImage& inImage)
{
    if (inImage.IsEmpty())
        return 0.0;
    size_t flames = 0;
    const size_t pixels = static_cast<size_t>(inImage.mWidth) * static_cast<size_t>(inImage.mHeight);
    for (size_t i = 0; i < pixels; ++i)
    {
        const int r = inImage.mRGBA[i * 4];
        const int g = inImage.mRGBA[i * 4 + 1];
        const int b = inImage.mRGBA[i * 4 + 2];
        if (r >= 180 && r - b >= 90 && g >= 70)
            ++flames;
    }
    return static_cast<double>(flames) / static_cast<double>(pixels);
}

} // namespace

TEST_F(QVInteriorPlayThroughTest, WalkInSaveShootAGuardBurnAndPutOutAFireAndLoad)
{
    struct
    {
        double doorOpened = 0.0;
        bool quickSaveWritten = false;
        QVVector savedAt;
        QVID savedRoom;
        double apartBeforeLoad = 0.0;
        bool pausedByLoad = false;
        bool loadedInside = false;
        QVID loadedRoom;
        double loadedApart = 1e9;
        int guardsLoaded = -1;
        bool loadedBurning = true;
        // The guard shot down.
        int guards = 0;
        float healthBefore = -1.0f;
        float healthLeast = 1e9f;
        bool fell = false;
        bool gone = false;
        int guardsLeft = -1;
        // The fire.
        bool onFireBefore = true;
        bool onFire = false;
        float fireAtPicture = 0.0f;
        bool outAfterSpray = false;
        bool stillOut = false;
        // What is heard inside the building.
        std::set<std::string> heardInside;
        bool musicInside = false;
    } seen;
    std::string trace;
    QVSettledCapture capture(mFolder.GetPath(), trace, kSettledPasses, kWaitDeadline);
    const std::filesystem::path quickSave = mFolder.GetPath() / "UserData" / "QuickSave.sav";
    QVEntity* player = nullptr;
    QVInteriorEntity* interior = nullptr;
    QVDoorEntity* door = nullptr;
    QVID doorID;
    QVID targetID;
    QVVector outside;
    QVVector inside;
    QVVector doorway;
    QVVector west;
    QVInteriorSteering steering;
    int pausedAt = 0;
    bool firing = false;
    int caughtAt = 0;
    const auto fire = [&]() -> const QVInteriorFireComponent* {
        return interior ? Scene().GetComponents().mInteriorFire.Get(interior->GetID()) : nullptr;
    };
    const auto burning = [&] { return fire() && fire()->GetCurrent().mOnFire; };

    QVGameScenario play;
    play.Step("Settling", QVStandsStill(player, 30, [] {}), 3000);
    play.Step("WaitingForTheRooms", [&](QVGameScenario::Pass& inPass) {
        if (!FindReadyInterior())
            return;
        // Three cells before the entrance's doorway on the interior's floor, and three past it;
        // six cells west of the way in, in the entrance room, a wall away from the guards.
        const QVInteriorMap& map = *interior->GetProcessedMap();
        const QVVector origin = map.GetOriginVector();
        outside = QVInteriorSteering::PointOnEntranceWay(map, -3.0f);
        inside = QVInteriorSteering::PointOnEntranceWay(map, 3.0f);
        doorway = QVInteriorSteering::PointOfGrid(map, origin);
        west = QVInteriorSteering::PointOfGrid(map, QVVector(origin.x - 6.0f, origin.y + 3.0f, origin.z));
        inPass.Done();
    }, 3000);
    // The game held still until the terrain work about the start is done, so that the walk
    // goes over the same ground every run.
    play.Step("SettledStart", [&](QVGameScenario::Pass& inPass) {
        if (capture.Run(inPass.Number(), std::string()))
            inPass.Done();
    });
    // Running (left Shift held) to the entrance, some 50 m away.
    play.Step("RunningToTheEntrance", [&](QVGameScenario::Pass& inPass) {
        steering.Run(true);
        if (steering.Toward(*player, *interior, outside) < 0.5)
        {
            steering.Release();
            inPass.Done();
        }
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
    // Turned along the entrance room, toward its west end: the view holds its length, walls,
    // floor and ceiling rather than the wall it walked up to.
    play.Step("FacingAlongTheRoom", [&](QVGameScenario::Pass& inPass) {
        if (steering.Face(*player, *interior, west))
        {
            steering.Release();
            inPass.Done();
        }
    }, 600);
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
    // The character walks on a second through the open door, so the load must bring it back.
    play.Step("WalkingOn", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 1)
            PostLetterKey('W', kScanCodeW, true);
        if (inPass.At() == 60)
        {
            PostLetterKey('W', kScanCodeW, false);
            inPass.Done();
        }
    });
    // Back three cells into the entrance room, where the nearest guard is in the line of fire.
    play.Step("BackInTheEntranceRoom", [&](QVGameScenario::Pass& inPass) {
        if (steering.Toward(*player, *interior, inside) < 1.0)
        {
            steering.Release();
            inPass.Done();
        }
    }, 1200);
    // The target is the guard nearest to the character; the look goes a little down (Down held
    // for a few passes), so that the shots meet the guard's middle.
    play.Step("ChoosingAGuard", [&](QVGameScenario::Pass& inPass) {
        const std::vector<QVEntity*> guards = FindGuards(Scene());
        seen.guards = static_cast<int>(guards.size());
        double nearest = 1e9;
        for (QVEntity* guard : guards)
        {
            const double distance = player->GetLocalDistanceTo(*guard);
            if (guard->GetParent() == interior && distance < nearest)
            {
                nearest = distance;
                targetID = guard->GetID();
            }
        }
        if (!targetID.IsValid())
            return inPass.Fail();
        PostArrowKey(kVirtualKeyDown, kScanCodeDown, true);
        inPass.Done();
    });
    // Turned to the guard, the left button held fires the blaster in hand until the guard has
    // fallen and is gone.
    play.Step("ShootingTheGuard", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 8)
            PostArrowKey(kVirtualKeyDown, kScanCodeDown, false);
        QVEntity* target = Gameplay().FindEntity(targetID);
        if (!target)
        {
            PostMouse(0, 0, QV_RI_MOUSE_LEFT_BUTTON_UP);
            steering.Release();
            seen.gone = true;
            seen.guardsLeft = static_cast<int>(FindGuards(Scene()).size());
            inPass.Done();
            return;
        }
        const float health = target->GetScript().GetFloat("Health", -1.0f);
        if (seen.healthBefore < 0.0f)
            seen.healthBefore = health;
        seen.healthLeast = std::min(seen.healthLeast, health);
        seen.fell = seen.fell || target->GetScript().GetBool("Fallen", false);
        const bool aligned = steering.Face(*player, *interior, InInterior(*interior, *target), 0.05);
        if (inPass.At() > 8 && aligned && !firing)
        {
            PostMouse(0, 0, QV_RI_MOUSE_LEFT_BUTTON_DOWN);
            firing = true;
        }
    }, 3000);
    // Q swaps the blaster for the laser; turned west, the beam held on the wall sets it burning.
    play.Step("TakingTheLaser", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 1)
            PostLetterKey('Q', kScanCodeQ, true);
        if (inPass.At() == 3)
            PostLetterKey('Q', kScanCodeQ, false);
        const bool aligned = steering.Face(*player, *interior, west, 0.05);
        if (inPass.At() < 10 || !aligned || !fire() || !fire()->mInitialised)
            return;
        steering.Release();
        seen.onFireBefore = burning();
        PostMouse(0, 0, QV_RI_MOUSE_LEFT_BUTTON_DOWN);
        inPass.Done();
    }, 600);
    // Two seconds after it caught, the fire has spread over the floor there.
    play.Step("Burning", [&](QVGameScenario::Pass& inPass) {
        if (!seen.onFire && burning())
        {
            seen.onFire = true;
            caughtAt = inPass.At();
        }
        if (seen.onFire && inPass.At() >= caughtAt + 120)
        {
            PostMouse(0, 0, QV_RI_MOUSE_LEFT_BUTTON_UP);
            seen.fireAtPicture = fire()->GetCurrent().mFireAmount;
            inPass.Done();
        }
    }, 1200);
    play.Step("PictureFire", [&](QVGameScenario::Pass& inPass) {
        if (capture.Run(inPass.Number(), "InteriorFire"))
            inPass.Done();
    });
    // R held sprays the extinguisher where the character looks, until the fire is out.
    play.Step("Spraying", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 1)
            PostLetterKey('R', kScanCodeR, true);
        if (inPass.At() > 1 && !burning())
        {
            PostLetterKey('R', kScanCodeR, false);
            seen.outAfterSpray = true;
            inPass.Done();
        }
    }, 3000);
    // Two seconds on, the fire has not come back.
    play.Step("StayingOut", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 120)
        {
            seen.stillOut = !burning();
            inPass.Done();
        }
    });
    // The quick load brings the character back where it saved, by the inner door, with the guard
    // it shot down standing again and no fire.
    play.Step("Loading", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 1)
            seen.apartBeforeLoad = Apart(InInterior(*interior, *player), seen.savedAt);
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
        seen.guardsLoaded = static_cast<int>(FindGuards(Scene()).size());
        seen.loadedBurning = burning();
        inPass.Done();
    }, 1800);
    play.SetStateReader([&] {
        if (!player || !interior)
            return std::string("no character or interior yet");
        const QVVector at = InInterior(*interior, *player);
        return "interior with " + std::to_string(interior->GetRoomIDs().size()) + " rooms, character at (" +
               std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z) + ") of it, " +
               (player->GetCurrentInterior() ? "inside" : "outside") + ", stage " +
               std::to_string(player->GetLifecycleStage()) + (Gameplay().IsPaused() ? ", paused" : "") +
               (burning() ? ", burning" : "");
    });
    RunScenario(play, kPassLimit, 3, [&] {
        player = FindEntity(Scene(), "QVPlayer");
        // A loaded game makes the interior anew: it is found again at every pass.
        interior = FindSceneInterior();
        if (player && interior && player->GetCurrentInterior() == interior)
        {
            AddPlayingSounds(seen.heardInside);
            seen.musicInside = seen.musicInside || (GameAudio() && GameAudio()->IsMusicPlaying());
        }
        return player != nullptr;
    });

    ASSERT_TRUE(play.IsDone()) << play.Report() << "\n" << trace;
    EXPECT_GT(seen.doorOpened, 0.9) << "the inner door stands open for the player near it";
    EXPECT_TRUE(seen.quickSaveWritten);
    EXPECT_TRUE(seen.savedRoom.IsValid()) << "saved inside a room";
    // The guard.
    EXPECT_GT(seen.healthBefore, 0.0f);
    EXPECT_LE(seen.healthLeast, 0.0f) << "the blaster's shots took the guard's health";
    EXPECT_TRUE(seen.fell) << "it fell";
    EXPECT_TRUE(seen.gone) << "and is gone";
    EXPECT_EQ(seen.guardsLeft, seen.guards - 1) << "the other guards stand";
    // The fire.
    EXPECT_FALSE(seen.onFireBefore);
    EXPECT_TRUE(seen.onFire) << "the laser's beam set the building burning";
    EXPECT_GT(seen.fireAtPicture, 0.0f);
    EXPECT_TRUE(seen.outAfterSpray) << "the extinguisher put the fire out";
    EXPECT_TRUE(seen.stillOut) << "and it stays out";
    // The quick load.
    EXPECT_GT(seen.apartBeforeLoad, 0.5) << "the character went on after the save";
    EXPECT_TRUE(seen.pausedByLoad) << "the loaded game held still while it loaded";
    EXPECT_TRUE(seen.loadedInside) << "the load brings the character back inside";
    EXPECT_EQ(seen.loadedRoom, seen.savedRoom) << "in the room it was saved in";
    EXPECT_LT(seen.loadedApart, 0.1) << "where it was saved";
    EXPECT_EQ(seen.guardsLoaded, seen.guards) << "the guard shot down after the save stands again";
    EXPECT_FALSE(seen.loadedBurning);
    // Heard inside (the game's audio on OpenAL's null output in the tests): the music, the inner
    // door opening, the shots and their hits, the guard's fall, the laser, the fire's loop and the
    // extinguisher's spray.
    EXPECT_TRUE(seen.musicInside);
    for (const char* sound :
         {"DoorOpen", "BlasterShot", "BlasterImpact", "XenoDown", "LaserShoot", "Fire", "ExtinguisherSpray"})
        EXPECT_TRUE(seen.heardInside.count(sound)) << sound << " is heard inside the building";
    EXPECT_EQ(Count("Save Game: UserData\\QuickSave.sav"), 1u);
    EXPECT_EQ(Count("Load Game: UserData\\QuickSave.sav"), 1u);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;

    ASSERT_EQ(capture.GetShots().size(), 4u) << trace;
    // The fire's picture shows the flames: where they lie depends on where the beam's spot
    // caught and how the fire spread from it, which falls on one physics step or another, so
    // the picture is checked for what it is about rather than against a reference. Flame
    // colours (about a hundred pixels of the 160 x 90 when the fire burns in view) are in no
    // other picture of the building: the first room's, taken before the fire, has none.
    EXPECT_GT(FlameShare(capture.GetShot("InteriorFire")), 0.003);
    EXPECT_LT(FlameShare(capture.GetShot("InteriorFirstRoom")), 0.0005);
    capture.CompareWithReferences(kWidth, kHeight, true, {"InteriorFire"});
}

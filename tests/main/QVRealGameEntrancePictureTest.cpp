// The xeno building's entrance as a player sees it: from 7 m outside with its door shut (the
// leaf fills the doorway), the same with the door open (the entrance room shows through it), and
// from 2.5 m inside the doorway looking back out (the entrance room's walls frame the view out).
// The pictures are checked for what they are about, region by region: where they lie on the
// picture does not move with the terrain or the light, only their colours might.
// The main thread runs on a fixed test clock and each picture waits until the scene is settled.

#include "main/QVGameScenario.h"
#include "main/QVInteriorSteering.h"
#include "main/QVRealGameFixture.h"
#include "main/QVRealGameInteriors.h"
#include "main/QVScenarioSteps.h"
#include "main/QVSettledCapture.h"

#include "common/QVReferenceImage.h"
#include "entities/entity/QVDoorEntity.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVRoomEntity.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "interiors/map/QVInteriorMap.h"
#include "platform/os/QVOSClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
constexpr int kEntranceWidth = 320;
constexpr int kEntranceHeight = 180;
constexpr int kEntrancePassLimit = 9000;
constexpr int kEntranceSettledPasses = 10;
constexpr int kEntranceWaitDeadline = 900;

// The mean colour of a rectangle of the picture (fractions of its width and height).
struct QVMeanColour
{
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

QVMeanColour MeanColour(const QVTestImage& inImage, double inLeft, double inTop, double inRight, double inBottom)
{
    QVMeanColour mean;
    if (inImage.IsEmpty())
        return mean;
    const int x0 = static_cast<int>(inLeft * inImage.mWidth);
    const int x1 = static_cast<int>(inRight * inImage.mWidth);
    const int y0 = static_cast<int>(inTop * inImage.mHeight);
    const int y1 = static_cast<int>(inBottom * inImage.mHeight);
    size_t count = 0;
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(inImage.mWidth) + static_cast<size_t>(x)) * 4;
            mean.r += inImage.mRGBA[i];
            mean.g += inImage.mRGBA[i + 1];
            mean.b += inImage.mRGBA[i + 2];
            ++count;
        }
    }
    if (count)
    {
        mean.r /= static_cast<double>(count);
        mean.g /= static_cast<double>(count);
        mean.b /= static_cast<double>(count);
    }
    return mean;
}

std::string Describe(const QVMeanColour& inColour)
{
    return "(" + std::to_string(static_cast<int>(inColour.r)) + ", " + std::to_string(static_cast<int>(inColour.g)) +
           ", " + std::to_string(static_cast<int>(inColour.b)) + ")";
}

// The door of the interior that leads outside (a door of an entrance room with no room behind).
QVDoorEntity* FindOutsideDoor(const QVInteriorEntity& inInterior)
{
    for (QVEntity* entity : Scene().GetAllEntities())
    {
        QVRoomEntity* room = entity->AsRoomEntity();
        if (!room || room->GetParent() != &inInterior)
            continue;
        for (const QVRoomDoorConnection& connection : room->GetDoorConnections())
        {
            QVEntity* door = connection.mNeighbourRoomID == 0 ? Gameplay().FindEntity(connection.mDoorID) : nullptr;
            if (door && door->AsDoorEntity())
                return door->AsDoorEntity();
        }
    }
    return nullptr;
}

class QVRealGameEntrancePictureTest : public QVRealGameFixture
{
protected:
    void SetUp() override
    {
        QVRealGameFixture::SetUp();
        UseSmallWindow(kEntranceWidth, kEntranceHeight, 256);
        UseTestClock(QVOSGetPerformanceFrequency() / 60);
    }
};
} // namespace

TEST_F(QVRealGameEntrancePictureTest, TheShutLeafTheOpenRoomAndTheFrameSeenFromInside)
{
    std::string trace;
    QVSettledCapture capture(mFolder.GetPath(), trace, kEntranceSettledPasses, kEntranceWaitDeadline);
    QVEntity* player = nullptr;
    QVInteriorEntity* interior = nullptr;
    QVDoorEntity* door = nullptr;
    QVVector outside;
    QVVector doorway;
    QVVector inside;
    QVInteriorSteering steering;
    bool shutAtPicture = false;
    float openAtPicture = 0.0f;
    bool insideAtPicture = false;

    QVGameScenario play;
    play.Step("Settling", QVStandsStill(player, 30, [] {}), 3000);
    play.Step("WaitingForTheRooms", [&](QVGameScenario::Pass& inPass) {
        if (!FindReadyInterior())
            return;
        door = FindOutsideDoor(*interior);
        if (!door)
            return;
        // On the entrance's centre line: 7 m before the doorway, the doorway itself, and 2.5 m
        // past it (cells of 2 m).
        const QVInteriorMap& map = *interior->GetProcessedMap();
        const QVVector origin = map.GetOriginVector();
        outside = QVInteriorSteering::PointOfGrid(map, QVVector(origin.x, origin.y - 3.5f, origin.z));
        doorway = QVInteriorSteering::PointOfGrid(map, origin);
        inside = QVInteriorSteering::PointOfGrid(map, QVVector(origin.x, origin.y + 1.25f, origin.z));
        inPass.Done();
    }, 3000);
    play.Step("SettledStart", [&](QVGameScenario::Pass& inPass) {
        if (capture.Run(inPass.Number(), std::string()))
            inPass.Done();
    });
    play.Step("RunningToTheEntrance", [&](QVGameScenario::Pass& inPass) {
        steering.Run(true);
        if (steering.Toward(*player, *interior, outside) < 0.3)
        {
            steering.Release();
            inPass.Done();
        }
    }, 3000);
    play.Step("FacingTheDoorway", [&](QVGameScenario::Pass& inPass) {
        if (steering.Face(*player, *interior, doorway, 0.02))
        {
            steering.Release();
            inPass.Done();
        }
    }, 600);
    play.Step("PictureShut", [&](QVGameScenario::Pass& inPass) {
        shutAtPicture = !door->IsOpenForView();
        if (capture.Run(inPass.Number(), "EntranceShut"))
            inPass.Done();
    });
    play.Step("Opening", [&](QVGameScenario::Pass& inPass) {
        if (inPass.At() == 1)
            door->OpenDoor(player);
        if (door->GetOpenFactor() >= 1.0f)
            inPass.Done();
    }, 600);
    play.Step("PictureOpen", [&](QVGameScenario::Pass& inPass) {
        openAtPicture = door->GetOpenFactor();
        if (capture.Run(inPass.Number(), "EntranceOpen"))
            inPass.Done();
    });
    play.Step("WalkingIn", [&](QVGameScenario::Pass& inPass) {
        if (steering.Toward(*player, *interior, inside) < 0.15 && player->GetCurrentInterior() == interior)
        {
            steering.Release();
            inPass.Done();
        }
    }, 1200);
    play.Step("FacingOut", [&](QVGameScenario::Pass& inPass) {
        if (steering.Face(*player, *interior, outside, 0.02))
        {
            steering.Release();
            inPass.Done();
        }
    }, 600);
    play.Step("PictureLookingOut", [&](QVGameScenario::Pass& inPass) {
        insideAtPicture = player->GetCurrentInterior() == interior;
        if (capture.Run(inPass.Number(), "EntranceLookingOut"))
            inPass.Done();
    });
    play.SetStateReader([&] {
        if (!player || !interior)
            return std::string("no character or interior yet");
        const QVVector at = InInterior(*interior, *player);
        return "character at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z) +
               ") of the interior, " + (player->GetCurrentInterior() ? "inside" : "outside");
    });
    RunScenario(play, kEntrancePassLimit, 3, [&] {
        player = FindEntity(Scene(), "QVPlayer");
        interior = FindSceneInterior();
        return player != nullptr;
    });

    ASSERT_TRUE(play.IsDone()) << play.Report() << "\n" << trace;
    EXPECT_TRUE(shutAtPicture) << "the door stands shut for the first picture";
    EXPECT_GE(openAtPicture, 1.0f) << "and wide open for the second";
    EXPECT_TRUE(insideAtPicture) << "the third is taken inside the building";
    ASSERT_EQ(capture.GetShots().size(), 3u) << trace;
    const QVTestImage shut = capture.GetShot("EntranceShut");
    const QVTestImage open = capture.GetShot("EntranceOpen");
    const QVTestImage out = capture.GetShot("EntranceLookingOut");
    for (const auto& [name, image] : capture.GetShots())
    {
        ASSERT_EQ(image.mWidth, kEntranceWidth) << name;
        ASSERT_EQ(image.mHeight, kEntranceHeight) << name;
    }
    // Shut: the middle of the doorway's lower half is the leaf, a blue grey (lit dimly from the
    // sky: about (46, 52, 69)); before, the doorway showed the hull's inside there, a dark green.
    const QVMeanColour shutDoor = MeanColour(shut, 0.46, 0.48, 0.54, 0.58);
    EXPECT_GT(shutDoor.b, shutDoor.r + 12.0) << "the shut leaf fills the doorway: " << Describe(shutDoor);
    EXPECT_GT(shutDoor.b, shutDoor.g + 8.0) << Describe(shutDoor);
    // Open: the leaf has slid aside and the entrance room shows there, unlit and darker (about
    // (27, 29, 38)); before, the room behind the open door was never drawn from outside.
    const QVMeanColour openDoor = MeanColour(open, 0.46, 0.48, 0.54, 0.58);
    const double shutLight = shutDoor.r + shutDoor.g + shutDoor.b;
    const double openLight = openDoor.r + openDoor.g + openDoor.b;
    EXPECT_LT(openLight, 0.75 * shutLight) << "the room shows through the open door: " << Describe(openDoor)
                                           << " where the shut leaf was " << Describe(shutDoor);
    EXPECT_LT(openDoor.b, openDoor.r + 15.0) << Describe(openDoor);
    // Looking out from inside: the room's walls frame the doorway on both sides (dark), the
    // outside's sky (blue, bright) fills its upper middle.
    const QVMeanColour left = MeanColour(out, 0.0, 0.3, 0.08, 0.7);
    const QVMeanColour right = MeanColour(out, 0.92, 0.3, 1.0, 0.7);
    const QVMeanColour sky = MeanColour(out, 0.4, 0.3, 0.6, 0.4);
    for (const QVMeanColour& wall : {left, right})
        EXPECT_LT(wall.r + wall.g + wall.b, 200.0) << "a wall beside the doorway: " << Describe(wall);
    EXPECT_GT(sky.b, 150.0) << "the sky through the doorway: " << Describe(sky);
    EXPECT_GT(sky.b, sky.r + 50.0) << Describe(sky);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// A scripted play-through from the planet's xeno building to the moon's, fed as keys and the
// mouse through the window layer as a player's keyboard and mouse would: the character walks from
// the start into the planet's building through its entrance door, where it stands in the
// entrance room, and back out through the doorway onto the planet's ground, where it comes to
// stand as high as before it went in (not in the ground, nor through it). It runs on to the
// shuttle parked beside the start and boards it, flies it to the moon and lands it there
// (QVShuttleFlight), and leaves it; the moon's building then rises 60 m ahead of it. Where the
// shuttle comes down differs from run to run, so the character walks to a fixed stand before the
// moon building's doorway, on the entrance's centre line, out of the reach of its door: first
// (keys, at a run) a few metres sideways, away from the shuttle that stands beside it, then to a
// point of that line some metres further out, then, aimed at the stand
// with the mouse (finer than the turn keys), straight along the line to it, and turns (mouse) to
// face the doorway. The picture from there shows the hull in the same box every run, which the test
// checks. It is not compared with a reference image: the landing place decides what lies around
// the building (grass or sand, and the terrain's pattern, over half the picture) and the hull's
// shade, so pictures of two landing places differ in 30 to 50 % of their pixels (those of one
// place in under 0.3 %). The character then walks into the moon's building, where the entrance
// door lets the air out into the moon's vacuum until it shuts behind the character and the
// rooms fill again, and the picture of its inside, which the landing place does not decide, is
// compared with its reference image. Last, the character stands on every room cell of the moon's
// building and walks out again (QVRoomWalk).
// The main thread's clock is a fixed test clock: 1/60 s a pass on foot and for the picture, as
// in the other play-throughs, and 0.05 s a pass (three fixed physics steps) while the shuttle
// flies, so that its minute of flight takes a third of the passes. The game is paused while it
// waits for the terrain work before the walk and before the picture.

#include "main/QVGameScenario.h"
#include "main/QVInteriorSteering.h"
#include "main/QVRealGameFixture.h"
#include "main/QVRealGameInteriors.h"
#include "main/QVRoomWalk.h"
#include "main/QVScenarioSteps.h"
#include "main/QVSettledCapture.h"
#include "main/QVShuttleFlight.h"

#include "entities/components/QVSceneComponents.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/actors/QVVehicleActor.h"
#include "game/QVGameplayContext.h"
#include "game/planet/QVPlanetEntity.h"
#include "game/scene/QVScene.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "interiors/map/QVInteriorMap.h"
#include "platform/os/QVOSClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kMoonPlayThroughWidth = 160;
constexpr int kMoonPlayThroughHeight = 90;
constexpr int kMoonPlayThroughPassLimit = 15000;
constexpr int kMoonPlayThroughSettledPasses = 10;
constexpr int kMoonPlayThroughWaitDeadline = 900;
// Game seconds a pass on foot, and while the shuttle flies.
constexpr double kWalkingPassSeconds = 1.0 / 60.0;
constexpr double kFlyingPassSeconds = 0.05;
// The hull's dark grey-green as the picture shows it on the moon, against the black sky and the
// green or sand-coloured ground: its shade differs with where the shuttle came down (from
// (35, 41, 38) to (54, 61, 54) in the runs measured), its hue does not.
bool IsHullColour(int inRed, int inGreen, int inBlue)
{
    return inRed >= 25 && inRed <= 75 && inGreen - inRed >= 3 && inGreen - inRed <= 9 && std::abs(inBlue - inRed) <= 4;
}
// The shut entrance door's leaf in its doorway, lit the same way: a blue grey.
bool IsLeafColour(int inRed, int inGreen, int inBlue)
{
    return inRed >= 20 && inRed <= 120 && inBlue - inRed >= 8 && inBlue - inRed <= 30 && inGreen - inRed >= 0 &&
           inGreen - inRed <= 12;
}
// The box the hull fills in the picture from the stand: the columns of its side walls and the
// rows of its roof and its foot.
constexpr int kHullLeft = 44;
constexpr int kHullRight = 115;
constexpr int kHullTop = 8;
constexpr int kHullBottom = 52;
// The stand the moon's building is pictured from, in cells (2 m) before its doorway, and the way
// onto the entrance's centre line that many cells further out. The stand lies beyond the reach of
// the entrance's door (4 m), which stays shut.
constexpr float kStandCells = 4.0f;
constexpr float kWayCells = 5.0f;
// How far (metres) the character first steps sideways, away from the shuttle it left: the
// building rises straight ahead of where the character was put down, and the shuttle (2.4 m wide,
// 3.8 m long) stands ahead of it 1 to 3 m to one side, by where the shuttle came down partly
// across the straight way to the line.
constexpr float kClearOfShip = 4.0f;
// The way inside the moon's building (seed 53017), in cells (2 m) from the doorway's middle (east,
// north). The character walks on along the centre line through the entrance room's inner door
// into the room beyond, kInRoomCells past the doorway. Further along the line it would walk into
// the end of a wall: the north wall of the one-cell alcove west of the inner door ends on the line
// (where the opening of the room's wide door to the room west of it begins, 2 cells past the
// doorway), and it is as solid as any other. So the character turns there and walks on to
// kInDoorwayEast cells east of the line beside that opening (passing the wall's end 0.9 m east
// of it, 0.55 m clear of the character's 0.35 m radius), farther than the entrance door's
// auto-close distance (8 m) from that door. There it waits until the
// entrance door has shut and the rooms hold air again (the moon has none: while the door stood
// open, the air rushing out pushed the character about). Then, in still air, it walks east along
// the room's north wall and back west to the stand, and looks on west through the wide door into
// the next room: the last walk goes the way the picture looks, so that where the character stops
// (to a few centimetres) moves nothing near it across the picture.
constexpr float kInRoomCells = 2.3f;
constexpr float kInDoorwayCells = 4.2f;
constexpr float kInDoorwayEast = 1.5f;
constexpr float kAlongTheWallNorth = 4.6f;
constexpr float kTurnBackEast = 1.6f;
constexpr float kInsideStandEast = 1.0f;
constexpr float kInsideLookWest = -3.0f;
// Passes the venting clouds take to fade once the air has come back.
constexpr int kCloudPasses = 300;
// How far off (radians) the character may face the stand and the doorway: about a fifth of one
// of the picture's pixels.
constexpr double kAimed = 0.002;

// The interior the entity owns once its map is processed; null before.
QVInteriorEntity* OwnedInterior(const QVEntity* inOwner)
{
    QVEntity* interior = inOwner ? inOwner->GetInteriorEntity() : nullptr;
    QVInteriorEntity* owned = interior ? interior->AsInteriorEntity() : nullptr;
    return owned && owned->GetProcessedMap() ? owned : nullptr;
}

// The least air pressure of the interior's rooms (1: full, 0: none).
float LeastAir(const QVInteriorEntity& inInterior)
{
    const QVRoomPressureComponent* air = Scene().GetComponents().mRoomPressure.Get(inInterior.GetID());
    float least = 1.0f;
    if (air)
        for (const auto& [room, entry] : air->GetCurrent())
            least = std::min(least, entry.mAirPressure);
    return least;
}

int64_t Ticks(double inSeconds)
{
    return static_cast<int64_t>(static_cast<double>(QVOSGetPerformanceFrequency()) * inSeconds);
}

class QVMoonPlayThroughTest : public QVRealGameFixture
{
protected:
    void SetUp() override
    {
        QVRealGameFixture::SetUp();
        UseSmallWindow(kMoonPlayThroughWidth, kMoonPlayThroughHeight, 256);
        UseTestClock(Ticks(kWalkingPassSeconds));
    }
};
} // namespace

TEST_F(QVMoonPlayThroughTest, WalkInAndOutOfTheBuildingFlyToTheMoonAndLookAtItsBuilding)
{
    struct
    {
        // The planet's building: in and out again.
        bool inside = false;
        bool inRoom = false;
        bool inInteriorWorld = false;
        // The character's height above the terrain where it stood before the entrance, and, back
        // out, where it came to stand and the least and most it had on the way there.
        double standingHeight = 1e9;
        double outHeight = -1e9;
        bool outOnPlanet = false;
        bool outInPlanetWorld = false;
        double outLowest = 1e9;
        double outHighest = -1e9;
        // The moon's building.
        bool characterOnMoon = false;
        bool buildingOnMoon = false;
        double buildingAhead = 0.0;
        double buildingHeight = 1e9;
        bool interiorMade = false;
        // The stand before its doorway: how far off the character stopped, and how far off
        // straight ahead the doorway's centre line lies.
        double standMissed = 1e9;
        double facingOff = 1e9;
        // Inside it.
        bool insideMoonBuilding = false;
        bool inMoonRoom = false;
        double insideStandMissed = 1e9;
        // The least air any of its rooms held from the doorway's opening on, and whether all
        // were full again before the picture.
        float leastAir = 1.0f;
        bool refilled = false;
    } seen;
    std::string trace;
    QVSettledCapture capture(mFolder.GetPath(), trace, kMoonPlayThroughSettledPasses, kMoonPlayThroughWaitDeadline);
    QVShuttleFlight trip(kFlyingPassSeconds);
    QVInteriorSteering steering;
    QVEntity* player = nullptr;
    QVEntity* building = nullptr;
    QVInteriorEntity* interior = nullptr;
    QVEntity* moonBuilding = nullptr;
    QVInteriorEntity* moonInterior = nullptr;
    QVVector outside;
    QVVector inside;
    QVVector clearOfShip;
    QVVector wayOut;
    QVVector stand;
    QVVector doorway;
    QVVector inRoom;
    QVVector inWideDoorway;
    QVVector turnBack;
    QVVector insideStand;
    QVVector insideLook;
    QVVector lastAt;
    int stillPasses = 0;
    // The character's place in the frame has changed by less than a millimetre a pass for some
    // passes in a row: it stands still.
    const auto standsStill = [&](const QVEntity& inFrame) {
        const QVVector at = inFrame.GetLocalVectorTo(player, QVVector(0.0f, 0.0f, 0.0f));
        stillPasses = Apart(at, lastAt) < 0.001 ? stillPasses + 1 : 0;
        lastAt = at;
        return stillPasses >= 10;
    };

    QVGameScenario play;
    play.Step("Settling", QVStandsStill(player, 30, [] {}), 3000);
    play.Step("WaitingForTheRooms", [&](QVGameScenario::Pass& inPass) {
        if (!interior || interior->GetRoomIDs().empty() || IsWaitingForLoading())
            return;
        // Three cells before the entrance's doorway on the interior's floor, and three past it.
        const QVInteriorMap& map = *interior->GetProcessedMap();
        outside = QVInteriorSteering::PointOnEntranceWay(map, -3.0f);
        inside = QVInteriorSteering::PointOnEntranceWay(map, 3.0f);
        inPass.Done();
    }, 3000);
    // The game held still until the terrain work about the start is done.
    play.Step("SettledStart", [&](QVGameScenario::Pass& inPass) {
        if (capture.Run(inPass.Number(), std::string()))
            inPass.Done();
    });
    play.Step("RunningToTheEntrance", [&](QVGameScenario::Pass& inPass) {
        steering.Run(true);
        if (steering.Toward(*player, *interior, outside) < 0.5)
        {
            seen.standingHeight = HeightAboveTerrain(*player);
            steering.Release();
            inPass.Done();
        }
    }, 3000);
    // In through the entrance's door, into the entrance room.
    play.Step("WalkingIn", [&](QVGameScenario::Pass& inPass) {
        if (steering.Toward(*player, *interior, inside) < 1.5 && player->GetCurrentInterior() == interior)
        {
            steering.Release();
            seen.inside = true;
            seen.inRoom = player->GetCurrentRoom() != nullptr;
            seen.inInteriorWorld = player->GetPhysicsWorld() == interior->GetPhysicsWorld();
            inPass.Done();
        }
    }, 1800);
    // And back out through the doorway onto the planet's ground.
    play.Step("WalkingOut", [&](QVGameScenario::Pass& inPass) {
        if (steering.Toward(*player, *interior, outside) < 1.5 && player->GetCurrentInterior() == nullptr)
        {
            steering.Release();
            inPass.Done();
        }
    }, 1800);
    // Outside, the character comes to stand on the ground, in the planet's physics world; it does
    // not sink into the ground (nor fall through it) meanwhile.
    play.Step("StandingOutside", [&](QVGameScenario::Pass& inPass) {
        const double height = HeightAboveTerrain(*player);
        seen.outLowest = std::min(seen.outLowest, height);
        seen.outHighest = std::max(seen.outHighest, height);
        if (height < seen.standingHeight - 1.0)
            return inPass.Fail();
        if (!standsStill(*trip.GetPlanet()))
            return;
        seen.outHeight = height;
        seen.outOnPlanet = player->GetCurrentPlanet() == trip.GetPlanet() && player->GetCurrentInterior() == nullptr;
        seen.outInPlanetWorld = ControllerInPlanetWorld(*player);
        inPass.Done();
    }, 1200);
    // On to the shuttle at a run (the boarding's walk lets the keys go).
    play.Step("Running", [&](QVGameScenario::Pass& inPass) {
        steering.Run(true);
        inPass.Done();
    });
    trip.AddBoarding(play, steering);
    play.Step("OnTheFlightClock", [&](QVGameScenario::Pass& inPass) {
        SetTestClockStep(Ticks(kFlyingPassSeconds));
        inPass.Done();
    });
    trip.AddTrip(play);
    play.Step("OnTheWalkingClock", [&](QVGameScenario::Pass& inPass) {
        SetTestClockStep(Ticks(kWalkingPassSeconds));
        inPass.Done();
    });
    // The moon's building rises ahead of the character standing on the moon, on flattened
    // ground, with its interior.
    play.Step("WaitingForTheBuilding", [&](QVGameScenario::Pass& inPass) {
        if (!moonInterior || !Gameplay().IsGenerationComplete() || HeightAboveTerrain(*moonBuilding) > 0.05 ||
            !ControllerInPlanetWorld(*player))
            return;
        seen.characterOnMoon = player->GetCurrentPlanet() == trip.GetMoon();
        seen.buildingOnMoon = moonBuilding->GetCurrentPlanet() == trip.GetMoon();
        seen.buildingAhead = (moonBuilding->GetPlanetPosition() - player->GetPlanetPosition()).Length();
        seen.buildingHeight = HeightAboveTerrain(*moonBuilding);
        seen.interiorMade = true;
        // On the entrance's centre line (the doorway's middle): the stand kStandCells cells before
        // the doorway, the way onto the line kWayCells cells further out.
        const QVInteriorMap& map = *moonInterior->GetProcessedMap();
        const QVVector origin = map.GetOriginVector();
        const auto cells = [&](float inEast, float inNorth) {
            return QVInteriorSteering::PointOfGrid(map, QVVector(origin.x + inEast, origin.y + inNorth, origin.z));
        };
        const auto onLine = [&](float inCells) { return cells(0.0f, inCells); };
        doorway = onLine(0.0f);
        inRoom = onLine(kInRoomCells);
        inWideDoorway = cells(kInDoorwayEast, kInDoorwayCells);
        turnBack = cells(kTurnBackEast, kAlongTheWallNorth);
        insideStand = cells(kInsideStandEast, kAlongTheWallNorth);
        insideLook = cells(kInsideLookWest, kAlongTheWallNorth);
        stand = onLine(-kStandCells);
        wayOut = onLine(-kStandCells - kWayCells);
        // The character stands beside the parked shuttle (put down 4 m to its right), which can
        // lie across the straight way to the line: the first leg steps sideways away from it.
        const QVVector at = InInterior(*moonInterior, *player);
        const QVVector ship = InInterior(*moonInterior, *trip.GetShip());
        const float away = at.x >= ship.x ? 1.0f : -1.0f;
        clearOfShip = QVVector(at.x + away * kClearOfShip, at.y, at.z);
        inPass.Done();
    }, 1800);
    play.Step("SteppingClearOfTheShuttle", [&](QVGameScenario::Pass& inPass) {
        steering.Run(true);
        if (steering.Toward(*player, *moonInterior, clearOfShip) < 0.75)
            inPass.Done();
    }, 1200);
    play.Step("RunningOntoTheLine", [&](QVGameScenario::Pass& inPass) {
        steering.Run(true);
        if (steering.Toward(*player, *moonInterior, wayOut) < 0.75)
        {
            steering.Release();
            inPass.Done();
        }
    }, 3000);
    // Stood still, turned (mouse) until the point lies ahead.
    const auto aimAt = [&](const QVVector& inPoint) {
        return [&, point = &inPoint](QVGameScenario::Pass& inPass) {
            if (standsStill(*moonInterior) && steering.Aim(*player, *moonInterior, *point, kAimed))
                inPass.Done();
        };
    };
    play.Step("AimingAtTheStand", aimAt(stand), 1200);
    // W held, straight on, until the point no longer lies ahead; then still.
    const auto walkStraightPast = [&](const QVVector& inPoint) {
        return [&, point = &inPoint](QVGameScenario::Pass& inPass) {
            const QVVector to = player->GetLocalVectorTo(moonInterior, *point);
            if (inPass.At() == 1)
                PostLetterKey('W', kScanCodeW, true);
            if (inPass.At() > 1 && to.y < 0.0f)
            {
                PostLetterKey('W', kScanCodeW, false);
                inPass.Done();
            }
        };
    };
    play.Step("WalkingToTheStand", walkStraightPast(stand), 1800);
    play.Step("FacingTheDoorway", [&](QVGameScenario::Pass& inPass) {
        if (standsStill(*moonInterior) && steering.Aim(*player, *moonInterior, doorway, kAimed))
        {
            const QVVector at = InInterior(*moonInterior, *player);
            seen.standMissed = std::hypot(static_cast<double>(at.x - stand.x), static_cast<double>(at.y - stand.y));
            const QVVector to = player->GetLocalVectorTo(moonInterior, doorway);
            seen.facingOff = std::atan2(-to.x, to.y);
            inPass.Done();
        }
    }, 1200);
    play.Step("PictureMoonBuilding", [&](QVGameScenario::Pass& inPass) {
        if (capture.Run(inPass.Number(), "MoonBuilding"))
            inPass.Done();
    });
    // In through the doorway along the centre line into the room beyond the inner door; then,
    // past the alcove wall's end, to beside the opening of the wide door beyond.
    play.Step("WalkingIn", walkStraightPast(inRoom), 1800);
    play.Step("AimingPastTheAlcove", aimAt(inWideDoorway), 1200);
    play.Step("WalkingPastTheAlcove", walkStraightPast(inWideDoorway), 1800);
    // The moon has no air: the entrance's door opened to let the character in, so the rooms it
    // joined to the outside vented. Once it has shut behind the character, the air comes back,
    // and the venting clouds at the doors fade.
    play.Step("WaitingForTheAir", [&](QVGameScenario::Pass& inPass) {
        if (!seen.refilled)
        {
            seen.refilled = LeastAir(*moonInterior) > 0.999f;
            return;
        }
        if (inPass.At() > kCloudPasses)
            inPass.Done();
    }, 3000);
    // In still air, east along the wall, back west to the stand, and on looking west.
    play.Step("AimingEast", aimAt(turnBack), 1200);
    play.Step("WalkingEast", walkStraightPast(turnBack), 1800);
    play.Step("AimingAtTheInsideStand", aimAt(insideStand), 1200);
    play.Step("WalkingToTheInsideStand", walkStraightPast(insideStand), 1800);
    play.Step("LookingWestInside", [&](QVGameScenario::Pass& inPass) {
        if (standsStill(*moonInterior) && steering.Aim(*player, *moonInterior, insideLook, kAimed))
        {
            seen.insideMoonBuilding = player->GetCurrentInterior() == moonInterior;
            seen.inMoonRoom = player->GetCurrentRoom() != nullptr;
            const QVVector at = InInterior(*moonInterior, *player);
            seen.insideStandMissed =
                std::hypot(static_cast<double>(at.x - insideStand.x), static_cast<double>(at.y - insideStand.y));
            inPass.Done();
        }
    }, 1200);
    play.Step("PictureMoonInterior", [&](QVGameScenario::Pass& inPass) {
        if (capture.Run(inPass.Number(), "MoonInterior"))
            inPass.Done();
    });
    // Last, every room of the moon's building, and out again (QVRoomWalk).
    std::unique_ptr<QVRoomWalk> roomWalk;
    play.Step("WalkingEveryMoonRoom", [&](QVGameScenario::Pass& inPass) {
        if (!roomWalk)
            roomWalk = std::make_unique<QVRoomWalk>(*moonInterior, *player);
        if (roomWalk->Pass())
            inPass.Done();
    }, 4000);
    play.SetStateReader([&] {
        if (!player || !trip.GetShip())
            return std::string("no character or ship yet");
        if (trip.GetShip() == Scene().GetPlayerControlledActor())
            return trip.DescribeShip();
        const QVEntity* frame = moonInterior ? moonInterior : interior;
        std::ostringstream state;
        state << "character over " << (player->GetCurrentPlanet() ? player->GetCurrentPlanet()->GetName().c_str() : "none")
              << (player->GetCurrentInterior() ? ", inside" : ", outside") << ", height "
              << HeightAboveTerrain(*player);
        if (frame)
        {
            const QVVector at = frame->GetLocalVectorTo(player, QVVector(0.0f, 0.0f, 0.0f));
            state << ", at (" << at.x << ", " << at.y << ", " << at.z << ") of " << frame->GetName().c_str();
        }
        if (moonInterior)
            if (const QVRoomPressureComponent* air = Scene().GetComponents().mRoomPressure.Get(moonInterior->GetID()))
                for (const auto& [room, entry] : air->GetCurrent())
                    state << ", room " << room << " air " << entry.mAirPressure << (entry.mDepressurizing ? " venting" : "");
        return state.str();
    });
    RunScenario(play, kMoonPlayThroughPassLimit, 3, [&] {
        if (!trip.Observe())
            return false;
        player = trip.GetCharacter();
        building = FindEntity(Scene(), "XenoBuilding");
        interior = OwnedInterior(building);
        moonBuilding = FindEntity(Scene(), "XenoMoonBuilding");
        moonInterior = OwnedInterior(moonBuilding);
        if (moonInterior)
            seen.leastAir = std::min(seen.leastAir, LeastAir(*moonInterior));
        return true;
    });

    ASSERT_TRUE(play.IsDone()) << play.Report() << "\n" << trace;
    EXPECT_TRUE(seen.inside) << "the character went into the planet's building";
    EXPECT_TRUE(seen.inRoom) << "where it stood in the entrance room";
    EXPECT_TRUE(seen.inInteriorWorld) << "held by the interior's physics world";
    EXPECT_TRUE(seen.outOnPlanet) << "back out, the character stands on the planet";
    EXPECT_TRUE(seen.outInPlanetWorld) << "held by the planet's physics world";
    // The terrain's heights put the ground the character walks on about 0.4 m under the
    // terrain's mean surface there: the heights are measured from where it stood before going in.
    EXPECT_NEAR(seen.outHeight, seen.standingHeight, 0.1) << "on the ground it stood on before it went in";
    EXPECT_GT(seen.outLowest, seen.standingHeight - 0.3) << "not in it or through it on the way";
    EXPECT_LT(seen.outHighest, seen.standingHeight + 0.6) << "nor thrown up";
    const QVShuttleFlight::Seen& flown = trip.GetSeen();
    EXPECT_TRUE(flown.boarded);
    EXPECT_TRUE(flown.reachedMoon);
    EXPECT_TRUE(flown.landedStill) << "the shuttle came to rest on the moon's ground";
    EXPECT_GT(flown.landedHeight, -1.0) << "and not through it";
    EXPECT_LT(flown.landedHeight, 2.0);
    EXPECT_TRUE(flown.leftShip);
    EXPECT_TRUE(seen.characterOnMoon) << "the character stands on the moon";
    EXPECT_TRUE(seen.buildingOnMoon);
    EXPECT_LT(std::fabs(seen.buildingHeight), 0.05) << "the building stands on the moon's ground";
    EXPECT_NEAR(seen.buildingAhead, 60.0, 3.0) << "ahead of the character";
    EXPECT_TRUE(seen.interiorMade) << "with its interior";
    EXPECT_LT(seen.standMissed, 0.25) << "the character stands where the picture is taken from";
    EXPECT_LT(std::fabs(seen.facingOff), kAimed) << "facing the doorway";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;

    EXPECT_TRUE(seen.insideMoonBuilding) << "the character walked into the moon's building";
    EXPECT_TRUE(seen.inMoonRoom) << "and stands in a room of it";
    EXPECT_LT(seen.insideStandMissed, 0.25) << "where its inside is pictured from";
    EXPECT_LT(seen.leastAir, 0.5f) << "its open doorway let the air out into the moon's vacuum";
    EXPECT_TRUE(seen.refilled) << "and the rooms filled again once it shut";
    ASSERT_TRUE(roomWalk);
    EXPECT_TRUE(roomWalk->GetFaults().empty()) << roomWalk->Describe();
    EXPECT_GT(roomWalk->CellCount(), 10) << "the moon's building has rooms to walk";
    EXPECT_EQ(roomWalk->CellsStoodOn(), roomWalk->CellCount());
    EXPECT_GT(roomWalk->WallsMet(), 0);
    EXPECT_TRUE(roomWalk->IsOut());
    EXPECT_NEAR(roomWalk->GetOutHeight(), 0.0, 0.6) << "out on the moon's ground";

    ASSERT_EQ(capture.GetShots().size(), 2u) << trace;
    const QVTestImage& picture = capture.GetShots().front().second;
    ASSERT_EQ(picture.mWidth, kMoonPlayThroughWidth);
    ASSERT_EQ(picture.mHeight, kMoonPlayThroughHeight);
    // The hull's pixels by column and by row, and those outside the box it is drawn in from the
    // stand (its edges may fall a pixel either way, its foot a few rows lower).
    std::vector<int> columns(kMoonPlayThroughWidth, 0);
    std::vector<int> rows(kMoonPlayThroughHeight, 0);
    int hull = 0;
    int outsideBox = 0;
    for (int y = 0; y < kMoonPlayThroughHeight; ++y)
    {
        for (int x = 0; x < kMoonPlayThroughWidth; ++x)
        {
            const uint8_t* pixel = &picture.mRGBA[(static_cast<size_t>(y) * kMoonPlayThroughWidth + x) * 4];
            // The building's face: its hull, and within its box the shut door's leaf in the doorway.
            const bool outside = x < kHullLeft - 1 || x > kHullRight + 1 || y < kHullTop - 1 || y > kHullBottom + 3;
            if (!IsHullColour(pixel[0], pixel[1], pixel[2]) && (outside || !IsLeafColour(pixel[0], pixel[1], pixel[2])))
                continue;
            ++hull;
            ++columns[x];
            ++rows[y];
            outsideBox += outside ? 1 : 0;
        }
    }
    // The outermost columns and rows the hull fills (a tenth of its height, a fifth of its width).
    const auto first = [](const std::vector<int>& inCounts, int inLeast) {
        const auto at = std::find_if(inCounts.begin(), inCounts.end(), [&](int inCount) { return inCount >= inLeast; });
        return at == inCounts.end() ? -1 : static_cast<int>(at - inCounts.begin());
    };
    const auto last = [](const std::vector<int>& inCounts, int inLeast) {
        const auto at = std::find_if(inCounts.rbegin(), inCounts.rend(), [&](int inCount) { return inCount >= inLeast; });
        return at == inCounts.rend() ? -1 : static_cast<int>(inCounts.rend() - at) - 1;
    };
    const int height = kHullBottom - kHullTop + 1;
    const int width = kHullRight - kHullLeft + 1;
    EXPECT_GT(hull, width * height * 3 / 4) << "the building's hull fills its box in the picture";
    EXPECT_LT(outsideBox, 40) << "and little outside it";
    EXPECT_NEAR(first(columns, height / 10), kHullLeft, 1) << "its left edge";
    EXPECT_NEAR(last(columns, height / 10), kHullRight, 1) << "its right edge";
    EXPECT_NEAR(first(rows, width / 5), kHullTop, 1) << "its top";
    // Where the flattened ground meets the hull differs a little from one landing place to
    // another: rows 51 to 54 were seen.
    const int foot = last(rows, width / 5);
    EXPECT_GE(foot, kHullBottom - 2) << "its foot";
    EXPECT_LE(foot, kHullBottom + 3) << "its foot";

    // Inside, the picture does not depend on where the shuttle came down: it is compared with its
    // reference image.
    const QVTestImage& insidePicture = capture.GetShots().back().second;
    EXPECT_EQ(insidePicture.mWidth, kMoonPlayThroughWidth);
    EXPECT_EQ(insidePicture.mHeight, kMoonPlayThroughHeight);
    // The stand is reached in real time: the walk's stop falls a few centimetres one way or the
    // other (7 cm apart at one physics step or the next), which moves edges near the picture's
    // sides by a pixel and shades the lit walls a little differently: a pixel of shift, and up to
    // 3 % of the pixels off (1 % was seen; a wall or a room missing is far more).
    QVCompareWithReferenceImage("MoonInterior", insidePicture, 1, 0.03);
}

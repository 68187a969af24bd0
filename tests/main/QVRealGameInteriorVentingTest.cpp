// The xeno building's entrance room holds its air while its doors are shut, and loses it through
// its outside door when that opens: the character walks in through the keys, the outside door is
// shut behind it and the room refills; then the door is opened as the player coming near opens it,
// the room's air rushes out (its pressure falls, the "Venting" particles stream from the door) and
// the room pressure's push shoves the character toward the door (out of the building, it may
// be). The game is saved with the door open and the room losing its air; the door is shut and
// the room refills; the saved game is loaded and the room goes on from where it was saved: still
// open and losing air, never refilling while its doors are being found again. The loaded
// character walks back to where it stood in the room (from before the doorway when the air blew
// it out): inside the building again, in the entrance room, a body of the interior's physics
// world. Shut once more, the room refills.

#include "main/QVFixedClockGameTest.h"
#include "main/QVGameTestFiles.h"
#include "main/QVInteriorSteering.h"
#include "main/QVRealGameInteriors.h"

#include "entities/components/QVSceneComponents.h"
#include "entities/entity/QVDoorEntity.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVRoomEntity.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "interiors/map/QVInteriorMap.h"
#include "render/context/QVRenderContext.h"
#include "render/materials/QVMaterialParticles.h"
#include "render/particles/QVParticleGeometry.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace
{
constexpr int kInteriorVentingPassLimit = 12000;
// The passes a walk of a few metres may take at most: the test clock moves 1/60 s a pass, so a
// walk takes the same passes on any machine; this is several times what it needs.
constexpr int kWalkPasses = 1800;

// The most live particles of the render side's "Venting" systems.
int CountVenting(QVObject& inNode)
{
    int live = 0;
    if (QVParticleGeometry* system = inNode.AsParticleGeometry())
    {
        QVMaterialParticles* material = system->GetParticleMaterial();
        if (material && material->GetName() == QVEnum("Venting"))
            live = static_cast<int>(system->GetLiveCount());
    }
    for (int32_t i = 0; i < inNode.GetChildCount(); ++i)
        live = std::max(live, CountVenting(*inNode.GetChild(i)));
    return live;
}

int CountVentingOnRenderSide()
{
    QVRenderContext* render = RunningGame().GetRender();
    QVSceneView* view = render ? render->GetCurrentSceneView() : nullptr;
    return view ? CountVenting(*view) : 0;
}

// Runs the script text with the door's script object known to it as "door" and the player's as
// "player".
bool RunOnDoor(QVDoorEntity& ioDoor, QVEntity& ioPlayer, const char* inText)
{
    QVScript& script = *Gameplay().GetScript();
    script.GetGlobals().SetTableValue("__ventDoor", ioDoor.GetScript());
    script.GetGlobals().SetTableValue("__ventPlayer", ioPlayer.GetScript());
    return script.RunString(
        (std::string("local door = __ventDoor.Engine local player = __ventPlayer.Engine ") + inText).c_str());
}

class QVInteriorVentingGameTest : public QVFixedClockGameTest
{
protected:
    void SetUp() override
    {
        QVFixedClockGameTest::SetUp();
        // Tolvar without air, so that the building vents into vacuum through its outside door (on
        // the planet as it is, the air outside holds the room full).
        QVReplaceInTestFile(mFolder.GetPath() / "Scripts" / "DataGameplay" / "QVPlanets.lua", "AtmosphereDensity = 1.5,",
                            "AtmosphereDensity = 0,");
    }
};
} // namespace

TEST_F(QVInteriorVentingGameTest, OpeningTheOutsideDoorVentsTheSealedEntranceRoom)
{
    enum Phase { Ready, WalkOut, WalkIn, Seal, Vent, Save, Refill, Load, LoadedWalkOut, LoadedWalkIn, LoadedRefill, Done };
    struct
    {
        Phase phase = Ready;
        int phaseAt = 0;
        int breachRoom = 0;
        std::string where;
        // Sealed
        bool sealed = false;
        float sealedPressure = 0.0f;
        bool sealedMarked = true;
        // Venting
        float lowest = 1.0f;
        float mostForce = 0.0f;
        float forceTowardDoor = 0.0f;
        int mostVenting = 0;
        bool markedWhileOpen = false;
        QVVector ventStart;
        QVVector ventDoor;
        float shovedTowardDoor = 0.0f;
        // Save and load
        float savedPressure = -1.0f;
        bool savedMarked = false;
        float loadedPressure = -1.0f;
        bool loadedMarked = false;
        bool loadedDoorOpen = false;
        float loadedHighest = -1.0f;
        float loadedRefilled = -1.0f;
        // Back into the room after the load
        bool loadedOutside = false;
        bool loadedBackInRoom = false;
        bool loadedBackInInteriorWorld = false;
        // Refill
        float refilled = 0.0f;
    } seen;
    bool ending = false;
    QVInteriorSteering steering;
    QVVector outside;
    QVVector inside;
    auto next = [&](Phase inPhase, int inPass) {
        seen.phase = inPhase;
        seen.phaseAt = inPass;
    };
    EveryPass(5, kInteriorVentingPassLimit, [&](int inPass) {
        if (seen.phase == Done)
        {
            if (!ending)
            {
                ending = true;
                steering.Release();
                EndAfterPass(inPass + 2);
            }
            return;
        }
        QVScene* scene = Gameplay().GetCurrentScene();
        QVEntity* player = scene ? scene->GetPlayerControlledActor() : nullptr;
        QVInteriorEntity* interior = FindReadyInterior();
        if (!player || !interior)
            return;
        const QVRoomPressureComponent* air = scene->GetComponents().mRoomPressure.Get(interior->GetID());
        if (!air || !air->mInitialised || air->mBreachRooms.IsEmpty())
            return;
        const int32_t breach = air->mBreachRooms[0];
        QVEntity* roomEntity = interior->GetRoomEntity(static_cast<uint32_t>(breach));
        QVRoomEntity* room = roomEntity ? roomEntity->AsRoomEntity() : nullptr;
        QVDoorEntity* door = nullptr;
        for (int32_t i = 0; room && i < room->GetDoorConnections().GetCount(); ++i)
        {
            const QVRoomDoorConnection& connection = room->GetDoorConnections()[i];
            QVEntity* entity = connection.mNeighbourRoomID == 0 ? Gameplay().FindEntity(connection.mDoorID) : nullptr;
            if (entity && entity->AsDoorEntity())
                door = entity->AsDoorEntity();
        }
        if (!door)
            return;
        seen.breachRoom = breach;
        const float pressure = air->GetRoomAirPressure(breach);
        const auto entry = air->GetCurrent().find(breach);
        const bool marked = entry != air->GetCurrent().end() && entry->second.mDepressurizing;
        const QVInteriorMap& map = *interior->GetProcessedMap();
        switch (seen.phase)
        {
        case Ready:
        {
            outside = QVInteriorSteering::PointOnEntranceWay(map, -3.0f);
            inside = QVInteriorSteering::PointOnEntranceWay(map, 2.0f);
            next(WalkOut, inPass);
            break;
        }
        case WalkOut:
            if (steering.Toward(*player, *interior, outside) < 0.5)
                next(WalkIn, inPass);
            break;
        case WalkIn:
        {
            const double left = steering.Toward(*player, *interior, inside);
            seen.where = "to go in: " + std::to_string(left) + " m, room " +
                         std::to_string(player->GetCurrentRoom() ? player->GetCurrentRoom()->GetSeed() : 0);
            if (player->GetCurrentRoom() == room && left < 1.0)
            {
                steering.Release();
                ASSERT_TRUE(RunOnDoor(*door, *player, "door:CloseDoor()"));
                next(Seal, inPass);
            }
            break;
        }
        case Seal:
            // Shut and full again: the room is no longer a breach and refills.
            seen.where = "sealing: door " + std::to_string(door->GetOpenFactor()) + " pressure " + std::to_string(pressure);
            if (door->GetOpenFactor() == 0.0f && pressure == 1.0f && inPass > seen.phaseAt + 30)
            {
                seen.sealed = true;
                seen.sealedPressure = pressure;
                seen.sealedMarked = marked;
                seen.ventStart = InInterior(*interior, *player);
                seen.ventDoor = (InInterior(*interior, *door) - seen.ventStart).Unit();
                // As the player coming near opens it.
                ASSERT_TRUE(RunOnDoor(*door, *player, "door:OpenDoor(player)"));
                next(Vent, inPass);
            }
            break;
        case Vent:
        {
            seen.lowest = std::min(seen.lowest, pressure);
            seen.markedWhileOpen = seen.markedWhileOpen || marked;
            const QVVector force = scene->GetAirDecompressionForce(interior->GetID(), *player);
            const QVVector toDoor = player->GetLocalVectorTo(door, QVVector(0.0f, 0.0f, 0.0f)).Unit();
            if (force.Length() > seen.mostForce)
            {
                seen.mostForce = force.Length();
                seen.forceTowardDoor = force.Dot(toDoor);
            }
            seen.mostVenting = std::max(seen.mostVenting, CountVentingOnRenderSide());
            seen.shovedTowardDoor =
                std::max(seen.shovedTowardDoor, (InInterior(*interior, *player) - seen.ventStart).Dot(seen.ventDoor));
            if (inPass > seen.phaseAt + 90)
            {
                // Open and still losing air: saved so.
                seen.savedPressure = pressure;
                seen.savedMarked = marked;
                ASSERT_TRUE(Gameplay().GetScript()->RunString("System.SaveGame('Vent.sav')"));
                next(Save, inPass);
            }
            break;
        }
        case Save:
            // Written: the door is shut again and the room refills.
            if (std::filesystem::exists(mFolder.GetPath() / "UserData" / "Vent.sav") && inPass > seen.phaseAt + 5)
            {
                ASSERT_TRUE(RunOnDoor(*door, *player, "door:CloseDoor()"));
                next(Refill, inPass);
            }
            break;
        case Refill:
            seen.refilled = pressure;
            if (pressure == 1.0f || inPass > seen.phaseAt + 600)
            {
                ASSERT_TRUE(Gameplay().GetScript()->RunString("System.LoadGame('Vent.sav')"));
                next(Load, inPass);
            }
            break;
        case Load:
            // Until the loaded rooms find their doors again the air holds; after that the open
            // room goes on losing air: it never rises above the saved pressure.
            seen.loadedHighest = std::max(seen.loadedHighest, pressure);
            if (inPass < seen.phaseAt + 60)
                break;
            seen.loadedPressure = pressure;
            seen.loadedMarked = marked;
            seen.loadedDoorOpen = door->GetOpenFactor() > 0.0f;
            // Blown out of the building by the escaping air, the character first walks to the
            // way in before the doorway; still inside, it walks straight back.
            seen.loadedOutside = player->GetCurrentInterior() != interior;
            next(seen.loadedOutside ? LoadedWalkOut : LoadedWalkIn, inPass);
            break;
        case LoadedWalkOut:
        {
            const double left = steering.Toward(*player, *interior, outside);
            seen.where = "to the way in after the load: " + std::to_string(left) + " m";
            if (left < 0.5)
                next(LoadedWalkIn, inPass);
            else if (inPass > seen.phaseAt + kWalkPasses)
                next(Done, inPass);
            break;
        }
        case LoadedWalkIn:
        {
            // Back to where it stood before the vent: inside the building, in the entrance room,
            // a body of the interior's physics world.
            const double left = steering.Toward(*player, *interior, inside);
            seen.where = "back in after the load: " + std::to_string(left) + " m, room " +
                         std::to_string(player->GetCurrentRoom() ? player->GetCurrentRoom()->GetSeed() : 0) +
                         (player->GetCurrentInterior() == interior ? ", inside" : ", outside");
            if (player->GetCurrentInterior() == interior && player->GetCurrentRoom() == room && left < 1.0)
            {
                steering.Release();
                seen.loadedBackInRoom = true;
                seen.loadedBackInInteriorWorld = player->GetPhysicsWorld() == interior->GetPhysicsWorld();
                ASSERT_TRUE(RunOnDoor(*door, *player, "door:CloseDoor()"));
                next(LoadedRefill, inPass);
            }
            else if (inPass > seen.phaseAt + kWalkPasses)
                next(Done, inPass);
            break;
        }
        case LoadedRefill:
            seen.loadedRefilled = pressure;
            if (pressure == 1.0f || inPass > seen.phaseAt + 600)
                next(Done, inPass);
            break;
        default:
            break;
        }
    });
    // The render side on the main thread, so that its scene can be read between passes.
    RunGame(kInteriorVentingPassLimit, 3);

    ASSERT_GT(seen.breachRoom, 0) << "the interior has no entrance room with a door entity leading outside";
    ASSERT_TRUE(seen.sealed) << "the entrance room was never sealed and full; last " << seen.where;
    EXPECT_FALSE(seen.sealedMarked) << "a room behind a shut door is not losing air";
    EXPECT_LT(seen.lowest, 0.2f) << "the room's air escapes through the open door";
    EXPECT_TRUE(seen.markedWhileOpen);
    EXPECT_GT(seen.mostVenting, 0) << "the Venting particles stream from the door";
    EXPECT_GT(seen.forceTowardDoor, 100.0f) << "the escaping air pushes the character toward the door";
    EXPECT_GT(seen.shovedTowardDoor, 0.4f) << "the push moves the character toward the door";
    ASSERT_GE(seen.savedPressure, 0.0f) << "never saved";
    EXPECT_LE(seen.loadedHighest, seen.savedPressure + 0.001f) << "the loaded room refilled before it found its doors";
    EXPECT_LE(seen.loadedPressure, seen.savedPressure) << "open, the loaded room goes on losing its air";
    EXPECT_EQ(seen.loadedMarked, seen.savedMarked);
    EXPECT_TRUE(seen.loadedDoorOpen);
    EXPECT_EQ(seen.phase, Done) << "the game ended before the saved game was loaded";
    EXPECT_TRUE(seen.loadedBackInRoom) << "the loaded character walks back into the entrance room"
                                       << (seen.loadedOutside ? " from outside" : "") << "; last " << seen.where;
    EXPECT_TRUE(seen.loadedBackInInteriorWorld) << "back in the room, the interior's physics world holds the character";
    EXPECT_FLOAT_EQ(seen.refilled, 1.0f) << "shut again, the room refills";
    EXPECT_FLOAT_EQ(seen.loadedRefilled, 1.0f) << "shut after the load, the room refills";
    EXPECT_EQ(Count("the wait ran out"), 0u) << "inside the building the loaded game waits for no terrain";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

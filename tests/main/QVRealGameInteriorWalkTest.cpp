// The player walks into the xeno building west of the start and out again, steered through the
// keys alone: once the building's interior has its rooms, the character turns with the arrow keys
// and walks with W to the building's entrance and on into the entrance room, where it is inside the
// interior (its parent, its current room, the interior's own physics world, the rooms drawn
// through their portals), back out with the same keys, where it is outside again, and in once more,
// where the interior's physics world holds it again. The entrance
// room keeps its air while its outside door stands open: outside is the planet's air. Outside, the
// hull's own walls stand where the building stands, in the planet's physics world, its doorway
// open.

#include "main/QVFixedClockGameTest.h"
#include "main/QVInteriorSteering.h"
#include "main/QVRealGameInteriors.h"

#include "entities/entity/QVEntity.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "entities/physics/world/QVPickResult.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "interiors/map/QVInteriorMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr int kInteriorWalkPassLimit = 6000;

using QVInteriorWalkGameTest = QVFixedClockGameTest;

// How far a ray of the character's physics world (the planet's: the character stands outside)
// runs from the point of the interior's frame along the interior's +y (into the building) before
// it meets the building's own body; -1 when it meets none within inLength.
double DistanceToTheBuilding(QVEntity& ioCharacter, QVInteriorEntity& inInterior, const QVVector& inFrom, float inLength)
{
    QVObject* parent = ioCharacter.GetParent();
    QVEntity* planet = parent ? parent->AsEntity() : nullptr;
    QVObject* owner = inInterior.GetParent();
    QVEntity* building = owner ? owner->AsEntity() : nullptr;
    QVPhysicsWorld* world = ioCharacter.GetPhysicsWorld();
    if (!planet || !building || !world)
        return -1.0;
    const QVTransform interiorInPlanet = planet->GetTransformTo(&inInterior);
    QVArray<QVPickResult> hits;
    world->CastRay(&ioCharacter, interiorInPlanet.TransformPrecise(QVPreciseVector(inFrom)),
                   interiorInPlanet.TransformNormal(QVVector(0.0f, 1.0f, 0.0f)), inLength, hits);
    for (int32_t i = 0; i < hits.GetCount(); ++i)
    {
        if (hits[i].mEntityID == building->GetID())
            return hits[i].mDistance;
    }
    return -1.0;
}
} // namespace

TEST_F(QVInteriorWalkGameTest, ThePlayerWalksIntoTheBuildingAndOutThroughTheKeys)
{
    struct
    {
        int placedAt = 0;
        int enteredAt = 0;
        int leftAt = 0;
        int reenteredAt = 0;
        bool reenteredInInteriorWorld = false;
        double toWallBesideDoorway = -1.0;
        double toWallOnTheWayIn = -1.0;
        bool inRoom = false;
        float roomAir = -1.0f;
        bool inInteriorWorld = false;
        bool roomDrawn = false;
        std::string roomState;
        bool viewerUnderRoom = false;
        int visibleRooms = 0;
        bool exteriorHidden = false;
        std::string where;
        // From going in to getting out again, in the interior's frame: the character's greatest
        // speed along the ground, and the lowest and highest it stood (the entrance's floor meets
        // the ground outside, so it neither steps down nor up at the doorway).
        double topSpeed = 0.0;
        double lowest = 1e9;
        double highest = -1e9;
    } seen;
    QVInteriorSteering steering;
    QVVector outside;
    QVVector inside;
    QVVector lastAt;
    bool haveLastAt = false;
    EveryPass(5, kInteriorWalkPassLimit, [&](int inPass) {
        if (seen.reenteredAt)
            return;
        QVScene* scene = Gameplay().GetCurrentScene();
        QVEntity* player = scene ? scene->GetPlayerControlledActor() : nullptr;
        QVInteriorEntity* interior = FindReadyInterior();
        if (!player || !interior)
            return;
        const QVInteriorMap& map = *interior->GetProcessedMap();
        if (!seen.placedAt)
        {
            // From the start to three cells before the entrance's doorway, on the interior's
            // floor; then in to three cells past it, and back.
            outside = QVInteriorSteering::PointOnEntranceWay(map, -3.0f);
            inside = QVInteriorSteering::PointOnEntranceWay(map, 3.0f);
            if (steering.Toward(*player, *interior, outside) < 0.5)
            {
                seen.placedAt = inPass;
                // A metre above the floor, from before the doorway: the hull's south wall stands
                // 7 m ahead beside the doorway (the wall west of it spans x -7.1 .. -2 m, y 0.9 ..
                // 1.1 m), and nothing of the building's body on the way in.
                seen.toWallBesideDoorway = DistanceToTheBuilding(*player, *interior, outside + QVVector(-3.5f, 0.0f, 1.0f), 12.0f);
                seen.toWallOnTheWayIn = DistanceToTheBuilding(*player, *interior, outside + QVVector(0.0f, 0.0f, 1.0f), 12.0f);
            }
            return;
        }
        // 1/60 s a pass (the fixed test clock).
        const QVVector at = InInterior(*interior, *player);
        if (haveLastAt && !seen.leftAt)
        {
            const QVVector moved = at - lastAt;
            seen.topSpeed = std::max(seen.topSpeed, std::hypot(static_cast<double>(moved.x), static_cast<double>(moved.y)) * 60.0);
            seen.lowest = std::min(seen.lowest, static_cast<double>(at.z));
            seen.highest = std::max(seen.highest, static_cast<double>(at.z));
        }
        lastAt = at;
        haveLastAt = true;
        if (!seen.enteredAt)
        {
            const double left = steering.Toward(*player, *interior, inside);
            seen.where = "to go in: " + std::to_string(left) + " m";
            if (player->GetCurrentInterior() == interior && left < 1.5)
            {
                seen.enteredAt = inPass;
                QVEntity* room = player->GetCurrentRoom();
                seen.inRoom = room != nullptr;
                seen.roomAir = room ? room->GetRoomAirPressure() : -1.0f;
                // The room's geometry is built from the map and handed to the render side.
                seen.roomDrawn = room && room->GetObject3D() && room->GetObject3D()->GetChildCount() > 0 &&
                                 room->GetObject3DID().IsValid();
                // The viewer hangs under that room on the render side, which draws from it.
                QVEntity* camera = scene->GetReferenceEntity();
                seen.viewerUnderRoom = room && camera && camera->GetRenderParentID() == room->GetID();
                seen.roomState = room ? std::string("object ") + std::to_string(room->GetObject3D() != nullptr) +
                                            " children " +
                                            std::to_string(room->GetObject3D() ? room->GetObject3D()->GetChildCount() : -1) +
                                            " attached " + std::to_string(room->GetObject3DID().IsValid()) + " high " +
                                            std::to_string(room->IsHighProcess())
                                      : "";
                seen.inInteriorWorld = player->GetPhysicsWorld() == interior->GetPhysicsWorld();
                seen.visibleRooms = scene->GetVisibleRooms().GetCount();
            }
            return;
        }
        if (!seen.leftAt)
        {
            const double left = steering.Toward(*player, *interior, outside);
            seen.where = "to go out: " + std::to_string(left) + " m";
            if (player->GetCurrentInterior() == nullptr && left < 1.5)
                seen.leftAt = inPass;
            return;
        }
        // And in once more, the planet having moved on along its orbit meanwhile: the way back in
        // works as the first did.
        const double left = steering.Toward(*player, *interior, inside);
        seen.where = "to go in again: " + std::to_string(left) + " m";
        if (player->GetCurrentInterior() == interior && left < 1.5)
        {
            seen.reenteredAt = inPass;
            seen.reenteredInInteriorWorld = player->GetPhysicsWorld() == interior->GetPhysicsWorld();
            steering.Release();
            EndAfterPass(inPass + 2);
        }
    });
    RunGame(kInteriorWalkPassLimit, 4);

    ASSERT_GT(seen.placedAt, 0) << "the character never got before the entrance (or the interior its rooms)";
    EXPECT_NEAR(seen.toWallBesideDoorway, 6.9, 0.2) << "the hull's wall stands where the building stands";
    EXPECT_EQ(seen.toWallOnTheWayIn, -1.0) << "the building's body leaves its doorway open";
    ASSERT_GT(seen.enteredAt, 0) << "the character never got inside; last " << seen.where;
    EXPECT_TRUE(seen.inRoom) << "inside, the character stands in a room";
    EXPECT_GT(seen.roomAir, 0.99f) << "the planet's air outside keeps the room full through its open doorway";
    EXPECT_TRUE(seen.roomDrawn) << seen.roomState;
    EXPECT_TRUE(seen.viewerUnderRoom);
    EXPECT_TRUE(seen.inInteriorWorld) << "the interior's physics world holds the character";
    EXPECT_GT(seen.visibleRooms, 0) << "the rooms are drawn through their portals";
    ASSERT_GT(seen.leftAt, 0) << "the character never got out again; last " << seen.where;
    // Walking is 3 m/s (QVCharacters.lua). Off the ground (a step at the doorway, a jump) W must
    // not steer the character on toward the body's far higher default air speed.
    EXPECT_LT(seen.topSpeed, 4.5) << "the character walked in and out without being flung";
    // The flattened ground slopes a few centimetres over the way; a step at the doorway is half
    // a metre.
    EXPECT_LT(seen.highest - seen.lowest, 0.2) << "the entrance's floor meets the ground outside";
    ASSERT_GT(seen.reenteredAt, 0) << "the character never got back in; last " << seen.where;
    EXPECT_TRUE(seen.reenteredInInteriorWorld) << "back in, the interior's physics world holds the character again";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

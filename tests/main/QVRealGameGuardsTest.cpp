// The xeno building's guards and its fire in the real game. The building's rules place guards in
// its rooms; the interior makes them from their classes, standing on its floor in its own physics
// world. The player walks in through the keys; a guard hit as the weapons hit it loses its health,
// falls and is gone; the player sets the building burning with the laser's beam held and puts the
// fire out with the extinguisher's key; a saved game brings the guards back as they were.

#include "main/QVFixedClockGameTest.h"
#include "main/QVInteriorSteering.h"
#include "main/QVRealGameInteriors.h"

#include "entities/components/QVSceneComponents.h"
#include "entities/entity/QVEntity.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "interiors/map/QVInteriorMap.h"
#include "platform/window/QVOSWindowMessages.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int kGuardsPassLimit = 9000;
constexpr uint32_t kGuardsVirtualKeyDown = 0x28;
constexpr uint16_t kGuardsScanCodeDown = 0x50;
constexpr uint16_t kGuardsScanCodeQ = 0x10;
constexpr uint16_t kGuardsScanCodeR = 0x13;
// The blaster's shot leaves the muzzle well ahead of the eyes: the player steps back from a
// guard nearer than this before firing, so that the shot starts outside the guard's body.
constexpr double kShootingDistance = 2.5;

using QVGuardsGameTest = QVFixedClockGameTest;
} // namespace

// The height of the entity in the interior's frame.
float HeightIn(const QVInteriorEntity& inInterior, QVEntity& inEntity)
{
    return inInterior.GetLocalVectorTo(&inEntity, QVVector(0.0f, 0.0f, 0.0f)).z;
}

// The guard's health as its script holds it; -1 without one.
float HealthOf(const QVEntity& inGuard)
{
    return inGuard.GetScript().GetFloat("Health", -1.0f);
}

// A weapon's hit on the guard: its script's DamageHealth with the damage, the hit's place, the
// hit's kind and the shooter's script.
bool Hit(QVEntity& ioGuard, QVEntity& ioShooter, float inDamage)
{
    QVScript& script = *Gameplay().GetScript();
    script.GetGlobals().SetTableValue("__guard", ioGuard.GetScript());
    script.GetGlobals().SetTableValue("__shooter", ioShooter.GetScript());
    const std::string text = "__guard:DamageHealth(" + std::to_string(inDamage) + ", QVVector(0, 0, 0), 1, __shooter, false)";
    return script.RunString(text.c_str());
}

TEST_F(QVGuardsGameTest, GuardsStandInTheRoomsFallToHitsAndTheLaserSetsAFireTheExtinguisherPutsOut)
{
    enum class Phase
    {
        Waiting,
        Standing,
        WalkingIn,
        Aiming,
        Shooting,
        Turning,
        Burning,
        Spraying,
        Saving,
        Loading,
        Done
    };
    struct
    {
        Phase phase = Phase::Waiting;
        int phaseAt = 0;
        int mapCharacters = 0;
        int guards = 0;
        int guardsInInterior = 0;
        int guardsInItsWorld = 0;
        int guardsInARoom = 0;
        std::vector<float> heights;
        float mostDrift = 0.0f;
        float lowest = 1e9f;
        float highest = -1e9f;
        uint32_t targetID = 0;
        float healthBefore = -1.0f;
        float healthLeast = 1e9f;
        bool fell = false;
        bool gone = false;
        bool onFireBefore = true;
        bool onFire = false;
        float mostFire = 0.0f;
        bool outAfterSpray = false;
        uint32_t woundedID = 0;
        float woundedHealth = -1.0f;
        int guardsSaved = 0;
        int loadAt = 0;
        int guardsLoaded = -1;
        float woundedHealthLoaded = -1.0f;
        std::string where;
    } seen;
    QVInteriorSteering steering;
    bool backingOff = false;
    QVVector inside;
    QVVector west;
    const auto next = [&](Phase inPhase, int inPass) {
        seen.phase = inPhase;
        seen.phaseAt = inPass;
    };
    EveryPass(5, kGuardsPassLimit, [&](int inPass) {
        if (seen.phase == Phase::Done)
            return;
        QVScene* scene = Gameplay().GetCurrentScene();
        QVEntity* player = scene ? scene->GetPlayerControlledActor() : nullptr;
        QVInteriorEntity* interior = FindReadyInterior();
        if (!player || !interior)
            return;
        const QVInteriorMap& map = *interior->GetProcessedMap();
        const std::vector<QVEntity*> guards = FindGuards(*scene);
        const QVInteriorFireComponent* fire = scene->GetComponents().mInteriorFire.Get(interior->GetID());
        const int since = inPass - seen.phaseAt;
        switch (seen.phase)
        {
        case Phase::Waiting:
            // The interior makes its children one a frame: every character of its map is made.
            seen.mapCharacters = map.GetCharacters().GetCount();
            if (seen.mapCharacters == 0 || static_cast<int>(guards.size()) < seen.mapCharacters)
                return;
            seen.guards = static_cast<int>(guards.size());
            for (QVEntity* guard : guards)
            {
                seen.guardsInInterior += guard->GetParent() == interior ? 1 : 0;
                seen.guardsInItsWorld += guard->GetPhysicsWorld() == interior->GetPhysicsWorld() ? 1 : 0;
                seen.guardsInARoom += guard->GetCurrentRoom() ? 1 : 0;
            }
            inside = QVInteriorSteering::PointOnEntranceWay(map, 3.0f);
            west = QVInteriorSteering::PointOfGrid(map, QVVector(map.GetOriginVector().x - 6.0f, map.GetOriginVector().y + 3.0f,
                                                                 map.GetOriginVector().z));
            next(Phase::WalkingIn, inPass);
            return;
        case Phase::WalkingIn:
        {
            // Walks to the entrance's doorway first, then three cells in.
            const QVVector door = QVInteriorSteering::PointOnEntranceWay(map, -3.0f);
            if (seen.where != "door")
            {
                if (steering.Toward(*player, *interior, door) < 0.5)
                    seen.where = "door";
                return;
            }
            if (steering.Toward(*player, *interior, inside) < 1.0 && player->GetCurrentInterior() == interior)
            {
                steering.Release();
                for (QVEntity* guard : guards)
                    seen.heights.push_back(HeightIn(*interior, *guard));
                next(Phase::Standing, inPass);
            }
            return;
        }
        case Phase::Standing:
            // With the player inside, the guards stand on the floor: their height stays put.
            if (since < 60)
                return;
            for (size_t i = 0; i < guards.size() && i < seen.heights.size(); ++i)
            {
                const float height = HeightIn(*interior, *guards[i]);
                seen.mostDrift = std::max(seen.mostDrift, std::fabs(height - seen.heights[i]));
                seen.lowest = std::min(seen.lowest, height);
                seen.highest = std::max(seen.highest, height);
            }
            {
                // The nearest guard is the target.
                double nearest = 1e9;
                for (QVEntity* guard : guards)
                {
                    const double distance = player->GetLocalDistanceTo(*guard);
                    if (distance < nearest)
                    {
                        nearest = distance;
                        seen.targetID = guard->GetID().GetValue();
                    }
                }
            }
            PostArrowKey(kGuardsVirtualKeyDown, kGuardsScanCodeDown, true);
            next(Phase::Aiming, inPass);
            return;
        case Phase::Aiming:
        case Phase::Shooting:
        {
            // Looks a little down (the shots meet the guard's middle) and turns to the target.
            if (seen.phase == Phase::Aiming && since == 8)
                PostArrowKey(kGuardsVirtualKeyDown, kGuardsScanCodeDown, false);
            QVEntity* target = Gameplay().FindEntity(QVID(seen.targetID));
            if (!target)
            {
                PostMouse(0, 0, QV_RI_MOUSE_LEFT_BUTTON_UP);
                seen.gone = true;
                next(Phase::Turning, inPass);
                return;
            }
            const float health = HealthOf(*target);
            if (seen.healthBefore < 0.0f)
                seen.healthBefore = health;
            seen.healthLeast = std::min(seen.healthLeast, health);
            seen.fell = seen.fell || target->GetScript().GetBool("Fallen", false);
            const bool aligned =
                steering.Face(*player, *interior, interior->GetLocalVectorTo(target, QVVector(0.0f, 0.0f, 0.0f)), 0.05);
            const bool tooNear = player->GetLocalDistanceTo(*target) < kShootingDistance;
            if (tooNear != backingOff)
            {
                backingOff = tooNear;
                PostLetterKey('S', kScanCodeS, backingOff);
            }
            if (seen.phase == Phase::Aiming && since > 8 && aligned && !tooNear)
            {
                // The blaster in hand fires while the trigger is held: its shots fly through
                // the building's own physics world into the guard.
                PostMouse(0, 0, QV_RI_MOUSE_LEFT_BUTTON_DOWN);
                next(Phase::Shooting, inPass);
            }
            if (seen.phase == Phase::Shooting && since > 900)
            {
                PostMouse(0, 0, QV_RI_MOUSE_LEFT_BUTTON_UP);
                next(Phase::Turning, inPass);
            }
            return;
        }
        case Phase::Turning:
        {
            if (backingOff)
            {
                backingOff = false;
                PostLetterKey('S', kScanCodeS, false);
            }
            // Another guard is wounded (its health is saved below).
            if (since == 1 && !guards.empty())
            {
                seen.woundedID = guards.front()->GetID().GetValue();
                EXPECT_TRUE(Hit(*guards.front(), *player, 6.0f));
                seen.woundedHealth = HealthOf(*guards.front());
            }
            // The laser in hand, turned west, away from the other guards.
            if (since == 1)
                PostLetterKey('Q', kGuardsScanCodeQ, true);
            if (since == 3)
                PostLetterKey('Q', kGuardsScanCodeQ, false);
            const bool aligned = steering.Face(*player, *interior, west, 0.05);
            if (since < 10 || !aligned || !fire || !fire->mInitialised)
                return;
            steering.Release();
            seen.onFireBefore = fire->GetCurrent().mOnFire;
            PostMouse(0, 0, QV_RI_MOUSE_LEFT_BUTTON_DOWN);
            next(Phase::Burning, inPass);
            return;
        }
        case Phase::Burning:
            // The beam held on the wall sets it burning; the trigger is let go once it burns.
            seen.onFire = seen.onFire || fire->GetCurrent().mOnFire;
            seen.mostFire = std::max(seen.mostFire, fire->GetCurrent().mFireAmount);
            if (seen.onFire && since > 30)
            {
                PostMouse(0, 0, QV_RI_MOUSE_LEFT_BUTTON_UP);
                PostLetterKey('R', kGuardsScanCodeR, true);
                next(Phase::Spraying, inPass);
            }
            else if (since > 600)
            {
                PostMouse(0, 0, QV_RI_MOUSE_LEFT_BUTTON_UP);
                next(Phase::Done, inPass);
                EndAfterPass(inPass + 2);
            }
            return;
        case Phase::Spraying:
            if (since == 90)
                PostLetterKey('R', kGuardsScanCodeR, false);
            if (since > 90 && !fire->GetCurrent().mOnFire)
                seen.outAfterSpray = true;
            if (seen.outAfterSpray || since > 600)
            {
                // The game is saved with the guards as they are, and loaded back.
                seen.guardsSaved = static_cast<int>(guards.size());
                EXPECT_TRUE(Gameplay().GetScript()->RunString("System.SaveGame('Guards.sav')"));
                next(Phase::Saving, inPass);
            }
            return;
        case Phase::Saving:
            if (since < 5 || !std::filesystem::exists(mFolder.GetPath() / "UserData" / "Guards.sav"))
                return;
            EXPECT_TRUE(Gameplay().GetScript()->RunString("System.LoadGame('Guards.sav')"));
            next(Phase::Loading, inPass);
            return;
        case Phase::Loading:
            if (since < 30)
                return;
            seen.guardsLoaded = static_cast<int>(guards.size());
            if (QVEntity* wounded = Gameplay().FindEntity(QVID(seen.woundedID)))
                seen.woundedHealthLoaded = HealthOf(*wounded);
            next(Phase::Done, inPass);
            EndAfterPass(inPass + 2);
            return;
        case Phase::Done:
            return;
        }
    });
    RunGame(kGuardsPassLimit, 4);

    ASSERT_GT(seen.mapCharacters, 0) << "the building's map places guards";
    EXPECT_EQ(seen.guards, seen.mapCharacters) << "each of the map's characters is made";
    EXPECT_EQ(seen.guardsInInterior, seen.guards) << "the guards hang under the interior";
    EXPECT_EQ(seen.guardsInItsWorld, seen.guards) << "the guards are bodies of the interior's physics world";
    EXPECT_EQ(seen.guardsInARoom, seen.guards) << "each guard stands in a room";
    ASSERT_GE(static_cast<int>(seen.phase), static_cast<int>(Phase::Standing)) << "never got inside; " << seen.where;
    EXPECT_LT(seen.mostDrift, 0.05f) << "the guards stand still on the floor";
    EXPECT_GT(seen.lowest, -0.6f);
    EXPECT_LT(seen.highest, 0.6f);
    EXPECT_GT(seen.healthBefore, 0.0f);
    EXPECT_LE(seen.healthLeast, 0.0f) << "the blaster's shots took the guard's health";
    EXPECT_TRUE(seen.fell);
    EXPECT_TRUE(seen.gone) << "the fallen guard is destroyed";
    EXPECT_FALSE(seen.onFireBefore);
    EXPECT_TRUE(seen.onFire) << "the laser's beam set the room burning";
    EXPECT_GT(seen.mostFire, 0.0f);
    EXPECT_TRUE(seen.outAfterSpray) << "the extinguisher put the fire out";
    EXPECT_EQ(seen.guardsSaved, seen.guards - 1) << "the fallen guard is gone for good";
    EXPECT_EQ(seen.guardsLoaded, seen.guardsSaved) << "the loaded game has the same guards";
    EXPECT_GT(seen.woundedHealth, 0.0f);
    EXPECT_FLOAT_EQ(seen.woundedHealthLoaded, seen.woundedHealth) << "a guard's health is saved";
    std::printf("heights %g..%g drift %g health %g -> %g fire %g\n", seen.lowest, seen.highest, seen.mostDrift,
                seen.healthBefore, seen.healthLeast, seen.mostFire);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The crate beside the character on the planet is kept where the player leaves it: once it stands
// on the ground it persists by the content's "PersistenceProp" profile. When the player goes far
// from it (here the viewer out in space becomes the player, and the terrain round the crate goes)
// it is put in storage under the planet; when the player comes back it returns with its identifier
// and is held without a body until the terrain under it is made again, so it does not fall through
// the planet, and then stands where it was. Through a save and a load in between, the stored
// record comes back from the savegame and the crate returns all the same.
//
// The main thread runs on a fixed test clock (1/60 s a pass); each step waits for the event it
// needs, with a deadline.

#include "main/QVFixedClockGameTest.h"
#include "main/QVGameScenario.h"
#include "main/QVScenarioSteps.h"

#include "entities/creation/QVStoredEntity.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/QVSaveLoad.h"
#include "game/scene/QVScene.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr int kStoredCratePassLimit = 9000;
// Passes the crate is watched standing on the terrain again before its place is read.
constexpr int kStoredCrateSettlePasses = 120;

class QVStoredCrateGameTest : public QVFixedClockGameTest,
                              public testing::WithParamInterface<bool>
{
};

bool RunScript(const std::string& inCode)
{
    return Gameplay().GetScript()->RunString(inCode.c_str());
}

// How far apart two positions are along the ground (east and north of the planet's +z pole).
double CrateAlongGround(const QVPreciseVector& inA, const QVPreciseVector& inB)
{
    return std::hypot(inA.x - inB.x, inA.y - inB.y);
}

bool Lists(const QVArray<QVID>& inList, QVID inID)
{
    for (int32_t i = 0; i < inList.GetCount(); ++i)
    {
        if (inList[i] == inID)
            return true;
    }
    return false;
}
} // namespace

TEST_P(QVStoredCrateGameTest, TheCrateLeftBehindIsStoredAndComesBackHeldUntilItsTerrainIsThere)
{
    const bool throughSave = GetParam();
    struct
    {
        QVID crateID = QVID::None();
        std::string profile;
        QVPreciseVector placed;
        double placedHeight = 0.0;
        QVID storedUnder = QVID::None();
        QVID planetID = QVID::None();
        bool planetListsIt = false;
        std::string storedProfile;
        bool storedAfterLoad = false;
        bool liveAfterLoad = true;
        bool restoredOverTerrain = true;
        int heldPasses = 0;
        int bodyWithoutTerrain = 0;
        std::string restoredName;
        QVPreciseVector back;
        double backHeight = 1e9;
        bool sceneFollows = false;
        bool recordGone = false;
    } seen;
    QVEntity* player = nullptr;
    QVEntity* crate = nullptr;
    QVGameScenario steps;
    const auto live = [&] { return Gameplay().FindEntity(seen.crateID); };

    steps.Step("Settling", QVStandsStill(player, 30, [] {}), kStoredCratePassLimit - 3000);
    // The crate is let go onto the terrain once the terrain is under the character; from then on
    // it persists by its profile.
    steps.Step("CrateOnTheGround", [&](QVGameScenario::Pass& inPass) {
        if (!crate || crate->GetPersistenceProfile().IsEmpty() || crate->GetLifecycleStage() < 7 ||
            !crate->IsPhysicsPassive() || inPass.At() < 60)
            return;
        seen.crateID = crate->GetID();
        seen.profile = crate->GetPersistenceProfile().GetString().GetStd();
        seen.placed = crate->GetPlanetPosition();
        seen.placedHeight = HeightAboveTerrain(*crate);
        ASSERT_TRUE(RunScript("StartScene:PlayCharacter(false)"));
        inPass.Done();
    }, 600);
    // The viewer out in space is the player: the crate is put in storage under the planet.
    steps.Step("CrateStored", [&](QVGameScenario::Pass& inPass) {
        const QVSmartReference<QVStoredEntity> record = SaveLoad().GetStoredEntity(seen.crateID);
        if (live() || !record)
            return;
        seen.storedUnder = record->mParentID;
        seen.storedProfile = record->mPersistenceData.GetString().GetStd();
        const QVEntity* planet = Gameplay().FindEntity(record->mParentID);
        seen.planetID = planet && planet->IsPlanetEntity() ? planet->GetID() : QVID::None();
        seen.planetListsIt = planet && Lists(planet->GetStoredChildren(), seen.crateID);
        inPass.Done();
    }, 600);
    // The terrain round the character (and the crate beside it) goes.
    steps.Step("TerrainGone", [&](QVGameScenario::Pass& inPass) {
        if (player->IsOverTerrain())
            return;
        if (throughSave)
        {
            ASSERT_TRUE(RunScript("System.SaveGame('StoredCrate.sav')"));
        }
        inPass.Done();
    }, 3000);
    if (throughSave)
    {
        steps.Step("Saved", [&](QVGameScenario::Pass& inPass) {
            if (!IsSaveWritten(SaveLoad()))
                return;
            ASSERT_TRUE(RunScript("System.LoadGame('StoredCrate.sav')"));
            inPass.Done();
        }, 600);
        // The loaded game (the load runs at the next frame) has the record again, from the
        // savegame, and no live crate.
        steps.Step("Loaded", [&](QVGameScenario::Pass& inPass) {
            if (inPass.At() < 5)
                return;
            seen.storedAfterLoad = SaveLoad().GetStoredEntity(seen.crateID) != nullptr;
            seen.liveAfterLoad = live() != nullptr;
            inPass.Done();
        }, 600);
    }
    steps.Step("CharacterBack", [&](QVGameScenario::Pass& inPass) {
        ASSERT_TRUE(RunScript("StartScene:PlayCharacter(true)"));
        inPass.Done();
    });
    // The crate comes back beside the character, held without a body while there is no terrain
    // under it, and then stands on the terrain again.
    int standingSince = 0;
    steps.Step("CrateBack", [&](QVGameScenario::Pass& inPass) {
        QVEntity* back = live();
        if (!back)
            return;
        const bool overTerrain = back->IsOverTerrain();
        if (seen.restoredName.empty())
        {
            seen.restoredName = back->GetName().GetStd();
            seen.restoredOverTerrain = overTerrain;
        }
        if (back->IsHeld())
            ++seen.heldPasses;
        if (!overTerrain && (!back->IsPhysicsDisabled() || back->GetEntityPhysicsObject()))
            ++seen.bodyWithoutTerrain;
        const bool standing = overTerrain && back->GetLifecycleStage() >= 7 && back->IsPhysicsPassive();
        standingSince = standing ? (standingSince ? standingSince : inPass.Number()) : 0;
        if (!standingSince || inPass.Number() - standingSince < kStoredCrateSettlePasses)
            return;
        seen.back = back->GetPlanetPosition();
        seen.backHeight = HeightAboveTerrain(*back);
        seen.recordGone = SaveLoad().GetStoredEntity(seen.crateID) == nullptr;
        RunScript("__follows = StartScene.SurfaceCrate ~= nil and StartScene.SurfaceCrate.Engine ~= nil and "
                  "StartScene.SurfaceCrate.Engine:GetID() == " +
                  std::to_string(seen.crateID.GetValue()));
        seen.sceneFollows = Gameplay().GetScript()->GetGlobal("__follows").AsBool(false);
        inPass.Done();
    }, 3000);
    steps.SetStateReader([&] {
        QVEntity* back = seen.crateID.IsValid() ? live() : crate;
        if (!back)
            return std::string("no crate live; ") + std::to_string(SaveLoad().GetStoredCount()) + " stored";
        return "crate stage " + std::to_string(back->GetLifecycleStage()) + (back->IsHeld() ? ", held" : "") +
               (back->IsOverTerrain() ? ", over terrain" : "") + (back->IsPhysicsDisabled() ? ", no physics" : "") +
               ", height " + std::to_string(HeightAboveTerrain(*back));
    });
    RunScenario(steps, kStoredCratePassLimit, 3, [&] {
        player = FindEntity(Scene(), "QVPlayer");
        crate = FindEntity(Scene(), "Surface Crate");
        return player != nullptr;
    });

    ASSERT_TRUE(steps.IsDone()) << steps.Report();
    EXPECT_EQ(seen.profile, "PersistenceProp") << "the crate on the ground persists by the prop profile";
    EXPECT_TRUE(seen.planetID.IsValid()) << "stored under the planet";
    EXPECT_EQ(seen.storedUnder, seen.planetID);
    EXPECT_TRUE(seen.planetListsIt) << "the planet owns it as a stored child";
    EXPECT_EQ(seen.storedProfile, "PersistenceProp");
    if (throughSave)
    {
        EXPECT_TRUE(seen.storedAfterLoad) << "the savegame keeps the stored crate";
        EXPECT_FALSE(seen.liveAfterLoad);
    }
    EXPECT_EQ(seen.restoredName, "Surface Crate") << "the same crate, by its identifier";
    EXPECT_FALSE(seen.restoredOverTerrain) << "it came back before its terrain (else the hold is not shown)";
    EXPECT_GT(seen.heldPasses, 0) << "held until its terrain is there";
    EXPECT_EQ(seen.bodyWithoutTerrain, 0) << "no body while there is no terrain under it";
    EXPECT_LT(CrateAlongGround(seen.back, seen.placed), 0.3) << "back where it was left";
    EXPECT_NEAR(seen.backHeight, seen.placedHeight, 0.2) << "standing on the terrain, not fallen through";
    EXPECT_TRUE(seen.recordGone) << "its record leaves the storage";
    EXPECT_TRUE(seen.sceneFollows) << "the start scene keeps its hand on the crate that came back";
    if (throughSave)
    {
        EXPECT_EQ(Count("Finalize Load Game"), 1u);
    }
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

INSTANTIATE_TEST_SUITE_P(Kept, QVStoredCrateGameTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& inInfo) {
                             return inInfo.param ? std::string("ThroughASave") : std::string("InPlay");
                         });

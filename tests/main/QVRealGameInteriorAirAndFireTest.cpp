// The xeno building's interior in the real game holds air and can burn: its map has a room with a
// door to the outside (the entrance's), which the room pressure keeps as a breach. A fire a script
// starts spreads over the interior's cells; the game is saved and loaded with the fire burning and
// it burns on, until the script stops it.

#include "main/QVRealGameFixture.h"
#include "main/QVRealGameInteriors.h"

#include "entities/components/QVSceneComponents.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// The run normally ends much sooner, through EndAfterPass. Reaching this limit means a stage never
// finished, and its pass number in the results is still 0.
constexpr int kInteriorAirAndFirePassLimit = 4000;

// Runs the script text on the interior's script object, known to it as "interior".
bool RunOnInterior(QVInteriorEntity& ioInterior, const char* inText)
{
    // The prefix and the text form one Lua chunk, as in "local interior = __fireInterior.Engine
    // interior:StopFire()". The text must therefore start with a name or keyword: an opening
    // bracket would be read as a call of Engine.
    QVScript& script = *Gameplay().GetScript();
    script.GetGlobals().SetTableValue("__fireInterior", ioInterior.GetScript());
    return script.RunString((std::string("local interior = __fireInterior.Engine ") + inText).c_str());
}

class QVInteriorAirAndFireGameTest : public QVRealGameFixture
{
protected:
    void SetUp() override
    {
        QVRealGameFixture::SetUp();
        UseSmallWindow(160, 90);
    }
};
} // namespace

TEST_F(QVInteriorAirAndFireGameTest, TheInteriorHasABreachAndAScriptsFireSpreadsAndIsSaved)
{
    // Carries the test's progress from one pass to the next. A pass number of 0 means that stage
    // has not been reached, so the fields serve both as the state of the steps below and as the
    // results checked at the end.
    struct
    {
        uint32_t interiorID = 0;
        bool recordsReady = false;
        int breachRooms = 0;
        int fireStartedAt = 0;
        float firstCount = 0.0f;
        float mostCount = 0.0f;
        int saveAsked = 0;
        float savedAmount = 0.0f;
        int loadAsked = 0;
        bool onFireAfterLoad = false;
        float amountAfterLoad = 0.0f;
        bool stopped = false;
        bool offAfterStop = false;
        int endedAt = 0;
    } seen;
    // Each call does at most one stage and returns: wait for the records, start the fire, let it
    // spread and save, load, stop the fire, check that it is out. An ASSERT in here leaves only
    // this call, not the test.
    EveryPass(5, kInteriorAirAndFirePassLimit, [&](int inPass) {
        if (seen.endedAt)
            return;
        // Looked up afresh on each pass, because the load comes between passes. From the first
        // find on it goes by identifier, so the loaded interior must come back under the same one.
        QVInteriorEntity* interior =
            seen.interiorID ? (Gameplay().FindEntity(QVID(seen.interiorID)) ? Gameplay().FindEntity(QVID(seen.interiorID))->AsInteriorEntity() : nullptr)
                            : FindSceneInterior();
        QVScene* scene = Gameplay().GetCurrentScene();
        if (!interior || !scene)
            return;
        QVSceneComponents& store = scene->GetComponents();
        const QVInteriorFireComponent* fire = store.mInteriorFire.Get(interior->GetID());
        const QVRoomPressureComponent* air = store.mRoomPressure.Get(interior->GetID());
        if (!seen.recordsReady)
        {
            if (!fire || !fire->mInitialised || !air || !air->mInitialised)
                return;
            seen.recordsReady = true;
            seen.interiorID = interior->GetID().GetValue();
        }
        seen.breachRooms = air->mBreachRooms.GetCount();
        if (!seen.fireStartedAt)
        {
            ASSERT_TRUE(RunOnInterior(*interior, "interior:StartFire(nil)"));
            seen.fireStartedAt = inPass;
            return;
        }
        const float count = fire->GetCurrent().mFireCount;
        if (seen.saveAsked == 0)
        {
            // The first count that is not zero is the baseline: counts of 0, 1 and 5 give a first
            // of 1 and a most of 5.
            if (seen.firstCount == 0.0f)
                seen.firstCount = count;
            seen.mostCount = std::max(seen.mostCount, count);
            // Spread for a while (a sweep takes about twenty frames), then save while it burns.
            if (inPass < seen.fireStartedAt + 400 || !fire->GetCurrent().mOnFire)
                return;
            seen.savedAmount = fire->GetCurrent().mFireAmount;
            seen.saveAsked = inPass;
            ASSERT_TRUE(Gameplay().GetScript()->RunString("System.SaveGame('Fire.sav')"));
            return;
        }
        if (seen.loadAsked == 0)
        {
            // A file can exist before it is fully written, so five passes must have gone by as
            // well.
            if (!std::filesystem::exists(mFolder.GetPath() / "UserData" / "Fire.sav") || inPass < seen.saveAsked + 5)
                return;
            seen.loadAsked = inPass;
            ASSERT_TRUE(Gameplay().GetScript()->RunString("System.LoadGame('Fire.sav')"));
            return;
        }
        if (inPass < seen.loadAsked + 10)
            return;
        if (!seen.stopped)
        {
            if (!fire || !fire->mInitialised)
                return;
            // Read before StopFire, which changes both; its effect is checked on a later pass.
            seen.onFireAfterLoad = fire->GetCurrent().mOnFire;
            seen.amountAfterLoad = fire->GetCurrent().mFireAmount;
            ASSERT_TRUE(RunOnInterior(*interior, "interior:StopFire()"));
            seen.stopped = true;
            return;
        }
        seen.offAfterStop = !fire->GetCurrent().mOnFire && fire->GetCurrent().mFireAmount == 0.0f;
        seen.endedAt = inPass;
        EndAfterPass(inPass);
    });
    RunGame(kInteriorAirAndFirePassLimit, 4);

    // The ASSERTs follow the order of the stages, so the first to fail names the one where the run
    // got stuck.
    ASSERT_TRUE(seen.recordsReady) << "the interior's fire and air records were never initialised";
    EXPECT_GT(seen.breachRooms, 0) << "the map has a room with a door leading outside";
    ASSERT_GT(seen.fireStartedAt, 0);
    EXPECT_GT(seen.mostCount, seen.firstCount) << "the fire spreads";
    ASSERT_GT(seen.saveAsked, 0) << "the fire went out before it was saved";
    ASSERT_GT(seen.endedAt, 0) << "the loaded game never got its fire back";
    EXPECT_TRUE(seen.onFireAfterLoad);
    // Read at least ten passes after the load was asked for, yet the amount must still match the
    // saved one to within 0.001.
    EXPECT_NEAR(seen.amountAfterLoad, seen.savedAmount, 1e-3f);
    EXPECT_TRUE(seen.offAfterStop) << "StopFire puts every fire out";
}

// The component getters and the script classes of the player's equipment, energy, stats and
// held items, called from Lua on an entity of a recording scene whose store holds its records;
// and the handles scripts keep, which answer nil once their record or entity is gone.
#include "entities/QVEntityTestFakes.h"
#include "entities/components/QVSceneComponents.h"
#include "entities/components/equipment/QVPlayerEnergy.h"
#include "entities/components/equipment/QVPlayerEquipmentComponent.h"
#include "entities/components/holding/QVItemHoldingComponent.h"
#include "entities/components/inventory/QVInventoryComponent.h"
#include "entities/components/weapons/QVLaserWeaponComponent.h"
#include "scriptapi/core/QVScriptAPI.h"
#include "scriptapi/QVScriptAPITestState.h"

#include <string>
#include <vector>

namespace
{
QVScript* sComponentScript = nullptr;

struct ScriptCase
{
    // Statements run with P (the player's Engine object) and the handles E, N, H, S and the
    // item identifiers GUN, RIFLE, CELL, LAMP bound; they leave their answer in r.
    const char* code;
    // A Lua expression over r that must be true afterwards.
    const char* check;
};
} // namespace

class QVComponentScriptTest : public QVScriptAPITestState
{
protected:
    void SetUp() override
    {
        OpenWith(&QVRegisterGameplayScriptAPI);
        mHost.script = &mScript;
        mScene.host = &mHost;
        sComponentScript = &mScript;
        QVScript::SetCurrentProvider([] { return sComponentScript; });
        Run(R"(
            local function New(self) local o = {} setmetatable(o, {__index = self}) return o end
            QVClasses = {
                Cell = { New = New, EquipmentGridTypeTool = true, EquipmentEnergyCapacity = 10 },
                Lamp = { New = New, EquipmentGridTypeTool = true, EquipmentTogglable = true },
                Gun = { New = New, Name = 'Gun', EquipmentGridTypeWeapon = true, EquipmentDamageMult = 2 },
                Rifle = { New = New, Name = 'Rifle', EquipmentGridTypeWeapon = true, EquipmentDamageMult = 3 },
            }
            Player = { Name = 'Player', HoldingData = { { SlotName = 'WEAPON' } } }
            function Player:New() local o = {} setmetatable(o, {__index = self}) return o end
            __player, __bare = Player:New(), { Name = 'Bare' })");
        mPlayer = Make("__player");
        mBare = Make("__bare");
        QVSceneComponents& store = *mScene.store;
        store.mInventory.Create(*mPlayer);
        mGun = PutItem("Gun", "WEAPON", 2, 1);
        mRifle = PutItem("Rifle", "WEAPON", 0, 1);
        mCell = PutItem("Cell", "TOOL", 0, 0);
        mLamp = PutItem("Lamp", "TOOL", 1, 0);
        store.mPlayerEquipment.Create(*mPlayer);
        store.mPlayerEnergy.Create(*mPlayer);
        store.mItemHolding.Create(*mPlayer);
        store.mPlayerEquipment.Get(mPlayer->GetID())->UseEquipment(*mPlayer, mCell, QVEnum("TOOL"));
        store.mPlayerEnergy.Get(mPlayer->GetID())->mPowerCurrent = 3.0f;
        for (const auto& [name, id] : {std::pair{"GUN", mGun}, {"RIFLE", mRifle}, {"CELL", mCell}, {"LAMP", mLamp}})
            mScript.GetGlobal("_G").SetTableValue(name, static_cast<double>(id.GetValue()));
        Run("P = __player.Engine\n"
            "E, N, H, S = QVGetPlayerEquipment(P), QVGetPlayerEnergy(P), QVGetItemHoldingComponent(P), "
            "QVGetPlayerStats(__player)");
    }
    void TearDown() override
    {
        QVScript::SetCurrentProvider(nullptr);
        mEntities.clear();
    }

    QVEntity* Make(const char* inGlobal)
    {
        QVEntity* entity = new QVEntity();
        entity->SetHost(mHost);
        mEntities.emplace_back(entity);
        entity->SetScript(mScript.GetGlobal(inGlobal));
        entity->InitFromScript();
        entity->SetScene(&mScene);
        return entity;
    }
    QVID PutItem(const char* inType, const char* inGridType, int32_t inX, int32_t inY)
    {
        QVInventoryItem& item = mScene.store->mInventory.Get(mPlayer->GetID())->mItems.AddDefault();
        item.mID = QVID();
        item.mType = QVEnum(inType);
        item.mCategory = QVEnum("EQUIPMENT");
        item.mGridType = QVEnum(inGridType);
        item.mCoordX = inX;
        item.mCoordY = inY;
        return item.mID;
    }
    void RunCases(const std::vector<ScriptCase>& inCases)
    {
        for (const ScriptCase& c : inCases)
        {
            Run((std::string("r = nil\n") + c.code).c_str());
            EXPECT_TRUE(Eval(c.check).AsBool(false)) << c.code << " -> " << c.check;
        }
    }

    RecordingHost mHost;
    FakeScene mScene;
    std::vector<QVSmartReference<QVEntity>> mEntities;
    QVEntity* mPlayer = nullptr;
    QVEntity* mBare = nullptr;
    QVID mGun, mRifle, mCell, mLamp;
};

// Each getter answers a handle for an entity with that record (given as its engine object or
// its script table) and nil otherwise.
TEST_F(QVComponentScriptTest, GettersAnswerHandlesOrNil)
{
    RunCases({
        {"r = { E ~= nil, N ~= nil, H ~= nil, S ~= nil }", "r[1] and r[2] and r[3] and r[4]"},
        {"r = QVGetPlayerEquipment(__player)", "r ~= nil"},
        {"r = { QVGetPlayerEquipment(__bare), QVGetPlayerEnergy(__bare.Engine), QVGetItemHoldingComponent(__bare),"
         " QVGetPlayerStats(__bare), QVGetInventory(__bare) }",
         "next(r) == nil"},
        {"r = { QVGetPlayerEquipment(nil), QVGetPlayerEnergy({}), QVGetPlayerStats(3) }", "next(r) == nil"},
    });
}

// The equipment, energy, stats and holding methods over the player's items.
TEST_F(QVComponentScriptTest, MethodsReachTheRecords)
{
    RunCases({
        {"E:UseEquipment(GUN, 'WEAPON') r = E:GetUsedEquipmentID('WEAPON')", "r == GUN"},
        {"r = { E:IsEquipmentActive(CELL), E:IsEquipmentActive(12345) }", "r[1] == true and r[2] == false"},
        {"r = { E:IsEquipmentTypeActive('Cell'), E:IsEquipmentTypeActive('Hat') }", "r[1] == true and r[2] == false"},
        {"r = { E:IsUsingEquipmentType('Gun'), E:IsUsingEquipmentType('Rifle') }", "r[1] == true and r[2] == false"},
        {"r = E:GetEquipment('WEAPON')", "#r == 2 and r[1].ID == RIFLE and r[2].ID == GUN and r[2].CurrentlyUsing"},
        {"r = E:GetEquipment('TOOL')", "#r == 2 and r[1].ID == CELL and r[2].Togglable == true"},
        {"r = E:GetEquipment('HEAD')", "type(r) == 'table' and #r == 0"},
        {"r = E:GetEquipmentForID(LAMP)", "r.ID == LAMP and r.Active == true and r.CurrentlyUsing and r.Togglable"},
        {"r = E:GetEquipmentForID(12345)", "r == nil"},
        {"r = { E:GetDidJustMakeActive(), E:GetDidJustMakeInactive() }", "r[1] == true and r[2] == false"},
        {"r = { N:AttemptUse(0, 5, 1), N:GetRecentEnergyFailure(), N:GetPowerCurrent() }",
         "r[1] == false and r[2] == true and r[3] == 3"},
        {"r = { N:AttemptUse(0, 4, 0.5), N:GetPowerCurrent(), N:GetRechargeDeficit(), N:GetPowerCapacity() }",
         "r[1] == true and r[2] == 1 and r[3] == 0 and r[4] == 0"},
        {"r = S.DamageMult", "r == 2"},
        {"S.HealthRegenMult = 4 r = S.HealthRegenMult", "r == 4"},
        {"r = { H:GetHeldType('WEAPON'), H:GetHeldItem('WEAPON').Name, H:GetHeldType('HEAD') }",
         "r[1] == 'Gun' and r[2] == 'Gun' and r[3] == ''"},
        {"H:SetHeldItem('', 'WEAPON', 0) r = { H:GetHeldType('WEAPON'), H:GetHeldItem('WEAPON') }",
         "r[1] == '' and r[2] == nil"},
    });
    EXPECT_FLOAT_EQ(mScene.store->mPlayerEquipment.Get(mPlayer->GetID())->mStats.mHealthRegenMult, 4.0f);
    Run("H:SetHeldItem('Gun', 'HEAD', GUN)");
    EXPECT_TRUE(mReports.Contains("Cannot find holding slot: HEAD"));
}

// A handle kept by a script answers nil from every method once its record is removed, and again
// once its entity is gone; writing a stat then changes nothing. No call crashes.
TEST_F(QVComponentScriptTest, KeptHandlesAnswerNilOnceTheirRecordIsGone)
{
    const std::vector<ScriptCase> dead = {
        {"r = { E:IsEquipmentActive(CELL), E:IsEquipmentTypeActive('Cell'), E:IsUsingEquipmentType('Cell'),"
         " E:GetUsedEquipmentID('TOOL'), E:GetEquipment('TOOL'), E:GetEquipmentForID(CELL),"
         " E:GetDidJustMakeActive(), E:GetDidJustMakeInactive(), E:UseEquipment(GUN, 'WEAPON') }",
         "next(r) == nil"},
        {"r = { N:AttemptUse(0, 1, 1), N:GetPowerCapacity(), N:GetPowerCurrent(), N:GetRechargeDeficit(),"
         " N:GetRecentEnergyFailure() }",
         "next(r) == nil"},
        {"r = { H:GetHeldItem('WEAPON'), H:GetHeldType('WEAPON'), H:SetHeldItem('Gun', 'WEAPON', GUN) }",
         "next(r) == nil"},
        {"S.DamageMult = 9 r = { S.DamageMult, S.HealthRegenMult }", "next(r) == nil"},
    };
    // The records go; other records of the sets move into their places.
    QVSceneComponents& store = *mScene.store;
    QVEntity* other = Make("__bare");
    store.mPlayerEquipment.Create(*other);
    store.mPlayerEnergy.Create(*other);
    store.mItemHolding.Create(*other);
    store.mPlayerEquipment.Destroy(*mPlayer);
    store.mPlayerEnergy.Destroy(*mPlayer);
    store.mItemHolding.Destroy(*mPlayer);
    RunCases(dead);
    EXPECT_FLOAT_EQ(store.mPlayerEquipment.Get(other->GetID())->mStats.mDamageMult, 0.0f);

    // Records back, then the entity gone from the identifier table.
    store.mPlayerEquipment.Create(*mPlayer);
    store.mPlayerEnergy.Create(*mPlayer);
    store.mItemHolding.Create(*mPlayer);
    Run("r = E:GetDidJustMakeActive()");
    EXPECT_TRUE(Eval("r ~= nil").AsBool(false)) << "the same handle finds the new record";
    mHost.UnregisterEntity(mPlayer->GetID());
    RunCases(dead);
    EXPECT_TRUE(ScriptErrors().empty());
}

// The laser weapon's getter answers a handle only for an entity with a laser record; the handle
// answers whether it fires or recharges and how far the cooldown has come.
TEST_F(QVComponentScriptTest, TheLaserWeaponAnswersThroughItsHandle)
{
    mScene.store->mLaserWeapon.Create(*mBare);
    QVLaserWeaponComponent& laser = *mScene.store->mLaserWeapon.Get(mBare->GetID());
    laser.mCooldownTime = 2.0f;
    laser.mCooldownTimer = 0.5f;
    RunCases({
        {"L = QVGetLaserWeaponComponent(__bare) r = { L:IsFiring(), L:IsRecharging(), L:GetRechargeFactor() }",
         "r[1] == false and r[2] == true and r[3] == 0.25"},
        {"r = QVGetLaserWeaponComponent(__player)", "r == nil"},
    });
    laser.mState = 1;
    RunCases({{"r = { L:IsFiring(), L:IsRecharging() }", "r[1] == true and r[2] == false"}});
}

#pragma once

// The fixture of the player component tests: an owner entity in the fake scene whose store holds
// its inventory, equipment, energy and holding records, the gameplay script's item classes
// (QVClasses) made current for the class-table lookups, and a way to put items into the
// inventory by hand (its own placement rules are tested with the inventory).
#include "entities/QVEntityTestFixture.h"

#include "entities/components/QVSceneComponents.h"
#include "entities/components/equipment/QVPlayerEnergy.h"
#include "entities/components/equipment/QVPlayerEquipmentComponent.h"
#include "entities/components/holding/QVItemHoldingComponent.h"
#include "entities/components/inventory/QVInventoryComponent.h"

class QVPlayerComponentsTest : public QVEntityTest
{
protected:
    // Item classes: their equipment keys, hold placement and constructor.
    static constexpr const char* QV_ITEM_CLASSES = R"(
        local function New(self) local o = {} setmetatable(o, {__index = self}) return o end
        QVClasses = {
            Cell = { New = New, EquipmentGridTypeTool = true, EquipmentEnergyCapacity = 10,
                     EquipmentEnergyRechargeRate = 1 },
            Drain = { New = New, EquipmentGridTypeBody = true, EquipmentEnergyCapacity = -4 },
            Lamp = { New = New, EquipmentGridTypeTool = true, EquipmentTogglable = true },
            Gun = { New = New, EquipmentGridTypeWeapon = true, EquipmentDamageMult = 2,
                    PlayerHoldLocation = { 0.2, 0.1, 0 }, PlayerHoldRotation = { 0.5, 0, 0.3 } },
            Rifle = { New = New, EquipmentGridTypeWeapon = true, EquipmentDamageMult = 3 },
        }
    )";

    void SetUp() override
    {
        QVEntityTest::SetUp();
        sCurrent = &mScript;
        QVScript::SetCurrentProvider([] { return sCurrent; });
        ASSERT_TRUE(mScript.RunString(QV_ITEM_CLASSES));
        mStore = mScene.store.Get();
    }
    void TearDown() override
    {
        QVScript::SetCurrentProvider(nullptr);
        sCurrent = nullptr;
        QVEntityTest::TearDown();
    }

    // An entity of the scene with the class body given.
    QVEntity* MakeOwner(const char* inBody = "Name = 'Player'")
    {
        QVEntity* entity = Make(inBody);
        entity->SetScene(&mScene);
        return entity;
    }
    // The owner's records, made in the store in the content's order.
    void AddRecords(QVEntity& ioOwner, bool inHolding)
    {
        mStore->mInventory.Create(ioOwner);
        mStore->mPlayerEquipment.Create(ioOwner);
        mStore->mPlayerEnergy.Create(ioOwner);
        if (inHolding)
            mStore->mItemHolding.Create(ioOwner);
    }
    QVInventoryComponent& Inventory(const QVEntity& inOwner) { return *mStore->mInventory.Get(inOwner.GetID()); }
    QVPlayerEquipmentComponent& Equipment(const QVEntity& inOwner)
    {
        return *mStore->mPlayerEquipment.Get(inOwner.GetID());
    }
    QVPlayerEnergy& Energy(const QVEntity& inOwner) { return *mStore->mPlayerEnergy.Get(inOwner.GetID()); }
    QVItemHoldingComponent& Holding(const QVEntity& inOwner) { return *mStore->mItemHolding.Get(inOwner.GetID()); }

    // Puts an item of the class into the inventory by hand (category, grid type and cell as
    // given) and answers its identifier.
    QVID PutItem(const QVEntity& inOwner, const char* inType, const char* inCategory, const char* inGridType,
                 int32_t inX = 0, int32_t inY = 0, bool inPlaced = true)
    {
        QVInventoryItem& item = Inventory(inOwner).mItems.AddDefault();
        item.mID = QVID(); // a new identifier
        item.mType = QVEnum(inType);
        item.mCategory = QVEnum(inCategory);
        item.mGridType = QVEnum(inGridType);
        item.mCoordX = inX;
        item.mCoordY = inY;
        item.mCount = 1;
        item.mPlaced = inPlaced;
        return item.mID;
    }

    static inline QVScript* sCurrent = nullptr;
    QVSceneComponents* mStore = nullptr;
};

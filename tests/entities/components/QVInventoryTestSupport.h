/*
 * Gives each test a scene entity with a new inventory record, plus short ways to add items and
 * read cells back. An item's size is found in two steps: its script class names a record, and the
 * record holds width, height and empty squares, so "Box" leads to "InvTestBox" and covers 2 x 2
 * cells. SetUp must fill both before a test adds items by type.
 */
#pragma once

// What the inventory tests share: the entity fixture with an inventory record of a scene
// entity, item classes in the script's class table and their inventory item records.
#include "entities/QVEntityTestFixture.h"

#include "content/manager/QVContentManager.h"
#include "content/records/QVDataEquipment.h"
#include "content/records/QVDataInventoryItem.h"
#include "entities/components/QVSceneComponents.h"
#include "entities/components/inventory/QVInventoryComponent.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"

#include <initializer_list>
#include <utility>

class QVInventoryTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        // Item classes name their records; the records are stored process-wide, as the data
        // scripts store them.
        ASSERT_TRUE(mScript.RunString("QVClasses = {"
                                      " Box = { InventoryType = 'InvTestBox' },"
                                      " Ring = { InventoryType = 'InvTestRing' },"
                                      " Pebble = { InventoryType = 'InvTestPebble' },"
                                      " Helmet = { InventoryType = 'InvTestHelmet' },"
                                      " Unknown = { InventoryType = 'InvTestNoSuchRecord' },"
                                      "}"));
        // "InvTestNoSuchRecord", named by the class Unknown, is deliberately not stored here: it
        // lets a test reach the default footprint.
        StoreItem("InvTestBox", 2, 2, {});
        StoreItem("InvTestRing", 3, 3, {{1, 1}});
        StoreItem("InvTestPebble", 1, 1, {});
        StoreItem("InvTestHelmet", 2, 3, {});
        mOwner = Make("");
        mOwner->SetScene(&mScene);
        mInventory = &mScene.store->GetSet<QVInventoryComponent>().Create(*mOwner);
    }

    // Writes the empty squares as a list with number keys from 0 and a "Count". For the ring that
    // is entry 0 with X = 1, Y = 1 and a Count of 1; with no empty squares the Count is 0.
    static void StoreItem(const char* inName, int32_t inWidth, int32_t inHeight,
                          std::initializer_list<std::pair<int32_t, int32_t>> inEmpty)
    {
        const QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
        table->SetEnum("Name", QVEnum(inName));
        table->SetInt("Width", inWidth);
        table->SetInt("Height", inHeight);
        const QVSmartReference<QVTable> squares = table->SetTable("EmptyGridSquares", nullptr);
        int32_t index = 0;
        for (const auto& [x, y] : inEmpty)
        {
            const QVSmartReference<QVSLTable> entry(QVSLTable::TakeFromPool());
            entry->SetInt("X", x);
            entry->SetInt("Y", y);
            squares->SetAtom(QVSLAtom::MakeNumber(index++), QVSLAtom(entry.Get()));
        }
        squares->SetInt("Count", index);
        QVContentManager::Get().SetInventoryItem(*table, QVEnum(inName));
    }

    // The identifier covering the cell; invalid for a free or missing cell.
    QVID ItemAt(const char* inCategory, int32_t inX, int32_t inY) const
    {
        // Cells show the occupancy as last updated, so a test that edits mItems directly calls
        // UpdateOccupancy first.
        const QVInventoryCell* cell = mInventory->FindCell(QVEnum(inCategory), inX, inY);
        return cell ? cell->mItemID : QVID::None();
    }

    // Returns the new item's identifier even when it fitted nowhere, since such an item is still
    // kept; pass outPlaced to tell the two apart.
    QVID Add(const char* inType, const char* inCategory = "INVENTORY", bool* outPlaced = nullptr)
    {
        const QVID id;
        const bool placed = mInventory->AddItem(id, QVEnum(inType), QVEnum(inCategory));
        if (outPlaced)
            *outPlaced = placed;
        return id;
    }

    QVEntity* mOwner = nullptr;
    // Points into the scene's set of records. Creating another inventory record can move them, so
    // don't use this pointer after that.
    QVInventoryComponent* mInventory = nullptr;
};

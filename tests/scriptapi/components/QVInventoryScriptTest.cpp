// The inventory class QVSystemInventory seen from the gameplay context's scripts: what its
// methods answer for a live record, and nil from every method once the record, its entity or
// its scene is gone.
#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "entities/components/QVComponentHandle.h"
#include "entities/components/QVSceneComponents.h"
#include "entities/components/inventory/QVInventoryComponent.h"
#include "game/scene/QVSceneTestSupport.h"
#include "rules/values/QVSLTable.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <string>

namespace
{
using Handle = QVComponentHandle<QVInventoryComponent>;

// The tests reach the inventory through the Lua global inv, a handle to the record of mOwner in
// the scene "Main". A check hands an expression to Eval, which stores its result in a Lua global
// and reads that back in C++.
class QVInventoryScriptTest : public ::testing::Test
{
protected:
    // Bar leads by its InventoryType to the 3 by 1 record stored here, while Crate names a type
    // that gets no record, so the tests can see the default size as well.
    QVInventoryScriptTest() : mScene(mFixture.AddScene("Main"))
    {
        mScene.SetMakesAnchors(false);
        const QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
        table->SetEnum("Name", QVEnum("ScriptTestBar"));
        table->SetInt("Width", 3);
        table->SetInt("Height", 1);
        QVContentManager::Get().SetInventoryItem(*table, QVEnum("ScriptTestBar"));
        mFixture.Run("QVClasses = QVClasses or {}"
                     " QVClasses.Bar = { InventoryType = 'ScriptTestBar' }"
                     " QVClasses.Crate = { InventoryType = 'ScriptTestNoRecord' }");
        mOwner = mFixture.MakeEntity("Owner");
        mScene.AddEntity(*mOwner);
        mOwner->SetScene(&mScene);
        mScene.GetComponentStore()->GetSet<QVInventoryComponent>().Create(*mOwner);
        // The handle holds the entity's ID and host, not the record's address, so it can outlive
        // the record and find a new one for the same entity.
        luabind::globals(mFixture.mGameplay.GetScript()->GetState())["inv"] = Handle{mOwner->GetID(), &mOwner->GetHost()};
    }

    QVScriptVar Eval(const std::string& inExpression)
    {
        mFixture.Run("__value = " + inExpression);
        return mFixture.mGameplay.GetScript()->GetGlobal("__value");
    }
    int32_t Int(const std::string& inExpression) { return Eval(inExpression).AsInt(-12345); }
    std::string Text(const std::string& inExpression) { return Eval(inExpression).AsString("<none>").GetStd(); }
    bool Bool(const std::string& inExpression) { return Eval(inExpression).AsBool(false); }

    // Members are built in this order: the recorder is up before the fixture, and mScene refers
    // into mFixture, so it has to follow it.
    QVReportRecorder mReports;
    QVSceneFixture mFixture;
    QVScene& mScene;
    QVSmartReference<QVEntity> mOwner;
};
} // namespace

// Extents, items, cells and drag states as the inventory screen's scripts read them.
TEST_F(QVInventoryScriptTest, MethodsAnswerForALiveRecord)
{
    struct Case
    {
        const char* mExpression;
        int32_t mValue;
    };
    // Bounds are inclusive: EQUIPMENT rows run from -5 to 11, which is 11 + 5 + 1 = 17, its
    // height. An unknown grid has width 0 and the lowest int32 as its bounds, written as a
    // subtraction because 2147483648 does not fit an int. The zero count for Bar holds until the
    // Add calls.
    const Case numbers[] = {
        {"inv:GetWidth('INVENTORY')", 17},   {"inv:GetHeight('EQUIPMENT')", 17}, {"inv:GetMinX('EQUIPMENT')", -8},
        {"inv:GetMinY('EQUIPMENT')", -5},    {"inv:GetMaxX('EQUIPMENT')", 7},    {"inv:GetMaxY('EQUIPMENT')", 11},
        {"inv:GetWidth('none')", 0},         {"inv:GetMinX('none')", -2147483647 - 1},
        {"inv:GetMaxY('none')", -2147483647 - 1}, {"inv:GetItemCount('Bar')", 0},
    };
    for (const Case& c : numbers)
        EXPECT_EQ(Int(c.mExpression), c.mValue) << c.mExpression;

    EXPECT_TRUE(Bool("inv:Add('Bar')"));
    EXPECT_TRUE(Bool("inv:Add('Bar')"));
    EXPECT_TRUE(Bool("inv:HasItem('Bar')"));
    EXPECT_FALSE(Bool("inv:HasItem('Crate')"));
    EXPECT_EQ(Int("inv:GetItemCount('Bar')"), 1) << "1 for any number of items of a type";

    mFixture.Run("items = inv:GetItems('INVENTORY') first = items[1] second = items[2]");
    EXPECT_EQ(Int("#items"), 2);
    EXPECT_EQ(Text("first.TypeName"), "Bar");
    EXPECT_EQ(Text("first.Category"), "Bar") << "the type's name, as the screen's scripts expect";
    EXPECT_EQ(Int("first.Width"), 3);
    EXPECT_EQ(Int("first.Height"), 1);
    // The second bar takes columns 3 to 5 of row 0, right beside the first. The cell and drag
    // checks below rely on this.
    EXPECT_EQ(Int("second.CoordX"), 3);
    EXPECT_EQ(Int("second.CoordY"), 0);
    EXPECT_EQ(Text("first.Icon"), "Icon: ScriptTestBar.png");
    EXPECT_EQ(Text("first.BackgroundIcon"), "3.1:OOO.png");
    EXPECT_EQ(Int("#inv:GetItems('EQUIPMENT')"), 0);
    EXPECT_TRUE(Bool("inv:GetItem(first.ID).ID == first.ID"));
    EXPECT_TRUE(Bool("inv:GetItem(123456789) == nil"));

    EXPECT_TRUE(Bool("inv:GetCoordInfo(4, 0, 'INVENTORY').ItemID == second.ID"));
    EXPECT_TRUE(Bool("inv:GetCoordInfo(0, 0, 'INVENTORY').GridOpen"));
    EXPECT_EQ(Text("inv:GetCoordInfo(-1, -3, 'EQUIPMENT').GridType"), "HEAD");
    mFixture.Run("missing = inv:GetCoordInfo(50, 50, 'INVENTORY')");
    EXPECT_FALSE(Bool("missing.GridOpen"));
    EXPECT_EQ(Text("missing.GridType"), "");
    EXPECT_EQ(Int("missing.ItemID"), 0);

    EXPECT_FALSE(Bool("inv:GetCanBePlaced(first.ID, 2, 0, 'INVENTORY')"));
    EXPECT_TRUE(Bool("inv:GetCanBePlaced(first.ID, 0, 1, 'INVENTORY')"));
    // An unknown ID is tried with the default size: from column 12 it needs 12 and 13, from 13 it
    // would need 14, which is refused although GetWidth answers 17.
    EXPECT_TRUE(Bool("inv:GetCanBePlaced(999999, 12, 10, 'INVENTORY')")) << "default 2 x 2";
    EXPECT_FALSE(Bool("inv:GetCanBePlaced(999999, 13, 10, 'INVENTORY')"));
    // The arguments are the cell asked about, the dragged item and its target corner. Dragged to
    // (2, 0), the first bar would cover (4, 0), held by the second: BLOCKING. Dragged to (0, 1) it
    // misses (5, 0), which is merely OCCUPIED, and covers the free cell (0, 1): PLACING. An
    // unknown item gives an empty text.
    EXPECT_EQ(Text("inv:GetCoordStateDragging(4, 0, first.ID, 2, 0, 'INVENTORY')"), "BLOCKING");
    EXPECT_EQ(Text("inv:GetCoordStateDragging(5, 0, first.ID, 0, 1, 'INVENTORY')"), "OCCUPIED");
    EXPECT_EQ(Text("inv:GetCoordStateDragging(0, 1, first.ID, 0, 1, 'INVENTORY')"), "PLACING");
    EXPECT_EQ(Text("inv:GetCoordStateDragging(0, 1, 999999, 0, 1, 'INVENTORY')"), "");

    EXPECT_TRUE(Bool("inv:Place(first.ID, 0, 1, 'INVENTORY')"));
    EXPECT_FALSE(Bool("inv:Place(first.ID, 3, 0, 'INVENTORY')"));
    EXPECT_FALSE(Bool("inv:Place(999999, 0, 5, 'INVENTORY')"));
    EXPECT_TRUE(Bool("inv:RemoveItem(second.ID)"));
    EXPECT_FALSE(Bool("inv:RemoveItem(second.ID)"));
    EXPECT_EQ(Int("#inv:GetItems('INVENTORY')"), 1);
    // Unknown grids, cells and IDs are ordinary questions and must report nothing. The streamed
    // text is evaluated when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(mReports.GetReports().empty()) << mReports.GetTexts().front();
}

// An item that fits nowhere is refused by Add and AddEquipment, kept, and placed later.
TEST_F(QVInventoryScriptTest, AddAnswersFalseForAnItemThatFitsNowhere)
{
    // Without permissions an item fits no body slot.
    EXPECT_FALSE(Bool("inv:AddEquipment('Crate')"));
    // False from AddEquipment means not placed, not discarded: the item is listed under EQUIPMENT,
    // but the HEAD cell does not hold it.
    EXPECT_EQ(Int("#inv:GetItems('EQUIPMENT')"), 1);
    mFixture.Run("kept = inv:GetItems('EQUIPMENT')[1]");
    EXPECT_FALSE(Bool("inv:GetCoordInfo(-1, -3, 'EQUIPMENT').ItemID == kept.ID"));
    // Place moves the item from one grid to the other by its ID. At 2 by 2 it covers (1, 1) from
    // the corner (0, 0).
    EXPECT_TRUE(Bool("inv:Place(kept.ID, 0, 0, 'INVENTORY')"));
    EXPECT_TRUE(Bool("inv:GetCoordInfo(1, 1, 'INVENTORY').ItemID == kept.ID"));
    EXPECT_EQ(Int("#inv:GetItems('EQUIPMENT')"), 0);
}

// A handle kept by a script answers nil from every method once its record is gone: the record
// removed, or its entity taken out of the scene.
TEST_F(QVInventoryScriptTest, MethodsOfAGoneRecordAnswerNil)
{
    mFixture.Run("inv:Add('Bar')");
    const char* calls[] = {
        "inv:GetWidth('INVENTORY')", "inv:GetHeight('INVENTORY')", "inv:GetMinX('INVENTORY')",
        "inv:GetMinY('INVENTORY')",  "inv:GetMaxX('INVENTORY')",   "inv:GetMaxY('INVENTORY')",
        "inv:HasItem('Bar')",        "inv:GetItemCount('Bar')",    "inv:GetItem(1)",
        "inv:GetItems('INVENTORY')", "inv:GetCanBePlaced(1, 0, 0, 'INVENTORY')",
        "inv:Add('Bar')",            "inv:AddEquipment('Bar')",    "inv:RemoveItem(1)",
        "inv:Place(1, 0, 0, 'INVENTORY')", "inv:GetCoordInfo(0, 0, 'INVENTORY')",
        "inv:GetCoordStateDragging(0, 0, 1, 0, 0, 'INVENTORY')",
    };
    EXPECT_FALSE(Eval(calls[0]).IsEmpty());

    mScene.GetComponentStore()->GetSet<QVInventoryComponent>().Destroy(*mOwner);
    for (const char* call : calls)
        EXPECT_TRUE(Eval(std::string("(") + call + ") == nil").AsBool(false)) << call;

    // A record of an entity no longer in the scene.
    mScene.GetComponentStore()->GetSet<QVInventoryComponent>().Create(*mOwner);
    // The old handle works with the new record. Without this check the nils after the removal
    // could be left over from the Destroy above.
    EXPECT_EQ(Int("inv:GetWidth('INVENTORY')"), 17);
    // mOwner still holds the entity, so this is a living entity without a scene, not a deleted
    // one.
    mScene.RemoveEntity(*mOwner);
    mOwner->SetScene(nullptr);
    for (const char* call : calls)
        EXPECT_TRUE(Eval(std::string("(") + call + ") == nil").AsBool(false)) << call;
}

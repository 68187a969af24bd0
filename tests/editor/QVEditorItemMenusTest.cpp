// The inventory item and equipment menus on the default editor data, driven through the debug
// interface's input: a typed value reaches the record the game reads, what the menu does not
// show survives the write-back and "Export Data", and sizes out of range are refused.

#include "editor/QVEditorTestFixture.h"

#include "content/records/QVDataCategory.h"
#include "content/records/QVDataEquipment.h"
#include "editor/QVEditorMenuEquipment.h"
#include "editor/QVEditorMenuInventoryItem.h"
#include "editor/QVEditorObjectKinds.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

namespace
{
const QVEnum kEquipment(QVDataEquipment::QV_CATEGORY_NAME);
} // namespace

class QVEditorItemMenusTest : public ::testing::Test, public QVEditorTestFixture
{
protected:
    void SetUp() override
    {
        mEditor.SetOpen(true);
        Frame(2);
    }

    void TypeIntoField(int32_t inRow, const std::string& inText)
    {
        float x = 0.0f;
        float y = 0.0f;
        ASSERT_TRUE(FindFieldRow(LastMenu(), inRow, x, y));
        Click(x, y);
        Type(inText);
    }

    // The records as a fresh content manager loads them from the exported editor data.
    void ExportAndLoad(QVContentManager& outFresh)
    {
        ASSERT_TRUE(mEditor.ExportData(mGame.mGameplay));
        QVScript& script = *mGame.mGameplay.GetScript();
        const QVScriptVar data =
            script.GetGlobals().CallMemberFunction("QVLoadLuaDataFile", QVString("Scripts\\Data\\QVEditorData.lua"), 1);
        ASSERT_TRUE(data.IsTable());
        outFresh.LoadDataScripts(data, script);
    }
};

// Opened and left alone, the item is not written back; a typed width is in the item the game
// reads at once, with its empty square (which the menu does not show) and its other values kept,
// and it survives an export. A negative or too large height (over 32 squares) is refused and the
// item keeps its height.
TEST_F(QVEditorItemMenusTest, AnInventoryItemsTypedSizeReachesTheGameAndKeepsItsEmptySquares)
{
    MarkStoredTable(QVDataCategory::QV_DATA_INVENTORY_ITEMS, "Blaster");
    const auto& menu = OpenMenu<QVEditorMenuInventoryItem>(QV_OBJECT_TYPE_INVENTORY_ITEMS, "Blaster");
    Frame(3);
    EXPECT_TRUE(IsStoredTableMarked(QVDataCategory::QV_DATA_INVENTORY_ITEMS, "Blaster"));
    EXPECT_EQ(menu.GetTitle().GetStd().substr(0, 23), "InventoryItem: Blaster#");
    EXPECT_EQ(menu.GetRecord().mWidth, 3);

    TypeIntoField(0, "4");
    QVDataInventoryItem item = mContent.GetInventoryItem(QVEnum("Blaster"));
    EXPECT_EQ(item.mWidth, 4);
    EXPECT_EQ(item.mHeight, 2);
    EXPECT_TRUE(item.IsEmptySquare(2, 1)) << "the empty square the menu does not show";
    EXPECT_EQ(item.mIconPalette, QVEnum("Hull_Navy"));
    EXPECT_FLOAT_EQ(item.mIconCameraFOV, 40.0f);

    // The field applies each typed character: of "33" the first "3" is taken, the second refused.
    const struct
    {
        const char* mTyped;
        int32_t mKept;
    } refusals[] = {{"-3", 2}, {"33", 3}};
    for (const auto& refusal : refusals)
    {
        TypeIntoField(1, refusal.mTyped);
        EXPECT_TRUE(menu.IsSizeRefused()) << refusal.mTyped;
        EXPECT_EQ(mContent.GetInventoryItem(QVEnum("Blaster")).mHeight, refusal.mKept) << refusal.mTyped;
        EXPECT_EQ(menu.GetRecord().mHeight, refusal.mKept) << refusal.mTyped;
    }
    TypeIntoField(1, "1");
    EXPECT_FALSE(menu.IsSizeRefused());
    EXPECT_EQ(mContent.GetInventoryItem(QVEnum("Blaster")).mHeight, 1);

    QVContentManager fresh;
    ExportAndLoad(fresh);
    item = fresh.GetInventoryItem(QVEnum("Blaster"));
    EXPECT_EQ(item.mWidth, 4);
    EXPECT_EQ(item.mHeight, 1);
    EXPECT_TRUE(item.IsEmptySquare(2, 1));
    fresh.Cleanup();
}

// The icon is made only by "Refresh": none before it and none in frames without an edit (each
// icon is a new render scene with new identifiers), one for an item with a model, none for a
// name without a stored item (the defaults: 2 x 2, field of view 60, no model).
TEST_F(QVEditorItemMenusTest, TheIconIsMadeOnRefreshAndOnlyForAnItemWithAModel)
{
    auto& blaster = OpenMenu<QVEditorMenuInventoryItem>(QV_OBJECT_TYPE_INVENTORY_ITEMS, "Blaster");
    const uint32_t nextID = QVID::GetNextValue();
    Frame(10);
    EXPECT_EQ(QVID::GetNextValue(), nextID) << "frames without an edit made new scenes";
    EXPECT_FALSE(blaster.GetIconID().IsValid());
    blaster.RefreshIcon();
    EXPECT_TRUE(blaster.GetIconID().IsValid());

    auto& fresh = OpenMenu<QVEditorMenuInventoryItem>(QV_OBJECT_TYPE_INVENTORY_ITEMS, "NoSuchItem");
    EXPECT_EQ(fresh.GetRecord().mWidth, 2);
    EXPECT_EQ(fresh.GetRecord().mHeight, 2);
    EXPECT_FLOAT_EQ(fresh.GetRecord().mIconCameraFOV, 60.0f);
    fresh.RefreshIcon();
    EXPECT_FALSE(fresh.GetIconID().IsValid());
}

// A typed equipment value is written into the content manager's "Equipment" record, the one it
// holds and exports (not a table nothing keeps); the grid type and energy use, which the menu
// does not show, are written back as they were.
TEST_F(QVEditorItemMenusTest, AnEquipmentValueReachesTheHeldRecordAndSurvivesAnExport)
{
    const auto& menu = OpenMenu<QVEditorMenuEquipment>(QVEnum("Equipment"), "Blaster");
    EXPECT_FLOAT_EQ(menu.GetRecord().mDamageMultiplier, 1.0f);
    EXPECT_TRUE(menu.GetRecord().mGridTypeWeapon);

    // Rows: Togglable, Energy Capacity, Jump Level, Jetpack Level, Speed Mult, Health Regen
    // Mult, Damage Mult.
    TypeIntoField(6, "2.5");
    QVDataEquipment held = mContent.GetEquipment(QVEnum("Blaster"));
    EXPECT_FLOAT_EQ(held.mDamageMultiplier, 2.5f);
    EXPECT_TRUE(held.mGridTypeWeapon);
    EXPECT_FLOAT_EQ(held.mEnergyUseAmount, 2.0f);
    EXPECT_FLOAT_EQ(mContent.GetRegisteredDataScript(kEquipment, QVEnum("Blaster")).GetFloat("EquipmentDamageMult", 0.0f),
                    2.5f);
    EXPECT_FLOAT_EQ(mContent.GetEquipment(QVEnum("Laser")).mDamageMultiplier, 1.0f) << "another record untouched";

    QVContentManager fresh;
    ExportAndLoad(fresh);
    held = fresh.GetEquipment(QVEnum("Blaster"));
    EXPECT_FLOAT_EQ(held.mDamageMultiplier, 2.5f);
    EXPECT_TRUE(held.mGridTypeWeapon);
    EXPECT_FLOAT_EQ(held.mEnergyUseAmount, 2.0f);
    fresh.Cleanup();
}

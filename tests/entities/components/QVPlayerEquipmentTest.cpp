#include "entities/components/QVPlayerComponentsFixture.h"

#include "rules/values/QVSLTable.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVScriptedTestContext.h"

#include <string>
#include <vector>

namespace
{
// An entry made by hand: its energy capacity, whether it is used, and its other stats.
struct EntryValues
{
    float capacity;
    bool using_;
    float jump = 0.0f;
    float speed = 0.0f;
};

QVPlayerEquipmentComponent MakeEquipment(const std::vector<EntryValues>& inEntries)
{
    QVPlayerEquipmentComponent equipment;
    for (const EntryValues& values : inEntries)
    {
        QVEquipmentEntry& entry = equipment.mEntries.AddDefault();
        entry.mID = QVID();
        entry.mCurrentlyUsing = values.using_;
        entry.mData.mEnergyCapacity = values.capacity;
        entry.mData.mJumpLevel = values.jump;
        entry.mData.mSpeedMultiplier = values.speed;
    }
    return equipment;
}
} // namespace

// The energy budget: pieces with a negative capacity consume what the pieces before them in
// entry order left; passes repeat until no piece changes, and the capacity that remains is the
// energy's.
TEST(QVPlayerEquipment, RecomputePowersPiecesUnderTheEnergyBudget)
{
    struct Case
    {
        const char* name;
        std::vector<EntryValues> entries;
        std::vector<int32_t> active;
        float capacity;
    };
    const Case cases[] = {
        {"supplier and consumer, both used", {{10, true}, {-4, true}}, {1, 1}, 6.0f},
        {"consumer before a small supplier", {{-4, true}, {3, true}}, {0, 1}, 3.0f},
        {"second consumer beyond what is left", {{10, true}, {-4, true}, {-8, true}}, {1, 1, 0}, 6.0f},
        {"a supplier not in use supplies nothing", {{10, false}, {-4, true}}, {1, 0}, 0.0f},
        {"a consumer not in use takes nothing", {{10, true}, {-4, false}}, {1, 1}, 10.0f},
        {"nothing", {}, {}, 0.0f},
    };
    for (const Case& c : cases)
    {
        QVPlayerEquipmentComponent equipment = MakeEquipment(c.entries);
        equipment.Recompute();
        std::vector<int32_t> active;
        for (const QVEquipmentEntry& entry : equipment.mEntries)
            active.push_back(entry.mActive);
        EXPECT_EQ(active, c.active) << c.name;
        EXPECT_FLOAT_EQ(equipment.mStats.mEnergyCapacity, c.capacity) << c.name;
    }
}

// A consumer that loses its budget goes off and is listed as deactivated; the lists never hold
// an identifier on both sides.
TEST(QVPlayerEquipment, RecomputeSwitchesAConsumerOffWhenItsSupplierGoes)
{
    QVPlayerEquipmentComponent equipment = MakeEquipment({{10, true}, {-4, true}});
    equipment.Recompute();
    const QVID consumer = equipment.mEntries[1].mID;
    ASSERT_EQ(equipment.mEntries[1].mActive, 1);
    equipment.mEntries[0].mCurrentlyUsing = false;
    equipment.Recompute();
    EXPECT_EQ(equipment.mEntries[1].mActive, 0);
    EXPECT_TRUE(equipment.mDeactivatedIDs.Contains(consumer));
    EXPECT_FALSE(equipment.mActivatedIDs.Contains(consumer));
}

// Levels take the largest, multipliers and recharge rates add, and only supplied capacity
// counts; energy use takes no part.
TEST(QVPlayerEquipment, EquipmentRecordsAddUpIntoTheStats)
{
    QVPlayerStats totals;
    QVDataEquipment first;
    first.mJumpLevel = 1.0f;
    first.mSpeedMultiplier = 0.5f;
    first.mEnergyCapacity = -2.0f;
    first.mEnergyUseAmount = 7.0f;
    first.mEnergyRechargeRate = 1.0f;
    QVDataEquipment second;
    second.mJumpLevel = 2.0f;
    second.mSpeedMultiplier = 0.25f;
    second.mGroundPound = -1.0f;
    second.mEnergyCapacity = 5.0f;
    first.AddTo(totals);
    second.AddTo(totals);
    EXPECT_FLOAT_EQ(totals.mJumpLevel, 2.0f);
    EXPECT_FLOAT_EQ(totals.mSpeedMult, 0.75f);
    EXPECT_FLOAT_EQ(totals.mGroundPound, 0.0f) << "a negative level never lowers the maximum";
    EXPECT_FLOAT_EQ(totals.mEnergyCapacity, 5.0f);
    EXPECT_FLOAT_EQ(totals.mEnergyRechargeRate, QVPlayerStats::QV_BASE_RECHARGE_RATE + 1.0f);

    // Through the component: both pieces active and used.
    QVPlayerEquipmentComponent equipment = MakeEquipment({{0, true, 1.0f, 0.5f}, {0, true, 2.0f, 0.25f}});
    equipment.Recompute();
    EXPECT_FLOAT_EQ(equipment.mStats.mJumpLevel, 2.0f);
    EXPECT_FLOAT_EQ(equipment.mStats.mSpeedMult, 0.75f);
}

// Entries follow the equipped items: new ones in inventory order with their class's record (a
// togglable piece starts on), items elsewhere or unplaced are no equipment, and an entry whose
// item leaves goes while the others keep their state.
TEST_F(QVPlayerComponentsTest, RefreshFollowsTheEquippedItems)
{
    QVEntity* owner = MakeOwner();
    AddRecords(*owner, false);
    const QVID cell = PutItem(*owner, "Cell", "EQUIPMENT", "TOOL");
    const QVID lamp = PutItem(*owner, "Lamp", "EQUIPMENT", "TOOL", 1, 0);
    PutItem(*owner, "Drain", "INVENTORY", "");
    PutItem(*owner, "Gun", "EQUIPMENT", "WEAPON", 0, 0, false);
    QVPlayerEquipmentComponent& equipment = Equipment(*owner);
    equipment.Refresh(*owner);

    ASSERT_EQ(equipment.mEntries.GetCount(), 2);
    EXPECT_EQ(equipment.mEntries[0].mID, cell);
    EXPECT_FALSE(equipment.mEntries[0].mCurrentlyUsing);
    EXPECT_FLOAT_EQ(equipment.mEntries[0].mData.mEnergyCapacity, 10.0f) << "read from the class table";
    EXPECT_TRUE(equipment.mEntries[0].mData.mGridTypeTool);
    EXPECT_EQ(equipment.mEntries[1].mID, lamp);
    EXPECT_TRUE(equipment.mEntries[1].mCurrentlyUsing) << "a togglable piece starts switched on";
    EXPECT_TRUE(equipment.mDidJustMakeActive);
    EXPECT_EQ(equipment.mActivatedIDs.GetCount(), 2);

    // The flags last until the end of the frame's post-update.
    equipment.Update(*owner, 0.016f);
    EXPECT_FALSE(equipment.mDidJustMakeActive);

    equipment.mEntries[0].mCurrentlyUsing = true;
    Inventory(*owner).mItems[1].mCategory = QVEnum("INVENTORY");
    equipment.Refresh(*owner);
    ASSERT_EQ(equipment.mEntries.GetCount(), 1);
    EXPECT_EQ(equipment.mEntries[0].mID, cell);
    EXPECT_TRUE(equipment.mEntries[0].mCurrentlyUsing) << "a remaining entry keeps its state";
    EXPECT_FLOAT_EQ(equipment.mStats.mEnergyCapacity, 10.0f);
    EXPECT_FALSE(equipment.mDidJustMakeActive) << "nothing new went on";

    // Without an inventory nothing changes.
    QVPlayerEquipmentComponent alone;
    alone.Refresh(*MakeOwner("Name = 'Bare'"));
    EXPECT_TRUE(alone.mEntries.IsEmpty());
}

// The queries the scripts ask, over a weapon in use, a second weapon put away and a lamp.
TEST_F(QVPlayerComponentsTest, QueriesAnswerByItemTypeAndGridType)
{
    QVEntity* owner = MakeOwner();
    AddRecords(*owner, true);
    const QVID gun = PutItem(*owner, "Gun", "EQUIPMENT", "WEAPON");
    const QVID rifle = PutItem(*owner, "Rifle", "EQUIPMENT", "WEAPON", 2, 0);
    const QVID lamp = PutItem(*owner, "Lamp", "EQUIPMENT", "TOOL");
    QVPlayerEquipmentComponent& equipment = Equipment(*owner);
    equipment.Refresh(*owner);
    equipment.UseEquipment(*owner, rifle, QVEnum("WEAPON"));
    QVPlayerEquipmentComponent& after = Equipment(*owner);

    EXPECT_TRUE(after.IsEquipmentActive(gun));
    EXPECT_FALSE(after.IsEquipmentActive(QVID()));
    EXPECT_TRUE(after.IsEquipmentTypeActive(*owner, QVEnum("Rifle")));
    EXPECT_FALSE(after.IsEquipmentTypeActive(*owner, QVEnum("Drain")));
    EXPECT_TRUE(after.IsUsingEquipmentType(*owner, QVEnum("Rifle")));
    EXPECT_FALSE(after.IsUsingEquipmentType(*owner, QVEnum("Gun")));
    EXPECT_EQ(after.GetUsedEquipmentID(*owner, QVEnum("WEAPON")), rifle);
    EXPECT_EQ(after.GetUsedEquipmentID(*owner, QVEnum("TOOL")), QVID::None()) << "togglable pieces are not counted";
    EXPECT_FLOAT_EQ(after.mStats.mDamageMult, 3.0f) << "only the weapon in use adds";

    // A togglable piece flips and nothing else moves.
    after.UseEquipment(*owner, lamp, QVEnum("TOOL"));
    EXPECT_FALSE(Equipment(*owner).FindEntry(lamp)->mCurrentlyUsing);
    EXPECT_EQ(Equipment(*owner).GetUsedEquipmentID(*owner, QVEnum("WEAPON")), rifle);
    Equipment(*owner).UseEquipment(*owner, lamp, QVEnum("TOOL"));
    EXPECT_TRUE(Equipment(*owner).FindEntry(lamp)->mCurrentlyUsing);
    // A grid type the item does not lie on changes nothing.
    Equipment(*owner).UseEquipment(*owner, gun, QVEnum("TOOL"));
    EXPECT_EQ(Equipment(*owner).GetUsedEquipmentID(*owner, QVEnum("WEAPON")), rifle);
}

// The saved list: none without entries; a round trip gives the same entries (the data filled
// again from the classes); a damaged save is bounded and reported, never trusted.
TEST_F(QVPlayerComponentsTest, EquipmentEncodesItsEntriesAndChecksSavedLists)
{
    QVEntity* owner = MakeOwner();
    AddRecords(*owner, false);
    QVPlayerEquipmentComponent& equipment = Equipment(*owner);
    const QVEncodeContext context;
    {
        const QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
        equipment.Encode(*owner, *table, context);
        EXPECT_EQ(table->GetCount(), 0) << "no \"Equipment\" key without entries";
    }
    const QVID cell = PutItem(*owner, "Cell", "EQUIPMENT", "TOOL");
    const QVID drain = PutItem(*owner, "Drain", "EQUIPMENT", "BODY", 1, 0);
    equipment.Refresh(*owner);
    equipment.mEntries[0].mCurrentlyUsing = true;
    equipment.Recompute();
    const QVSmartReference<QVSLTable> saved(QVSLTable::TakeFromPool());
    equipment.Encode(*owner, *saved, context);
    const QVSmartReference<QVTable> list = saved->GetTable("Equipment");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetInt("Length", -1), 2);
    EXPECT_EQ(list->GetInt("Capacity", -1), equipment.mEntries.GetCapacity());

    // Decoded into a fresh owner's record with the same inventory.
    QVEntity* copy = MakeOwner("Name = 'Copy'");
    AddRecords(*copy, false);
    // Its inventory came back first and a refresh already made entries for it: the saved
    // entries replace them instead of doubling them.
    Inventory(*copy).mItems = Inventory(*owner).mItems;
    Equipment(*copy).Refresh(*copy);
    Equipment(*copy).Decode(*copy, *saved);
    // (The records moved when the set grew: both are looked up again.)
    const QVPlayerEquipmentComponent& original = Equipment(*owner);
    const QVPlayerEquipmentComponent& decoded = Equipment(*copy);
    ASSERT_EQ(decoded.mEntries.GetCount(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(decoded.mEntries[i].mID, original.mEntries[i].mID);
        EXPECT_EQ(decoded.mEntries[i].mActive, original.mEntries[i].mActive);
        EXPECT_EQ(decoded.mEntries[i].mCurrentlyUsing, original.mEntries[i].mCurrentlyUsing);
        EXPECT_FLOAT_EQ(decoded.mEntries[i].mData.mEnergyCapacity, original.mEntries[i].mData.mEnergyCapacity);
    }
    EXPECT_EQ(decoded.mEntries[0].mID, cell);
    EXPECT_EQ(decoded.mEntries[1].mID, drain);
    EXPECT_FLOAT_EQ(decoded.mStats.mEnergyCapacity, 10.0f);

    // Damaged lists: (kind of each entry under 0, 1, ...: 't' a table, 'n' a number).
    struct Case
    {
        const char* name;
        double length;
        double capacity;
        const char* entries;
        int32_t decoded;
        int32_t maxCapacity;
        bool notATable;
    };
    const Case cases[] = {
        {"huge capacity", 1, 1e9, "t", 1, QVPlayerEquipmentComponent::QV_MAX_SAVED_ENTRIES, false},
        {"length beyond the entries", 5, 8, "tt", 2, 8, false},
        {"negative length and capacity", -3, -7, "", 0, 1, false},
        {"an entry not a table", 2, 2, "nt", 2, 2, true},
    };
    for (const Case& c : cases)
    {
        mReports.Clear();
        const QVSmartReference<QVSLTable> damaged(QVSLTable::TakeFromPool());
        const QVSmartReference<QVTable> stored = damaged->SetTable("Equipment", QVSLTable::TakeFromPool());
        QVSLTable& entries = *stored->AsSLTable();
        entries.SetAtom(QVSLAtom::MakeString("Length"), QVSLAtom::MakeNumber(c.length));
        entries.SetAtom(QVSLAtom::MakeString("Capacity"), QVSLAtom::MakeNumber(c.capacity));
        for (int32_t i = 0; c.entries[i]; ++i)
        {
            if (c.entries[i] == 'n')
            {
                entries.SetAtom(QVSLAtom::MakeNumber(i), QVSLAtom::MakeNumber(5));
                continue;
            }
            const QVSmartReference<QVSLTable> entry(QVSLTable::TakeFromPool());
            entry->SetBool("CurrentlyUsing", true);
            entries.SetAtom(QVSLAtom::MakeNumber(i), QVSLAtom(entry.Get()));
        }
        QVPlayerEquipmentComponent record;
        record.Decode(*copy, *damaged);
        EXPECT_EQ(record.mEntries.GetCount(), c.decoded) << c.name;
        EXPECT_LE(record.mEntries.GetCapacity(), c.maxCapacity) << c.name;
        EXPECT_GE(record.mEntries.GetCapacity(), record.mEntries.GetCount()) << c.name;
        EXPECT_EQ(mReports.Contains("Not a table"), c.notATable) << c.name;
        if (c.notATable)
        {
            EXPECT_FALSE(record.mEntries[0].mCurrentlyUsing) << "the entry keeps its zero values";
            EXPECT_TRUE(record.mEntries[1].mCurrentlyUsing) << "the decode goes on";
        }
    }
}

// The stat rows exist only while the context shows its debug information.
TEST_F(QVPlayerComponentsTest, StatRowsAreWrittenOnlyWhileDebugInfoIsOn)
{
    QVEntity* owner = MakeOwner();
    AddRecords(*owner, false);
    PutItem(*owner, "Cell", "EQUIPMENT", "TOOL");
    Equipment(*owner).Refresh(*owner);
    Equipment(*owner).mEntries[0].mCurrentlyUsing = true;
    Equipment(*owner).Recompute();

    QVScriptedTestContext context;
    const QVContextBlock saved = QVContextBlock::GetForThread();
    QVContextBlock::GetForThread() = QVContextBlock{&context, &context, nullptr, nullptr};
    std::unordered_map<QVEnum, QVString> rows;
    for (const bool on : {false, true})
    {
        context.SetDebugInfoOn(on);
        context.onUpdate = [&](QVScriptedTestContext&) {
            Equipment(*owner).Update(*owner, 0.016f);
            Energy(*owner).Update(*owner, 0.016f);
        };
        context.BeginFrame();
        context.RunFrame(false);
        context.EndFrame();
        rows.clear();
        context.GetDebugInfo(rows);
        EXPECT_EQ(rows.count(QVEnum("Stat EnergyCapacity")), on ? 1u : 0u);
        EXPECT_EQ(rows.count(QVEnum("Power Current")), on ? 1u : 0u);
    }
    QVContextBlock::GetForThread() = saved;
    EXPECT_EQ(rows[QVEnum("Stat EnergyCapacity")], "10.000000");
    EXPECT_EQ(rows[QVEnum("Stat JumpLevel")], "0.000000");
    EXPECT_EQ(rows[QVEnum("Power Capacity")], "10.000000");
}

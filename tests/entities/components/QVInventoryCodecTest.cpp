#include "entities/components/QVInventoryTestSupport.h"

#include "entities/QVEncodeContext.h"

#include <string>

namespace
{
QVSmartReference<QVSLTable> NewTableInventoryCodec()
{
    return QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool());
}

// A number-keyed entry of a saved list.
QVSmartReference<QVTable> AddEntry(QVTable& ioList, int32_t inIndex)
{
    const QVSmartReference<QVSLTable> entry = NewTableInventoryCodec();
    ioList.SetAtom(QVSLAtom::MakeNumber(inIndex), QVSLAtom(entry.Get()));
    return QVSmartReference<QVTable>(entry.Get());
}

void ExpectSameRecord(const QVInventoryComponent& inA, const QVInventoryComponent& inB)
{
    ASSERT_EQ(inA.mGrids.size(), inB.mGrids.size());
    for (const auto& [category, grid] : inA.mGrids)
    {
        ASSERT_EQ(inB.mGrids.count(category), 1u) << category.c_str();
        const auto& other = inB.mGrids.at(category);
        ASSERT_EQ(grid.size(), other.size()) << category.c_str();
        for (const auto& [coord, cell] : grid)
        {
            const QVInventoryCell* copy = inB.FindCell(category, coord.mX, coord.mY);
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->mGridOpen, cell.mGridOpen);
            EXPECT_EQ(copy->mGridType, cell.mGridType);
            EXPECT_EQ(copy->mItemID, cell.mItemID);
        }
    }
    EXPECT_EQ(inA.mMinCoords, inB.mMinCoords);
    EXPECT_EQ(inA.mMaxCoords, inB.mMaxCoords);
    ASSERT_EQ(inA.mItems.GetCount(), inB.mItems.GetCount());
    for (int32_t i = 0; i < inA.mItems.GetCount(); ++i)
    {
        const QVInventoryItem& a = inA.mItems[i];
        const QVInventoryItem& b = inB.mItems[i];
        EXPECT_EQ(a.mID, b.mID);
        EXPECT_EQ(a.mType, b.mType);
        EXPECT_EQ(a.mCoordX, b.mCoordX);
        EXPECT_EQ(a.mCoordY, b.mCoordY);
        EXPECT_EQ(a.mCount, b.mCount);
        EXPECT_EQ(a.mCategory, b.mCategory);
        EXPECT_EQ(a.mGridType, b.mGridType);
        EXPECT_EQ(a.mInventoryType, b.mInventoryType);
        EXPECT_EQ(a.mPlaced, b.mPlaced);
    }
}
} // namespace

class QVInventoryCodecTest : public QVInventoryTest
{
protected:
    QVSmartReference<QVSLTable> Encode(const QVInventoryComponent& inRecord)
    {
        const QVSmartReference<QVSLTable> table = NewTableInventoryCodec();
        inRecord.Encode(*mOwner, *table, QVEncodeContext());
        return table;
    }
    // A record of a fresh entity decoded from the table. The set's other records move:
    // mInventory is not valid afterwards.
    QVInventoryComponent& DecodeFresh(const QVTable& inTable)
    {
        QVEntity* entity = Make("");
        entity->SetScene(&mScene);
        QVInventoryComponent& record = mScene.store->GetSet<QVInventoryComponent>().Create(*entity);
        record.Decode(*entity, inTable);
        return record;
    }
};

// Items, moved cells, an extra category and an unplaced item come back as they were.
TEST_F(QVInventoryCodecTest, RoundTripKeepsGridsExtentsAndItems)
{
    Add("Box");
    const QVID ring = Add("Ring");
    mInventory->AddGrid(2, 1, QVEnum("POCKET"), QVEnum("TOOL"), -3, 20);
    const QVID pocketBox = Add("Box", "POCKET"); // fits nowhere
    ASSERT_FALSE(mInventory->FindLastItem(pocketBox)->mPlaced);
    mInventory->mGrids[QVEnum("INVENTORY")][QVGridCoord{4, 4}].mGridOpen = false;

    const QVSmartReference<QVSLTable> saved = Encode(*mInventory);
    const QVSmartReference<QVTable> items = saved->GetTable("Items");
    ASSERT_TRUE(items);
    EXPECT_EQ(items->GetInt("Length", 0), 3);
    EXPECT_EQ(items->GetInt("Capacity", 0), mInventory->mItems.GetCapacity());
    // Only the unplaced item carries the extra key.
    const QVSLTable* ringEntry = items->AsSLTable()->GetAtom(QVSLAtom::MakeNumber(1)).GetTable();
    ASSERT_NE(ringEntry, nullptr);
    EXPECT_EQ(ringEntry->GetID("ID", QVID::None()), ring);
    EXPECT_FALSE(ringEntry->Find(QVSLAtom::MakeString("Placed")));
    const QVSLTable* pocketEntry = items->AsSLTable()->GetAtom(QVSLAtom::MakeNumber(2)).GetTable();
    ASSERT_NE(pocketEntry, nullptr);
    EXPECT_FALSE(pocketEntry->GetBool("Placed", true));
    // The same record always gives the same table.
    EXPECT_EQ(Encode(*mInventory)->GetCount(), saved->GetCount());

    // A copy: the new record moves the set's records.
    const QVInventoryComponent before = *mInventory;
    ExpectSameRecord(before, DecodeFresh(*saved));
}

// No items, no "Items" key; a table without grids keeps the default grids, and bounds start
// again from the origin.
TEST_F(QVInventoryCodecTest, MissingPartsKeepTheDefaults)
{
    const QVSmartReference<QVSLTable> saved = Encode(*mInventory);
    EXPECT_FALSE(saved->Find(QVSLAtom::MakeString("Items")));

    const QVSmartReference<QVSLTable> bare = NewTableInventoryCodec();
    const QVSmartReference<QVTable> max = bare->SetTable("MaxCoords", nullptr);
    max->SetInt("Count", 1);
    const QVSmartReference<QVTable> entry = AddEntry(*max, 0);
    entry->SetEnum("Category", QVEnum("INVENTORY"));
    entry->SetInt("X", 3);
    entry->SetInt("Y", -2);
    const size_t defaultGrids = mInventory->mGrids.size();
    QVInventoryComponent& record = DecodeFresh(*bare);
    EXPECT_EQ(record.mGrids.size(), defaultGrids);
    EXPECT_TRUE(record.FindCell(QVEnum("INVENTORY"), 13, 11));
    QVGridCoord low, high;
    ASSERT_TRUE(record.GetExtent(QVEnum("INVENTORY"), low, high));
    EXPECT_EQ(low, (QVGridCoord{0, -2}));
    EXPECT_EQ(high, (QVGridCoord{3, 0}));
    EXPECT_FALSE(record.GetExtent(QVEnum("EQUIPMENT"), low, high));
    EXPECT_TRUE(record.mItems.IsEmpty());
}

// A damaged save neither makes huge arrays nor coordinates the extent arithmetic overflows
// on; what cannot be used is reported and skipped, the rest is kept.
TEST_F(QVInventoryCodecTest, HostileSavesAreCheckedBeforeUse)
{
    const QVSmartReference<QVSLTable> saved = NewTableInventoryCodec();
    const QVSmartReference<QVTable> states = saved->SetTable("GridStates", nullptr);
    states->SetInt("Count", 1000000000);
    const QVSmartReference<QVTable> state = AddEntry(*states, 0);
    state->SetEnum("Category", QVEnum("POCKET"));
    const QVSmartReference<QVTable> cells = state->SetTable("InventoryGrid", nullptr);
    cells->SetInt("Count", 4);
    struct Cell
    {
        bool mWithX, mWithY;
        int32_t mX, mY;
    };
    const Cell cellCases[] = {
        {true, true, 1, 2},            // kept
        {false, true, 0, 0},           // no x: skipped
        {true, true, 2147483647, 0},   // far out: skipped
        {true, true, -4097, 3},        // just past the limit: skipped
    };
    for (int32_t i = 0; i < 4; ++i)
    {
        const QVSmartReference<QVTable> cell = AddEntry(*cells, i);
        if (cellCases[i].mWithX)
            cell->SetInt("CoordX", cellCases[i].mX);
        if (cellCases[i].mWithY)
            cell->SetInt("CoordY", cellCases[i].mY);
        cell->SetBool("GridOpen", true);
    }
    const QVSmartReference<QVTable> min = saved->SetTable("MinCoords", nullptr);
    min->SetInt("Count", 1);
    AddEntry(*min, 0)->SetEnum("Category", QVEnum("POCKET")); // no X, Y: skipped

    const QVSmartReference<QVTable> items = saved->SetTable("Items", nullptr);
    items->SetInt("Length", 5);
    items->SetInt("Capacity", 1000000000);
    const QVSmartReference<QVTable> first = AddEntry(*items, 0);
    first->SetEnum("Type", QVEnum("Box"));
    first->SetInt("CoordX", 3);
    first->SetInt("Count", 1);
    first->SetEnum("Category", QVEnum("POCKET"));
    items->SetAtom(QVSLAtom::MakeNumber(1), QVSLAtom::MakeNumber(7)); // not a table
    const QVSmartReference<QVTable> far = AddEntry(*items, 2);
    far->SetEnum("Type", QVEnum("Pebble"));
    far->SetInt("CoordX", -2147483647);

    QVInventoryComponent& record = DecodeFresh(*saved);
    const QVInventoryComponent::QVGrid& pocket = record.mGrids.at(QVEnum("POCKET"));
    ASSERT_EQ(pocket.size(), 1u);
    EXPECT_TRUE(record.FindCell(QVEnum("POCKET"), 1, 2));
    EXPECT_EQ(record.GetWidth(QVEnum("POCKET")), 2);
    EXPECT_EQ(record.GetHeight(QVEnum("POCKET")), 3);

    // Length is limited to the three entries present, the capacity to a sane size.
    ASSERT_EQ(record.mItems.GetCount(), 3);
    EXPECT_LE(record.mItems.GetCapacity(), QVInventoryComponent::QV_ITEM_CAPACITY_LIMIT);
    EXPECT_EQ(record.mItems[0].mType, QVEnum("Box"));
    EXPECT_EQ(record.mItems[0].mCoordX, 3);
    EXPECT_EQ(record.mItems[0].mInventoryType, QVEnum("InvTestBox"));
    EXPECT_TRUE(record.mItems[1].mType.IsEmpty());
    EXPECT_EQ(record.mItems[2].mType, QVEnum("Pebble"));
    EXPECT_FALSE(record.mItems[2].mPlaced);
    EXPECT_EQ(record.mItems[2].mCoordX, 0);
    // An unplaced item covers nothing, wherever it was saved.
    record.UpdateOccupancy();
    EXPECT_TRUE(mReports.Contains("Not a table"));
    EXPECT_GE(mReports.GetCount(), 5u);
}

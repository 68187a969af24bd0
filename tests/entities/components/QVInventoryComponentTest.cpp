#include "entities/components/QVInventoryTestSupport.h"

#include <string>

namespace
{
QVDataInventoryItem Footprint(int32_t inWidth, int32_t inHeight, std::initializer_list<QVGridCoord> inEmpty = {})
{
    QVDataInventoryItem data;
    data.mWidth = inWidth;
    data.mHeight = inHeight;
    for (const QVGridCoord square : inEmpty)
        data.mEmptySquares[square] = true;
    return data;
}

QVDataEquipment Permissions(bool inHead, bool inWeapon, bool inTool, bool inBody)
{
    QVDataEquipment equipment;
    equipment.mGridTypeHead = inHead;
    equipment.mGridTypeWeapon = inWeapon;
    equipment.mGridTypeTool = inTool;
    equipment.mGridTypeBody = inBody;
    return equipment;
}
} // namespace

// A new record has the backpack and the four body slots, and extents wider than its cells.
TEST_F(QVInventoryTest, FreshRecordHasTheDefaultLayoutAndWidenedExtents)
{
    EXPECT_TRUE(mInventory->mInitialised);
    EXPECT_EQ(mInventory->GetWidth(QVEnum("INVENTORY")), 17);
    EXPECT_EQ(mInventory->GetHeight(QVEnum("INVENTORY")), 17);
    QVGridCoord low, high;
    ASSERT_TRUE(mInventory->GetExtent(QVEnum("EQUIPMENT"), low, high));
    EXPECT_EQ(low, (QVGridCoord{-8, -5}));
    EXPECT_EQ(high, (QVGridCoord{7, 11}));
    EXPECT_FALSE(mInventory->GetExtent(QVEnum("POCKET"), low, high));
    EXPECT_EQ(mInventory->GetWidth(QVEnum("POCKET")), 0);

    struct Case
    {
        const char* mCategory;
        int32_t mX, mY;
        bool mExists;
        const char* mGridType;
    };
    const Case cases[] = {
        {"INVENTORY", 0, 0, true, ""},      {"INVENTORY", 13, 11, true, ""},   {"INVENTORY", 14, 0, false, ""},
        {"INVENTORY", 0, 12, false, ""},    {"EQUIPMENT", -1, -3, true, "HEAD"}, {"EQUIPMENT", 0, -1, true, "HEAD"},
        {"EQUIPMENT", -7, 0, true, "TOOL"}, {"EQUIPMENT", 6, 3, true, "WEAPON"}, {"EQUIPMENT", -2, 7, true, "BODY"},
        {"EQUIPMENT", 1, 1, true, "BODY"},  {"EQUIPMENT", 2, 0, false, ""},    {"EQUIPMENT", -8, -5, false, ""},
    };
    for (const Case& c : cases)
    {
        const QVInventoryCell* cell = mInventory->FindCell(QVEnum(c.mCategory), c.mX, c.mY);
        SCOPED_TRACE(std::string(c.mCategory) + " " + std::to_string(c.mX) + "," + std::to_string(c.mY));
        ASSERT_EQ(cell != nullptr, c.mExists);
        if (cell)
        {
            EXPECT_TRUE(cell->mGridOpen);
            EXPECT_EQ(cell->mGridType, QVEnum(c.mGridType));
            EXPECT_FALSE(cell->mItemID.IsValid());
        }
    }
}

// Items go to the first free position, rows from the lowest y, x increasing in each row; the
// scan covers the whole extent, wider than the open cells.
TEST_F(QVInventoryTest, AddPlacesItemsRowByRow)
{
    const QVGridCoord expected[] = {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0}, {12, 0}, {0, 2}, {2, 2}};
    for (const QVGridCoord where : expected)
    {
        bool placed = false;
        const QVID id = Add("Box", "INVENTORY", &placed);
        EXPECT_TRUE(placed);
        const QVInventoryItem* item = mInventory->FindLastItem(id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ((QVGridCoord{item->mCoordX, item->mCoordY}), where);
        EXPECT_EQ(item->mCount, 1);
        EXPECT_EQ(item->mInventoryType, QVEnum("InvTestBox"));
        EXPECT_EQ(ItemAt("INVENTORY", where.mX + 1, where.mY + 1), id);
    }
}

// An item that fits nowhere is kept, unplaced, and claims no cell: the occupant keeps its
// cells. Once there is room, placing it makes it an ordinary item.
TEST_F(QVInventoryTest, AnItemThatFitsNowhereIsKeptOutOfTheOccupancy)
{
    mInventory->AddGrid(2, 2, QVEnum("POCKET"), QVEnum(), 0, 0);
    bool placed = false;
    const QVID first = Add("Box", "POCKET", &placed);
    ASSERT_TRUE(placed);
    const QVID second = Add("Box", "POCKET", &placed);
    EXPECT_FALSE(placed);
    const QVInventoryItem* kept = mInventory->FindLastItem(second);
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->mPlaced);
    EXPECT_EQ(kept->mCategory, QVEnum("POCKET"));
    for (int32_t x = 0; x < 2; ++x)
        for (int32_t y = 0; y < 2; ++y)
            EXPECT_EQ(ItemAt("POCKET", x, y), first);

    // No cells at all: nothing fits.
    EXPECT_FALSE(mInventory->AddItem(QVID(), QVEnum("Pebble"), QVEnum("NOWHERE")));

    EXPECT_TRUE(mInventory->RemoveItemsWithID(first));
    EXPECT_FALSE(ItemAt("POCKET", 0, 0).IsValid());
    EXPECT_TRUE(mInventory->PlaceItem(second, QVEnum("POCKET"), 0, 0));
    EXPECT_TRUE(mInventory->FindLastItem(second)->mPlaced);
    EXPECT_EQ(ItemAt("POCKET", 1, 1), second);
}

// Empty squares stay free for other items, but the whole rectangle must be free to place
// the item itself.
TEST_F(QVInventoryTest, EmptySquaresAreFreeButTheRectangleMustFit)
{
    const QVID ring = Add("Ring");
    EXPECT_EQ(ItemAt("INVENTORY", 0, 0), ring);
    EXPECT_FALSE(ItemAt("INVENTORY", 1, 1).IsValid());
    EXPECT_EQ(ItemAt("INVENTORY", 2, 2), ring);

    const QVID pebble = Add("Pebble");
    ASSERT_TRUE(mInventory->PlaceItem(pebble, QVEnum("INVENTORY"), 1, 1));
    EXPECT_EQ(ItemAt("INVENTORY", 1, 1), pebble);

    // Another ring whose hole would lie over an occupied cell does not fit there.
    const QVID other = Add("Ring");
    const QVDataInventoryItem ringData = Footprint(3, 3, {{1, 1}});
    const QVDataEquipment none;
    EXPECT_FALSE(mInventory->CanPlaceAt(other, ringData, none, QVEnum("INVENTORY"), 0, 0));
    // The ring itself cannot be put down again where it lies: the pebble is in its rectangle.
    EXPECT_FALSE(mInventory->CanPlaceAt(ring, ringData, none, QVEnum("INVENTORY"), 0, 0));
    EXPECT_TRUE(mInventory->CanPlaceAt(other, ringData, none, QVEnum("INVENTORY"), 3, 0));
}

// An item may move onto cells it covers itself; cells of other items, closed or missing cells
// and cells past the coordinate range refuse it.
TEST_F(QVInventoryTest, PlaceChecksTheCellsOfTheWholeFootprint)
{
    const QVID box = Add("Box");
    const QVID other = Add("Box");
    ASSERT_TRUE(mInventory->PlaceItem(box, QVEnum("INVENTORY"), 0, 1));
    EXPECT_FALSE(ItemAt("INVENTORY", 0, 0).IsValid());
    EXPECT_EQ(ItemAt("INVENTORY", 1, 2), box);

    mInventory->mGrids[QVEnum("INVENTORY")][QVGridCoord{5, 5}].mGridOpen = false;
    struct Case
    {
        int32_t mX, mY;
        bool mFits;
    };
    const Case cases[] = {
        {0, 2, true},   // one step down, onto its own cells
        {1, 1, false},  // over the other box at (2, 0)
        {13, 0, false}, // past the open cells
        {4, 4, false},  // over a closed cell
        {-1, 0, false}, // outside
        {2147483647, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mX) + "," + std::to_string(c.mY));
        EXPECT_EQ(mInventory->PlaceItem(box, QVEnum("INVENTORY"), c.mX, c.mY), c.mFits);
    }
    EXPECT_EQ(ItemAt("INVENTORY", 2, 0), other);
    EXPECT_FALSE(mInventory->PlaceItem(QVID(), QVEnum("INVENTORY"), 8, 8)); // no such item
}

// Body-slot cells take only equipment allowed there; unrestricted cells take anything.
TEST_F(QVInventoryTest, GridTypesTakeOnlyPermittedEquipment)
{
    const QVID helmet = Add("Helmet", "INVENTORY");
    const QVDataInventoryItem helmetData = Footprint(2, 3);
    struct Case
    {
        const char* mName;
        QVDataEquipment mEquipment;
        const char* mCategory;
        int32_t mX, mY;
        bool mFits;
    };
    const Case cases[] = {
        {"head only onto the weapon cells", Permissions(true, false, false, false), "EQUIPMENT", 3, 0, false},
        {"head only onto the head cells", Permissions(true, false, false, false), "EQUIPMENT", -1, -3, true},
        {"weapon only onto the head cells", Permissions(false, true, false, false), "EQUIPMENT", -1, -3, false},
        {"body onto the body cells", Permissions(false, false, false, true), "EQUIPMENT", -2, 1, true},
        {"tool onto the tool cells", Permissions(false, false, true, false), "EQUIPMENT", -7, 0, true},
        {"no permissions into the backpack", Permissions(false, false, false, false), "INVENTORY", 4, 4, true},
        {"head one row too low", Permissions(true, false, false, false), "EQUIPMENT", -1, -2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(mInventory->CanPlaceAt(helmet, helmetData, c.mEquipment, QVEnum(c.mCategory), c.mX, c.mY), c.mFits);
    }
    // A footprint of no squares fits anywhere.
    EXPECT_TRUE(mInventory->CanPlaceAt(helmet, Footprint(0, 2), QVDataEquipment(), QVEnum("EQUIPMENT"), 3, 0));
}

// The states the screen paints while an item is dragged with its top-left cell over (2, 0).
TEST_F(QVInventoryTest, CoordStatesWhileDragging)
{
    const QVID dragged = Add("Ring"); // at (0, 0), hole at (1, 1)
    const QVID box = Add("Box");      // at (3, 0)
    ASSERT_EQ(ItemAt("INVENTORY", 3, 0), box);
    const QVID pebble = Add("Pebble");
    ASSERT_TRUE(mInventory->PlaceItem(pebble, QVEnum("INVENTORY"), 5, 0));
    mInventory->mGrids[QVEnum("INVENTORY")][QVGridCoord{2, 1}].mGridOpen = false;
    const QVDataInventoryItem ring = Footprint(3, 3, {{1, 1}});
    const QVDataEquipment none;
    struct Case
    {
        const char* mCategory;
        int32_t mX, mY;
        const char* mState;
    };
    const Case cases[] = {
        {"INVENTORY", 3, 0, "BLOCKING"}, // inside the footprint, another item
        {"INVENTORY", 4, 1, "BLOCKING"},
        {"INVENTORY", 3, 1, "OCCUPIED"}, // the dragged item's hole is not under it
        {"INVENTORY", 5, 0, "OCCUPIED"}, // outside the footprint, another item
        {"INVENTORY", 2, 0, "PLACING"},  // the dragged item's own cell
        {"INVENTORY", 4, 2, "PLACING"},
        {"INVENTORY", 0, 0, "OPEN"},     // outside, its own cell
        {"INVENTORY", 6, 6, "OPEN"},
        {"INVENTORY", 2, 1, "PLACING"},  // closed cells still count as cells
        {"INVENTORY", 14, 0, "CLOSED"},  // no cell
        {"POCKET", 0, 0, "CLOSED"},      // no category
        {"EQUIPMENT", 3, 0, "INVALID"},  // weapon cell under a no-permission item
        {"EQUIPMENT", 2, 0, "CLOSED"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mCategory) + " " + std::to_string(c.mX) + "," + std::to_string(c.mY));
        const int32_t dragX = std::string(c.mCategory) == "EQUIPMENT" ? 3 : 2;
        EXPECT_EQ(mInventory->GetCoordState(dragged, ring, none, QVEnum(c.mCategory), c.mX, c.mY, dragX, 0),
                  QVEnum(c.mState));
    }
}

// Removing takes every item with the identifier and frees its cells; the last item with an
// identifier is the one found and the one on top in the occupancy.
TEST_F(QVInventoryTest, RemoveAndTheLastItemOfAnIdentifier)
{
    const QVID box = Add("Box");
    const QVID pebble = Add("Pebble");
    EXPECT_EQ(ItemAt("INVENTORY", 2, 0), pebble);
    ASSERT_TRUE(mInventory->PlaceItem(pebble, QVEnum("INVENTORY"), 2, 1));
    EXPECT_EQ(ItemAt("INVENTORY", 2, 1), pebble);
    EXPECT_FALSE(ItemAt("INVENTORY", 2, 0).IsValid());

    // A second entry with the box's identifier is the one found, and wins its cells.
    QVInventoryItem copy = *mInventory->FindLastItem(box);
    copy.mCoordX = 5;
    mInventory->mItems.Add(copy);
    mInventory->UpdateOccupancy();
    EXPECT_EQ(mInventory->FindLastItem(box)->mCoordX, 5);
    EXPECT_EQ(ItemAt("INVENTORY", 6, 1), box);

    EXPECT_TRUE(mInventory->RemoveItemsWithID(box));
    EXPECT_EQ(mInventory->mItems.GetCount(), 1);
    EXPECT_FALSE(ItemAt("INVENTORY", 0, 0).IsValid());
    EXPECT_FALSE(ItemAt("INVENTORY", 6, 1).IsValid());
    EXPECT_EQ(ItemAt("INVENTORY", 2, 1), pebble);
    EXPECT_FALSE(mInventory->RemoveItemsWithID(box));
    EXPECT_FALSE(mInventory->FindLastItem(box));
}

// A type without a record has the default 2 x 2 footprint.
TEST_F(QVInventoryTest, ATypeWithoutARecordTakesTwoByTwo)
{
    const QVID unknown = Add("Unknown");
    const QVID missingClass = Add("NoSuchClass");
    EXPECT_EQ(ItemAt("INVENTORY", 1, 1), unknown);
    EXPECT_EQ(ItemAt("INVENTORY", 3, 1), missingClass);
    EXPECT_TRUE(mInventory->FindLastItem(missingClass)->mInventoryType.IsEmpty());
}

// Anchors and layout: the anchor table, tiles against the view and against their parent,
// relative sizes and positions, scale, depth, scroll offset and clipping.
#include "QVTileTestFixture.h"

#include "menus/tiles/QVTileAnchor.h"

namespace
{
void ExpectVector(const QVVector& inActual, float inX, float inY, float inZ)
{
    EXPECT_FLOAT_EQ(inActual.x, inX);
    EXPECT_FLOAT_EQ(inActual.y, inY);
    EXPECT_FLOAT_EQ(inActual.z, inZ);
}
} // namespace

// Each anchor's name, index, offset from the centre and lower-left corner from the anchor.
TEST(QVTileAnchorTest, EachNameGivesItsIndexOffsetAndCorner)
{
    struct Row
    {
        const char* mName;
        int32_t mIndex;
        float mX;
        float mY;
    };
    const Row rows[] = {
        {"UPPER_LEFT", 0, -0.5f, 0.5f},  {"UPPER_CENTER", 1, 0.0f, 0.5f},  {"UPPER_RIGHT", 2, 0.5f, 0.5f},
        {"CENTER_LEFT", 3, -0.5f, 0.0f}, {"CENTER", 4, 0.0f, 0.0f},       {"CENTER_RIGHT", 5, 0.5f, 0.0f},
        {"LOWER_LEFT", 6, -0.5f, -0.5f}, {"LOWER_CENTER", 7, 0.0f, -0.5f}, {"LOWER_RIGHT", 8, 0.5f, -0.5f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mName);
        const QVTileAnchor anchor{QVEnum(row.mName)};
        EXPECT_EQ(anchor.GetIndex(), row.mIndex);
        ExpectVector(anchor.GetOffset(), row.mX, row.mY, 0.0f);
        ExpectVector(anchor.GetCornerOffset(), -0.5f - row.mX, -0.5f - row.mY, 0.0f);
    }
}

// The null name is UPPER_LEFT without a word; an unknown name is reported and is UPPER_LEFT.
TEST(QVTileAnchorTest, NullNameIsUpperLeftAndUnknownNameIsReported)
{
    QVReportRecorder reports;
    EXPECT_EQ(QVTileAnchor(QVEnum()).GetIndex(), 0);
    EXPECT_EQ(reports.GetCount(), 0u);
    EXPECT_EQ(QVTileAnchor(QVEnum("TopLeft")).GetIndex(), 0);
    EXPECT_TRUE(reports.Contains("Unrecognized anchor type: TopLeft"));
}

using QVTileLayoutTest = QVTileTest;

// A root tile (no parent) lies in the view: its lower-left corner for each anchor pair and
// position, in a 1280 x 720 view, for a tile of 100 x 50.
TEST_F(QVTileLayoutTest, RootTilesAreAnchoredInTheView)
{
    struct Case
    {
        const char* mParent;
        const char* mOrigin;
        float mX;
        float mY;
        float mCornerX;
        float mCornerY;
    };
    const Case cases[] = {
        {"UPPER_LEFT", "UPPER_LEFT", 0.0f, 0.0f, 0.0f, 670.0f},
        {"UPPER_LEFT", "UPPER_LEFT", 10.0f, -20.0f, 10.0f, 650.0f},
        {"CENTER", "CENTER", 0.0f, 0.0f, 590.0f, 335.0f},
        {"LOWER_RIGHT", "LOWER_RIGHT", 0.0f, 0.0f, 1180.0f, 0.0f},
        {"LOWER_LEFT", "UPPER_LEFT", 0.0f, 0.0f, 0.0f, -50.0f},
        {"UPPER_CENTER", "LOWER_CENTER", 5.0f, 0.0f, 595.0f, 720.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mParent) + " / " + c.mOrigin);
        QVTile* tile = MakeTileOf("Size = QVVector(100, 50, 0)");
        tile->SetParentAnchor(QVEnum(c.mParent));
        tile->SetOriginAnchor(QVEnum(c.mOrigin));
        tile->SetPosition(c.mX, c.mY);
        tile->Update();
        ExpectVector(tile->GetWorldLowerLeft(), c.mCornerX, c.mCornerY, 0.0f);
        ExpectVector(tile->GetWorldUpperRight(), c.mCornerX + 100.0f, c.mCornerY + 50.0f, 0.0f);
        tile->Destroy();
    }
}

// Under a parent tile: centre on centre whatever the sizes, relative size with scale, relative
// position, the depth as the child's z, and the parent's scroll offset.
TEST_F(QVTileLayoutTest, ChildTilesAreLaidOutAgainstTheirParent)
{
    QVTile* parent = MakeTileOf("Size = QVVector(200, 100, 1), ParentAnchor = 'LOWER_LEFT', OriginAnchor = 'LOWER_LEFT', "
                                "Position = QVVector(10, 20, 0)");
    parent->SetDepth(10000.0f);

    QVTile* centred = MakeTileOf("Size = QVVector(30, 40, 0), ParentAnchor = 'CENTER', OriginAnchor = 'CENTER'", parent);
    QVTile* relative = MakeTileOf("SizeRelative = QVVector(0.5, 0.5, 1), Scale = 2", parent);
    QVTile* moved = MakeTileOf("Size = QVVector(10, 10, 0), ParentAnchor = 'LOWER_LEFT', OriginAnchor = 'LOWER_LEFT'", parent);
    moved->SetPositionRelative(0.5f, 0.0f);
    parent->Update();

    EXPECT_FLOAT_EQ(centred->GetDepth(), 10001.0f);
    const QVVector centre = centred->GetWorldCenter();
    EXPECT_FLOAT_EQ(centre.x, 10.0f + 100.0f);
    EXPECT_FLOAT_EQ(centre.y, 20.0f + 50.0f);
    // A root's z is its position's; a child's is its depth.
    EXPECT_FLOAT_EQ(centre.z, 10001.0f);
    ExpectVector(relative->GetSize(), 200.0f, 100.0f, 2.0f);
    ExpectVector(moved->GetWorldLowerLeft(), 10.0f + 100.0f, 20.0f, moved->GetDepth());

    parent->SetScrollOffset(QVVector(0.0f, 30.0f, 0.0f));
    parent->Update();
    EXPECT_FLOAT_EQ(moved->GetWorldLowerLeft().y, 50.0f);
}

// A definition with both sizes ends with the relative one; a missing style is the null style.
TEST_F(QVTileLayoutTest, DefinitionKeysTakeTheirDefaultsAndOrder)
{
    QVTile* parent = MakeTileOf("Size = QVVector(400, 200, 0)");
    QVTile* tile = MakeTileOf("Size = QVVector(7, 7, 0), SizeRelative = {0.25, 0.5, 0}", parent);
    parent->Update();
    ExpectVector(tile->GetSize(), 100.0f, 100.0f, 0.0f);
    EXPECT_EQ(tile->GetRenderStyle(), QVEnum());
    EXPECT_FALSE(tile->GetTouchable());

    // A value of another kind: vectors ignored, flags and numbers at their defaults.
    QVTile* odd = MakeTileOf("Size = 'big', Touchable = 'yes', Scale = 'x', Position = {'a'}");
    EXPECT_TRUE(odd->GetSize() == QVVector(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(odd->GetTouchable());
    EXPECT_FLOAT_EQ(odd->GetScale(), 1.0f);
    EXPECT_TRUE(odd->GetPosition() == QVVector(0.0f, 0.0f, 0.0f));
}

// A scrolling tile clips its descendants to its rectangle; a nested clipping tile replaces the
// rectangle for its own.
TEST_F(QVTileLayoutTest, ClippingTilesHandTheirRectangleDown)
{
    QVTile* list = MakeTileOf("Size = QVVector(100, 80, 0), ParentAnchor = 'LOWER_LEFT', OriginAnchor = 'LOWER_LEFT', "
                              "Scrolling = true");
    QVTile* row = MakeTileOf("Size = QVVector(100, 20, 0)", list);
    QVTile* inner = MakeTileOf("Size = QVVector(50, 10, 0)", row);
    list->Update();
    for (const QVTile* tile : {row, inner})
    {
        const float* clip = tile->GetClipRect();
        EXPECT_FLOAT_EQ(clip[0], 0.0f);
        EXPECT_FLOAT_EQ(clip[1], 80.0f);
        EXPECT_FLOAT_EQ(clip[2], 100.0f);
        EXPECT_FLOAT_EQ(clip[3], 0.0f);
    }
    EXPECT_EQ(list->GetClipRect()[0], FLT_MAX);
}

// Piece assembly from part models: whole one-storey pieces, stretched, repeated and trimmed
// tall pieces, mirrored caps, and pieces that assemble to nothing.

#include "interiors/tilesets/QVTilesetTestFixture.h"

#include "interiors/tilesets/QVTilesetPieceAssembler.h"
#include "interiors/tilesets/QVTilesetPieceGeometry.h"
#include "interiors/tilesets/QVTilesetPieceKind.h"

namespace
{
class QVTilesetPieceAssemblerTest : public QVTilesetTestFixture
{
protected:
    void SetUp() override
    {
        QVTilesetTestFixture::SetUp();
        StoreTileset("T", "P");
        mpContent->FindInteriorTileset(QVEnum("T"), mTileset);
    }

    bool Build(const char* inName, int32_t inKind, int32_t inVariant, bool inTop, bool inBottom, bool inMirrored = false)
    {
        QVTilesetPieceRequest request;
        request.mPrefix = "P";
        request.mName = inName;
        request.mKind = inKind;
        request.mVariant = inVariant;
        request.mTop = inTop;
        request.mBottom = inBottom;
        request.mMirrored = inMirrored;
        return mAssembler.BuildTilesetPiece(mTileset, request);
    }

    bool StoredTallWalls()
    {
        QVInteriorTileset stored;
        mpContent->FindInteriorTileset(QVEnum("T"), stored);
        return stored.mHasTallWalls;
    }

    QVInteriorTileset mTileset;
    QVTilesetPieceAssembler mAssembler{*mpContent};
};
} // namespace

// Variant 1 with both trims: the base plus ".Bottom" and ".Top"; no stretch part is read.
TEST_F(QVTilesetPieceAssemblerTest, AOneStoreyPieceIsTheBaseWithItsTrims)
{
    WriteBox("P.Wall", 0.2f, 2.8f);
    WriteBox("P.Wall.Bottom", 0.0f, 0.2f);
    WriteBox("P.Wall.Top", 2.8f, 3.0f);
    WriteBox("P.Wall.Stretch", 0.0f, 50.0f);
    EXPECT_TRUE(Build("Wall", QV_PIECE_WALL, 1, true, true));
    QVGeometry* piece = Piece(Key("T", QV_PIECE_WALL));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetVertices()->GetCount(), 72);
    EXPECT_FLOAT_EQ(MinZ(*piece), 0.0f);
    EXPECT_FLOAT_EQ(MaxZ(*piece), 3.0f);
    EXPECT_FALSE(StoredTallWalls());
}

// Without a base model, a top trim and ".Stretch", ".Stretch2" fills the storey: its heights go
// from [minZ, maxZ] onto [minZ, e] with a bottom part, [0, e] without.
TEST_F(QVTilesetPieceAssemblerTest, Stretch2FillsAStoreyWithoutItsTop)
{
    WriteBox("P.Wall.Stretch2", 1.0f, 5.0f);
    WriteBox("P.Wall.Bottom", 0.0f, 0.2f);
    EXPECT_TRUE(Build("Wall", QV_PIECE_WALL, 1, false, true));
    QVGeometry* withBottom = Piece(Key("T", QV_PIECE_WALL, 1, nullptr, false, true));
    ASSERT_NE(withBottom, nullptr);
    EXPECT_FLOAT_EQ(MaxZ(*withBottom), 3.0f);
    EXPECT_FLOAT_EQ(MinZ(*withBottom), 0.0f); // the bottom part itself
    EXPECT_TRUE(StoredTallWalls());

    EXPECT_TRUE(Build("Wall", QV_PIECE_WALL, 1, false, false));
    QVGeometry* bare = Piece(Key("T", QV_PIECE_WALL, 1, nullptr, false, false));
    ASSERT_NE(bare, nullptr);
    EXPECT_FLOAT_EQ(MinZ(*bare), 0.0f);
    EXPECT_FLOAT_EQ(MaxZ(*bare), 3.0f);
}

// Only a base model: variant 3 stacks it three times, e apart; without a ".Top" model a
// ".Top2" trim is taken for a tall piece and raised by total - 2e.
TEST_F(QVTilesetPieceAssemblerTest, ABaseModelAloneIsStackedAndTheTopTrimRaised)
{
    WriteBox("P.Wall", 0.0f, 3.0f);
    EXPECT_TRUE(Build("Wall", QV_PIECE_WALL, 3, true, false));
    QVGeometry* stacked = Piece(Key("T", QV_PIECE_WALL, 3, nullptr, true, false));
    ASSERT_NE(stacked, nullptr);
    EXPECT_EQ(stacked->GetVertices()->GetCount(), 72);
    EXPECT_EQ(stacked->GetIndices()->GetCount(), 108);
    EXPECT_FLOAT_EQ(MaxZ(*stacked), 9.0f);
    EXPECT_TRUE(StoredTallWalls());

    WriteBox("P.Wall.Top2", 5.8f, 6.5f);
    EXPECT_TRUE(Build("Wall", QV_PIECE_WALL, 3, true, false));
    QVGeometry* topped = Piece(Key("T", QV_PIECE_WALL, 3, nullptr, true, false));
    ASSERT_NE(topped, nullptr);
    EXPECT_EQ(topped->GetVertices()->GetCount(), 96);
    EXPECT_FLOAT_EQ(MaxZ(*topped), 9.5f);
}

// A mirrored cap: the main geometry mirrored in y, its child kept as modelled.
TEST_F(QVTilesetPieceAssemblerTest, AMirroredCapKeepsItsChildUnmirrored)
{
    WriteBox("P.Cap225", 0.0f, 3.0f, true);
    EXPECT_TRUE(Build("Cap225", QV_PIECE_CAP_225_MIRRORED, 1, true, true, true));
    QVGeometry* cap = Piece(Key("T", QV_PIECE_CAP_225_MIRRORED));
    ASSERT_NE(cap, nullptr);
    ASSERT_EQ(cap->GetChildCount(), 1);
    QVGeometry* child = cap->GetChild(0)->AsGeometry();
    ASSERT_NE(child, nullptr);
    float childLowY = 1e9f;
    for (const QVVertex& vertex : *child->GetVertices())
        childLowY = std::min(childLowY, vertex.mPosition.y);
    EXPECT_NEAR(childLowY, 0.4f, 1e-5f);
}

// A missing model assembles nothing and stores nothing.
TEST_F(QVTilesetPieceAssemblerTest, AMissingModelAssemblesNothing)
{
    EXPECT_FALSE(Build("Cap270", QV_PIECE_CAP_270, 1, true, true));
    EXPECT_FALSE(mpContent->HasTilesetGeometry(Key("T", QV_PIECE_CAP_270), false));
}

// The geometry steps on their own: stretch remapping with and without trims, a flat stretch
// part, repeat copies and the top trim's raise.
TEST(QVTilesetPieceGeometryTest, StretchRepeatAndTopMoveHeightsAsTheTrimsSay)
{
    struct Case
    {
        float mLow, mHigh, mUnit, mTotal;
        bool mBottom, mTop;
        float mWantLow, mWantHigh;
    };
    const Case cases[] = {
        {0.5f, 2.5f, 3.0f, 3.0f, true, true, 0.5f, 2.5f},   // fits: unchanged
        {0.5f, 2.5f, 3.0f, 6.0f, true, true, 0.5f, 5.5f},   // two storeys, both trims
        {0.5f, 2.5f, 3.0f, 6.0f, false, false, 0.0f, 6.0f}, // no trims: the whole height
        {0.5f, 2.5f, 6.0f, 3.0f, true, false, 0.5f, 3.0f},  // a 2-storey part fitted to one
        {1.0f, 1.0f, 3.0f, 6.0f, false, true, 4.0f, 4.0f},  // flat: every vertex at hi = 6 - (3 - 1)
    };
    for (const Case& c : cases)
    {
        QVGeometry destination;
        QVSmartReference<QVGeometry> part = MakeTestBox(c.mLow, c.mHigh);
        QVStretchPieceGeometry(destination, *part, c.mUnit, c.mTotal, c.mBottom, c.mTop);
        float low = 1e9f, high = -1e9f;
        for (const QVVertex& vertex : *destination.GetVertices())
        {
            low = std::min(low, vertex.mPosition.z);
            high = std::max(high, vertex.mPosition.z);
        }
        EXPECT_FLOAT_EQ(low, c.mWantLow) << c.mLow << " " << c.mHigh << " " << c.mTotal;
        EXPECT_FLOAT_EQ(high, c.mWantHigh) << c.mLow << " " << c.mHigh << " " << c.mTotal;
    }

    QVGeometry repeated;
    QVRepeatPieceGeometry(*MakeTestBox(0.0f, 3.0f), repeated, 3.0f, 2);
    EXPECT_EQ(repeated.GetVertices()->GetCount(), 48);
    EXPECT_EQ((*repeated.GetIndices())[36], (*repeated.GetIndices())[0] + 24);

    QVGeometry topped;
    QVAddTopPieceGeometry(topped, *MakeTestBox(2.8f, 3.0f), 3.0f, 3.0f, 9.0f);
    float high = -1e9f;
    for (const QVVertex& vertex : *topped.GetVertices())
        high = std::max(high, vertex.mPosition.z);
    EXPECT_FLOAT_EQ(high, 9.0f);

    QVSmartReference<QVObject> root(new QVObject());
    MakeTestBox(0.0f, 4.0f)->SetParent(root.Get());
    EXPECT_FLOAT_EQ(QVGetGeometryTop(root.Get()), 4.0f);
    EXPECT_FLOAT_EQ(QVGetGeometryTop(nullptr), 0.0f);
}

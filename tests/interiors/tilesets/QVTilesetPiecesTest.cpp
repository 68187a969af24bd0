// The tileset pieces: which model files a scan takes, the floors and their halves, and the
// lookup's fallbacks, on small box models in a temporary models folder.

#include "interiors/tilesets/QVTilesetTestFixture.h"

#include "interiors/tilesets/QVTilesetPieceKind.h"

namespace
{
class QVTilesetPiecesTest : public QVTilesetTestFixture
{
};
} // namespace

// P.Wall2 is no "Wall"; P.Wall.Blue.Stretch and P.Wall.Blue.Bottom make one entry of style Blue;
// P.Wall.Bottom belongs to the plain wall; a render scan ignores P.Wall.Physics and a physics
// scan finds P.Physics.Wall.
TEST_F(QVTilesetPiecesTest, TheScanTakesTheFilesOfItsTokenWithTheirStyles)
{
    WriteBox("P.Wall", 0.0f, 3.0f);
    WriteBox("P.Wall2", 0.0f, 1.0f);
    WriteBox("P.Wall.Blue.Stretch", 0.0f, 3.0f);
    WriteBox("P.Wall.Blue.Bottom", 0.0f, 0.2f);
    WriteBox("P.Wall.Bottom", 0.0f, 0.2f);
    WriteBox("P.Wall.Physics", 0.0f, 7.0f);
    WriteBox("P.Physics.Wall", 0.0f, 3.0f);
    StoreTileset("T", "P");

    mpPieces->LoadTilesetWalls(1, QVEnum("T"));

    QVInteriorTileset tileset;
    ASSERT_TRUE(mpContent->FindInteriorTileset(QVEnum("T"), tileset));
    ASSERT_EQ(tileset.mStyles.GetCount(), 2);
    EXPECT_TRUE(tileset.mStyles[0].IsEmpty() || tileset.mStyles[1].IsEmpty());
    EXPECT_TRUE(tileset.mStyles[0] == QVEnum("Blue") || tileset.mStyles[1] == QVEnum("Blue"));
    EXPECT_FALSE(mpContent->HasTilesetGeometry(Key("T", QV_PIECE_WALL, 1, "Wall2"), false));

    // The plain wall with both trims is the base model plus its bottom part: no 7 m physics box.
    QVGeometry* wall = Piece(Key("T", QV_PIECE_WALL));
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->GetVertices()->GetCount(), 48);
    EXPECT_FLOAT_EQ(MaxZ(*wall), 3.0f);
    EXPECT_EQ(wall->GetName(), QVEnum("T Wall"));
    ASSERT_NE(Piece(Key("T", QV_PIECE_WALL, 1, "Blue")), nullptr);
    EXPECT_EQ(Piece(Key("T", QV_PIECE_WALL, 1, "Blue"))->GetName(), QVEnum("T Wall.Blue"));
    // Angled walls come from the same files.
    EXPECT_TRUE(mpContent->HasTilesetGeometry(Key("T", QV_PIECE_WALL_ANGLED), false));
    // Physics: only P.Physics.Wall.
    EXPECT_TRUE(mpContent->HasTilesetGeometry(Key("T", QV_PIECE_WALL), true));
    EXPECT_FALSE(mpContent->HasTilesetGeometry(Key("T", QV_PIECE_WALL, 1, "Blue"), true));
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// A prefix holding "." is compared with single name parts: no walls of its own, but floors.
TEST_F(QVTilesetPiecesTest, APrefixWithADotFindsNoWallsButItsFloors)
{
    WriteBox("A.B.Wall", 0.0f, 3.0f);
    WriteBox("A.B.Floor", -0.1f, 0.0f);
    StoreTileset("T", "A.B");
    mpPieces->LoadTilesetWalls(1, QVEnum("T"));
    mpPieces->LoadTilesetFloors(QVEnum("T"));
    EXPECT_FALSE(mpContent->HasTilesetGeometry(Key("T", QV_PIECE_WALL), false));
    EXPECT_TRUE(mpContent->HasTilesetGeometry(Key("T", QV_PIECE_FLOOR), false));
}

// A floor without halves stores the whole tile under the half kinds, render and physics; the
// tile is named after the tileset.
TEST_F(QVTilesetPiecesTest, AMissingHalfFloorTakesTheWholeTile)
{
    WriteBox("P.Floor", -0.1f, 0.0f);
    WriteBox("P.Physics.Floor", -0.1f, 0.0f);
    WriteBox("P.Ceiling", 3.0f, 3.1f);
    WriteBox("P.CeilingNE", 3.0f, 3.5f);
    StoreTileset("T", "P");
    mpPieces->LoadTilesetFloors(QVEnum("T"));

    for (const int32_t kind : {QV_PIECE_FLOOR, QV_PIECE_FLOOR_NE, QV_PIECE_FLOOR_NW})
    {
        QVGeometry* floor = Piece(Key("T", kind));
        ASSERT_NE(floor, nullptr) << kind;
        EXPECT_EQ(floor->GetName(), QVEnum("TFloor"));
        EXPECT_TRUE(mpContent->HasTilesetGeometry(Key("T", kind), true)) << kind;
    }
    EXPECT_FLOAT_EQ(MaxZ(*Piece(Key("T", QV_PIECE_CEILING_NE))), 3.5f);
    EXPECT_FLOAT_EQ(MaxZ(*Piece(Key("T", QV_PIECE_CEILING_NW))), 3.1f);
    EXPECT_FALSE(mpContent->HasTilesetGeometry(Key("T", QV_PIECE_CEILING), true));
}

// The lookup: a decorated physics wall answers the plain one, a taller variant is built once
// on demand, and a piece the tileset lacks comes from "Bridge".
TEST_F(QVTilesetPiecesTest, TheLookupFallsBackToThePlainStyleTheBuiltVariantAndBridge)
{
    WriteBox("P.Wall", 0.0f, 3.0f);
    WriteBox("P.Physics.Wall", 0.0f, 3.0f);
    WriteBox("B.Wall", 0.0f, 3.0f);
    WriteBox("B.Corner", 0.0f, 2.0f);
    StoreTileset("T", "P");
    StoreTileset("Bridge", "B");
    mpPieces->LoadTilesetWalls(1, QVEnum("T"));
    mpPieces->LoadTilesetWalls(1, QVEnum("Bridge"));

    EXPECT_FALSE(mpPieces->FetchTilesetPiece(Key("T", QV_PIECE_NONE), false));
    QVTilesetPieceKey decorated = Key("T", QV_PIECE_WALL);
    decorated.mStyle = QV_GENERIC_DECORATION_MARKER;
    EXPECT_TRUE(mpPieces->FetchTilesetPiece(decorated, true));
    // A decorated render wall has no plain stand-in of its own tileset.
    QVSmartReference<QVObject> renderDecorated = mpPieces->FetchTilesetPiece(decorated, false);
    EXPECT_FALSE(renderDecorated);

    EXPECT_FALSE(mpContent->HasTilesetGeometry(Key("T", QV_PIECE_WALL, 3), false));
    QVSmartReference<QVObject> tall = mpPieces->FetchTilesetPiece(Key("T", QV_PIECE_WALL, 3), false);
    ASSERT_TRUE(tall);
    EXPECT_FLOAT_EQ(MaxZ(*tall->AsGeometry()), 9.0f);
    EXPECT_TRUE(mpContent->HasTilesetGeometry(Key("T", QV_PIECE_WALL, 3, nullptr, false, false), false));

    QVSmartReference<QVObject> corner = mpPieces->FetchTilesetPiece(Key("T", QV_PIECE_CORNER), false);
    ASSERT_TRUE(corner);
    EXPECT_FLOAT_EQ(MaxZ(*corner->AsGeometry()), 2.0f);
}

// Caps without models of their own are built from "CapAngle"; a cap with its own model keeps it.
TEST_F(QVTilesetPiecesTest, CapsWithoutTheirOwnModelUseCapAngle)
{
    WriteBox("P.CapAngle", 0.0f, 2.0f);
    WriteBox("P.Cap360", 0.0f, 3.0f);
    StoreTileset("T", "P");
    mpPieces->LoadTilesetCaps(1, QVEnum("T"));
    ASSERT_NE(Piece(Key("T", QV_PIECE_CAP_225)), nullptr);
    EXPECT_FLOAT_EQ(MaxZ(*Piece(Key("T", QV_PIECE_CAP_225))), 2.0f);
    EXPECT_FLOAT_EQ(MaxZ(*Piece(Key("T", QV_PIECE_CAP_360))), 3.0f);
    EXPECT_TRUE(mpContent->HasTilesetGeometry(Key("T", QV_PIECE_CAP_315_MIRRORED, 1, nullptr, false, false), false));
}

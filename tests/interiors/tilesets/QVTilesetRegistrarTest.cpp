// Tileset registration from script tables, the modified tilesets of the editor and their
// descriptions, on small box models in a temporary models folder.

#include "interiors/tilesets/QVTilesetTestFixture.h"

#include "common/QVLogCapture.h"
#include "interiors/tilesets/QVTilesetPieceKind.h"
#include "interiors/tilesets/QVTilesetRegistrar.h"
#include "runtime/math/QVRandom.h"

#include <algorithm>

namespace
{
class QVTilesetRegistrarTest : public QVTilesetTestFixture
{
protected:
    QVScriptVar Table(const char* inLua)
    {
        EXPECT_TRUE(mScript.RunString((std::string("QVTestTable = ") + inLua).c_str()));
        return mScript.GetGlobal("QVTestTable");
    }

    void WriteKit(const std::string& inPrefix)
    {
        WriteWall(inPrefix + ".Wall", 0.0f, 2.5f);
        WriteBox(inPrefix + ".Floor", -0.1f, 0.0f);
        WriteBox(inPrefix + ".Ceiling", 3.0f, 3.1f);
    }

    static bool Has(const std::vector<std::string>& inLines, const std::string& inText)
    {
        return std::any_of(inLines.begin(), inLines.end(),
                           [&](const std::string& line) { return line.find(inText) != std::string::npos; });
    }

    QVTilesetRegistrar mRegistrar{*mpContent, *mpPieces};
};
} // namespace

// Registration logs its line, stores the record with the table's values and its pieces, and
// measures the wall height from the plain wall and the styled ones (divided by the resolution).
TEST_F(QVTilesetRegistrarTest, RegistrationStoresTheRecordThePiecesAndTheWallHeight)
{
    WriteKit("K");
    WriteBox("K.Wall.Tall", 0.0f, 6.0f);
    QVLogCapture log;
    mRegistrar.Register(Table("{ Name = 'Kit', DisplayName = 'Kit Set', FilePrefix = 'K', DecorationResolution = 2 }"));

    EXPECT_TRUE(Has(log.GetTexts(), "Registering Interior Tileset: Kit\tFile: K"));
    QVInteriorTileset tileset;
    ASSERT_TRUE(mpContent->FindInteriorTileset(QVEnum("Kit"), tileset));
    EXPECT_EQ(tileset.mDisplayName, QVEnum("Kit Set"));
    EXPECT_FLOAT_EQ(tileset.mGridWidth, 2.0f);
    EXPECT_FLOAT_EQ(tileset.mGridHeight, 3.0f);
    // max(2.5, 6 / 2)
    EXPECT_FLOAT_EQ(tileset.mWallHeight, 3.0f);
    // The plain wall is 0.2 thick across its face line (and 2 long along it): it takes 0.1 from
    // the cell on either side.
    EXPECT_NEAR(tileset.mWallDepth, 0.1f, 1e-5f);
    EXPECT_TRUE(tileset.mpScriptTable);
    EXPECT_TRUE(mpContent->GetDataScript(1, QVEnum("Kit")).IsTable());
    EXPECT_TRUE(mpContent->HasTilesetGeometry(Key("Kit", QV_PIECE_FLOOR), false));
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// A decoration resolution below 1 counts as 1 for the wall height (no division by zero or a
// height turned negative).
TEST_F(QVTilesetRegistrarTest, AResolutionBelowOneMeasuresStyledWallsWhole)
{
    WriteKit("K");
    WriteBox("K.Wall.Tall", 0.0f, 6.0f);
    mRegistrar.Register(Table("{ Name = 'Kit', FilePrefix = 'K', DecorationResolution = 0 }"));
    QVInteriorTileset tileset;
    ASSERT_TRUE(mpContent->FindInteriorTileset(QVEnum("Kit"), tileset));
    EXPECT_FLOAT_EQ(tileset.mWallHeight, 6.0f);
}

// A tileset without a floor model is reported once with its display name and prefix, and is
// registered all the same; without any wall its height stays at the lowest float.
TEST_F(QVTilesetRegistrarTest, ATilesetWithoutAFloorIsReportedAndStillRegistered)
{
    mRegistrar.Register(Table("{ Name = 'Bare', FilePrefix = 'None' }"));
    EXPECT_TRUE(mReports.Contains("QVRegisterInteriorTileset() test for floor tile failed: \"Bare\" : None"));
    QVInteriorTileset tileset;
    ASSERT_TRUE(mpContent->FindInteriorTileset(QVEnum("Bare"), tileset));
    EXPECT_EQ(tileset.mWallHeight, -FLT_MAX);
    EXPECT_EQ(tileset.mWallDepth, 0.0f);
}

// Registering twice replaces the record and keeps the styles of the first pieces.
TEST_F(QVTilesetRegistrarTest, RegisteringTwiceKeepsTheFirstStyles)
{
    WriteKit("K");
    WriteBox("K.Wall.Blue", 0.0f, 3.0f);
    mRegistrar.Register(Table("{ Name = 'Kit', FilePrefix = 'K' }"));
    std::filesystem::remove(mFolder.GetPath() / "Data/Models/K.Wall.Blue.qvm");
    mRegistrar.Register(Table("{ Name = 'Kit', FilePrefix = 'K', DisplayName = 'Again' }"));
    QVInteriorTileset tileset;
    ASSERT_TRUE(mpContent->FindInteriorTileset(QVEnum("Kit"), tileset));
    EXPECT_EQ(tileset.mDisplayName, QVEnum("Again"));
    EXPECT_EQ(tileset.mStyles.GetCount(), 2);
}

// Modified tilesets: different names in a row, no leading zeros, "Bridge" bases after creation;
// an update renames a modified tileset but leaves a registered one as it was; destroying "" does
// nothing.
TEST_F(QVTilesetRegistrarTest, ModifiedTilesetsAreMadeDescribedUpdatedAndRemoved)
{
    WriteKit("B");
    mRegistrar.Register(Table("{ Name = 'Bridge', FilePrefix = 'B' }"));
    mRegistrar.Register(Table("{ Name = 'Wide', FilePrefix = 'B', GridWidth = 4 }"));
    QVRandom random(7);
    const QVString first = mRegistrar.CreateModified(random);
    const QVString second = mRegistrar.CreateModified(random);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.GetStd().rfind("Tileset-", 0), 0u);
    EXPECT_NE(first.GetStd()[8], '0');

    QVScriptVar described = mRegistrar.Describe(first, mScript);
    ASSERT_TRUE(described.IsTable());
    EXPECT_EQ(described.GetString("DisplayName", ""), QVString("New Tileset"));
    for (const char* key : {"BaseWall", "BaseFloor", "BaseCeiling"})
        EXPECT_EQ(described.GetString(key, ""), QVString("Bridge")) << key;
    // Pieces of a modified tileset come from its bases but are stored under its own name.
    EXPECT_TRUE(mpContent->HasTilesetGeometry(Key(first.c_str(), QV_PIECE_FLOOR), false));

    QVScriptVar registered = mRegistrar.DescribeAll(true, false, mScript);
    EXPECT_EQ(registered.GetTableValue(1).GetString("Name", ""), QVString("Bridge"));
    EXPECT_TRUE(registered.GetTableValue(2).IsNil()); // "Wide" is not of the standard grid
    QVScriptVar modified = mRegistrar.DescribeAll(false, true, mScript);
    EXPECT_TRUE(modified.GetTableValue(2).IsTable());
    EXPECT_TRUE(modified.GetTableValue(3).IsNil());

    mRegistrar.UpdateModified(first, "Renamed", "Bridge", "Bridge", "Bridge", QVScriptVar());
    EXPECT_EQ(mRegistrar.Describe(first, mScript).GetString("DisplayName", ""), QVString("Renamed"));
    mRegistrar.UpdateModified("Bridge", "Other", "Wide", "Wide", "Wide", QVScriptVar());
    EXPECT_EQ(mRegistrar.Describe("Bridge", mScript).GetString("BaseWall", "x"), QVString(""));
    EXPECT_TRUE(mpContent->HasTilesetGeometry(Key("Bridge", QV_PIECE_FLOOR), false));
    // A name never made changes nothing.
    mRegistrar.UpdateModified("Nobody", "X", "Bridge", "Bridge", "Bridge", QVScriptVar());
    EXPECT_TRUE(mRegistrar.Describe("Nobody", mScript).IsEmpty());

    mRegistrar.DestroyModified("");
    mRegistrar.DestroyModified(first);
    EXPECT_TRUE(mRegistrar.Describe(first, mScript).IsEmpty());
    EXPECT_TRUE(mRegistrar.Describe(second, mScript).IsTable());
}

// The materials of the plain pieces, each palette entry once; the example object holds the
// pieces the store has.
TEST_F(QVTilesetRegistrarTest, MaterialsAndTheExampleComeFromTheStoredPieces)
{
    WriteKit("K");
    WriteBox("K.Cap360", 0.0f, 3.0f);
    mRegistrar.Register(Table("{ Name = 'Kit', FilePrefix = 'K' }"));
    QVScriptVar materials = mRegistrar.GetMaterials("Kit", mScript);
    EXPECT_EQ(materials.GetTableValue(1).GetString("Name", ""), QVString("Hull"));
    EXPECT_TRUE(materials.GetTableValue(2).IsNil());

    EXPECT_FALSE(mRegistrar.ConstructExample(""));
    QVSmartReference<QVObject> example = mRegistrar.ConstructExample("Kit");
    ASSERT_TRUE(example);
    // two floors, two ceilings, two walls of variant 2, two caps
    EXPECT_EQ(example->GetChildCount(), 8);
}

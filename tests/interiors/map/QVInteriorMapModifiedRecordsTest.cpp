// The modified lights and tilesets an interior map carries: both forms write them and bring them
// back through the content manager's registrar (records, light classes and entity types), every
// text layout that has the sections reads them, and a map never replaces the game's own content.

#include "interiors/map/QVInteriorMapFixture.h"

#include "content/interiors/QVInteriorLight.h"
#include "content/interiors/QVInteriorTileset.h"
#include "content/palettes/QVPalette.h"
#include "interiors/lights/QVModifiedInteriorRegistrar.h"
#include "interiors/lights/QVModifiedLights.h"
#include "interiors/map/QVInteriorMapFiles.h"
#include "interiors/tilesets/QVTilesetPieces.h"
#include "interiors/tilesets/QVTilesetRegistrar.h"

#include <string>
#include <vector>

namespace
{
class QVInteriorMapModifiedRecordsTest : public QVInteriorMapFixture
{
protected:
    void SetUp() override
    {
        QVInteriorMapFixture::SetUp();
        ASSERT_TRUE(mScript.RunString("function QVMakeClass(name, base) return { ClassName = name, Base = base } end"));
        mpContent->SetModifiedInteriorRecords(&mRegistrar);
    }

    // A modified light and a modified tileset with a palette, and a map whose room uses the
    // tileset as its default and another name in one cell.
    QVSmartReference<QVInteriorMap> MakeCarryingMap()
    {
        mLights.CreateModifiedInteriorLight(QVEnum("Light-5"), mScript);
        mLights.RegisterModifiedLightType(QVEnum("Light-5"), QVEnum("Hall Light"), QVEnum("Items.Lamp"), 0.25f, 0.5f,
                                          0.75f, 6.5f, mScript);
        mTilesets.InitModifiedTileset(QVEnum("Tileset-7"));
        QVSmartReference<QVPalette> palette = QVPalette::Acquire();
        palette->SetName(QVEnum("Rust"));
        palette->GetEntry(QVEnum("Hull")).mDiffuse = QVVector(0.5f, 0.25f, 0.125f);
        mTilesets.UpdateModifiedTilesetRecord(palette.Get(), QVEnum("Tileset-7"), QVEnum("Rusty"), QVEnum("Bridge"),
                                              QVEnum("Engineering"), QVEnum("XenoHall"));
        QVSmartReference<QVInteriorMap> map = MakeMap(4, 3, 1);
        QVInteriorRoom& room = AddRoom(*map, 11, {{1, 1, 0}, {2, 1, 0}});
        room.mDefaultTileset = QVEnum("Tileset-7");
        room.mTileset[{2, 1, 0}] = QVEnum("Bridge");
        return map;
    }

    // The records gone, as in a new game that never made them.
    void Forget()
    {
        mpContent->RemoveInteriorLight(QVEnum("Light-5"));
        mpContent->RemoveEntityType(QVEnum("Light-5"));
        mpContent->RemoveInteriorTileset(QVEnum("Tileset-7"));
    }

    void ExpectBroughtBack()
    {
        QVInteriorLight light;
        ASSERT_TRUE(mpContent->FindInteriorLight(QVEnum("Light-5"), light));
        EXPECT_EQ(light.mDisplayName, QVEnum("Hall Light"));
        EXPECT_EQ(light.mBaseItem, QVEnum("Items.Lamp"));
        EXPECT_EQ(QVVector(light.mRed, light.mGreen, light.mBlue), QVVector(0.25f, 0.5f, 0.75f));
        EXPECT_FLOAT_EQ(light.mRadius, 6.5f);
        EXPECT_TRUE(mpContent->HasEntityType(QVEnum("Light-5"))) << "the light can be placed again";
        EXPECT_EQ(mpContent->GetEntityTypeTable(QVEnum("Light-5")).GetString("MenuCategory", ""), QVString("Lights"));

        QVInteriorTileset tileset;
        ASSERT_TRUE(mpContent->FindInteriorTileset(QVEnum("Tileset-7"), tileset));
        EXPECT_EQ(tileset.mDisplayName, QVEnum("Rusty"));
        EXPECT_EQ(tileset.mBaseWall, QVEnum("Bridge"));
        EXPECT_EQ(tileset.mBaseFloor, QVEnum("Engineering"));
        EXPECT_EQ(tileset.mBaseCeiling, QVEnum("XenoHall"));
        ASSERT_TRUE(tileset.mpPalette);
        EXPECT_EQ(tileset.mpPalette->GetName(), QVEnum("Rust"));
        ASSERT_EQ(tileset.mpPalette->GetEntries().count(QVEnum("Hull")), 1u);
        EXPECT_EQ(tileset.mpPalette->GetEntries().at(QVEnum("Hull")).mDiffuse, QVVector(0.5f, 0.25f, 0.125f));
    }

    QVTempFolder mFolder;
    QVTilesetPieces mPieces{*mpContent};
    QVTilesetRegistrar mTilesets{*mpContent, mPieces};
    QVModifiedLights mLights{*mpContent, [] {}};
    QVModifiedInteriorRegistrar mRegistrar{mLights, mTilesets, [this] { return &mScript; }};
};
} // namespace

// Both forms write the light and the used modified tileset, and a load makes them again.
TEST_F(QVInteriorMapModifiedRecordsTest, BothFormsCarryTheLightsAndTheUsedTilesetsBack)
{
    for (const bool text : {true, false})
    {
        SCOPED_TRACE(text ? "text form" : "table form");
        QVSmartReference<QVInteriorMap> map = MakeCarryingMap();
        const QVString path((mFolder.GetPath() / (text ? "Carrying.qvi" : "Carrying.qvon")).string());
        ASSERT_TRUE(text ? QVSaveInteriorMapText(path, *map) : QVSaveInteriorMap(path, *map));
        const std::string saved = QVReadFileBytes(path.GetStd());
        if (text)
        {
            EXPECT_NE(saved.find("CUSTOM LIGHTS\r\n1\r\nLight-5\r\nHall Light\r\n"), std::string::npos) << saved;
            EXPECT_NE(saved.find("TILESETS\r\n1\r\nTileset-7\r\nRusty\r\nBridge\r\nXenoHall\r\nEngineering\r\ntrue\r\n"),
                      std::string::npos)
                << "the registered tileset of the cell is not written";
        }
        Forget();
        mReports.Clear();
        const QVSmartReference<QVInteriorMap> loaded = QVLoadInteriorMap(*mpContent, path);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->GetRooms().GetCount(), 1);
        ExpectBroughtBack();
        EXPECT_EQ(mReports.GetCount(), 0u) << testing::PrintToString(mReports.GetTexts());
    }
}

// Every text layout from 7 on reads its "TILESETS" section, and from 10 on its "CUSTOM LIGHTS".
TEST_F(QVInteriorMapModifiedRecordsTest, EveryTextLayoutWithTheSectionsReadsThem)
{
    for (int32_t version = 7; version <= 19; ++version)
    {
        SCOPED_TRACE(version);
        Forget();
        mReports.Clear();
        std::string text = "QVG\n" + std::to_string(version) + "\nSTART OBJECT\nINTERIOR\n4\n3\n1\n";
        if (version >= 15)
            text += "2\n3\n";
        if (version >= 8)
            text += "2\n0\n0\n";
        text += "ROOMS\n0\nGENERATOR\nfalse\n\n0\nDOORS\n0\n";
        if (version >= 10)
            text += "CUSTOM LIGHTS\n1\nLight-5\nHall Light\nItems.Lamp\n0.25\n0.5\n0.75\n6.5\n";
        text += "ENTITIES\n0\nTILESETS\n1\nTileset-7\nRusty\nBridge\nXenoHall\nEngineering\n"
                "true\nPALETTE\nRust\n1\nHull\n0.5\n0.25\n0.125\n0\n0\n0\n0\n50\n0\n0\n0\n0\n";
        const QVString path(mFolder.WriteFile("Layout.qvi", text).string());
        ASSERT_TRUE(QVLoadInteriorMap(*mpContent, path));
        QVInteriorTileset tileset;
        ASSERT_TRUE(mpContent->FindInteriorTileset(QVEnum("Tileset-7"), tileset));
        EXPECT_EQ(tileset.mBaseWall, QVEnum("Bridge"));
        EXPECT_EQ(tileset.mBaseCeiling, QVEnum("XenoHall"));
        ASSERT_TRUE(tileset.mpPalette);
        EXPECT_EQ(tileset.mpPalette->GetEntries().at(QVEnum("Hull")).mDiffuse, QVVector(0.5f, 0.25f, 0.125f));
        QVInteriorLight light;
        EXPECT_EQ(mpContent->FindInteriorLight(QVEnum("Light-5"), light), version >= 10);
        EXPECT_EQ(mReports.GetCount(), 0u) << testing::PrintToString(mReports.GetTexts());
    }
}

// A map file never replaces the game's own tilesets or entity types, nor makes a nameless record:
// those are reported and left out, the rest of the map loads.
TEST_F(QVInteriorMapModifiedRecordsTest, AMapNeverReplacesTheGamesOwnContent)
{
    QVInteriorTileset bridge;
    bridge.mName = QVEnum("Bridge");
    bridge.mDisplayName = QVEnum("The Bridge");
    mpContent->SetInteriorTileset(bridge.mName, bridge);
    const std::string text = "QVG\n19\nSTART OBJECT\nINTERIOR\n4\n3\n1\n2\n3\n2\n0\n0\nROOMS\n0\nGENERATOR\nfalse\n\n0\n"
                             "DOORS\n0\nCUSTOM LIGHTS\n2\nCrate\nX\nItems.Lamp\n1\n1\n1\n8\n\nX\nItems.Lamp\n1\n1\n1\n8\n"
                             "ENTITIES\n0\nTILESETS\n1\nBridge\nHijacked\nEngineering\nEngineering\nEngineering\nfalse\n";
    const QVSmartReference<QVInteriorMap> map =
        QVLoadInteriorMap(*mpContent, QVString(mFolder.WriteFile("Hostile.qvi", text).string()));
    ASSERT_TRUE(map);
    EXPECT_TRUE(mReports.Contains("the modified interior light \"Crate\" is not kept"));
    EXPECT_TRUE(mReports.Contains("the modified interior light \"\" is not kept"));
    EXPECT_TRUE(mReports.Contains("the modified interior tileset \"Bridge\" is not kept"));
    QVInteriorTileset kept;
    ASSERT_TRUE(mpContent->FindInteriorTileset(QVEnum("Bridge"), kept));
    EXPECT_EQ(kept.mDisplayName, QVEnum("The Bridge"));
    EXPECT_FALSE(kept.IsModified());
    QVInteriorLight light;
    EXPECT_FALSE(mpContent->FindInteriorLight(QVEnum("Crate"), light));
    EXPECT_FALSE(mpContent->GetEntityTypeTable(QVEnum("Crate")).GetString("MenuCategory", "") == QVString("Lights"));
}

// Without a registrar (a tool that reads maps alone) the records are reported, the map loads.
TEST_F(QVInteriorMapModifiedRecordsTest, WithoutARegistrarTheRecordsAreReportedAndTheMapLoads)
{
    QVSmartReference<QVInteriorMap> map = MakeCarryingMap();
    const QVString path((mFolder.GetPath() / "Alone.qvi").string());
    ASSERT_TRUE(QVSaveInteriorMapText(path, *map));
    Forget();
    mpContent->SetModifiedInteriorRecords(nullptr);
    mReports.Clear();
    EXPECT_TRUE(QVLoadInteriorMap(*mpContent, path));
    EXPECT_TRUE(mReports.Contains("the modified interior light \"Light-5\" is not kept (no registrar"));
    EXPECT_TRUE(mReports.Contains("the modified interior tileset \"Tileset-7\" is not kept (no registrar"));
}

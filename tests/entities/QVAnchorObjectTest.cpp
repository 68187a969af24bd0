// The anchor object: its place on the grid, the cube it holds, when it may go, and its
// encoding (its identifier and the node's keys only).

#include "entities/QVEncodeContext.h"
#include "entities/QVEntityTestFixture.h"
#include "entities/QVObjectCodec.h"
#include "entities/entity/QVAnchorObject.h"
#include "rules/values/QVSLTable.h"
#include "runtime/io/QVTextFileStream.h"

#include <cmath>
#include <limits>

namespace
{
QVSmartReference<QVAnchorObject> MakeAnchor(const QVPreciseVector& inScenePosition)
{
    QVSmartReference<QVEntity> made(QVAnchorObject::Create(inScenePosition));
    return QVSmartReference<QVAnchorObject>(made->AsAnchorObject());
}
} // namespace

// The cell is the position in millions, each rounded half away from zero; the name lists the
// cells and the anchor stands on the grid point.
TEST_F(QVEntityTest, AnchorStandsOnTheGridPointNearestItsPosition)
{
    const struct
    {
        QVPreciseVector position;
        const char* name;
        QVPreciseVector gridPoint;
    } cases[] = {
        {{2499999.0, -600000.0, 10.0}, "Anchor: 2.-1.0", {2000000.0, -1000000.0, 0.0}},
        {{2000000.0, -1000000.0, 0.0}, "Anchor: 2.-1.0", {2000000.0, -1000000.0, 0.0}},
        {{500000.0, -500000.0, 1500000.0}, "Anchor: 1.-1.2", {1000000.0, -1000000.0, 2000000.0}},
        {{-1500000.0, 499999.0, 0.0}, "Anchor: -2.0.0", {-2000000.0, 0.0, 0.0}},
        {{0.0, 0.0, 0.0}, "Anchor: 0.0.0", {0.0, 0.0, 0.0}},
    };
    for (const auto& test : cases)
    {
        const QVSmartReference<QVAnchorObject> anchor = MakeAnchor(test.position);
        EXPECT_EQ(anchor->GetName(), QVString(test.name));
        const QVPreciseVector& at = anchor->GetLocalTransform().mTranslation;
        EXPECT_DOUBLE_EQ(at.x, test.gridPoint.x) << test.name;
        EXPECT_DOUBLE_EQ(at.y, test.gridPoint.y) << test.name;
        EXPECT_DOUBLE_EQ(at.z, test.gridPoint.z) << test.name;
        EXPECT_TRUE(anchor->GetID().IsValid());
        EXPECT_TRUE(anchor->IsInside(test.position)) << "it holds the position it was made for";
    }
}

// The cube reaches 1,000,000 from the grid point on every axis, bounds included; a component
// that is not a number is never inside.
TEST_F(QVEntityTest, AnchorHoldsTheCubeAroundItsGridPoint)
{
    const QVSmartReference<QVAnchorObject> anchor = MakeAnchor(QVPreciseVector(2000000.0, -1000000.0, 0.0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        QVPreciseVector position;
        bool inside;
    } cases[] = {
        {{3000000.0, -1000000.0, 0.0}, true},
        {{3000000.001, -1000000.0, 0.0}, false},
        {{1000000.0, -2000000.0, -1000000.0}, true},
        {{2000000.0, -2000000.001, 0.0}, false},
        {{2000000.0, -1000000.0, 1000000.001}, false},
        {{2000000.0, nan, 0.0}, false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(anchor->IsInside(test.position), test.inside) << test.position.x << " " << test.position.y;

    EXPECT_FALSE(anchor->HoldsEntity(nullptr));
    QVEntity* near = Make("Name = 'Near'");
    near->SetTranslate(2999999.0, -1000000.0, 5.0);
    near->UpdateTransformsAndBounds();
    EXPECT_TRUE(anchor->HoldsEntity(near));
    EXPECT_TRUE(anchor->ContainsEntity(*near)) << "the worldspace question asks the cube";
    near->SetTranslate(3000001.0, -1000000.0, 5.0);
    near->UpdateTransformsAndBounds();
    EXPECT_FALSE(anchor->ContainsEntity(*near));
}

// While a saved game is loaded the anchor keeps the name and place loading gave it.
TEST_F(QVEntityTest, AnchorPlacementLeavesALoadedAnchorAlone)
{
    const QVSmartReference<QVAnchorObject> anchor(new QVAnchorObject());
    anchor->SetHost(mHost);
    anchor->SetName("Anchor: 7.7.7");
    anchor->SetTranslate(7000000.0, 7000000.0, 7000000.0);
    anchor->SetAnchorPosition(QVPreciseVector(0.0, 0.0, 0.0));
    mHost.loading = true;
    anchor->InitFromScript();
    mHost.loading = false;
    EXPECT_EQ(anchor->GetName(), QVString("Anchor: 7.7.7"));
    EXPECT_DOUBLE_EQ(anchor->GetLocalTransform().mTranslation.x, 7000000.0);
    anchor->InitFromScript();
    EXPECT_EQ(anchor->GetName(), QVString("Anchor: 0.0.0")) << "outside loading it is placed";
}

// The encoding holds the identifier and the node's keys: no entity keys and no visit flag.
// Decoding gives back the identifier, the name and the place (the game's object codec test
// carries an anchor with its entities through a whole round).
TEST_F(QVEntityTest, AnchorEncodesItsIdentifierAndTheNodeKeysOnly)
{
    const QVSmartReference<QVAnchorObject> anchor = MakeAnchor(QVPreciseVector(2499999.0, -600000.0, 10.0));
    anchor->SetPlayerVisited(true);

    const QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    QVObjectCodec::Get().EncodeObject(*anchor, *table, QVEncodeContext());
    EXPECT_EQ(table->GetID("ID", QVID::None()), anchor->GetID());
    EXPECT_EQ(table->GetEnum("Name", QVEnum()), QVEnum("Anchor: 2.-1.0"));
    EXPECT_EQ(table->GetEnum("EncodeType", QVEnum()), QVEnum("SAVE_HEADER_ANCHOR_ENTITY"));
    for (const char* key : {"PlayerVisited", "ScriptClass", "Seed", "LODLevel", "Components", "PersistenceProfile"})
        EXPECT_TRUE(table->GetAtom(QVSLAtom::MakeString(key)).IsNil()) << key;

    const QVSmartReference<QVAnchorObject> decoded(new QVAnchorObject());
    decoded->DecodeIdentity(*table);
    decoded->Decode(*table);
    EXPECT_EQ(decoded->GetID(), anchor->GetID());
    EXPECT_EQ(decoded->GetName(), QVString("Anchor: 2.-1.0"));
    EXPECT_DOUBLE_EQ(decoded->GetLocalTransform().mTranslation.x, 2000000.0);
    EXPECT_DOUBLE_EQ(decoded->GetLocalTransform().mTranslation.y, -1000000.0);
    EXPECT_FALSE(decoded->GetPlayerVisited());
}

// Loading the text form gives an anchor without an identifier a new one and reads the node's
// block (a stream that keeps numeric name suffixes keeps the cells in the name); an anchor with
// an identifier keeps it.
TEST_F(QVEntityTest, AnchorLoadGivesANewIdentifierOnlyWhenItHasNone)
{
    const std::string block = "NAME\nAnchor: 1.0.0\nTRANSLATE\n1000000\n0\n0\n"
                              "ROTATE\nMATRIX\n1\n0\n0\n0\n1\n0\n0\n0\n1\nSCALE\n1\n1\n1\nCHILDREN\n0\nEND OBJECT\n";
    QVTempFolder folder;
    for (const bool hasID : {false, true})
    {
        QVTextFileStream stream;
        stream.Open(folder.WriteFile("anchor.txt", block).string(), false, false);
        stream.SetKeepNameSuffix(true);
        const QVSmartReference<QVAnchorObject> anchor(new QVAnchorObject());
        const QVID given;
        if (hasID)
            anchor->SetID(given);
        anchor->Load(stream);
        EXPECT_TRUE(anchor->GetID().IsValid()) << hasID;
        if (hasID)
        {
            EXPECT_EQ(anchor->GetID(), given);
        }
        EXPECT_EQ(anchor->GetName(), QVString("Anchor: 1.0.0"));
        EXPECT_DOUBLE_EQ(anchor->GetLocalTransform().mTranslation.x, 1000000.0);
    }
}

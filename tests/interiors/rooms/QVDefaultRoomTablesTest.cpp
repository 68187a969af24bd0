// The room and hall tables of the default rule files, compiled as the generation context
// compiles them, loaded into room records and grown.

#include "interiors/rooms/QVInteriorGenRoom.h"

#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "interiors/rooms/QVRoomShapeGrowth.h"
#include "planets/QVGenerationContext.h"
#include "rules/program/QVSL.h"
#include "rules/values/QVSLTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// A global table by name, with its entries in the order in which walking the table must yield
// them.
struct TableSet
{
    const char* constant;
    std::vector<const char*> types;
};

class QVDefaultRoomTablesTest : public ::testing::Test
{
protected:
    // All production files go into one program, in their listed order. A file that fails to parse
    // is a fatal failure, and gtest then does not run the test body.
    void SetUp() override
    {
        // The listed paths are relative, so the content folder is the current path while they are
        // parsed. QV_SOURCE_DIR must be set in the environment.
        const QVScopedCurrentPath content(std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content");
        for (const char* path : QVGenerationContext::QV_PRODUCTION_FILES)
            ASSERT_TRUE(mProgram.ParseFile(QVString(path))) << path;
    }

    QVSL mProgram;
};
} // namespace

TEST_F(QVDefaultRoomTablesTest, EveryRoomAndHallLoadsAndGrowsForEverySeed)
{
    const TableSet sets[] = {
        {"XenoBuildingRooms", {"Atrium", "Vault"}},
        {"XenoBuildingHalls", {"Hall"}},
        {"XenoMineRooms", {"ShaftHead", "Cavern"}},
        {"XenoMineHalls", {"Tunnel"}},
    };
    // Created after SetUp has parsed the files, so the zero expected at the end covers loading and
    // growing for all sets and seeds, not parsing.
    QVReportRecorder reports;
    for (const TableSet& set : sets)
    {
        SCOPED_TRACE(set.constant);
        QVSLAtom rooms;
        // A missing constant ends the whole test here, since the atom would hold no table to walk.
        ASSERT_TRUE(mProgram.GetGlobalScope().FindAtom(QVEnum(set.constant), rooms));
        ASSERT_EQ(rooms.GetType(), QVSL_ATOM_TABLE);
        std::vector<std::string> found;
        // The callback collects each key as it is visited, then loads and grows that room once per
        // seed. A failed check names the set, the room and the seed through the two traces.
        rooms.GetTable()->ForEachPair([&](const QVSLAtom& inKey, const QVSLAtom& inValue) {
            found.push_back(inKey.GetString().GetString().GetStd());
            for (const int32_t seed : {1, 17, 4096, 777777})
            {
                SCOPED_TRACE(testing::Message() << found.back() << " seed " << seed);
                // The generator hands each room a copy of its table with the room's seed.
                QVSmartReference<QVSLTable> copy(inValue.GetTable()->Clone());
                // The seed has to be in the copy before Init, which reads it from the table. The
                // smart reference keeps the copy alive for as long as the room is in use.
                copy->SetAtom(QVSLAtom::MakeString("Seed"), QVSLAtom::MakeNumber(seed));
                QVInteriorGenRoom room;
                room.Init(inKey, QVSLAtom(copy.Get()));
                EXPECT_EQ(room.mpAgent->GetTypeName(), inKey.GetString());
                EXPECT_FALSE(room.mpInfo->mTileset.IsEmpty());
                EXPECT_GT(room.mpAgent->GetRadius(), 0.0f);
                // Growing must come after Init, which makes the shape and agent it works on, and
                // before the checks below: cells and outline are empty until then.
                QVRoomShapeGrowth::Grow(*room.mpShape, *room.mpAgent);
                // Four is the size of the plain box of radius 1, one cell in each quarter round
                // the corner at the origin.
                EXPECT_GE(room.mpShape->GetCells().GetCount(), 4);
                EXPECT_FALSE(room.mpShape->GetOutline().IsEmpty());
                // Every storey of the room has cells.
                for (int32_t z = 0; z < room.mpShape->GetHeight(); ++z)
                {
                    bool any = false;
                    for (const QVGridCoord3D& cell : room.mpShape->GetCells())
                        any = any || cell.z == z;
                    EXPECT_TRUE(any) << "storey " << z;
                }
            }
        });
        std::vector<std::string> expected(set.types.begin(), set.types.end());
        // Compares names, count and order together, so a room added to, removed from or moved
        // within the rule files fails here until the list above is changed to match.
        EXPECT_EQ(found, expected);
    }
    EXPECT_EQ(reports.GetCount(), 0u);
}

// The tables' own keys reach the records: the atrium is an oval of two storeys with XY
// symmetry and its own colour; the vault is placed towards the atrium.
TEST_F(QVDefaultRoomTablesTest, TheTablesKeysReachTheRecords)
{
    QVSLAtom rooms;
    ASSERT_TRUE(mProgram.GetGlobalScope().FindAtom(QVEnum("XenoBuildingRooms"), rooms));
    const QVSLTable& table = *rooms.GetTable();
    QVSmartReference<QVSLTable> atriumTable(table.GetAtom(QVSLAtom::MakeString("Atrium")).GetTable()->Clone());
    // The seed fixes the values drawn for the room. Those that come from a range are checked below
    // only against its ends, such as a radius from 3.5 to 4.5, while plain keys are checked
    // exactly.
    atriumTable->SetAtom(QVSLAtom::MakeString("Seed"), QVSLAtom::MakeNumber(5));
    QVInteriorGenRoom atrium;
    atrium.Init(QVSLAtom::MakeString("Atrium"), QVSLAtom(atriumTable.Get()));
    EXPECT_EQ(atrium.mpShape->GetShapeKind(), QV_ROOM_SHAPE_OVAL);
    EXPECT_EQ(atrium.mpShape->GetSymmetry(), QV_ROOM_SYMMETRY_XY);
    EXPECT_EQ(atrium.mpShape->GetHeight(), 2);
    EXPECT_EQ(atrium.mpAgent->GetColor(), QVVector(0.3f, 0.7f, 0.6f));
    EXPECT_GE(atrium.mpAgent->GetRadius(), 3.5f);
    EXPECT_LE(atrium.mpAgent->GetRadius(), 4.5f);
    // Without the key this factor is 0, so a 1 can only have come from the table.
    EXPECT_EQ(atrium.mPlacement.mCenterFactor, 1.0f);
    // The agent's identifier went into the copy, not into the compiled table.
    EXPECT_TRUE(atriumTable->GetAtom(QVSLAtom::MakeString("ID")).IsNumeric());
    EXPECT_TRUE(table.GetAtom(QVSLAtom::MakeString("Atrium")).GetTable()->GetAtom(QVSLAtom::MakeString("ID")).IsNil());

    QVSmartReference<QVSLTable> vaultTable(table.GetAtom(QVSLAtom::MakeString("Vault")).GetTable()->Clone());
    vaultTable->SetAtom(QVSLAtom::MakeString("Seed"), QVSLAtom::MakeNumber(5));
    QVInteriorGenRoom vault;
    vault.Init(QVSLAtom::MakeString("Vault"), QVSLAtom(vaultTable.Get()));
    EXPECT_EQ(vault.mPlacement.mAttractTarget, QVEnum("Atrium"));
    // The default is 10, so 6 shows that the vault's own factor was read along with its target.
    EXPECT_EQ(vault.mPlacement.mAttractFactor, 6.0f);
    EXPECT_EQ(vault.mpInfo->mFog, QVEnum("XenoGlow"));
    EXPECT_GE(vault.mpShape->GetGrowthDecay(), 0.3f);
    EXPECT_LE(vault.mpShape->GetGrowthDecay(), 0.5f);
}

/*
 * Checks that an entity comes back whole from both saved forms: the key table of Encode and
 * Decode, and the line-by-line text block of Save and Load. A script class called Crate adds its
 * own data to each form, so both parts must take turns in the right order. The text tests set a
 * data version or leave it open, which decides the lines Load expects, and read into a new entity
 * whose host is set first. The last tests damage counts and identifiers in both forms and check
 * what is reported and what is left out.
 */
#include "entities/QVEncodeContext.h"
#include "entities/QVObjectCodec.h"
#include "entities/QVEntityTestFixture.h"
#include "entities/creation/QVCreationInfo.h"
#include "rules/values/QVSLTable.h"
#include "runtime/io/QVTextFileStream.h"

#include <functional>

namespace
{
class QVEntityEncodingTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        // Crate:Save and Crate:Load call WriteInt and ReadInt, so the stream class has to be known
        // to the script. The class below always writes 12 whatever its cargo, reads it back into
        // cargoCount, and falls back to 'lost' when the Cargo key is missing.
        BindStreamClass();
        // A class whose instances write and read one key of their own and keep a text line.
        ASSERT_TRUE(mScript.RunString(
            "QVClasses = {}\n"
            "Crate = {FullName = 'Crate', Name = 'Crate'}\n"
            "function Crate:New() local o = {} setmetatable(o, {__index = self}) return o end\n"
            "function Crate:Encode(t) t:Set('Cargo', self.cargo or 'none') end\n"
            "function Crate:Decode(t) self.cargo = t:Get('Cargo', 'lost') end\n"
            "function Crate:Save(s) s:WriteInt(12) end\n"
            "function Crate:Load(s) self.cargoCount = s:ReadInt() self.loadedLines = (self.loadedLines or 0) + 1 end\n"
            "function Crate:LoadFinalize() self.finalized = true end\n"
            "QVClasses.Crate = Crate\n"));
    }
    QVEntity* MakeCrate(const char* inCargo)
    {
        QVScriptVar classTable = mScript.GetClassTable("Crate");
        QVSmartReference<QVEntity> entity(new QVEntity());
        // mEntities keeps the entity alive; the plain pointer returned holds until that list is
        // cleared.
        mEntities.emplace_back(entity.Get());
        // The new instance finds FullName, Name and the functions in Crate through __index; only
        // cargo is set on the instance itself, and that before SetScript and InitFromScript run.
        QVScriptVar instance = classTable.CallMethod("New");
        instance.SetTableValue("cargo", inCargo);
        entity->SetScript(instance);
        entity->InitFromScript();
        return entity.Get();
    }
    QVSmartReference<QVSLTable> Encode(QVEntity& inEntity)
    {
        QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
        inEntity.Encode(*table, QVEncodeContext());
        return table;
    }
};

TEST_F(QVEntityEncodingTest, EncodeWritesTheKeysOfTheEntity)
{
    QVEntity* crate = MakeCrate("grain");
    crate->SetSeed(77);
    crate->SetTranslate(5.0, 6.0, 7.0);
    const QVSmartReference<QVSLTable> table = Encode(*crate);
    EXPECT_EQ(table->GetEnum("Cargo", QVEnum()), QVEnum("grain")) << "the script's own key";
    EXPECT_EQ(table->GetEnum("ScriptClass", QVEnum()), QVEnum("Crate"));
    EXPECT_EQ(table->GetID("ID", QVID::None()), crate->GetID());
    EXPECT_EQ(table->GetUInt("Seed", 0), 77u);
    // The fallback passed to each getter differs from the value expected, so a missing key fails
    // the check instead of passing by accident. Here true would mean that the key was not written.
    EXPECT_FALSE(table->GetBool("DefaultChildrenCreated", true));
    ASSERT_TRUE(table->GetTable("ChildModules"));
    EXPECT_EQ(table->GetTable("ChildModules")->GetInt("Count", -1), 0) << "always written";
    EXPECT_FALSE(table->GetTable("StoredChildren")) << "no stored children, no key";
    EXPECT_EQ(table->GetUInt("LODLevel", 0), 1u);
    EXPECT_TRUE(table->GetTable("Components"));
    EXPECT_EQ(table->GetEnum("Name", QVEnum()), QVEnum("Crate"));
    EXPECT_FALSE(QVCreationInfo::DecodeParentID(*table).IsValid()) << "no creation info, no creation keys";

    // Without "FullName" the class is "NO SCRIPT", and decoding it reports nothing.
    QVEntity* anonymous = Make("");
    const QVSmartReference<QVSLTable> plain = Encode(*anonymous);
    EXPECT_EQ(plain->GetEnum("ScriptClass", QVEnum()), QVEnum("NO SCRIPT"));
    QVSmartReference<QVEntity> decoded(new QVEntity());
    decoded->SetHost(mHost);
    decoded->Decode(*plain);
    // "NO SCRIPT" is a marker and not a class to look up, so the decoded entity simply has no
    // script table.
    EXPECT_FALSE(decoded->GetScript().IsTable());
    EXPECT_FALSE(mReports.Contains("Cannot find script"));
}

TEST_F(QVEntityEncodingTest, DecodeRestoresScriptCreationInfoModulesAndStage)
{
    QVEntity* crate = MakeCrate("ore");
    crate->SetSeed(5);
    QVSmartReference<QVCreationInfo> info(new QVCreationInfo());
    info->mParentID = QVID(4242);
    info->mSeed = 5;
    crate->SetCreationInfo(info.Get());
    crate->SetTranslate(1.0, 2.0, 3.0);
    QVSmartReference<QVSLTable> table = Encode(*crate);
    // A saved stage and two stored children written the way the entity writes them.
    table->SetUInt("LODLevel", 4);
    QVArray<QVID> stored(4);
    stored.Add(QVID(11));
    stored.Add(QVID(12));
    QVEncodeStoredChildren(stored, *table);
    // The crate is still alive under its identifier, so the key is blanked and the decoded entity
    // does not ask for the same one.
    table->SetID("ID", QVID::None());

    QVSmartReference<QVEntity> decoded(new QVEntity());

    decoded->SetHost(mHost);
    decoded->Decode(*table);
    EXPECT_EQ(decoded->GetScript().GetString("cargo", ""), QVString("ore")) << "the script read its key";
    EXPECT_EQ(decoded->GetSeed(), 5u);
    ASSERT_NE(decoded->GetCreationInfo(), nullptr);
    EXPECT_EQ(decoded->GetCreationInfo()->mParentID, QVID(4242));
    EXPECT_EQ(decoded->GetLocalTranslate().z, 3.0) << "a decoded entity keeps its decoded transform";
    EXPECT_EQ(decoded->GetLifecycleStage(), 4) << "raised to the saved stage";
    EXPECT_TRUE(decoded->IsInitialised());

    // Room for one while two are stored, so reading them has to make the array grow.
    QVArray<QVID> back(1);
    QVDecodeStoredChildren(*table, back, QVString("Crate"));
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back[1], QVID(12));
}

TEST_F(QVEntityEncodingTest, UnknownClassIsReportedAndMissingStageRaisesNothing)
{
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    table->SetString("ScriptClass", "Vanished");
    // Damaged counts ask for far more entries than there are.
    QVSmartReference<QVSLTable> modules(QVSLTable::TakeFromPool());
    // Both lists are empty, so a loop or an allocation that followed these counts would run two
    // thousand million steps or ask for that many entries. Decode has to measure what is there
    // first.
    modules->SetInt("Count", 2000000000);
    table->SetTable("ChildModules", modules.Get());
    QVSmartReference<QVSLTable> stored(QVSLTable::TakeFromPool());
    stored->SetInt("Length", 2000000000);
    stored->SetInt("Capacity", 2000000000);
    table->SetTable("StoredChildren", stored.Get());
    QVSmartReference<QVEntity> decoded(new QVEntity());
    decoded->SetHost(mHost);
    decoded->Decode(*table);
    EXPECT_TRUE(mReports.Contains("Cannot find script for class name: Vanished"));
    // The table has no LODLevel key, so nothing raises the stage, and the missing class does not
    // stop Decode from finishing.
    EXPECT_EQ(decoded->GetLifecycleStage(), 1);
}

TEST_F(QVEntityEncodingTest, RobotsOfOldSavesRebuildTheirModules)
{
    ASSERT_TRUE(mScript.RunString("Robot = {FullName = 'Robot', IsRobot = true}\n"
                                  "function Robot:New() local o = {} setmetatable(o, {__index = self}) return o end\n"
                                  "QVClasses.Robot = Robot\n"));
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    table->SetString("ScriptClass", "Robot");
    // The two versions lie on either side of the limit: 18 still rebuilds, 19 does not. The
    // version comes from the host and not from the table, so it is set before Decode.
    for (const int32_t version : {18, 19})
    {
        mHost.saveVersion = version;
        QVSmartReference<QVEntity> decoded(new QVEntity());
        decoded->SetHost(mHost);
        decoded->Decode(*table);
        EXPECT_EQ(decoded->IsRebuildingModules(), version <= 18) << version;
    }
}

TEST_F(QVEntityEncodingTest, TextBlockFollowsTheStreamVersion)
{
    QVTempFolder folder;
    // In order: the script section with the class name and the script's own line, identifier 77, a
    // list of one module (Door, 900), stage 5, the interior flag, creation parent 4242, then the
    // object block with name, position, 3x3 matrix, scale and child count.
    const std::string text = "BEGIN SCRIPT\nCrate\n12\nEND SCRIPT\n77\n1\nDoor\n900\n5\ntrue\n4242\n"
                             "NAME\nLoaded\nTRANSLATE\n1\n2\n3\nROTATE\nMATRIX\n1\n0\n0\n0\n1\n0\n0\n0\n1\nSCALE\n1\n1\n1\n"
                             "CHILDREN\n0\nEND OBJECT\n";
    QVTextFileStream stream;
    ASSERT_TRUE(stream.Open(folder.WriteFile("entity.txt", text).string(), false, false));
    stream.SetDataVersion(18);
    // Fixes the host's draw so that the new seed can be foretold: 100 is below the modulus, so 100
    // + 34 = 134.
    mHost.draw = 100;
    QVSmartReference<QVEntity> loaded(new QVEntity());
    loaded->SetHost(mHost);
    loaded->Load(stream);
    EXPECT_EQ(loaded->GetScript().GetInt("cargoCount", 0), 12) << "the script read its own line";
    EXPECT_EQ(loaded->GetID().GetValue(), 77u);
    EXPECT_EQ(loaded->GetName(), QVString("Loaded"));
    EXPECT_EQ(loaded->GetLifecycleStage(), 5);
    EXPECT_EQ(loaded->GetSeed(), 134u) << "a seed drawn anew: the draw modulo 78938201, plus 34";
    ASSERT_NE(loaded->GetCreationInfo(), nullptr);
    EXPECT_EQ(loaded->GetCreationInfo()->mParentID, QVID(4242));
    EXPECT_TRUE(loaded->GetCreationInfo()->mIsInteriorCreated);
    // The block has no position line for the creation info; it takes over the object's TRANSLATE
    // of 1, 2, 3.
    EXPECT_EQ(loaded->GetCreationInfo()->mPosition.y, 2.0);
    ASSERT_EQ(mHost.seeds.size(), 1u);
    EXPECT_EQ(mHost.seeds[0], (std::array<uint32_t, 3>{4242u, 134u, 77u}));
    // A separate step that follows Load; it reaches the script's function of the same name, which
    // sets the flag.
    loaded->LoadFinalize();
    EXPECT_TRUE(loaded->GetScript().GetBool("finalized", false));

    // Version 9 reads no module list, stage, flag or parent: straight to the object block.
    const std::string old = "BEGIN SCRIPT\nCrate\n13\nEND SCRIPT\n78\n"
                            "NAME\nOld\nTRANSLATE\n0\n0\n0\nROTATE\nMATRIX\n1\n0\n0\n0\n1\n0\n0\n0\n1\nSCALE\n1\n1\n1\n"
                            "CHILDREN\n0\nEND OBJECT\n";
    QVTextFileStream oldStream;
    ASSERT_TRUE(oldStream.Open(folder.WriteFile("old.txt", old).string(), false, false));
    // The lines between the identifier and NAME carry no labels, so the version is all that tells
    // Load whether they are there. Taken as a newer form, NAME would be read as the module count
    // and the rest would shift.
    oldStream.SetDataVersion(9);
    QVSmartReference<QVEntity> oldEntity(new QVEntity());
    oldEntity->SetHost(mHost);
    oldEntity->Load(oldStream);
    EXPECT_EQ(oldEntity->GetName(), QVString("Old"));
    EXPECT_EQ(oldEntity->GetLifecycleStage(), 1);
    EXPECT_EQ(oldEntity->GetCreationInfo(), nullptr);
    EXPECT_FALSE(mReports.Contains("END OBJECT"));
}

TEST_F(QVEntityEncodingTest, MissingEndScriptIsReportedAndReadingGoesOn)
{
    QVTempFolder folder;
    // The section closes with END instead of END SCRIPT and the text stops right after the
    // identifier, so Load has to come through a wrong marker and an early end in one go.
    const std::string text = "BEGIN SCRIPT\nCrate\n14\nEND\n79\n";
    QVTextFileStream stream;
    ASSERT_TRUE(stream.Open(folder.WriteFile("broken.txt", text).string(), false, false));
    stream.SetDataVersion(9);
    QVSmartReference<QVEntity> loaded(new QVEntity());
    loaded->SetHost(mHost);
    loaded->Load(stream);
    EXPECT_TRUE(mReports.Contains("QVEntity::Load error - END SCRIPT"));
}
} // namespace

namespace
{
TEST_F(QVEntityEncodingTest, WrittenTextBlockReadsBack)
{
    EntityCodec codec;
    // Needed for both the writing and the reading, because the inner crate has to pass through as
    // an entity and not as a plain node. The codec is a local of this test, so it is uninstalled
    // before the test ends.
    QVObjectCodec::Install(&codec);
    QVEntity* crate = MakeCrate("ore");
    crate->SetName("Written");
    crate->SetTranslate(4.0, 5.0, 6.0);
    QVSmartReference<QVCreationInfo> info(new QVCreationInfo());
    info->mParentID = QVID(31337);
    crate->SetCreationInfo(info.Get());
    QVEntity* inner = MakeCrate("dust");
    inner->SetName("Inner");
    inner->SetParent(crate);
    const uint32_t crateID = crate->GetID().GetValue();
    const uint32_t innerID = inner->GetID().GetValue();

    QVTempFolder folder;
    const std::string path = folder.WriteFile("written.txt", "").string();
    {
        // The inner scope ends the writing stream before the same file is opened for reading.
        QVTextFileStream out;
        ASSERT_TRUE(out.Open(path, false, true));
        crate->Save(out);
    }
    // The identifiers go back to the registry's free state before the block is read again.
    mEntities.clear();
    mScene.created.clear();

    QVTextFileStream in;
    ASSERT_TRUE(in.Open(path, false, false));
    // What Save writes can be read as version 18; a later test reads the same form with no version
    // set.
    in.SetDataVersion(18);
    QVSmartReference<QVEntity> loaded(new QVEntity());
    loaded->SetHost(mHost);
    loaded->Load(in);
    QVObjectCodec::Install(nullptr);

    EXPECT_EQ(loaded->GetID().GetValue(), crateID);
    EXPECT_EQ(loaded->GetName(), QVString("Written"));
    EXPECT_EQ(loaded->GetLocalTranslate().y, 5.0);
    ASSERT_NE(loaded->GetCreationInfo(), nullptr);
    EXPECT_EQ(loaded->GetCreationInfo()->mParentID, QVID(31337));
    ASSERT_EQ(loaded->GetChildCount(), 1);
    ASSERT_TRUE(loaded->GetChild(0)->IsEntity());
    EXPECT_EQ(loaded->GetChild(0)->AsEntity()->GetID().GetValue(), innerID);
    EXPECT_EQ(loaded->GetChild(0)->GetName(), QVString("Inner"));
    EXPECT_EQ(mReports.GetCount(), 0u);
}
} // namespace

namespace
{
// A text block of the crate class at a stream version: the lines the version carries, in order.
std::string CrateBlockAt(int32_t inVersion)
{
    std::string text = "BEGIN SCRIPT\nCrate\n12\nEND SCRIPT\n81\n";
    // Each limit adds lines on top of the earlier ones, so a version 16 block holds the module
    // list, the stage and the flag, but no parent. Their order has to match the order in which
    // Load reads them.
    if (inVersion >= 10)
        text += "1\nHatch\n90\n";
    if (inVersion >= 11)
        text += "4\n";
    if (inVersion >= 16)
        text += "true\n";
    if (inVersion >= 18)
        text += "4243\n";
    return text + "NAME\nVersioned\nTRANSLATE\n1\n2\n3\nROTATE\nMATRIX\n1\n0\n0\n0\n1\n0\n0\n0\n1\nSCALE\n1\n1\n1\n"
                  "CHILDREN\n0\nEND OBJECT\n";
}

TEST_F(QVEntityEncodingTest, TextBlocksOfEveryVersionReadAsTheyWereWritten)
{
    struct Case
    {
        int32_t version;
        bool modules;
        int32_t stage;
        bool creation;
        uint32_t creationParent;
    };
    // One version for each change of layout, and 9 as the form before them all. Without a stage
    // line the stage is 1; the creation info begins with the flag of version 16, and its parent
    // stays 0 until version 18 adds the line.
    const Case cases[] = {
        {9, false, 1, false, 0},  {10, true, 1, false, 0}, {11, true, 4, false, 0},
        {16, true, 4, true, 0},   {18, true, 4, true, 4243},
    };
    QVTempFolder folder;
    for (const Case& c : cases)
    {
        QVTextFileStream stream;
        ASSERT_TRUE(stream.Open(folder.WriteFile("v.txt", CrateBlockAt(c.version)).string(), false, false));
        stream.SetDataVersion(c.version);
        mHost.seeds.clear();
        // Read as a saved game reads it: the block's transform stands.
        mHost.loading = true;
        QVSmartReference<QVEntity> loaded(new QVEntity());
        loaded->SetHost(mHost);
        loaded->Load(stream);
        mHost.loading = false;
        EXPECT_EQ(loaded->GetName(), QVString("Versioned")) << c.version << ": the object block is read in its place";
        EXPECT_EQ(loaded->GetID().GetValue(), 81u) << c.version;
        EXPECT_EQ(loaded->GetLocalTranslate().z, 3.0) << c.version;
        EXPECT_EQ(loaded->GetLifecycleStage(), c.stage) << c.version;
        EXPECT_EQ(loaded->GetCreationInfo() != nullptr, c.creation) << c.version;
        if (c.creation)
        {
            EXPECT_EQ(loaded->GetCreationInfo()->mParentID.GetValue(), c.creationParent) << c.version;
            // At version 16 there is a creation info but its parent is 0, so no seed is recorded;
            // at 18 the parent 4243 gives exactly one.
            EXPECT_EQ(mHost.seeds.size(), c.creationParent != 0 ? 1u : 0u) << c.version << ": the seed map learns the child";
        }
        // The module list is there from version 10 on: its child is found by name.
        QVSmartReference<QVEntity> hatch(new QVEntity());
        // Registered in each round, version 9 included, where it must still not be found because
        // the block named no module.
        hatch->SetID(QVID(90));
        mHost.RegisterEntity(*hatch);
        EXPECT_EQ(loaded->FindModuleEntity(QVEnum("Hatch")) == hatch.Get(), c.modules) << c.version;
        // Identifiers 81 and 90 come back in the next round, so both are taken off the host first.
        mHost.UnregisterEntity(QVID(90));
        mHost.UnregisterEntity(QVID(81));
    }
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVEntityEncodingTest, BlockWrittenAtTheCurrentVersionReadsBackWhole)
{
    EntityCodec codec;
    QVObjectCodec::Install(&codec);
    QVEntity* crate = MakeCrate("ore");
    crate->SetName("Current");
    crate->SetTranslate(7.0, 8.0, 9.0);
    QVSmartReference<QVCreationInfo> info(new QVCreationInfo());
    info->mParentID = QVID(5150);
    crate->SetCreationInfo(info.Get());
    MakeCrate("dust")->SetParent(crate);
    const uint32_t crateID = crate->GetID().GetValue();

    QVTempFolder folder;
    const std::string path = folder.WriteFile("current.txt", "").string();
    {
        QVTextFileStream out;
        ASSERT_TRUE(out.Open(path, false, true));
        crate->Save(out);
    }
    mEntities.clear();

    // No version set: the stream reads as the newest form.
    QVTextFileStream in;
    ASSERT_TRUE(in.Open(path, false, false));
    ASSERT_EQ(in.GetDataVersion(), QVStream::QV_NO_DATA_VERSION);
    QVSmartReference<QVEntity> loaded(new QVEntity());
    loaded->SetHost(mHost);
    loaded->Load(in);
    QVObjectCodec::Install(nullptr);
    EXPECT_EQ(loaded->GetID().GetValue(), crateID);
    EXPECT_EQ(loaded->GetName(), QVString("Current"));
    EXPECT_EQ(loaded->GetLocalTranslate().x, 7.0);
    EXPECT_EQ(loaded->GetScript().GetInt("cargoCount", 0), 12);
    ASSERT_NE(loaded->GetCreationInfo(), nullptr);
    EXPECT_EQ(loaded->GetCreationInfo()->mParentID, QVID(5150));
    EXPECT_EQ(loaded->GetChildCount(), 1);
    EXPECT_TRUE(in.IsEOF() || in.ReadString().IsEmpty()) << "nothing written that the reader left over";
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// Save data is outside input: damaged counts and identifiers are reported with the entity's
// name and left out, never trusted.
TEST_F(QVEntityEncodingTest, DamagedTablesAreReportedAndSkipped)
{
    QVSmartReference<QVEntity> hatch(new QVEntity());
    // Stands for the module that the entries name by identifier 700; it has to be registered for
    // the lookup by key to reach it.
    hatch->SetID(QVID(700));
    mHost.RegisterEntity(*hatch);
    const auto moduleEntry = [](uint32_t inID) {
        QVSmartReference<QVSLTable> entry(QVSLTable::TakeFromPool());
        entry->SetString("Key", "Hatch");
        // The identifier goes in as a bare number, which lets a case store one that no entity can
        // have.
        entry->SetAtom(QVSLAtom::MakeString("ID"), QVSLAtom::MakeIDValue(inID));
        return entry;
    };
    struct Case
    {
        const char* what;
        std::function<void(QVSLTable&)> damage;
        const char* report; // null: nothing is reported
        bool moduleFound;
        int32_t storedChildren;
    };
    const Case cases[] = {
        {"sound modules", [&](QVSLTable& t) {
             QVSmartReference<QVSLTable> modules(QVSLTable::TakeFromPool());
             modules->SetAtom(QVSLAtom::MakeNumber(0), QVSLAtom(moduleEntry(700).Get()));
             modules->SetInt("Count", 1);
             t.SetTable("ChildModules", modules.Get());
         }, nullptr, true, 0},
        {"module count beyond the entries", [&](QVSLTable& t) {
             QVSmartReference<QVSLTable> modules(QVSLTable::TakeFromPool());
             modules->SetAtom(QVSLAtom::MakeNumber(0), QVSLAtom(moduleEntry(700).Get()));
             // The one entry is sound, yet a count that does not match drops the whole list, so
             // Hatch is not found. A stored length of 3 over one entry is treated the same way.
             modules->SetInt("Count", 2);
             t.SetTable("ChildModules", modules.Get());
         }, "Damaged save data of entity Boxed: \"ChildModules\" counts 2 modules but holds 1", false, 0},
        {"negative module count", [&](QVSLTable& t) {
             QVSmartReference<QVSLTable> modules(QVSLTable::TakeFromPool());
             modules->SetInt("Count", -4);
             t.SetTable("ChildModules", modules.Get());
         }, "\"ChildModules\" counts -4 modules", false, 0},
        {"module identifier at the counter's end", [&](QVSLTable& t) {
             QVSmartReference<QVSLTable> modules(QVSLTable::TakeFromPool());
             // The highest 32-bit value: no identifier could follow it, so taking it over would
             // use up the counter.
             modules->SetAtom(QVSLAtom::MakeNumber(0), QVSLAtom(moduleEntry(0xFFFFFFFFu).Get()));
             modules->SetInt("Count", 1);
             t.SetTable("ChildModules", modules.Get());
         }, "\"ChildModules\" holds an identifier no entity can have", false, 0},
        {"stored length beyond the entries", [&](QVSLTable& t) {
             QVArray<QVID> stored(1);
             stored.Add(QVID(701));
             QVEncodeStoredChildren(stored, t);
             t.GetTable("StoredChildren")->SetInt("Length", 3);
         }, "Damaged save data of entity Boxed: \"StoredChildren\" counts 3 children but holds 1", false, 0},
        {"stored capacity far beyond the entries", [&](QVSLTable& t) {
             QVArray<QVID> stored(1);
             stored.Add(QVID(701));
             QVEncodeStoredChildren(stored, t);
             // The capacity is no more than a hint. The single entry is still read and nothing is
             // reported, but the array must not grow to this size.
             t.GetTable("StoredChildren")->SetInt("Capacity", 2000000000);
         }, nullptr, false, 1},
        {"stored identifier at the counter's end", [&](QVSLTable& t) {
             QVArray<QVID> stored(2);
             stored.Add(QVID(701));
             stored.Add(QVID(702));
             QVEncodeStoredChildren(stored, t);
             QVSmartReference<QVSLTable> bad(QVSLTable::TakeFromPool());
             bad->SetAtom(QVSLAtom::MakeString("ID"), QVSLAtom::MakeIDValue(0xFFFFFFFFu));
             // Replaces the second of two entries. Unlike a wrong count, a bad identifier costs
             // only its own entry, so one child remains.
             t.GetTable("StoredChildren")->AsSLTable()->SetAtom(QVSLAtom::MakeNumber(1), QVSLAtom(bad.Get()));
         }, "\"StoredChildren\" holds an identifier no entity can have", false, 1},
        {"creation parent at the counter's end", [&](QVSLTable& t) {
             t.SetAtom(QVSLAtom::MakeString("CreationParentID"), QVSLAtom::MakeIDValue(0xFFFFFFFFu));
         }, "\"CreationParentID\" is no usable identifier", false, 0},
        {"identifier at the counter's end", [&](QVSLTable& t) {
             t.SetAtom(QVSLAtom::MakeString("ID"), QVSLAtom::MakeIDValue(0xFFFFFFFFu));
         }, "\"ID\" is no usable identifier", false, 0},
    };
    EntityCodec codec;
    QVObjectCodec::Install(&codec);
    for (const Case& c : cases)
    {
        QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
        table->SetString("EncodeType", "ENTITY");
        table->SetString("ScriptClass", "Crate");
        table->SetString("Name", "Boxed");
        c.damage(*table);
        // Taken before anything is decoded. A decode may use up a few identifiers of its own,
        // hence the margin of ten, but must not push the counter far ahead.
        const uint32_t nextID = QVID::GetNextValue();
        mReports.Clear();
        // Decoding goes in two steps: this call makes the entity and Decode fills it from the same
        // table. Reports were cleared before the first, so those of both steps count.
        QVSmartReference<QVObject> object = QVDecodeEntity(*table, mHost);
        ASSERT_TRUE(object && object->AsEntity()) << c.what;
        QVEntity& entity = *object->AsEntity();
        entity.Decode(*table);
        if (c.report)
            EXPECT_TRUE(mReports.Contains(c.report)) << c.what;
        else
            EXPECT_EQ(mReports.GetCount(), 0u) << c.what;
        EXPECT_LT(QVID::GetNextValue(), nextID + 10u) << c.what << ": the identifier counter was not used up";
        EXPECT_TRUE(entity.GetID().IsValid()) << c.what;
        EXPECT_EQ(entity.FindModuleEntity(QVEnum("Hatch")) == hatch.Get(), c.moduleFound) << c.what;
        EXPECT_EQ(entity.GetStoredChildren().GetCount(), c.storedChildren) << c.what;
        // No list in these cases has more than two entries, so two is the most room that is
        // justified.
        EXPECT_LE(entity.GetStoredChildren().GetCapacity(), 2) << c.what << ": no room taken on the file's word";
        EXPECT_EQ(entity.GetCreationInfo(), nullptr) << c.what;
    }
    QVObjectCodec::Install(nullptr);
}

TEST_F(QVEntityEncodingTest, DamagedTextBlocksAreReportedAndSkipped)
{
    struct Case
    {
        const char* what;
        std::string block;
        const char* report;
    };
    // Everything after the module list: stage 4, the flag, parent 0 and the object block. The
    // stream gets no version here, so the block needs every line of the newest form.
    const std::string tail = "4\nfalse\n0\nNAME\nDamaged\nTRANSLATE\n0\n0\n0\nROTATE\nMATRIX\n1\n0\n0\n0\n1\n0\n0\n0\n1\n"
                             "SCALE\n1\n1\n1\nCHILDREN\n0\nEND OBJECT\n";
    // With the count of 100000000 the reader takes the tail's lines for modules until the file
    // ends, which is what gets reported. A module identifier of -1 has the same 32 bits as
    // 4294967295 in the last case.
    const Case cases[] = {
        {"negative module count", "BEGIN SCRIPT\nCrate\n12\nEND SCRIPT\n{ID}\n-3\n" + tail,
         "Damaged save data of entity Crate: \"module list\" counts -3 modules"},
        {"module count beyond the file", "BEGIN SCRIPT\nCrate\n12\nEND SCRIPT\n{ID}\n100000000\n" + tail,
         "\"module list\" counts 100000000 modules but the file ends after"},
        {"module identifier at the counter's end", "BEGIN SCRIPT\nCrate\n12\nEND SCRIPT\n{ID}\n1\nHatch\n-1\n" + tail,
         "\"module list\" holds an identifier no entity can have"},
        {"identifier at the counter's end", "BEGIN SCRIPT\nCrate\n12\nEND SCRIPT\n4294967295\n0\n" + tail,
         "\"ID\" is no usable identifier"},
    };
    QVTempFolder folder;
    for (const Case& c : cases)
    {
        // A sound identifier of the block is the counter's next one: reading it back keeps the
        // counter just above it, whatever ran before.
        const uint32_t nextID = QVID::GetNextValue();
        std::string block = c.block;
        // The last case has no placeholder, since its identifier is itself the damage; its block
        // stays as it is.
        if (const size_t at = block.find("{ID}"); at != std::string::npos)
            block.replace(at, 4, std::to_string(nextID));
        QVTextFileStream stream;
        ASSERT_TRUE(stream.Open(folder.WriteFile("damaged.txt", block).string(), false, false));
        mReports.Clear();
        QVSmartReference<QVEntity> loaded(new QVEntity());
        loaded->SetHost(mHost);
        loaded->Load(stream);
        EXPECT_TRUE(mReports.Contains(c.report)) << c.what;
        EXPECT_LT(QVID::GetNextValue(), nextID + 10u) << c.what;
        // Hatch is named in one case only, and there its entry is left out for its identifier.
        EXPECT_FALSE(loaded->FindModuleEntity(QVEnum("Hatch"))) << c.what;
    }
}
} // namespace

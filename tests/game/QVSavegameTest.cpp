// Savegames on a gameplay context with the real save-and-load subsystem: the table form and its
// round trip, damaged files, the background write with its backups and failures, save names,
// and the older text form at its versions.

#include "QVSaveLoadTestFixture.h"

#include "entities/entity/QVEntity.h"
#include "game/scene/QVScene.h"
#include "platform/os/QVOSFiles.h"
#include "runtime/io/QVFileSystem.h"

#include <cerrno>
#include <fstream>

namespace
{
// The start of a table-form save of a game with two scenes, entities, a seed map and a stored
// record; the scene script and an entity script keep values of their own through the save.
const char* const kBuildGame = R"(
    SavedThing = QVClasses.SavedThing or { FullName = 'SavedThing', Name = 'Thing' }
    SavedThing.__index = SavedThing
    function SavedThing:New() return setmetatable({}, SavedThing) end
    function SavedThing:Encode(t) t:Set('Charge', self.Charge) end
    function SavedThing:Decode(t) self.Charge = t:Get('Charge', nil) end
    QVClasses.SavedThing = SavedThing
    local sceneClass = getmetatable(gScene).__index
    function sceneClass:Encode(t) t:Set('Weather', self.Weather) end
    function sceneClass:Decode(t) self.Weather = t:Get('Weather', nil) end
    gScene.Weather = 'rain'
    local a = setmetatable({ Position = QVVector(1, 2, 3), Charge = 42 }, SavedThing)
    gA = gScene.SystemScene:AddEntity(a)
    gB = gA:AddEntityChild(setmetatable({ Name = 'Child' }, SavedThing))
    gScene.SystemScene:AddEntity(setmetatable({ Name = 'Loose' }, SavedThing))
)";
} // namespace

// The game encoded, read back into the same context and encoded again gives the same bytes; the
// scenes, the current scene, the entities with their scripts' values, the seed maps and the
// stored records all come back.
TEST_F(QVSaveLoadTest, AGameReadBackEncodesToTheSameBytes)
{
    AddScene("FirstScene");
    Run(kBuildGame);
    QVScene* first = Gameplay().GetCurrentScene();
    const QVID firstID = first->GetSceneID();
    AddScene("SecondScene");
    Gameplay().SetCurrentScene(first);
    const int32_t entities = first->GetAllEntities().GetCount();
    const QVEntity* thing = nullptr;
    for (const QVEntity* entity : first->GetAllEntities())
        thing = entity->GetName() == QVString("Thing") ? entity : thing;
    ASSERT_NE(thing, nullptr) << testing::PrintToString(mReports.GetTexts());
    const QVID thingID = thing->GetID();
    Gameplay().SetSeedEntityID(thingID, 7, QVID(930001));
    Gameplay().SetSeedEntityID(thingID, 3, QVID(930002));
    QVSmartReference<QVStoredEntity> record(QVStoredEntity::TakeFromPool());
    record->mEntityID = QVID(930003);
    record->mEncodedData = QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool());
    mpSaveLoad->AddStoredEntity(thingID, *record);
    const std::string saved = EncodeBytes();
    const uint32_t nextID = QVID::GetNextValue();
    mReports.Clear();

    QVSmartReference<QVSLTable> root(QVSLTable::TakeFromPool());
    QVONParser parser;
    parser.GetData().SetCount(0);
    for (char byte : saved)
        parser.GetData().Add(byte);
    ASSERT_TRUE(parser.Decode("round trip", *root));
    Gameplay().ReleaseScenes();
    mpSaveLoad->DecodeGame(*root);

    ASSERT_EQ(Gameplay().GetSceneCount(), 2);
    ASSERT_NE(Gameplay().GetCurrentScene(), nullptr);
    EXPECT_EQ(Gameplay().GetCurrentScene()->GetSceneID(), firstID);
    EXPECT_GE(QVID::GetNextValue(), nextID) << "no identifier of the saved game is handed out again";
    EXPECT_EQ(Gameplay().GetSavegameVersion(), 19);
    EXPECT_EQ(Gameplay().FindSeedEntityID(thingID, 7), QVID(930001));
    EXPECT_TRUE(mpSaveLoad->GetStoredEntity(QVID(930003)));
    QVEntity* back = Gameplay().FindEntity(thingID);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetStoredChildren().GetCount(), 1) << "the owner's list comes back with its encoding";
    EXPECT_EQ(back->GetScript().GetTableValue("Charge").AsInt(0), 42);
    EXPECT_EQ(Gameplay().GetCurrentScene()->GetScript().GetTableValue("Weather").AsString(""), QVString("rain"));
    EXPECT_EQ(Gameplay().GetCurrentScene()->GetAllEntities().GetCount(), entities);
    EXPECT_EQ(EncodeBytes(), saved);
    for (const std::string& text : mReports.GetTexts())
        ADD_FAILURE() << text;
}

// Damaged tables read what they hold: a section or entry of the wrong kind is skipped, counts
// beyond what a list holds are reported and bounded, an unknown scene type is reported with
// its index and skipped, and the rest of the game comes back. The identifier counter is never
// lowered by a file.
TEST_F(QVSaveLoadTest, DamagedTablesAreReportedAndReadAsFarAsTheyHold)
{
    QVSmartReference<QVSLTable> root(QVSLTable::TakeFromPool());
    auto scenes = root->SetTable("Scenes", QVSLTable::TakeFromPool());
    scenes->SetInt("Length", 2000000000);
    QVSmartReference<QVSLTable> odd(QVSLTable::TakeFromPool());
    odd->SetEnum("EncodeType", QVEnum("PLANETARIUM"));
    scenes->SetAtom(QVSLAtom::MakeNumber(0), QVSLAtom(odd.Get()));
    QVSmartReference<QVSLTable> good(QVSLTable::TakeFromPool());
    good->SetEnum("EncodeType", QVEnum("SCENE"));
    good->SetID("ID", QVID(940001));
    scenes->SetAtom(QVSLAtom::MakeNumber(1), QVSLAtom(good.Get()));
    scenes->SetAtom(QVSLAtom::MakeNumber(2), QVSLAtom::MakeNumber(5));
    root->SetAtom(QVSLAtom::MakeString("StoredEntities"), QVSLAtom::MakeNumber(3));
    auto maps = root->SetTable("SeedIDMapsByParentID", QVSLTable::TakeFromPool());
    maps->SetInt("Count", -4);
    root->SetID("CurrentSceneID", QVID(940001));
    root->SetUInt("NextID", 5);
    const uint32_t next = QVID::GetNextValue();

    mpSaveLoad->DecodeGame(*root);
    EXPECT_GE(QVID::GetNextValue(), next) << "a counter below the identifiers in use is not taken";
    EXPECT_TRUE(mReports.Contains("counts 2000000000 entries but holds"));
    EXPECT_TRUE(mReports.Contains("QVDecodeStartScene: Not recognizing scene type: PLANETARIUM"));
    EXPECT_TRUE(mReports.Contains("Loading savegame; scene #0 cannot be created"));
    EXPECT_TRUE(mReports.Contains("Not a table"));
    ASSERT_EQ(Gameplay().GetSceneCount(), 1);
    ASSERT_NE(Gameplay().GetCurrentScene(), nullptr);
    EXPECT_EQ(Gameplay().GetCurrentScene()->GetSceneID(), QVID(940001));
    EXPECT_EQ(Gameplay().GetSavegameVersion(), 18) << "a table without a version is the older form";
}

// Files that cannot be read are refused before the running game is touched: its scenes, its
// current scene and its entities stay, and the report names the file.
TEST_F(QVSaveLoadTest, ADamagedSaveFileIsRefusedAndTheGameGoesOn)
{
    AddScene("KeptScene");
    Run(kBuildGame);
    mpSaveLoad->SaveGame(QVString("UserData\\good.sav"));
    ASSERT_TRUE(QVWaitUntil([&] {
        Gameplay().RunTaskQueue();
        mpSaveLoad->PollSaveTask();
        return Gameplay().GetTaskCount() == 0 && mpSaveLoad->GetPendingWriteCount() == 0;
    }));
    const std::string good = QVReadFileBytes(SavePath("good.sav"));
    ASSERT_GT(good.size(), 100u);
    QVScene* scene = Gameplay().GetCurrentScene();
    const int32_t entities = Gameplay().GetEntityCount();

    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // A string table longer than the file.
    std::string longStrings = good;
    longStrings[3] = static_cast<char>(0x7f);
    // One flipped bit in a name the file holds: the file still decodes, but what a load needs
    // is gone (the scenes, the scene's class, which scene is current).
    const auto flipped = [&](const std::string& inName) {
        std::string bytes = good;
        const size_t at = bytes.find(inName);
        EXPECT_NE(at, std::string::npos) << inName;
        if (at != std::string::npos)
            bytes[at + inName.size() - 2] = static_cast<char>(bytes[at + inName.size() - 2] ^ 1);
        return bytes;
    };
    const Case cases[] = {
        {"a bit flipped in the key Scenes", flipped("Scenes")},
        {"a bit flipped in the scene's class name", flipped("KeptScene")},
        {"a bit flipped in the key CurrentSceneID", flipped("CurrentSceneID")},
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"one byte long", good + std::string(1, '\0')},
        {"a string table beyond the end", longStrings},
        {"not a save", "just some text\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mReports.Clear();
        mGame.mFolder.WriteFile(std::filesystem::path("UserData") / "bad.sav", c.bytes);
        EXPECT_FALSE(mpSaveLoad->LoadGame(QVString("UserData\\bad.sav")));
        EXPECT_TRUE(mReports.Contains("UserData\\bad.sav is damaged and was not loaded")) << c.name;
        EXPECT_EQ(Gameplay().GetCurrentScene(), scene);
        EXPECT_EQ(Gameplay().GetSceneCount(), 1);
        EXPECT_EQ(Gameplay().GetEntityCount(), entities);
    }

    // The good file loads.
    mReports.Clear();
    EXPECT_TRUE(mpSaveLoad->LoadGame(QVString("UserData\\good.sav")));
    EXPECT_EQ(Gameplay().GetSceneCount(), 1);
    EXPECT_EQ(Gameplay().GetEntityCount(), entities);
    EXPECT_NE(FindNamed("Child"), nullptr);
    for (const std::string& text : mReports.GetTexts())
        ADD_FAILURE() << text;
}

// A script that removes the current scene leaves it current (the removal changes only the list),
// and the game saves as it is: with no scene at all, or with a current scene its list no longer
// holds. Both saves load back as that game, with no current scene, without a report.
TEST_F(QVSaveLoadTest, SavesOfAGameWithoutItsCurrentSceneLoadWithNoCurrentScene)
{
    for (const int32_t kept : {0, 1})
    {
        SCOPED_TRACE(kept);
        Gameplay().ReleaseScenes();
        if (kept == 1)
            AddScene("StayingScene");
        AddScene("LeavingScene");
        Run("System.RemoveScene(gScene)");
        Gameplay().RemoveMarkedScenes();
        ASSERT_EQ(Gameplay().GetSceneCount(), kept);
        ASSERT_NE(Gameplay().GetCurrentScene(), nullptr) << "the removed scene stays current";
        mpSaveLoad->SaveGame(QVString("UserData\\sceneless.sav"));
        ASSERT_TRUE(QVWaitUntil([&] {
            Gameplay().RunTaskQueue();
            mpSaveLoad->PollSaveTask();
            return Gameplay().GetTaskCount() == 0 && mpSaveLoad->GetPendingWriteCount() == 0;
        }));

        mReports.Clear();
        EXPECT_TRUE(mpSaveLoad->LoadGame(QVString("UserData\\sceneless.sav")));
        EXPECT_EQ(Gameplay().GetSceneCount(), kept);
        EXPECT_EQ(Gameplay().GetCurrentScene(), nullptr);
        for (const std::string& text : mReports.GetTexts())
            ADD_FAILURE() << text;
    }
}

// A script can raise the identifier counter past 2^31 (System.GetEntity takes any identifier):
// the entities made after it carry such identifiers, and the save the game writes then loads
// with every one of them, without a report.
TEST_F(QVSaveLoadTest, ASaveWrittenAfterTheCounterPassedTheSignedLimitLoads)
{
    // The counter is the process's: the later tests expect it where this one found it (the
    // identifiers this test hands out go with its game).
    struct CounterRestorer
    {
        uint32_t mValue = QVID::GetNextValue();
        ~CounterRestorer() { QVID::SetNextValue(mValue); }
    } restorer;
    AddScene("HighScene");
    Run("assert(System.GetEntity(3000000000) == nil)");
    ASSERT_GT(QVID::GetNextValue(), 3000000000u);
    Run(kBuildGame);
    const QVEntity* child = FindNamed("Child");
    ASSERT_NE(child, nullptr);
    const QVID childID = child->GetID();
    ASSERT_GT(childID.GetValue(), 3000000000u);
    const int32_t entities = Gameplay().GetEntityCount();
    mpSaveLoad->SaveGame(QVString("UserData\\high.sav"));
    ASSERT_TRUE(QVWaitUntil([&] {
        Gameplay().RunTaskQueue();
        mpSaveLoad->PollSaveTask();
        return Gameplay().GetTaskCount() == 0 && mpSaveLoad->GetPendingWriteCount() == 0;
    }));
    const uint32_t counter = QVID::GetNextValue();

    mReports.Clear();
    ASSERT_TRUE(mpSaveLoad->LoadGame(QVString("UserData\\high.sav")));
    EXPECT_EQ(Gameplay().GetEntityCount(), entities);
    const QVEntity* back = Gameplay().FindEntity(childID);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), QVString("Child"));
    EXPECT_GE(QVID::GetNextValue(), counter);
    for (const std::string& text : mReports.GetTexts())
        ADD_FAILURE() << text;
}

// A save replaces the old file in one step: a failed write is reported by the poll with the
// file's name, and the old save is still there, whole; backups keep the older saves.
TEST_F(QVSaveLoadTest, SavesAreWrittenWholeOrNotAtAllAndBackedUp)
{
    AddScene("WrittenScene");
    auto saveAndWait = [&](const char* inPath) {
        mpSaveLoad->SaveGame(QVString(inPath));
        return QVWaitUntil([&] {
            Gameplay().RunTaskQueue();
            mpSaveLoad->PollSaveTask();
            return Gameplay().GetTaskCount() == 0 && mpSaveLoad->GetPendingWriteCount() == 0;
        });
    };
    ASSERT_TRUE(saveAndWait("UserData\\slot.sav"));
    const std::string first = QVReadFileBytes(SavePath("slot.sav"));
    ASSERT_FALSE(first.empty());

    QVOSSetFileFaultHook([](QVOSFileOperation inOperation, const std::string&) {
        return inOperation == QVOSFileOperation::QV_OS_WRITE ? ENOSPC : 0;
    });
    Run("gScene.SystemScene:AddEntity({ Name = 'Extra' })");
    const bool finished = saveAndWait("UserData\\slot.sav");
    QVOSSetFileFaultHook(nullptr);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(mReports.Contains("Writing file UserData\\slot.sav failed."));
    EXPECT_EQ(QVReadFileBytes(SavePath("slot.sav")), first) << "the old save is kept whole";
    EXPECT_FALSE(std::filesystem::exists(SavePath("slot.sav.tmp")));

    // Two backups: the save before the last becomes .002, the last .001.
    QVBackupFile(QVString("UserData\\slot.sav"), 2);
    ASSERT_TRUE(saveAndWait("UserData\\slot.sav"));
    QVBackupFile(QVString("UserData\\slot.sav"), 2);
    EXPECT_EQ(QVReadFileBytes(SavePath("slot.002.sav")), first);
    EXPECT_NE(QVReadFileBytes(SavePath("slot.001.sav")), first);
    EXPECT_EQ(QVReadFileBytes(SavePath("slot.001.sav")), QVReadFileBytes(SavePath("slot.sav")));
}

// Save and load names from the scripts stay in the save folder.
TEST(QVSavegameNames, NamesStayInTheSaveFolder)
{
    QVReportRecorder reports;
    struct Case
    {
        const char* name;
        bool accepted;
        const char* path;
    };
    const Case cases[] = {
        {"Game.sav", true, "UserData\\Game.sav"},
        {"UserData\\Game.sav", true, "UserData\\Game.sav"},
        {"..\\Game.sav", false, ""},
        {"../Game.sav", false, ""},
        {"Saves\\Game.sav", false, ""},
        {"UserData\\..\\Scripts\\QVGame.lua", false, ""},
        {"C:Game.sav", false, ""},
        {"..", false, ""},
        {".", false, ""},
        {"", false, ""},
        {"Game\n.sav", false, ""},
        {"Game\t.sav", false, ""},
        {"Game\x1b[31m.sav", false, ""},
        {"Game\x7f.sav", false, ""},
        {"Spiel \xc3\xbc.sav", true, "UserData\\Spiel \xc3\xbc.sav"},
    };
    for (const Case& c : cases)
    {
        QVString path;
        EXPECT_EQ(QVSaveLoad::ResolveSavegameName(QVString(c.name), path), c.accepted) << c.name;
        if (c.accepted)
        {
            EXPECT_EQ(path, QVString(c.path)) << c.name;
        }
    }
    EXPECT_EQ(reports.GetCount(), 0u) << "the callers report";
}

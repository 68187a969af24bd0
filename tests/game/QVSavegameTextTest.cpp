// The older text form of savegames, read at each version that changed its layout.

#include "QVSaveLoadTestFixture.h"

#include "entities/entity/QVEntity.h"
#include "game/scene/QVScene.h"
#include "runtime/io/QVTextFileStream.h"

namespace
{
// The lines as one file's text.
std::string Lines(std::initializer_list<std::string> inLines)
{
    std::string text;
    for (const std::string& line : inLines)
        text += line + "\r\n";
    return text;
}

// The script's own lines of a text save: one tagged number, which QVOnLoadGame reads through
// the stream class.
const std::string kScriptLines = Lines({"SCRIPT_TYPE_NUMBER", "12.000000"});

const char* const kLoadGameScript = R"(
    function QVOnLoadGame(stream)
        gLoadedValue = stream:ReadInt()
        gStreamVersion = stream:GetVersion()
    end
)";
} // namespace

// Each version adds its lines: the object version pair from 2, the play time from 8, the two
// discarded text lines from 17. The script reads its own values through the stream, and the
// storage is empty afterwards.
TEST_F(QVSaveLoadTest, TheTextFormIsReadAtEachOfItsVersions)
{
    Run(kLoadGameScript);
    struct Case
    {
        int version;
        std::string header;
        std::string afterScript;
        int streamVersion;
        double playTime;
    };
    const Case cases[] = {
        {1, Lines({"1", "5000001"}), "", 1, 0.0},
        {7, Lines({"7", "4", "3", "5000002"}), "", 3, 0.0},
        {8, Lines({"8", "4", "3", "5000003"}), Lines({"77"}), 3, 77.0},
        {16, Lines({"16", "12", "6", "5000004"}), Lines({"78"}), 6, 78.0},
        {17, Lines({"17", "12", "6", "Sat Jan  1 00:00:00 2000", "Slot name", "5000005"}), Lines({"79"}), 6, 79.0},
    };
    uint32_t expectedNext = 5000001;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version);
        mReports.Clear();
        Gameplay().SetSeedEntityID(QVID(950001), 1, QVID(950002));
        Gameplay().SetGameTime(0.0);
        Run("gLoadedValue = nil gStreamVersion = nil");
        mGame.mFolder.WriteFile(std::filesystem::path("UserData") / "old.sav",
                                Lines({"TOLVAR SAVE"}) + c.header + kScriptLines + c.afterScript +
                                    Lines({"BEGIN SCENE", "0", "0", "END SCENE"}));
        EXPECT_TRUE(mpSaveLoad->LoadGame(QVString("UserData\\old.sav")));
        EXPECT_EQ(Gameplay().GetSavegameVersion(), c.version);
        EXPECT_EQ(QVID::GetNextValue(), expectedNext++);
        EXPECT_EQ(Gameplay().GetGameTime(), c.playTime);
        EXPECT_EQ(Gameplay().GetScript()->GetGlobal("gLoadedValue").AsInt(0), 12);
        EXPECT_EQ(Gameplay().GetScript()->GetGlobal("gStreamVersion").AsInt(0), c.streamVersion);
        EXPECT_EQ(Gameplay().GetSeedCount(), 0);
        EXPECT_EQ(Gameplay().GetSceneCount(), 0);
        EXPECT_EQ(Gameplay().GetCurrentScene(), nullptr);
        for (const std::string& text : mReports.GetTexts())
            ADD_FAILURE() << text;
    }
}

// A scene's lines at the object versions that change them: no camera line before 5, the
// spawn-group block from 9, its marker lines from 12. An unsaved root leaves only its frame
// lines, which make nothing and are reported with the index; the entity after it is read.
TEST_F(QVSaveLoadTest, TextScenesAreReadAtTheirObjectVersions)
{
    Run(kLoadGameScript);
    struct Case
    {
        int objectVersion;
        std::string identifiers;
        std::string spawnGroups;
        uint32_t camera;
    };
    const std::string groups = Lines({"1", "17", "3", "4", "Pack", "1", "2", "960009", "1", "5", "1.0", "2.0", "3.0", "0"});
    const Case cases[] = {
        {4, Lines({"960001", "960002"}), "", 960002},
        {5, Lines({"960001", "960002", "960003"}), "", 960003},
        {9, Lines({"960001", "960002", "960003"}), groups, 960003},
        {12, Lines({"960001", "960002", "960003"}),
         Lines({"XENO SPAWN GROUPS BEGIN"}) + groups + Lines({"XENO SPAWN GROUPS END"}), 960003},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "object version " << c.objectVersion);
        mReports.Clear();
        const std::string scene = Lines({"START OBJECT", "SCENE", "BEGIN SCRIPT", "NO SCRIPT", "END SCRIPT"}) +
                                  c.identifiers + Lines({"1", "START OBJECT", "QV_DO_NOT_SAVE"}) + c.spawnGroups;
        mGame.mFolder.WriteFile(std::filesystem::path("UserData") / "old.sav",
                                Lines({"TOLVAR SAVE", "16", std::to_string(c.objectVersion), "1", "5000100"}) +
                                    kScriptLines + Lines({"0", "BEGIN SCENE", "960001", "1"}) + scene +
                                    Lines({"END SCENE"}));
        EXPECT_TRUE(mpSaveLoad->LoadGame(QVString("UserData\\old.sav")));
        ASSERT_EQ(Gameplay().GetSceneCount(), 1);
        ASSERT_NE(Gameplay().GetCurrentScene(), nullptr);
        EXPECT_EQ(Gameplay().GetCurrentScene()->GetSceneID(), QVID(960001));
        EXPECT_EQ(mReports.GetTexts(),
                  std::vector<std::string>{"Loading savegame; scene #0 cannot be created as an entity"});
    }
}

// A scene written by the scene's own text writer reads back with its entities and their
// names and places; an unknown scene type stops the read (its lines cannot be skipped), and so
// does a count the file cannot hold, with a report. A text save cut short (without its last
// line) is refused before the running game is touched.
TEST_F(QVSaveLoadTest, TextScenesReadBackAndDamageStopsTheRead)
{
    Run(kLoadGameScript);
    AddScene("TextScene");
    // Anchors write no text form of their own: the rock stays a root of the scene.
    Gameplay().GetCurrentScene()->SetMakesAnchors(false);
    Run("QVClasses.Rock = { FullName = 'Rock', Name = 'Rock' }\n"
        "function QVClasses.Rock:New() return setmetatable({}, { __index = QVClasses.Rock }) end\n"
        "gScene.SystemScene:AddEntity(setmetatable({ Position = QVVector(4, 5, 6) }, { __index = QVClasses.Rock }))");
    QVScene& written = *Gameplay().GetCurrentScene();
    const QVID sceneID = written.GetSceneID();
    {
        QVTextFileStream stream;
        ASSERT_TRUE(stream.Open(QVString("UserData\\scene.txt"), false, true));
        stream.SetDataVersion(18);
        written.Save(stream);
    }
    const std::string sceneLines = QVReadFileBytes(SavePath("scene.txt"));
    const std::string header =
        Lines({"TOLVAR SAVE", "18", "18", "1", "x", "y", "5000200"}) + kScriptLines + Lines({"0", "BEGIN SCENE"});
    mGame.mFolder.WriteFile(std::filesystem::path("UserData") / "old.sav",
                            header + Lines({std::to_string(sceneID.GetValue()), "1", "START OBJECT", "SCENE"}) +
                                sceneLines + Lines({"END SCENE"}));
    EXPECT_TRUE(mpSaveLoad->LoadGame(QVString("UserData\\old.sav")));
    for (const std::string& text : mReports.GetTexts())
        ADD_FAILURE() << text;
    ASSERT_NE(Gameplay().GetCurrentScene(), nullptr);
    EXPECT_EQ(Gameplay().GetCurrentScene()->GetSceneID(), sceneID);
    const QVEntity* rock = FindNamed("Rock");
    ASSERT_NE(rock, nullptr);
    EXPECT_DOUBLE_EQ(rock->GetWorldTranslate().z, 6.0);

    struct Case
    {
        const char* name;
        std::string scenes;
        const char* report;
    };
    const Case cases[] = {
        {"unknown scene type", Lines({"1", "2", "START OBJECT", "PLANETARIUM", "BEGIN SCRIPT"}),
         "Loading savegame; scene #0 cannot be created"},
        {"scene count beyond the file", Lines({"1", "99999999"}), "Loading savegame; scene #0 cannot be created"},
        {"root count beyond the file",
         Lines({"1", "1", "START OBJECT", "SCENE", "BEGIN SCRIPT", "NO SCRIPT", "END SCRIPT", "1", "0", "0",
                "2000000000"}),
         "of 2000000000 root entities"},
        {"a damaged object marker", Lines({std::to_string(sceneID.GetValue()), "1", "START OBJEKT", "SCENE"}) + sceneLines,
         "Loading savegame; scene #0 cannot be created"},
    };
    // A text file is read into the game as it goes: one whose read stops at damage is refused
    // after the reset, and the game from before the load comes back.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mReports.Clear();
        // The file ends with its last line: the damage is inside it.
        mGame.mFolder.WriteFile(std::filesystem::path("UserData") / "old.sav", header + c.scenes + Lines({"END SCENE"}));
        EXPECT_FALSE(mpSaveLoad->LoadGame(QVString("UserData\\old.sav")));
        EXPECT_TRUE(mReports.Contains(c.report)) << testing::PrintToString(mReports.GetTexts());
        EXPECT_FALSE(mReports.Contains("Load error - END SCENE")) << "the read stopped at the damage";
        EXPECT_TRUE(mReports.Contains("UserData\\old.sav is damaged and was not loaded; the game before it is restored"));
        ASSERT_NE(Gameplay().GetCurrentScene(), nullptr);
        EXPECT_EQ(Gameplay().GetCurrentScene()->GetSceneID(), sceneID);
        EXPECT_NE(FindNamed("Rock"), nullptr) << "the game before the load is back";
    }

    // A text save cut short is refused before anything of the running game goes.
    AddScene("KeptScene");
    QVScene* kept = Gameplay().GetCurrentScene();
    mReports.Clear();
    const std::string whole = header + Lines({std::to_string(sceneID.GetValue()), "1", "START OBJECT", "SCENE"}) +
                              sceneLines + Lines({"END SCENE"});
    mGame.mFolder.WriteFile(std::filesystem::path("UserData") / "old.sav", whole.substr(0, whole.size() - 12));
    EXPECT_FALSE(mpSaveLoad->LoadGame(QVString("UserData\\old.sav")));
    EXPECT_TRUE(mReports.Contains("UserData\\old.sav is damaged and was not loaded"));
    EXPECT_EQ(Gameplay().GetCurrentScene(), kept);
}

// The gameplay context's global functions and its System namespace, driven from Lua snippets in
// a gameplay context with its default core scripts, a scene with a player actor and the game
// object.
#include "common/QVLogCapture.h"
#include "content/manager/QVContentManager.h"
#include "game/QVGame.h"
#include "game/QVGameplayMessages.h"
#include "game/services/QVInteriorsStub.h"
#include "interiors/generator/QVInteriorGen.h"
#include "game/services/QVGameMenus.h"
#include "menus/system/QVMenuSystem.h"
#include "menus/tiles/QVTileTable.h"
#include "render/context/QVRenderMessages.h"
#include "game/scene/QVSceneTestSupport.h"
#include "runtime/context/QVContextMessages.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVID.h"
#include "runtime/script/QVScriptFreeVar.h"
#include "scriptapi/core/QVScriptAPI.h"
#include "scriptapi/QVScriptAPITestState.h"
#include "shell/QVSystem_Windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace
{
class QVGameplaySystemTest : public testing::Test
{
protected:
    QVGameplaySystemTest()
    {
        mScene = &mFixture.AddScene("Main");
        mGameplay.SetCurrentScene(mScene);
        mPilot = mFixture.MakeEntity<QVTestActor>("Pilot");
        mCrate = mFixture.MakeEntity("Crate");
        mScene->SetPendingPlayerControlledActorID(mPilot->GetID());
        mScene->AddEntity(*mPilot);
        mScene->AddEntity(*mCrate);
        Run("PilotID = " + std::to_string(mPilot->GetID().GetValue()) + " Calls = {}");
    }
    ~QVGameplaySystemTest() override { QVResetWindowFlags(); }

    // Runs the snippet; a script error fails the test.
    void Run(const std::string& inCode)
    {
        const size_t before = mReports.GetCount();
        EXPECT_TRUE(mGameplay.GetScript()->RunString(inCode.c_str())) << inCode;
        const std::vector<QVReportRecorder::Report> reports = mReports.GetReports();
        for (size_t i = before; i < reports.size(); ++i)
        {
            if (reports[i].siteKey == "ScriptError")
                ADD_FAILURE() << inCode << "\n" << reports[i].text.GetStd();
        }
    }
    // Runs the snippet, expects it to fail and returns the last report's text.
    std::string RunFailing(const std::string& inCode)
    {
        EXPECT_FALSE(mGameplay.GetScript()->RunString(inCode.c_str())) << inCode;
        return mReports.GetCount() ? mReports.GetTexts().back() : std::string();
    }
    bool Lua(const std::string& inExpression)
    {
        Run("__value = (" + inExpression + ")");
        return mGameplay.GetScript()->GetGlobal("__value").AsBool(false);
    }
    // The messages of the type in the context's inbox, taken out; their first arguments as text.
    std::vector<std::string> Take(QVContext& ioContext, QVEnum inType)
    {
        QVArray<QVMessage*> messages;
        ioContext.TakeInboxMessagesOfType(inType, messages);
        std::vector<std::string> firsts;
        for (QVMessage* message : messages)
        {
            std::string first;
            if (message->GetArgumentCount() > 0 && message->GetArgumentKind(0) == QVMessage::QV_KIND_STRING)
                first = message->GetArgument<QVString>(0).GetStd();
            else if (message->GetArgumentCount() > 0 && message->GetArgumentKind(0) == QVMessage::QV_KIND_FREE_VAR)
                first = message->GetArgument<QVScriptFreeVar>(0).GetName().GetStd();
            else if (message->GetArgumentCount() > 0 && message->GetArgumentKind(0) == QVMessage::QV_KIND_BOOL)
                first = message->GetArgument<bool>(0) ? "true" : "false";
            firsts.push_back(first);
            QVMessage::Release(message);
        }
        return firsts;
    }
    std::filesystem::path File(const char* inRelative) const { return mFixture.mFolder.GetPath() / inRelative; }

    QVReportRecorder mReports;
    QVLogCapture mLog;
    // The game owns the fixture's context: the context reaches its input through it.
    QVGame mGame{1};
    QVSceneFixture mFixture{&mGame};
    QVGameplayContext& mGameplay = mFixture.mGameplay;
    QVRecordingSaveLoad& mSaveLoad = static_cast<QVRecordingSaveLoad&>(mGameplay.GetSubsystems().GetSaveLoad());
    QVScene* mScene = nullptr;
    QVSmartReference<QVTestActor> mPilot;
    QVSmartReference<QVEntity> mCrate;
};

// One row per bound function: the snippet calls it with valid arguments and asserts in Lua what
// the script sees; the check, when there is one, looks at the effect on the engine's side. The
// rows run in order in one context, so a row may build on the ones before it.
struct Row
{
    const char* function;
    const char* code;
    std::function<void()> check;
};

TEST_F(QVGameplaySystemTest, EveryFunctionActsOnTheEngine)
{
    mFixture.mFolder.WriteFile("UserData/Notes.txt", "n");
    mFixture.mFolder.WriteFile("UserData/Save.002.sav", "s");
    mFixture.mFolder.WriteFile("UserData/Old.sav", "o");
    mFixture.mFolder.WriteFile("Data/A.txt", "a");
    auto& console = static_cast<QVRecordingConsole&>(mGameplay.GetSubsystems().GetConsole());
    console.mSelected = mCrate->GetID();
    QVContext& render = mFixture.mRender;
    QVContext& generation = mFixture.mGeneration;

    const Row rows[] = {
        // Globals.
        {"RegenerateTerrain", "RegenerateTerrain()",
         [&]() { EXPECT_EQ(Take(generation, QV_MSG_RECREATE_TERRAIN).size(), 1u); }},
        // A font the content manager does not know measures nothing; a known one is measured by
        // the tiles' side of the menus (a font without a rasterised face measures nothing either).
        {"QVGetTextRenderSize", "assert(QVGetTextRenderSize('abc', 'NoSuchFont'):IsZero())",
         [&]() {
             Run("BodyFont = {FontName = 'Body'}");
             QVContentManager::Get().CreateFont(mGameplay.GetScript()->GetGlobal("BodyFont"));
             EXPECT_TRUE(Lua("QVGetTextRenderSize('abc', 'Body') ~= nil"));
             EXPECT_EQ(mLog.Count("Menus is not available yet"), 0);
         }},
        // Scenes, entities and actors.
        {"AddScene", "Added = {Name = 'Added'} System.AddScene(Added) assert(Added.SystemScene ~= nil)",
         [&]() { EXPECT_EQ(mGameplay.GetSceneCount(), 2); }},
        {"RemoveScene", "System.RemoveScene(Added)",
         [&]() {
             mGameplay.RemoveMarkedScenes();
             EXPECT_EQ(mGameplay.GetSceneCount(), 1);
         }},
        {"SetCurrentScene",
         "Other = {Name = 'Other'} System.SetCurrentScene(Other) assert(System.GetCurrentScene() == Other)"
         " System.SetCurrentScene(Main)",
         [&]() {
             EXPECT_EQ(mGameplay.GetCurrentScene(), mScene);
             EXPECT_EQ(mGameplay.GetSceneCount(), 2) << "Other was added once, Main not again";
         }},
        {"GetCurrentScene", "assert(System.GetCurrentScene() == Main)", nullptr},
        {"GetEntity", "assert(System.GetEntity(PilotID) == Pilot)", nullptr},
        {"GetActor", "assert(System.GetActor(PilotID) == Pilot and System.GetActor(0) == nil)", nullptr},
        {"GetPlayerControlActor", "assert(System.GetPlayerControlActor() == Pilot)", nullptr},
        {"GetPlayerCameraActor", "assert(System.GetPlayerCameraActor() == Pilot)", nullptr},
        {"GetCamera",
         "assert(System.GetCamera() == nil)"
         " Pilot.Engine:AddEntityChild({Name = 'Lens', EntityType = 'Camera'})"
         " Pilot.Engine:AddEntityChild({Name = 'Strap'})"
         " assert(System.GetCamera().Name == 'Lens' and System.GetCamera().Engine ~= nil)",
         nullptr},
        {"PutInStorage", "Calls = {} System.PutInStorage(Crate) System.PutInStorage(5)",
         [&]() {
             EXPECT_TRUE(Lua("Calls[#Calls] == 'StoreEntity " + std::to_string(mCrate->GetID().GetValue()) + "'"));
             EXPECT_TRUE(Lua("#Calls == 1"));
         }},
        {"GetConsoleSelectedEntity", "assert(System.GetConsoleSelectedEntity() == Crate)", nullptr},
        // A tile of the current scene, made from a class table as scripts write them.
        {"CreateTile",
         "TileClass = {Name = 'Panel'} TileClass.__index = TileClass"
         " function TileClass:New() return setmetatable({}, TileClass) end"
         " Panel = System.CreateTile(TileClass, nil, nil) assert(Panel.SystemTile:GetName() == QVEnum('Panel'))"
         " Child = System.CreateTile(TileClass, nil, Panel) assert(Child.SystemTile:GetParentTile() == Panel)",
         [&]() {
             ASSERT_NE(mScene->GetTileTable(), nullptr);
             EXPECT_EQ(mScene->GetTileTable()->GetCount(), 2);
         }},
        {"CreateInteriorGen", "assert(System.CreateInteriorGen() == nil)",
         [&]() { EXPECT_TRUE(Lua("Calls[#Calls] == 'CreateInteriorGen'")); }},
        // The input's script class is bound with the other gameplay classes.
        {"GetInput", "assert(QVInput == nil or System.GetInput() ~= nil)", nullptr},
        // Game flow, savegames and time.
        {"BeginStartGame", "System.BeginStartGame()", [&]() { EXPECT_TRUE(mGameplay.IsStartGame()); }},
        {"SaveGame", "System.SaveGame('Slot.sav')",
         [&]() {
             EXPECT_EQ(mSaveLoad.mPendingSaveName, QVString("Slot.sav"));
             EXPECT_EQ(mSaveLoad.mRecentSavegame, QVString("Slot.sav"));
         }},
        {"LoadGame", "System.LoadGame('Other.sav')",
         [&]() {
             EXPECT_EQ(mSaveLoad.mPendingLoadName, QVString("Other.sav"));
             EXPECT_EQ(mSaveLoad.mRecentSavegame, QVString("Other.sav"));
             mSaveLoad.mPendingLoadName = "";
         }},
        {"LoadRecentGame", "System.LoadRecentGame()",
         [&]() { EXPECT_EQ(mSaveLoad.mPendingLoadName, QVString("Other.sav")); }},
        {"GetRecentSavegame", "assert(System.GetRecentSavegame() == 'Other.sav')", nullptr},
        {"DeleteSavegame", "System.DeleteSavegame('Old.sav')",
         [&]() { EXPECT_FALSE(std::filesystem::exists(File("UserData/Old.sav"))); }},
        {"QuitGame", "System.QuitGame()",
         [&]() {
             EXPECT_TRUE(QVGetQuitFlag()) << "without a window the frame loop is asked to end";
             EXPECT_TRUE(Lua("Calls[#Calls] == 'SavePersistentInfo'"));
         }},
        {"ResetToMainMenu", "System.ResetToMainMenu()",
         [&]() {
             EXPECT_TRUE(mGameplay.IsClearStorageRequested());
             ASSERT_EQ(mGameplay.GetCurrentScene(), mScene);
             EXPECT_TRUE(mScene->IsResetFlagRaised()) << "the current scene's reset flag goes up with it";
         }},
        {"SetPaused", "System.SetPaused(true)", [&]() { EXPECT_TRUE(mGameplay.IsPaused()); }},
        {"GetPaused", "assert(System.GetPaused()) System.SetPaused(false) assert(not System.GetPaused())", nullptr},
        {"SetTimeScale", "System.SetTimeScale(0.5)",
         [&]() {
             EXPECT_EQ(mGameplay.GetTimeScale(), 0.5f);
             mGameplay.UpdateFrame(0.04f, 0.05f);
         }},
        {"GetTimeDelta", "assert(math.abs(System.GetTimeDelta() - 0.02) < 1e-6)", nullptr},
        {"GetTrueTimeDelta", "assert(math.abs(System.GetTrueTimeDelta() - 0.05) < 1e-6)", nullptr},
        // The fixture's context has no physics kit: nothing stepped (the real game's test
        // reads the stepped time).
        {"GetPhysicsTimeDelta", "assert(System.GetPhysicsTimeDelta() == 0)", nullptr},
        {"GetLoadingPercent", "assert(System.GetLoadingPercent() == 0)",
         [&]() {
             mGameplay.SetGenerationProgress(1, 4, true);
             EXPECT_TRUE(Lua("System.GetLoadingPercent() == 0.75"));
         }},
        {"SetLoading", "Options.LoadingBufferTime = 2 System.SetLoading()",
         [&]() { EXPECT_TRUE(mGameplay.IsLoadingBusy()); }},
        {"GetLoading", "assert(System.GetLoading())", nullptr},
        {"GetGameMajorVersion", "assert(System.GetGameMajorVersion() == 6)", nullptr},
        {"GetGameMinorVersion", "assert(System.GetGameMinorVersion() == 5)", nullptr},
        // Options, persistent information, content and debugging.
        {"UpdateOption", "System.UpdateOption('Brightness', 3) System.UpdateOption(7, 3)",
         [&]() {
             EXPECT_EQ(Take(render, QV_MSG_UPDATE_OPTION), std::vector<std::string>{"Brightness"});
             EXPECT_EQ(Take(generation, QV_MSG_UPDATE_OPTION), std::vector<std::string>{"Brightness"});
         }},
        {"SavePersistentInfo", "Calls = {} System.SavePersistentInfo()",
         [&]() { EXPECT_TRUE(Lua("Calls[1] == 'SavePersistentInfo'")); }},
        {"LoadPersistentInfo", "Calls = {} System.LoadPersistentInfo()",
         [&]() { EXPECT_TRUE(Lua("Calls[1] == 'LoadPersistentInfo'")); }},
        {"CreateParticleMaterial", "System.CreateParticleMaterial({Name = 'Sparks', Alpha = 0.5})",
         [&]() {
             EXPECT_EQ(QVContentManager::Get().GetDataScript(0, QVEnum("Sparks")).GetDouble("Alpha", 0.0), 0.5);
             // The definition's material and emitter go to the render context.
             EXPECT_EQ(Take(render, QV_MSG_SET_PARTICLE_MATERIALS).size(), 1u);
             EXPECT_EQ(mLog.Count("Particle materials is not available yet"), 0);
         }},
        {"CreatePalette", "System.CreatePalette({Name = 'Dusk'})",
         [&]() { EXPECT_NE(QVContentManager::Get().GetPalette(QVEnum("Dusk")).Get(), nullptr); }},
        {"PreloadModel", "System.PreloadModel('Ghost.qvm', {Unlit = true})",
         [&]() {
             bool logged = false;
             for (const std::string& line : mLog.GetTexts())
                 logged = logged || line.rfind("PreloadModel: Ghost.qvm - Unlit:1", 0) == 0;
             EXPECT_TRUE(logged);
         }},
        {"MakeModelMirror", "assert(System.MakeModelMirror('Ghost.qvm', 'X') == 'MirrorX:Ghost.qvm')", nullptr},
        // The looked-up text is discarded: nothing to see but that the call is harmless.
        {"CheckLocalizedString", "System.CheckLocalizedString('MENU_TITLE') System.CheckLocalizedString(nil)", nullptr},
        {"GetPerlin",
         "local a, b = System.GetPerlin(0.37), System.GetPerlin(1.91)"
         " assert(a >= -1.01 and a <= 1.01 and a ~= b and System.GetPerlin(0.37) == a)",
         nullptr},
        {"Log", "System.Log('hello from the script')",
         [&]() { EXPECT_EQ(mLog.Count("hello from the script"), 1); }},
        {"DebugTexture", "System.DebugTexture('Noise')",
         [&]() { EXPECT_EQ(Take(render, QV_DEBUG_TEXTURE), std::vector<std::string>{"Noise"}); }},
        {"ReloadShaders", "System.ReloadShaders()",
         [&]() { EXPECT_EQ(Take(render, QV_RELOAD_SHADERS).size(), 1u); }},
        {"EnableDebugText", "System.EnableDebugText(true)",
         [&]() {
             for (QVContext* context : {static_cast<QVContext*>(&mGameplay), &generation, &render})
                 EXPECT_EQ(Take(*context, QV_MSG_TOGGLE_DEBUG_INFO), std::vector<std::string>{"true"}) << context->GetName();
         }},
        {"SetConsoleEnabled", "System.SetConsoleEnabled(false)",
         [&]() { EXPECT_FALSE(mGameplay.IsConsoleAllowed()); }},
        {"GetVideoAdapters",
         "local list = System.GetVideoAdapters() assert(type(list) == 'table')"
         " for i, name in ipairs(list) do assert(type(name) == 'string') end",
         nullptr},
        // Files, downloads and the operating system.
        {"GetDirectoryName",
         "assert(System.GetDirectoryName('QV_DIR_USERDATA') == 'UserData\\\\') assert(System.GetDirectoryName(nil) == '')",
         nullptr},
        {"GetFilesInDirectory",
         "Files = System.GetFilesInDirectory('UserData\\\\') assert(#Files == 2)"
         " local save = Files[2]"
         " assert(Files[1].Filename == 'Notes.txt' and save.Path == 'UserData\\\\Save.002.sav')"
         " assert(save.Filename == 'Save.002.sav' and save.BaseFilename == 'Save' and save.Extension == '.sav')"
         " assert(save.HasVersion and not Files[1].HasVersion and save.ModifiedDate ~= nil)",
         nullptr},
        {"GetFilesInDirectoryIncludingMods",
         "local all = System.GetFilesInDirectoryIncludingMods('UserData\\\\') assert(#all == #Files)"
         " for i = 1, #all do assert(all[i].Path == Files[i].Path) end",
         nullptr},
        {"GetTempFilename",
         "local a, b = System.GetTempFilename(), System.GetTempFilename() assert(a ~= b and a:find('GameplayTmp', 1, true))",
         nullptr},
        {"MoveFile", "assert(System.MoveFile('Data\\\\A.txt', 'Data\\\\B.txt', false))",
         [&]() {
             EXPECT_FALSE(std::filesystem::exists(File("Data/A.txt")));
             EXPECT_TRUE(std::filesystem::exists(File("Data/B.txt")));
         }},
        {"CopyFile", "System.CopyFile('Data\\\\B.txt', 'Data\\\\C.txt', false)",
         [&]() { EXPECT_EQ(QVReadFileBytes(File("Data/C.txt")), "a"); }},
        {"GetWorkingDirName", "Working = System.GetWorkingDirName()",
         [&]() {
             const std::string folder = mFixture.mFolder.GetPath().filename().string();
             const std::string working = mGameplay.GetScript()->GetGlobal("Working").AsString("").GetStd();
             EXPECT_EQ(working.substr(working.size() - folder.size()), folder);
         }},
        // A real folder would open the desktop's file manager: a missing one is refused instead.
        {"OpenExplorer", "System.OpenExplorer('NoSuchFolder')",
         [&]() { EXPECT_TRUE(mReports.Contains("Trying to open explorer with a path that is not a folder: NoSuchFolder")); }},
        // A real link would start the browser: a bad one is refused instead.
        {"OpenWebBrowser", "System.OpenWebBrowser('ftp://example.com')",
         [&]() { EXPECT_TRUE(mReports.Contains("Trying to launch web browser with bad URL: ftp://example.com")); }},
        {"GetClipboardText", "assert(System.GetClipboardText() == '')", nullptr},
        {"GetScreenSize", "Screen = System.GetScreenSize() assert(Screen.z == 0)",
         [&]() {
             EXPECT_EQ(mGameplay.GetScript()->GetGlobal("Screen").AsVector(QVVector(-1.0f, -1.0f, -1.0f), false).x,
                       QVGetScreenSize().x);
         }},
        {"GetWindowHasFocus", "assert(System.GetWindowHasFocus() == false)", nullptr},
        {"DownloadFile", "System.DownloadFile('http://127.0.0.1:9/none')",
         [&]() { EXPECT_EQ(mGameplay.GetDownloadCount(), 1); }},
        {"GetDownloadProgress", "assert(System.GetDownloadProgress() == 0)", nullptr},
        {"GetDownloadCount", "assert(System.GetDownloadCount() == 1)", nullptr},
    };

    std::set<std::string> tested;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.function);
        tested.insert(row.function);
        Run(row.code);
        if (row.check)
            row.check();
    }

    // Every function of the namespace has its row.
    Run("Names = {} for name in pairs(System) do Names[#Names + 1] = name end");
    const QVScriptVar names = mGameplay.GetScript()->GetGlobal("Names");
    int32_t count = 0;
    for (int32_t i = 1; names.GetTableValue(i).IsString(); ++i, ++count)
        EXPECT_TRUE(tested.count(names.GetTableValue(i).AsString("").GetStd())) << "no row for System." << names.GetTableValue(i).AsString("").GetStd();
    EXPECT_EQ(count + 2, static_cast<int32_t>(std::size(rows))) << "two rows are global functions";
}

// A scene's "MenuSystem" is its own menu system: with no menu open every member answers that
// nothing is open, without a script error. A script that keeps it after the scene went gets a
// report and nil, never the freed menu system.
TEST_F(QVGameplaySystemTest, TheScenesMenuSystemIsItsOwnAndOutlivesNothing)
{
    Run("M = Main.MenuSystem assert(tostring(M):sub(1, 18) == 'QVSystemMenuSystem')"
        " assert(M == Main.MenuSystem and not M:GetOpen({}))"
        " assert(not M:IsMenuMode() and not M:IsMenuPauseMode() and not M:IsMenuCursorMode())"
        " assert(not M:IsMenuFreezePlayerMode() and not M:IsDragging())"
        " M:CloseMenu('Any') M:SetDefaultButtonPos() assert(M:GetTileAtPos(QVVector(0, 0, 0), true) == nil)"
        " Done = true");
    EXPECT_TRUE(Lua("Done == true"));
    ASSERT_NE(mScene->GetMenuSystem(), nullptr);
    EXPECT_EQ(mLog.Count("Menus is not available yet"), 0);

    // Every member with each of its signatures: Open with a class alone (its "New" gets no
    // arguments), with nil (a new empty table) and with a table; the modes of an open menu.
    Run("C = {Name = 'C', ClassName = 'C', MenuMode = true, SIZE = QVVector(10, 10, 0)} C.__index = C"
        " function C:New(arguments) local o = setmetatable({}, C) o.Arguments = arguments return o end"
        " local one = M:Open(C) assert(one and one.Arguments == nil and one.SystemTile and M:GetOpen(C))"
        " local two = M:Open(C, nil) assert(type(two.Arguments) == 'table' and next(two.Arguments) == nil)"
        " local three = M:Open(C, {Level = 3}) assert(three.Arguments.Level == 3)"
        " assert(M:IsMenuMode() and M:IsMenuPauseMode() and M:IsMenuCursorMode() and M:IsMenuFreezePlayerMode())"
        " M:CloseMenu(one) assert(M:GetOpen(C))"
        " assert(M:GetTileAtPos(QVVector(1, 1, 0), false) == nil and not M:IsDragging())"
        " M:SetDefaultButtonPos() Opened = true");
    EXPECT_TRUE(Lua("Opened == true"));
    EXPECT_EQ(mScene->GetMenuSystem()->GetMenuCount(), 3);

    // The scene goes; the script still holds the handle.
    mScene->SetMenuSystem(QVSmartReference<QVMenuSystem>());
    Run("Gone = M:Open({}) == nil and not M:IsMenuMode()");
    EXPECT_TRUE(Lua("Gone == true"));
    EXPECT_TRUE(mReports.Contains("MenuSystem:Open: the menu system's scene is gone"));
}

// Only the gameplay state has the System namespace and the gameplay globals.
TEST(QVGameplaySystemStates, SystemIsOnlyInTheGameplayState)
{
    const struct
    {
        void (*registration)(QVScript&);
        bool gameplay;
    } states[] = {{&QVRegisterGameplayScriptAPI, true}, {&QVRegisterRenderScriptAPI, false},
                  {&QVRegisterGenerationScriptAPI, false}};
    for (const auto& state : states)
    {
        QVScript script;
        ASSERT_TRUE(script.Open());
        state.registration(script);
        for (const char* name : {"System.AddScene", "System.GetEntity", "System.SetTimeScale", "System.GetTimeDelta",
                                 "System.SaveGame", "System.DeleteSavegame", "System.GetLoading", "RegenerateTerrain",
                                 "QVGetTextRenderSize"})
        {
            const std::string code = std::string("local ok, value = pcall(function() return ") + name +
                                     " end) __present = ok and value ~= nil";
            ASSERT_TRUE(script.RunString(code.c_str()));
            EXPECT_EQ(script.GetGlobal("__present").AsBool(!state.gameplay), state.gameplay) << name;
        }
    }
}

// A wrong argument type is a script error that names the function; the function does nothing.
TEST_F(QVGameplaySystemTest, WrongArgumentTypesNameTheFunction)
{
    const struct
    {
        const char* call;
        const char* function;
    } cases[] = {
        {"System.SetTimeScale('fast')", "SetTimeScale"},
        {"System.GetActor('1')", "GetActor"},
        {"System.SetPaused('yes')", "SetPaused"},
        {"System.MoveFile(1, 2, true)", "MoveFile"},
        {"System.DownloadFile(5)", "DownloadFile"},
        {"System.GetPerlin({})", "GetPerlin"},
        {"System.EnableDebugText(1)", "EnableDebugText"},
        {"System.DebugTexture(nil)", "DebugTexture"},
        {"System.GetFilesInDirectory(nil)", "GetFilesInDirectory"},
        {"System.SetCurrentScene({SystemScene = QVVector()})", "SetCurrentScene"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.call);
        const std::string error = RunFailing(c.call);
        EXPECT_NE(error.find(c.function), std::string::npos) << error;
    }
    EXPECT_EQ(mGameplay.GetTimeScale(), 1.0f);
    EXPECT_FALSE(mGameplay.IsPaused());
    EXPECT_EQ(mGameplay.GetDownloadCount(), 0);
    EXPECT_EQ(mGameplay.GetSceneCount(), 1);
    EXPECT_EQ(mGameplay.GetCurrentScene(), mScene);
}

// Only numbers name entities; an unknown number still raises the identifier counter above it,
// and a number no identifier can have is refused before it reaches the counter.
TEST_F(QVGameplaySystemTest, GetEntityTakesNumbersOnly)
{
    const uint32_t pilot = mPilot->GetID().GetValue();
    const std::string digits = "'" + std::to_string(pilot) + "'";
    EXPECT_TRUE(Lua("System.GetEntity(" + digits + ") == nil")) << "a text of digits names nothing";
    EXPECT_TRUE(Lua("System.GetEntity({}) == nil and System.GetEntity(nil) == nil"));
    EXPECT_TRUE(Lua("System.GetEntity(" + std::to_string(pilot) + ".4) == Pilot")) << "rounded to the nearest";

    const uint32_t unknown = QVID::GetNextValue() + 500;
    EXPECT_TRUE(Lua("System.GetEntity(" + std::to_string(unknown) + ") == nil"));
    EXPECT_GT(QVID::GetNextValue(), unknown);

    const uint32_t before = QVID::GetNextValue();
    for (const char* number : {"-2", "4294967295", "1e12"})
    {
        SCOPED_TRACE(number);
        EXPECT_NE(RunFailing(std::string("System.GetEntity(") + number + ")").find("GetEntity"), std::string::npos);
    }
    EXPECT_EQ(QVID::GetNextValue(), before) << "the counter is untouched";
}

// The camera actor when there is one, else the control actor; an actor marked for destruction
// is nobody's. A scene table that has its scene is made current without a second scene.
TEST_F(QVGameplaySystemTest, PlayerActorsAndCurrentScene)
{
    EXPECT_TRUE(Lua("System.GetPlayerCameraActor() == Pilot")) << "falls back to the control actor";
    const auto eye = mFixture.MakeEntity<QVTestActor>("Eye");
    mScene->AddEntity(*eye);
    mScene->SetPlayerCameraActor(eye.Get());
    EXPECT_TRUE(Lua("System.GetPlayerCameraActor() == Eye and System.GetPlayerControlActor() == Pilot"));
    eye->MarkForDestruction();
    EXPECT_TRUE(Lua("System.GetPlayerCameraActor() == nil"));
    mPilot->MarkForDestruction();
    EXPECT_TRUE(Lua("System.GetPlayerControlActor() == nil"));

    Run("System.SetCurrentScene(Main)");
    EXPECT_EQ(mGameplay.GetSceneCount(), 1);
    mGameplay.SetCurrentScene(nullptr);
    EXPECT_TRUE(Lua("System.GetCurrentScene() == nil and System.GetPlayerCameraActor() == nil and System.GetCamera() == nil"));

    const size_t before = mReports.GetCount();
    Run("System.SetCurrentScene(5)");
    EXPECT_TRUE(mReports.Contains("Adding Script Scene, but script is not a table."));
    EXPECT_TRUE(mReports.Contains("Just added script scene to the game, but cannot find system scene."));
    EXPECT_EQ(mReports.GetCount() - before, 2u);
    EXPECT_EQ(mGameplay.GetCurrentScene(), nullptr);
}

// The scaled time stops with a time scale of 0 or a pause; the real frame time goes on.
TEST_F(QVGameplaySystemTest, TimeScaleZeroFreezesOnlyTheScaledTime)
{
    Run("Seen = {} function MainUpdate(seconds)"
        " Seen[#Seen + 1] = {System.GetTimeDelta(), System.GetTrueTimeDelta(), seconds} end");
    Run("System.SetTimeScale(0)");
    mGameplay.UpdateFrame(0.02f, 0.025f);
    Run("System.SetTimeScale(1) System.SetPaused(true)");
    mGameplay.UpdateFrame(0.03f, 0.035f);
    Run("System.SetPaused(false)");
    mGameplay.UpdateFrame(0.04f, 0.045f);
    const struct
    {
        float scaled;
        float real;
    } expected[] = {{0.0f, 0.025f}, {0.0f, 0.035f}, {0.04f, 0.045f}};
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        const QVScriptVar seen = mGameplay.GetScript()->GetGlobal("Seen").GetTableValue(frame + 1);
        EXPECT_FLOAT_EQ(static_cast<float>(seen.GetTableValue(1).AsDouble(-1.0)), expected[frame].scaled);
        EXPECT_FLOAT_EQ(static_cast<float>(seen.GetTableValue(2).AsDouble(-1.0)), expected[frame].real);
        EXPECT_FLOAT_EQ(static_cast<float>(seen.GetTableValue(3).AsDouble(-1.0)), expected[frame].scaled)
            << "the same time MainUpdate is given";
    }
}

// Savegames are deleted only inside the user-data folder: a name that reaches elsewhere is
// reported with the name and deletes nothing.
TEST_F(QVGameplaySystemTest, DeleteSavegameStaysInTheSavegameFolder)
{
    mFixture.mFolder.WriteFile("UserData/Keep.sav", "k");
    mFixture.mFolder.WriteFile("UserData/Sub/Keep.sav", "k");
    mFixture.mFolder.WriteFile("Keep.sav", "k");
    const struct
    {
        const char* name;
        const char* kept;
    } refused[] = {
        {"'..\\\\Keep.sav'", "Keep.sav"},
        {"'../Keep.sav'", "Keep.sav"},
        {"'Sub\\\\Keep.sav'", "UserData/Sub/Keep.sav"},
        {"'UserData\\\\..\\\\Keep.sav'", "Keep.sav"},
        {"'/tmp/Keep.sav'", "UserData/Keep.sav"},
        {"'C:Keep.sav'", "UserData/Keep.sav"},
        {"''", "UserData/Keep.sav"},
        {"nil", "UserData/Keep.sav"},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.name);
        const size_t before = mReports.GetCount();
        Run(std::string("System.DeleteSavegame(") + c.name + ")");
        EXPECT_TRUE(std::filesystem::exists(File(c.kept)));
        ASSERT_EQ(mReports.GetCount(), before + 1);
        EXPECT_EQ(mReports.GetTexts().back().rfind("Delete savegame refused, not a savegame file name: ", 0), 0u);
    }
    // The folder's listing names its files with the folder in front: that form is accepted.
    Run("System.DeleteSavegame('UserData\\\\Keep.sav')");
    EXPECT_FALSE(std::filesystem::exists(File("UserData/Keep.sav")));
    EXPECT_EQ(mLog.Count("Delete file succeeded:UserData\\Keep.sav"), 1);
}

// The mods' folders follow the game's own in their load order; a folder outside the game's
// folders is refused.
TEST_F(QVGameplaySystemTest, ListingsIncludeTheModsInOrder)
{
    mFixture.mFolder.WriteFile("Data/Base.lua", "b");
    mFixture.mFolder.WriteFile("Mods/Second/Data/Two.lua", "2");
    mFixture.mFolder.WriteFile("Mods/First/Data/One.lua", "1");
    mGameplay.GetModFolders().Add("Mods\\First\\");
    mGameplay.GetModFolders().Add("Mods\\Second\\");
    Run("All = System.GetFilesInDirectoryIncludingMods('Data\\\\')"
        " Own = System.GetFilesInDirectory('Data\\\\')");
    EXPECT_TRUE(Lua("#Own == 1 and #All == 3"));
    EXPECT_TRUE(Lua("All[1].Path == 'Data\\\\Base.lua' and All[2].Path == 'Mods\\\\First\\\\Data\\\\One.lua'"
                    " and All[3].Filename == 'Two.lua'"));
    EXPECT_TRUE(Lua("#System.GetFilesInDirectory('..\\\\') == 0"));
    EXPECT_TRUE(mReports.Contains("GetFilesInDirectory refused a folder outside the game's folders: ..\\"));
}

// Menus that record what the scripts ask: a tile is a table naming its class, scene and parent;
// a text measures its length by one.
class QVRecordingMenus : public QVGameMenus
{
public:
    explicit QVRecordingMenus(QVGameplayContext& ioGameplay) : QVGameMenus(QVContentManager::Get()), mrGameplay(ioGameplay) {}
    QVScriptVar CreateTile(QVScene* inScene, const QVScriptVar& inClassTable, const QVScriptVar& inParent) override
    {
        mrGameplay.GetScript()->RunString("__tile = {}");
        QVScriptVar tile = mrGameplay.GetScript()->GetGlobal("__tile");
        tile.SetTableValue("Class", inClassTable);
        tile.SetTableValue("Parent", inParent);
        tile.SetTableValue("InScene", inScene == mrGameplay.GetCurrentScene() && inScene != nullptr);
        return tile;
    }
    QVVector GetTextRenderSize(const QVString& inText, QVEnum inFont) override
    {
        mFont = inFont;
        return QVVector(static_cast<float>(inText.Length()), 1.0f, 0.0f);
    }
    QVGameplayContext& mrGameplay;
    QVEnum mFont;
};

class QVCountingInteriorGen : public QVInteriorsStub
{
public:
    QVRefObject* CreateInteriorGen() override
    {
        ++mMade;
        mGenerators.emplace_back(new QVInteriorGen());
        return mGenerators.back().Get();
    }
    int mMade = 0;
    std::vector<QVSmartReference<QVInteriorGen>> mGenerators;
};

// What the scripts give the menus and the interior generator reaches them: the tile's class and
// parent with the current scene, the text and its font; their answers come back to the script.
TEST_F(QVGameplaySystemTest, MenusAndInteriorGenerationGetTheScriptsRequests)
{
    auto menus = std::make_unique<QVRecordingMenus>(mGameplay);
    QVRecordingMenus& recorded = *menus;
    auto interiors = std::make_unique<QVCountingInteriorGen>();
    QVCountingInteriorGen& counted = *interiors;
    mGameplay.GetSubsystems().SetMenus(std::move(menus));
    mGameplay.GetSubsystems().SetInteriors(std::move(interiors));
    Run("Panel = {Name = 'Panel'} Root = System.CreateTile(Panel, 'ignored', nil)"
        " Child = System.CreateTile(Panel, nil, Root) Gen = System.CreateInteriorGen()");
    EXPECT_TRUE(Lua("Root.Class == Panel and Root.Parent == nil and Root.InScene"));
    EXPECT_TRUE(Lua("Child.Parent == Root"));
    EXPECT_EQ(counted.mMade, 1);
    // The generator reaches the script as a QVInteriorGen whose members run its passes.
    Run("Gen:SetSize(4, 3, 1) Gen:SetSeed(7) Gen:RandomizeOpenCells(1) Gen:StepAgents(1) Gen:Finalize()");
    ASSERT_EQ(counted.mGenerators.size(), 1u);
    const QVInteriorGen& generator = *counted.mGenerators[0];
    EXPECT_EQ(generator.GetWidth(), 4);
    EXPECT_EQ(generator.GetSeed(), 7);
    EXPECT_EQ(generator.GetCells()[11].mOpen, 1);
    EXPECT_TRUE(generator.IsFilled());
    // Init takes the generator's four values (the map form is checked with real interiors).
    Run("Gen:Init({}, 5, '', nil)");
    EXPECT_EQ(generator.GetSeed(), 5);

    Run("BodyFont = {FontName = 'Body'}");
    QVContentManager::Get().CreateFont(mGameplay.GetScript()->GetGlobal("BodyFont"));
    EXPECT_TRUE(Lua("QVGetTextRenderSize('abcd', 'Body').x == 4 and QVGetTextRenderSize(nil, 'Body').x == 0"));
    EXPECT_EQ(recorded.mFont, QVEnum("Body"));
    EXPECT_TRUE(Lua("QVGetTextRenderSize('abcd', 'Missing'):IsZero()"));
}
} // namespace

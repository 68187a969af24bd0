#include "../QVGameplayTestSupport.h"

#include "common/QVLogCapture.h"
#include "common/QVTestSupport.h"
#include "game/QVPlayerProfile.h"
#include "game/profile/QVGameProfiles.h"
#include "runtime/context/QVContextMessages.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScriptFreeVar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace
{
// A gameplay context with the real profile service beside it (the context's own is the
// recording one). The service goes before the context's Lua state.
class QVProfileFixture : public QVGameplayFixture
{
public:
    QVScript& Script() { return *mGameplay.GetScript(); }
    QVScriptVar Global(const char* inName) { return Script().GetGlobal(inName); }
    bool UserFileExists(const char* inName)
    {
        return std::filesystem::exists(mFolder.GetPath() / "UserData" / inName);
    }

    QVGameProfiles mProfiles;
};
} // namespace

// A profile written through the scripts' writer and read back holds the same name, options and
// bindings, nested tables, numbers, texts with quotes and line breaks and booleans included.
TEST(QVGameProfiles, AProfileWrittenAndReadBackIsEqual)
{
    QVProfileFixture fixture;
    fixture.Run(R"(
        Written = { Name = 'Pilot',
            Options = { Volume = 0.25, Fullscreen = true, Title = 'say "hi"\nbye', Big = 1e300, Tiny = -1/0,
                        Nested = { 1, 2, { Deep = 'x' } } },
            KeyBindings = { JUMP = 71, [3] = 'three' },
            GamepadBindings = {} }
    )");
    QVPlayerProfile& profile = fixture.mProfiles.GetPlayerProfile();
    profile.FromTable(fixture.Global("Written"));
    ASSERT_EQ(profile.GetName().GetStd(), "Pilot");
    profile.Save(fixture.Script());
    ASSERT_TRUE(fixture.UserFileExists("Profile-Pilot.lua"));

    QVPlayerProfile readBack;
    readBack.Load(fixture.Script(), QVString("Pilot"));
    EXPECT_EQ(readBack.GetName().GetStd(), "Pilot");
    fixture.Script().GetGlobals().SetTableValue("ReadBack", readBack.ToTable(fixture.Script()));
    fixture.Run(R"(
        function Same(a, b)
            if type(a) ~= 'table' or type(b) ~= 'table' then return a == b end
            for k, v in pairs(a) do if not Same(v, b[k]) then return false end end
            for k in pairs(b) do if a[k] == nil then return false end end
            return true
        end
        Equal = Same(Written, ReadBack)
    )");
    EXPECT_TRUE(fixture.Global("Equal").AsBool(false));
    readBack.Reset();
}

// The profile loaded at start: the persistent info's "CurrentProfile" when it names one, else
// "DefaultProfile"; a missing file leaves the default profile, which is saved under its name.
// A hostile name from the persistent info or a profile file is refused with a report and never
// becomes a file name.
TEST(QVGameProfiles, TheStartProfileFallsBackToTheDefault)
{
    struct Case
    {
        const char* mName;
        const char* mPersistentInfo;        // null for no file
        const char* mProfileFile;           // written as "Profile-Pilot.lua"; null for none
        const char* mExpectedName;
        const char* mExpectedFile;          // the profile file saved
        bool mRefused;
    };
    const Case cases[] = {
        {"no persistent info", nullptr, nullptr, "DefaultProfile", "Profile-DefaultProfile.lua", false},
        {"empty current profile", "return { CurrentProfile = '' }", nullptr, "DefaultProfile",
         "Profile-DefaultProfile.lua", false},
        {"current profile", "return { CurrentProfile = 'Pilot' }", "return { Name = 'Pilot' }", "Pilot",
         "Profile-Pilot.lua", false},
        {"the file's own name", "return { CurrentProfile = 'Pilot' }", "return { Name = 'Captain' }", "Captain",
         "Profile-Captain.lua", false},
        {"a missing profile file", "return { CurrentProfile = 'Nobody' }", nullptr, "DefaultProfile",
         "Profile-DefaultProfile.lua", false},
        {"hostile current profile", "return { CurrentProfile = '../../Scripts/QVCore' }", nullptr, "DefaultProfile",
         "Profile-DefaultProfile.lua", true},
        {"hostile name in the file", "return { CurrentProfile = 'Pilot' }", "return { Name = '..\\\\Evil' }",
         "DefaultProfile", "Profile-DefaultProfile.lua", true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mName);
        QVProfileFixture fixture;
        if (test.mPersistentInfo)
            fixture.mFolder.WriteFile("UserData/PersistentInfo.lua", test.mPersistentInfo);
        if (test.mProfileFile)
            fixture.mFolder.WriteFile("UserData/Profile-Pilot.lua", test.mProfileFile);
        QVReportRecorder reports;
        fixture.mProfiles.SetCurrentProfile(fixture.mGameplay, QVString());
        EXPECT_EQ(fixture.mProfiles.GetPlayerProfile().GetName().GetStd(), test.mExpectedName);
        EXPECT_TRUE(fixture.UserFileExists(test.mExpectedFile));
        EXPECT_TRUE(fixture.UserFileExists("PersistentInfo.lua"));
        EXPECT_EQ(reports.Contains("Profile name refused"), test.mRefused);
        std::set<std::string> expectedFiles = {"PersistentInfo.lua", test.mExpectedFile, "Temp"};
        if (test.mProfileFile)
            expectedFiles.insert("Profile-Pilot.lua");
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(fixture.mFolder.GetPath() / "UserData"))
            files.insert(entry.path().filename().string());
        EXPECT_EQ(files, expectedFiles) << "nothing else is written";
        EXPECT_FALSE(std::filesystem::exists(fixture.mFolder.GetPath() / "Scripts" / "QVCore.lua.tmp"));
        fixture.mProfiles.Reset();
    }
}

// A table that is not one loads as nil, and the getter then makes and keeps an empty table; the
// entries of the tables that are are logged.
TEST(QVGameProfiles, ATableThatIsNotOneLoadsAsNil)
{
    QVProfileFixture fixture;
    fixture.Run("Loaded = { Name = 'Pilot', KeyBindings = 5, Options = { Volume = 1 } }");
    QVLogCapture log;
    QVPlayerProfile& profile = fixture.mProfiles.GetPlayerProfile();
    profile.FromTable(fixture.Global("Loaded"));
    EXPECT_EQ(log.Count("Profile Option: Volume:\t1.000000"), 1);
    const QVScriptVar bindings = profile.GetKeyBindings(fixture.Script());
    ASSERT_TRUE(bindings.IsTable());
    fixture.Script().GetGlobals().SetTableValue("First", bindings);
    fixture.Script().GetGlobals().SetTableValue("Second", profile.GetKeyBindings(fixture.Script()));
    fixture.Run("Kept = rawequal(First, Second)");
    EXPECT_TRUE(fixture.Global("Kept").AsBool(false)) << "the new table is kept";
    profile.Reset();
}

// The persistent info is read once per run (the window position with it) and saved with the
// scripts' entries and the window position; before it was read, saving does nothing.
TEST(QVGameProfiles, PersistentInfoIsReadOnceAndSavedWithTheWindowPosition)
{
    QVProfileFixture fixture;
    const std::string original = "return { WindowPositionX = 40, WindowPositionY = 30 }";
    const std::filesystem::path file = fixture.mFolder.WriteFile("UserData/PersistentInfo.lua", original);
    fixture.Run("function QVOnBuildPersistentInfo(info) info.Seen = (info.Seen or 0) + 1 end");
    fixture.mProfiles.SavePersistentInfo(fixture.mGameplay);
    EXPECT_EQ(QVReadFileBytes(file), original) << "untouched before the first read";

    fixture.mProfiles.LoadPersistentInfo(fixture.mGameplay);
    EXPECT_EQ(fixture.mGameplay.GetWindowPositionX(), 40);
    EXPECT_EQ(fixture.mGameplay.GetWindowPositionY(), 30);
    fixture.mGameplay.SetWindowPosition(7, 8);
    fixture.mProfiles.LoadPersistentInfo(fixture.mGameplay);
    EXPECT_EQ(fixture.mGameplay.GetWindowPositionX(), 7) << "read once per run";

    fixture.mProfiles.SavePersistentInfo(fixture.mGameplay);
    fixture.Run("Saved = QVLoadLuaDataFile('UserData\\\\PersistentInfo.lua', 0)");
    const QVScriptVar saved = fixture.Global("Saved");
    EXPECT_EQ(saved.GetInt("WindowPositionX", -1), 7);
    EXPECT_EQ(saved.GetInt("WindowPositionY", -1), 8);
    EXPECT_EQ(saved.GetInt("Seen", -1), 1);

    fixture.Run("QVOnBuildPersistentInfo = nil");
    QVReportRecorder reports;
    fixture.mProfiles.SavePersistentInfo(fixture.mGameplay);
    EXPECT_TRUE(reports.Contains("Cannot find \"QVOnBuildPersistentInfo()\" script function."));
    fixture.mProfiles.Reset();
}

// An option update is posted exactly twice, once to the render and once to the generation
// context, with the name and the value.
TEST(QVGameProfiles, AnOptionUpdateGoesToRenderThenGeneration)
{
    QVProfileFixture fixture;
    fixture.Run("System.UpdateOption('Brightness', 0.5)");
    for (QVContext* context : {static_cast<QVContext*>(&fixture.mRender), static_cast<QVContext*>(&fixture.mGeneration)})
    {
        QVArray<QVMessage*> messages(4);
        context->TakeInboxMessagesOfType(QV_MSG_UPDATE_OPTION, messages);
        ASSERT_EQ(messages.GetCount(), 1);
        const QVScriptFreeVar option = messages[0]->GetArgument<QVScriptFreeVar>(0);
        EXPECT_EQ(option.GetName().GetStd(), "Brightness");
        EXPECT_EQ(option.ToString().GetStd(), "0.500000");
        for (QVMessage* message : messages)
            QVMessage::Release(message);
    }
}

// The profile's options lie over the defaults in the current options, are told to the other
// contexts, and a removed profile option gets its default back. SetOption rebuilds without
// saving; ClearOptions saves.
TEST(QVGameProfiles, ProfileOptionsLieOverTheDefaults)
{
    QVProfileFixture fixture;
    fixture.mSubsystems.SetProfile(std::make_unique<QVGameProfiles>());
    fixture.mGameplay.GetSubsystems().GetProfile().LoadPersistentInfo(fixture.mGameplay);
    fixture.Run("QVDefaultOptions { MaxFramerate = 90 } Options.MaxFramerate = 90");
    fixture.Run("Profile.SetOption('MaxFramerate', 30) Profile.SetOption(5, 1)");
    EXPECT_EQ(fixture.mGameplay.GetOption("MaxFramerate").AsInt(0), 30);
    EXPECT_FALSE(fixture.UserFileExists("Profile-DefaultProfile.lua")) << "SetOption does not save";
    fixture.Run("Same = Profile.GetOptions() == Profile.GetOptions() Value = Profile.GetOptions().MaxFramerate");
    EXPECT_TRUE(fixture.Global("Same").AsBool(false)) << "the profile's own table";
    EXPECT_EQ(fixture.Global("Value").AsInt(0), 30);

    fixture.Run("Profile.ClearKeyBindings()");
    EXPECT_FALSE(fixture.UserFileExists("Profile-DefaultProfile.lua")) << "clearing bindings does not save";
    fixture.Run("Profile.ClearOptions()");
    EXPECT_EQ(fixture.mGameplay.GetOption("MaxFramerate").AsInt(0), 90) << "the default is back";
    EXPECT_TRUE(fixture.UserFileExists("Profile-DefaultProfile.lua")) << "ClearOptions saves";

    QVArray<QVMessage*> messages(4);
    fixture.mRender.TakeInboxMessagesOfType(QV_MSG_UPDATE_OPTION, messages);
    EXPECT_EQ(messages.GetCount(), 2) << "30, then 90 again";
    for (QVMessage* message : messages)
        QVMessage::Release(message);
    fixture.mGameplay.GetSubsystems().GetProfile().Reset();
}

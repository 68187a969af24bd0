#include "game/QVGame.h"
#include "entities/entity/QVEntity.h"

#include "common/QVTestSupport.h"
#include "game/services/QVDebugToolsInterface.h"
#include "render/shaders/QVShaderCompiler.h"
#include "planets/QVGenerationContext.h"
#include "render/content/QVRenderContentOps.h"
#include "render/context/QVRenderContext.h"
#include "runtime/core/QVLog.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"
#include "entities/QVObject.h"
#include "game/QVGameplayContext.h"
#include "shell/QVScopedWorkingFolder.h"
#include "runtime/context/QVContextBlock.h"
#include "shell/QVMain.h"
#include "shell/QVSystem_Windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The main routine asks the debug interface once per pass what it wants; the test uses that
// moment to count the passes and to press keys: Print Screen on pass 2, closing on pass 6.
int sPass = 0;
// When set, the pass that presses Print Screen also resets the contexts as a load would.
bool sResetOnPass2 = false;
// When set, pass 3 runs this text in the gameplay context's script state.
const char* sScriptOnPass3 = nullptr;

void PostMessageToWindow(uint32_t inMessage, uint64_t inFirst)
{
    QVOSMessage message;
    message.message = inMessage;
    message.wParam = inFirst;
    QVOSWindow::PostMessage(message);
}

void OnPass(bool& outWantsMouse, bool& outWantsKeyboard)
{
    outWantsMouse = false;
    outWantsKeyboard = false;
    ++sPass;
    if (sPass == 2)
        PostMessageToWindow(QV_WM_KEYUP, QV_VK_SNAPSHOT);
    // The running game's gameplay context is the main thread's.
    auto* gameplay = static_cast<QVGameplayContext*>(QVContextBlock::GetForThread().mpGameplay);
    if (sPass == 2 && sResetOnPass2)
        gameplay->GetGame()->ResetContexts();
    if (sPass == 3 && sScriptOnPass3)
        gameplay->GetScript()->RunString(sScriptOnPass3);
    if (sPass == 6)
        PostMessageToWindow(QV_WM_CLOSE, 0);
}

// A debug interface that writes a log line for its start and end and counts its frames, so its
// place among the start-up and shut-down lines can be read from the log.
class QVLoggingDebugTools : public QVDebugToolsInterface
{
public:
    struct Counts
    {
        int mNewFrames = 0;
        int mDrawData = 0;
        int mEditorUpdates = 0;
        int mEditorOpens = 0;
    };
    explicit QVLoggingDebugTools(Counts& ioCounts) : mrCounts(ioCounts) {}

    void Init(void* inWindow) override
    {
        QVLog::Write(inWindow ? "debug interface Init with the window" : "debug interface Init");
    }
    void Shutdown() override { QVLog::Write("debug interface Shutdown"); }
    void NewFrame() override { ++mrCounts.mNewFrames; }
    void UpdateEditor(QVGameplayContext&) override { ++mrCounts.mEditorUpdates; }
    void SendDrawData() override { ++mrCounts.mDrawData; }
    int HandleWindowMessage(void*, uint32_t, uint64_t, int64_t) override { return 0; }
    void DrawWindows(QVGameplayContext&) override {}
    void SetEditorOpen(bool inOpen) override { mrCounts.mEditorOpens += inOpen ? 1 : 0; }
    bool IsEditorOpen() const override { return mrCounts.mEditorOpens > 0; }

private:
    Counts& mrCounts;
};

int IndexOf(const std::vector<std::string>& inLines, const std::string& inText)
{
    const auto found = std::find(inLines.begin(), inLines.end(), inText);
    return found == inLines.end() ? -1 : static_cast<int>(found - inLines.begin());
}

class QVGameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The start scene's player has the planets' terrain made around it: terrain geometry
        // comes through the render side's content operations, as in the executable.
        QVRenderContentOps::Install();
        QVOSMessage leftover;
        while (QVOSWindow::PeekMessage(leftover))
        {
        }
        QVResetWindowFlags();
        sPass = 0;
        QVSetInputCaptureQuery(&OnPass);
    }
    void TearDown() override
    {
        QVSetInputCaptureQuery(nullptr);
        sResetOnPass2 = false;
        sScriptOnPass3 = nullptr;
        QVOSWindow::ForceCreateFailure(false);
        QVResetWindowFlags();
    }

    // inDebugCounts: the game's debug interface is a logging one that counts into it.
    static void RunGame(uint32_t inProcessorCount, QVLoggingDebugTools::Counts* inDebugCounts = nullptr)
    {
        QVRunGame(QVArray<QVString>(), [inProcessorCount, inDebugCounts]() -> QVGameInterface* {
            QVGame* game = new QVGame(inProcessorCount);
            if (inDebugCounts)
                game->GetSubsystems().SetDebugTools(std::make_unique<QVLoggingDebugTools>(*inDebugCounts));
            return game;
        });
    }

    QVScopedWorkingFolder mFolder;
    QVReportRecorder mReports;
};
} // namespace

// The whole run on the three real contexts, with and without a render thread: start-up, frames
// until the window is closed (a screenshot request on the way reaches the render context's
// frame), shut-down, and the log's start and end lines.
TEST_F(QVGameTest, RunsFramesUntilTheWindowIsClosed)
{
    for (uint32_t processors : {3u, 4u})
    {
        SCOPED_TRACE(processors);
        QVScopedWorkingFolder folder;
        QVReportRecorder reports;
        sPass = 0;
        QVResetWindowFlags();
        RunGame(processors);

        EXPECT_EQ(sPass, 6) << "five frames, then the pass that saw the window close";
        EXPECT_EQ(QVGetGameWindow(), nullptr);
        EXPECT_EQ(QVContextBlock::GetForThread().mpCurrent, nullptr);
        EXPECT_FALSE(reports.Contains("Unrecognized message type for Render: QVMSG_SAVE_SCREENSHOT"));
        bool saved = false;
        for (const auto& entry : std::filesystem::directory_iterator(folder.GetPath()))
            saved = saved || entry.path().filename().string().starts_with("Screenshot-");
        EXPECT_TRUE(saved) << "the screenshot request went to the render context, whose frame saved it";

        const std::vector<std::string> lines = folder.ReadLog();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(IndexOf(lines, "Number of Cores: " + std::to_string(processors)), -1);
        const int init = IndexOf(lines, "GAME INIT");
        const int begin = IndexOf(lines, "BEGIN GAME");
        const int shutdown = IndexOf(lines, "GAME SHUTDOWN");
        const int cleanups = IndexOf(lines, "Static Cleanups");
        EXPECT_GT(init, 0);
        EXPECT_GT(begin, init);
        EXPECT_GT(shutdown, begin);
        EXPECT_GT(cleanups, shutdown);
        EXPECT_GT(IndexOf(lines, "Finished Static Cleanups"), cleanups);
        EXPECT_NE(IndexOf(lines, "GenerationContext Thread Start"), -1);
        EXPECT_EQ(IndexOf(lines, "RenderContext Thread Start") != -1, processors > 3)
            << "the render context has a thread of its own only above 3 processors";
        EXPECT_EQ(lines.back(), "END LOG");
    }
}

// A window that cannot be made is a failed start-up that goes no further: no context starts, no
// frame runs, the game still shuts down in order and the log is closed.
TEST_F(QVGameTest, WindowThatCannotBeCreatedEndsTheRunCleanly)
{
    QVOSWindow::ForceCreateFailure(true);
    RunGame(8);
    EXPECT_EQ(sPass, 0);
    EXPECT_TRUE(QVHasStartupFailed());
    // This folder has no content, whose missing scripts are reported before the window; the
    // missing window is the last report.
    const std::vector<std::string> reports = mReports.GetTexts();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().rfind("Unable to create the game window: ", 0), 0u) << reports.back();
    const std::vector<std::string> lines = mFolder.ReadLog();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(IndexOf(lines, "RENDER CONTEXT INIT"), -1) << "no context starts without a window";
    EXPECT_EQ(IndexOf(lines, "BEGIN GAME"), -1);
    EXPECT_NE(IndexOf(lines, "GAME SHUTDOWN"), -1);
    EXPECT_NE(IndexOf(lines, "Finished Static Cleanups"), -1);
    EXPECT_EQ(lines.back(), "END LOG");
}

// The start-up and shut-down steps, with the default content's scripts and localization, in
// the order of the whole program: the production rules compiled after the generation context's
// start, the debug interface's steps in their places, the shader compiler made by the game and
// gone after it.
TEST_F(QVGameTest, StartsUpAndShutsDownInOrder)
{
    const std::filesystem::path content = std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content";
    for (const char* folder : {"Scripts", "Data", "Shaders"})
        std::filesystem::copy(content / folder, mFolder.GetPath() / folder, std::filesystem::copy_options::recursive);
    QVLoggingDebugTools::Counts debug;
    RunGame(4, &debug);
    EXPECT_EQ(QVShaderCompiler::GetInstance(), nullptr) << "the game deleted the compiler it made";

    const std::vector<std::string> expected = {
        "Number of Cores: 4",
        "GAME INIT",
        "Static Inits",
        "Create Contexts",
        "GameplayContext Init Script State",
        "Localized strings loaded",
        "Shader compiler created",
        "RenderContext Init Script State",
        "GenerationContext Init Script State",
        "debug interface Init with the window",
        "RENDER CONTEXT INIT",
        "GENERATION CONTEXT INIT",
        "Generation Compile QVSL: Scripts\\ProductionTestCore.tsl",
        "Generation Compile QVSL Complete",
        "GAMEPLAY CONTEXT INIT",
        "Loading Script: Scripts\\Gameplay\\QVGame.lua",
        "Load Editor Data",
        "Load Textures",
        "Verify Shader Cache",
        "Start Game",
        "Load Texture Images",
        "BEGIN GAME",
        "RenderContext Thread Start",
        "GenerationContext Thread Start",
        "GAME SHUTDOWN",
        "debug interface Shutdown",
        "GenerationContext Stop",
        "GameplayContext Stop",
        "RenderContext Stop",
        "Cleanup Content Manager",
        "Static Cleanups",
        "Finished Static Cleanups",
        "END LOG",
    };
    const std::vector<std::string> lines = mFolder.ReadLog();
    int previous = -1;
    for (const std::string& line : expected)
    {
        const auto found = std::find(lines.begin() + (previous + 1), lines.end(), line);
        ASSERT_NE(found, lines.end()) << "missing or out of order: " << line;
        previous = static_cast<int>(found - lines.begin());
    }
    EXPECT_EQ(debug.mNewFrames, 5) << "one debug-interface frame per game frame";
    EXPECT_EQ(debug.mDrawData, 5);
    EXPECT_EQ(debug.mEditorUpdates, 5);
    // The screenshot key's message is handled by the render side: nothing is reported.
    for (const QVReportRecorder::Report& report : mReports.GetReports())
        ADD_FAILURE() << report.siteKey.GetStd() << ": " << report.text.GetStd();
}

// The scripts' Editor() reaches the game's own editor (its debug tools) in the running game.
TEST_F(QVGameTest, ScriptEditorCallOpensTheGamesEditor)
{
    const std::filesystem::path content = std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content";
    for (const char* folder : {"Scripts", "Data", "Shaders"})
        std::filesystem::copy(content / folder, mFolder.GetPath() / folder, std::filesystem::copy_options::recursive);
    QVLoggingDebugTools::Counts debug;
    sScriptOnPass3 = "Editor()";
    RunGame(4, &debug);
    EXPECT_EQ(debug.mEditorOpens, 1);
}

namespace
{
// A node that remembers the class table it was made from.
class QVFactoryProbe : public QVObject
{
public:
    QVFactoryProbe(QVGame::EntityKind inKind, const QVScriptVar& inTable) : mKind(inKind), mTable(inTable) {}
    QVGame::EntityKind mKind;
    QVScriptVar mTable;
};
} // namespace

// The factory makes the class its "EntityType" names, in the order of the names; anything else
// is a plain entity, and a value that is not a table makes nothing.
TEST_F(QVGameTest, EntityFactoryChoosesTheClassByEntityType)
{
    QVScript lua;
    ASSERT_TRUE(lua.Open());
    const auto evaluate = [&lua](const std::string& inExpression) {
        lua.RunString(("__value = " + inExpression).c_str());
        return lua.GetGlobal("__value");
    };
    for (int32_t kind = 0; kind < static_cast<int32_t>(QVGame::EntityKind::Count); ++kind)
    {
        const QVGame::EntityKind entityKind = static_cast<QVGame::EntityKind>(kind);
        QVGame::SetEntityConstructor(entityKind, [entityKind](const QVScriptVar& inTable) -> QVObject* {
            return new QVFactoryProbe(entityKind, inTable);
        });
    }
    const std::pair<const char*, QVGame::EntityKind> cases[] = {
        {"{ EntityType = 'Projectile' }", QVGame::EntityKind::Projectile},
        {"{ EntityType = 'Vehicle' }", QVGame::EntityKind::Vehicle},
        {"{ EntityType = 'CharacterActor' }", QVGame::EntityKind::CharacterActor},
        {"{ EntityType = 'Actor' }", QVGame::EntityKind::Actor},
        {"{ EntityType = 'Planet' }", QVGame::EntityKind::Planet},
        {"{ EntityType = 'Room' }", QVGame::EntityKind::Room},
        {"{ EntityType = 'Door' }", QVGame::EntityKind::Door},
        {"{ EntityType = 'AsteroidBelt' }", QVGame::EntityKind::AsteroidBelt},
        {"{ EntityType = 'Camera' }", QVGame::EntityKind::Camera},
        {"{ EntityType = 'Starship' }", QVGame::EntityKind::Entity},
        {"{ EntityType = 'vehicle' }", QVGame::EntityKind::Entity},
        {"{ Name = 'NoType' }", QVGame::EntityKind::Entity},
    };
    QVGame game(1);
    for (const auto& [code, kind] : cases)
    {
        SCOPED_TRACE(code);
        const QVScriptVar table = evaluate(code);
        // The caller takes the new entity over.
        const QVSmartReference<QVObject> made(game.CreateEntityFromScript(table));
        ASSERT_NE(made.Get(), nullptr);
        const QVFactoryProbe* probe = static_cast<const QVFactoryProbe*>(made.Get());
        EXPECT_EQ(probe->mKind, kind);
        EXPECT_TRUE(probe->mTable.IsTable());
    }
    EXPECT_EQ(game.CreateEntityFromScript(evaluate("'Vehicle'")), nullptr);
    EXPECT_TRUE(mReports.Contains("Entity class is not a table but a String"));

    QVGame::SetEntityConstructor(QVGame::EntityKind::Door, nullptr);
    EXPECT_EQ(game.CreateEntityFromScript(evaluate("{ EntityType = 'Door' }")), nullptr);
    EXPECT_TRUE(mReports.Contains("No entity class for EntityType: Door"));
    for (int32_t kind = 0; kind < static_cast<int32_t>(QVGame::EntityKind::Count); ++kind)
        QVGame::SetEntityConstructor(static_cast<QVGame::EntityKind>(kind), nullptr);
}

// A game installs the plain entity's constructor; the entity it makes holds the script table.
TEST_F(QVGameTest, GameInstallsThePlainEntityConstructor)
{
    QVScript lua;
    ASSERT_TRUE(lua.Open());
    lua.RunString("__value = { Name = 'Plain' }");
    QVGame game(1);
    const QVSmartReference<QVObject> made(game.CreateEntityFromScript(lua.GetGlobal("__value")));
    ASSERT_NE(made.Get(), nullptr);
    ASSERT_NE(made->AsEntity(), nullptr);
    EXPECT_TRUE(made->AsEntity()->GetScript().IsTable());
    EXPECT_EQ(game.CreateEntityFromScript(lua.GetGlobal("__missing")), nullptr);
    QVGame::SetEntityConstructor(QVGame::EntityKind::Entity, nullptr);
}

// A reset between frames, with and without a render thread: the generation context gets its
// reset message after finishing a frame, and the frames go on in lock-step afterwards.
TEST_F(QVGameTest, ResetContextsReachesTheGenerationContextBetweenFrames)
{
    for (uint32_t processors : {3u, 4u})
    {
        SCOPED_TRACE(processors);
        QVScopedWorkingFolder folder;
        QVReportRecorder reports;
        sPass = 0;
        sResetOnPass2 = true;
        QVResetWindowFlags();
        RunGame(processors);
        EXPECT_EQ(sPass, 6);
        // The generation context takes the reset as one of its own messages.
        EXPECT_FALSE(reports.Contains("Unrecognized message type for Generation: QV_MESSAGE_RESET_CONTEXT"));
        EXPECT_FALSE(reports.Contains("Timed out waiting for the generation context before a reset"));
        EXPECT_EQ(folder.ReadLog().back(), "END LOG");
    }
}

// The window options of the default content reach the render side, which sizes its main render
// target by them headless as in a window; a size that is no size (a text) is reported and the
// window and the render targets take the screen's size (the offscreen driver's 1024 x 768).
TEST_F(QVGameTest, WindowOptionsSizeTheWindowAndTheRenderTargetsAndBadSizesAreReported)
{
    const std::filesystem::path content = std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content";
    const struct
    {
        const char* name;
        const char* widthLine; // the options file's width line, or null for the default content's
        const char* renderTarget;
        const char* report; // part of the expected report, or null for none
    } cases[] = {
        {"the default 1280 x 720", nullptr, "Creating Main Render Target: x= 1280 y=720 MSAA=1", nullptr},
        {"a width that is a text", "ResolutionWidth = \"wide\",", "Creating Main Render Target: x= 1024 y=768 MSAA=1",
         "Options ResolutionWidth (\"wide\") and ResolutionHeight (720.000000) are not a window size; the default "
         "size 1024 x 768 is used"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        QVScopedWorkingFolder folder;
        for (const char* copied : {"Scripts", "Data"})
            std::filesystem::copy(content / copied, folder.GetPath() / copied, std::filesystem::copy_options::recursive);
        if (entry.widthLine)
        {
            const std::filesystem::path options = folder.GetPath() / "Scripts" / "DataGameplay" / "QVOptions.lua";
            std::string text = QVReadFileBytes(options);
            const size_t width = text.find("ResolutionWidth = 1280,");
            ASSERT_NE(width, std::string::npos);
            text.replace(width, std::string("ResolutionWidth = 1280,").size(), entry.widthLine);
            std::ofstream(options, std::ios::binary | std::ios::trunc) << text;
        }
        QVReportRecorder reports;
        sPass = 0;
        QVResetWindowFlags();
        RunGame(4);
        EXPECT_EQ(sPass, 6);
        const std::vector<std::string> lines = folder.ReadLog();
        EXPECT_NE(IndexOf(lines, entry.renderTarget), -1) << testing::PrintToString(lines);
        EXPECT_EQ(reports.Contains("are not a window size"), entry.report != nullptr);
        if (entry.report)
        {
            EXPECT_TRUE(reports.Contains(entry.report)) << testing::PrintToString(reports.GetTexts());
        }
    }
}

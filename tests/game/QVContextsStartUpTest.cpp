#include "common/QVLogCapture.h"
#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/services/QVGameSubsystems.h"
#include "planets/QVGenerationContext.h"
#include "platform/window/QVOSWindow.h"
#include "render/content/QVRenderContentOps.h"
#include "render/context/QVRenderContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVContextMessages.h"
#include "runtime/context/QVMessage.h"
#include "runtime/context/QVScopedCurrentContext.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptFreeVar.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace
{
// The repository's default content; the test main names the source tree (a compiler cache may
// make __FILE__ relative, so it is not used).
std::filesystem::path GetStartUpContentFolder()
{
    return std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content";
}

// How many of the process's threads carry the name, as the system lists them.
int CountThreadsNamed(const std::string& inName)
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        count += std::getline(comm, name) && name == inName ? 1 : 0;
    }
    return count;
}

std::string GetString(QVContext& inContext, const char* inExpression)
{
    inContext.GetScript()->RunString((std::string("__value = ") + inExpression).c_str());
    return inContext.GetScript()->GetGlobal("__value").AsString("<none>").GetStd();
}
} // namespace

// The owner's life of the three contexts with the default scripts of the content folder:
// script states and options, start-up, threads, lock-step frames, an option sent from the
// gameplay side that turns on the render context's hot reload, a reloaded script, the stop.
TEST(QVContextsStartUp, DefaultScriptsLoadRunInLockStepReloadAndStopCleanly)
{
    QVTempFolder folder;
    std::filesystem::copy(GetStartUpContentFolder() / "Scripts", folder.GetPath() / "Scripts",
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(folder.GetPath() / "Data");
    std::filesystem::copy(GetStartUpContentFolder() / "Data" / "Textures", folder.GetPath() / "Data" / "Textures",
                          std::filesystem::copy_options::recursive);
    // Skybox faces in place (any image will do): the start scene's sky is then loaded, not
    // generated on the GPU.
    for (const char* face : {"Top", "Left", "Front", "Right", "Back", "Bottom"})
        std::filesystem::copy_file(folder.GetPath() / "Data" / "Textures" / "Terrain_Rock.png",
                                   folder.GetPath() / "Data" / "Textures" / (std::string("Tolvar_Skybox_") + face + ".png"));
    // The models of the start scene the game script builds.
    std::filesystem::copy(GetStartUpContentFolder() / "Data" / "Models", folder.GetPath() / "Data" / "Models",
                          std::filesystem::copy_options::recursive);
    // The sounds and the music the game script loads and plays, and the interiors' entrance map
    // it makes bounds from.
    for (const char* sounds : {"Sounds", "Music", "Interiors"})
        std::filesystem::copy(GetStartUpContentFolder() / "Data" / sounds, folder.GetPath() / "Data" / sounds,
                              std::filesystem::copy_options::recursive);
    // The entity classes, as the game object installs them.
    QVGame::InstallEntityConstructors();
    // Models load through the render side's operations, as the engine's set-up installs them (the
    // game script builds the interior bounds of a hull model).
    QVRenderContentOps::Install();
    const std::filesystem::path probe = folder.WriteFile("Scripts/Render/Probe.lua", "ProbeLoads = (ProbeLoads or 0) + 1\n");
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(probe, past);
    QVScopedCurrentPath working(folder.GetPath());
    QVLogCapture log;
    QVReportRecorder reports;
    // The render context draws into a window of its own (headless: the offscreen driver).
    ASSERT_TRUE(QVOSWindow::Create("Start-up test", false, false, 0, 0, 64, 64)) << QVOSWindow::GetLastError();
    const QVContextBlock savedBlock = QVContextBlock::GetForThread();
    {
        QVGameSubsystems subsystems;
        QVGameplayContext gameplay(subsystems);
        QVRenderContext render;
        QVGenerationContext generation;
        for (QVContext* context : {static_cast<QVContext*>(&gameplay), static_cast<QVContext*>(&render),
                                   static_cast<QVContext*>(&generation)})
            context->SetContexts(&gameplay, &render, &generation);
        QVContextBlock::GetForThread() = QVContextBlock{&gameplay, &gameplay, &render, &generation};

        // Start-up, each context's work done with it as the current context. The gameplay side
        // sends the render context an option that its script loading reads: hot reload on.
        gameplay.InitScriptState();
        QVScriptVar on;
        on.SetValue(true, *gameplay.GetScript());
        QVMessage* option = QVMessage::Acquire(QV_MSG_UPDATE_OPTION);
        option->AddArgument(QVScriptFreeVar("CheckScriptsUpdate", on));
        render.PostMessage(option);
        for (QVContext* context : {static_cast<QVContext*>(&render), static_cast<QVContext*>(&generation)})
        {
            QVScopedCurrentContext current(context);
            context->InitScriptState();
            context->ProcessMessages();
            context->Init();
        }
        gameplay.ProcessMessages();
        gameplay.Init();

        EXPECT_TRUE(std::filesystem::is_directory(folder.GetPath() / "UserData" / "Temp"));
        EXPECT_EQ(gameplay.GetOption("MaxFramerate").AsInt(0), 90);
        EXPECT_FALSE(gameplay.GetOption("Fullscreen").AsBool(true));
        EXPECT_EQ(gameplay.GetResolution(), QVVector(1280.0f, 720.0f, 0.0f));
        EXPECT_EQ(render.GetOption("CollectGarbageAmount").AsInt(0), 100);
        EXPECT_EQ(GetString(render, "tostring(QVLoadedScripts['Scripts\\\\DataRender\\\\QVOptions.lua'].IsData)"), "true");
        EXPECT_EQ(GetString(generation, "tostring(QVLoadedScripts['Scripts\\\\DataGeneration\\\\QVOptions.lua'] ~= nil)"), "true");
        EXPECT_EQ(GetString(render, "tostring(ProbeLoads)"), "1");
        for (QVContext* context : {static_cast<QVContext*>(&gameplay), static_cast<QVContext*>(&render),
                                   static_cast<QVContext*>(&generation)})
            EXPECT_TRUE(context->AreScriptsLoaded()) << context->GetName();
        EXPECT_FALSE(gameplay.GetCheckScriptsUpdate()) << "the default options leave hot reload off";
        EXPECT_TRUE(render.GetCheckScriptsUpdate()) << "the option arrived before the scripts loaded";
        EXPECT_EQ(log.Count("GAMEPLAY CONTEXT INIT"), 1);
        EXPECT_EQ(log.Count("RenderContext Init Script State"), 1);

        render.StartThread();
        generation.StartThread();

        for (int frame = 0; frame < 5; ++frame)
            QVContext::RunOwnerFrame(gameplay, render);

        // Later than every copied file, whose times are those of the copy.
    std::filesystem::last_write_time(probe, std::filesystem::file_time_type::clock::now() + std::chrono::minutes(10));
        const std::string reloaded = "Loading Script: Scripts\\Render\\Probe.lua";
        for (int frame = 0; frame < 1000 && log.Count(reloaded) < 2; ++frame)
            QVContext::RunOwnerFrame(gameplay, render);
        EXPECT_EQ(log.Count(reloaded), 2);

        // Each thread names itself when it starts.
        QVWaitUntil([] { return CountThreadsNamed("Generation") != 0; });
        EXPECT_EQ(CountThreadsNamed("Render"), 1);
        EXPECT_EQ(CountThreadsNamed("Generation"), 1);

        QVContext::StopContexts({&gameplay, &render, &generation});
        // The editor data's script tables go before the gameplay state, as at the game's shut-down.
        QVContentManager::Get().Cleanup();
        EXPECT_FALSE(render.HasThread());
        EXPECT_FALSE(generation.HasThread());
        // The threads are gone: the render context's state may be read here.
        EXPECT_EQ(GetString(render, "tostring(ProbeLoads)"), "2");
        EXPECT_TRUE(render.GetCheckScriptsUpdate());
    }
    QVContextBlock::GetForThread() = savedBlock;
    QVOSWindow::Destroy();

    EXPECT_EQ(CountThreadsNamed("Render"), 0) << "every context thread has ended";
    EXPECT_EQ(CountThreadsNamed("Generation"), 0);
    for (const char* name : {"Gameplay", "Render", "Generation"})
        EXPECT_EQ(log.Count(std::string(name) + "Context Stop"), 1) << name;
    for (const QVReportRecorder::Report& report : reports.GetReports())
        ADD_FAILURE() << report.siteKey.GetStd() << ": " << report.text.GetStd();
}

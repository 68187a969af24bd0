// The game's own three contexts on the default content, with the render and generation
// contexts on their threads: a heightmap request for a tile of the default planet, posted
// from another thread as the generation side posts it, comes back filled and ready in a later
// render frame, the same tile gives the same heights bit for bit (also against the catalogue
// of this seed), and the published work counts reach the generation side's host.
#include "common/QVLogCapture.h"
#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "game/QVGame.h"
#include "game/QVGameGenerationHost.h"
#include "game/services/QVGameSubsystems.h"
#include "game/QVGameplayContext.h"
#include "planets/QVGenerationContext.h"
#include "planets/QVHeightfieldRender.h"
#include "content/planets/QVPlanetDef.h"
#include "platform/window/QVOSWindow.h"
#include "render/content/QVRenderContentOps.h"
#include "render/context/QVRenderContext.h"
#include "render/context/QVRenderMessages.h"
#include "render/shaders/QVShaderCompiler.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVMessage.h"
#include "runtime/context/QVScopedCurrentContext.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
std::filesystem::path GetContentFolder()
{
    return std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content";
}

// The heights of a ready heightfield as bit patterns, read under its lock.
std::vector<uint32_t> HeightBits(const QVHeightfieldRender& inField)
{
    QVScopedLock lock(inField.GetLock());
    std::vector<uint32_t> bits;
    for (const QVHeightfieldCell& cell : inField.GetCells())
    {
        uint32_t word = 0;
        std::memcpy(&word, &cell.mHeight, sizeof(word));
        bits.push_back(word);
    }
    return bits;
}

void PostHeightmap(QVContext& ioRender, QVEnum inName, QVHeightfieldRender* inField)
{
    QVMessage* message = QVMessage::Acquire(QV_MSG_GENERATE_PLANET_HEIGHTMAP);
    message->AddArgument(QVID(9100));
    message->AddArgument(inName);
    message->AddArgument(inField->GetSize());
    message->AddArgument(QVPreciseVector(-0.25, 0.5, 0.0));
    message->AddArgument(QVPreciseVector(0.0, 0.75, 0.0));
    message->AddArgument(2);
    message->AddArgument(static_cast<QVRefObject*>(inField));
    ioRender.PostMessage(message);
}

// Lock-step frames until the heightfield is ready; the number of frames it took (at most 60).
int RunUntilReady(QVContext& ioGameplay, QVContext& ioRender, const QVHeightfieldRender& inField)
{
    int frames = 0;
    while (!inField.IsReady() && frames < 60)
    {
        QVContext::RunOwnerFrame(ioGameplay, ioRender);
        ++frames;
    }
    return frames;
}
} // namespace

TEST(QVContextsStartUp, PlanetHeightmapsComeBackFilledFromTheRenderThread)
{
    QVTempFolder folder;
    for (const char* sub : {"Scripts", "Shaders"})
        std::filesystem::copy(GetContentFolder() / sub, folder.GetPath() / sub, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(folder.GetPath() / "Data");
    std::filesystem::copy(GetContentFolder() / "Data" / "Textures", folder.GetPath() / "Data" / "Textures",
                          std::filesystem::copy_options::recursive);
    // Skybox faces in place (any image will do): the start scene's sky is then loaded, not
    // generated on the GPU.
    for (const char* face : {"Top", "Left", "Front", "Right", "Back", "Bottom"})
        std::filesystem::copy_file(folder.GetPath() / "Data" / "Textures" / "Terrain_Rock.png",
                                   folder.GetPath() / "Data" / "Textures" / (std::string("Tolvar_Skybox_") + face + ".png"));
    std::filesystem::copy(GetContentFolder() / "Data" / "Models", folder.GetPath() / "Data" / "Models",
                          std::filesystem::copy_options::recursive);
    // The sounds and the music the game script loads and plays, and the interiors' entrance map
    // it makes bounds from.
    for (const char* sounds : {"Sounds", "Music", "Interiors"})
        std::filesystem::copy(GetContentFolder() / "Data" / sounds, folder.GetPath() / "Data" / sounds,
                              std::filesystem::copy_options::recursive);
    QVGame::InstallEntityConstructors();
    // Models load through the render side's operations, as the engine's set-up installs them (the
    // game script builds the interior bounds of a hull model).
    QVRenderContentOps::Install();
    QVScopedCurrentPath working(folder.GetPath());
    QVLogCapture log;
    QVReportRecorder reports;
    ASSERT_TRUE(QVOSWindow::Create("Planet work test", false, false, 0, 0, 64, 64)) << QVOSWindow::GetLastError();
    QVShaderCompiler compiler;
    QVShaderCompiler::SetInstance(&compiler);
    QVHeightfieldRender::InitPools();
    const QVContextBlock savedBlock = QVContextBlock::GetForThread();
    {
        QVGame game(4);
        QVGameSubsystems subsystems;
        QVGameplayContext gameplay(subsystems);
        QVRenderContext render;
        QVGenerationContext generation;
        for (QVContext* context : {static_cast<QVContext*>(&gameplay), static_cast<QVContext*>(&render),
                                   static_cast<QVContext*>(&generation)})
            context->SetContexts(&gameplay, &render, &generation);
        QVContextBlock::GetForThread() = QVContextBlock{&gameplay, &gameplay, &render, &generation};
        gameplay.InitScriptState();
        for (QVContext* context : {static_cast<QVContext*>(&render), static_cast<QVContext*>(&generation)})
        {
            QVScopedCurrentContext current(context);
            context->InitScriptState();
            context->ProcessMessages();
            context->Init();
        }
        gameplay.ProcessMessages();
        gameplay.Init();
        QVGameGenerationHost host(game, gameplay, render);

        // The default planet, as its planet entity will add it: the gameplay side decodes the
        // class table and the render side gets its own copy.
        const QVScriptVar table = gameplay.GetScript()->GetGlobal("TolvarPlanet");
        ASSERT_TRUE(table.IsTable()) << "the default content defines the planet";
        QVSmartReference<QVPlanetDef> def(new QVPlanetDef());
        def->Decode(table);
        EXPECT_EQ(def->GetPlanetTerrainName(), QVEnum("Default"));
        EXPECT_EQ(QVContentManager::Get().GetPlanetTerrains(def->GetPlanetTerrainName()).GetCount(), 4);
        QVMessage* add = QVMessage::Acquire(QV_MSG_ADD_PLANET);
        add->AddArgument(QVID::None());
        add->AddArgument(QVID(9100));
        add->AddArgument(static_cast<QVRefObject*>(def->Clone()));
        render.PostMessage(add);

        render.StartThread();
        generation.StartThread();

        QVSmartReference<QVHeightfieldRender> field(QVHeightfieldRender::TakeFromPool(5));
        PostHeightmap(render, def->GetName(), field.Get());
        EXPECT_FALSE(field->IsReady());
        const int frames = RunUntilReady(gameplay, render, *field);
        EXPECT_GE(frames, 1) << "answered in a later frame";
        ASSERT_TRUE(field->IsReady()) << "not ready after " << frames << " frames";
        const std::vector<uint32_t> heights = HeightBits(*field);
        ASSERT_EQ(heights.size(), 33u * 33u);

        // What the default planet's seed gives at three cells of this tile, as float bits, on
        // every run (a change of the planet effect files or of the default planet changes them
        // on purpose: take the new values from a run then).
        EXPECT_EQ(heights[0], 0x431b06f6u);
        EXPECT_EQ(heights[16 * 33 + 16], 0x43a140cdu);
        EXPECT_EQ(heights[33 * 33 - 1], 0x4368d219u);

        QVSmartReference<QVHeightfieldRender> again(QVHeightfieldRender::TakeFromPool(5));
        EXPECT_NE(again.Get(), field.Get());
        PostHeightmap(render, def->GetName(), again.Get());
        RunUntilReady(gameplay, render, *again);
        ASSERT_TRUE(again->IsReady());
        EXPECT_EQ(HeightBits(*again), heights);
        // The generation side reads what the render side published: nothing queued any more.
        int32_t heightsQueued = -1, normalsQueued = -1, diffuseQueued = -1;
        for (int frame = 0; frame < 3; ++frame)
            QVContext::RunOwnerFrame(gameplay, render);
        host.GetPlanetWorkCounts(heightsQueued, normalsQueued, diffuseQueued);
        EXPECT_EQ(heightsQueued + normalsQueued + diffuseQueued, 0);

        // Released on this thread, both go back to the pool of their size.
        const int32_t pooled = QVHeightfieldRender::GetPooledCount(33);
        field = nullptr;
        again = nullptr;
        EXPECT_EQ(QVHeightfieldRender::GetPooledCount(33), pooled + 2);

        QVContext::StopContexts({&gameplay, &render, &generation});
        QVContentManager::Get().Cleanup();
    }
    QVContextBlock::GetForThread() = savedBlock;
    QVOSWindow::Destroy();
    QVShaderCompiler::SetInstance(nullptr);
    QVHeightfieldRender::CleanupPools();
    EXPECT_EQ(log.Count("PlanetHeightTexture of size (33) count: 25"), 1) << "both requests reused a prewarmed texture";
    for (const QVReportRecorder::Report& report : reports.GetReports())
        ADD_FAILURE() << report.siteKey.GetStd() << ": " << report.text.GetStd();
}

// A full menu screen drawn by the screen menus' pass on the software GPU at 1280 x 720: 200 tile
// elements (a textured quad and a line of text each, 4,000 characters in all) and two documents
// in the default content's fonts, then Present. Goal: at most 2 ms of render-thread time per
// frame ("CPU" column: the time of the thread that draws) and no allocation per frame once
// warm (counter allocations_per_frame). The first use of a font (a cache miss) is measured by
// FontFirstUse in QVFontCacheBench.cpp.

#include "common/QVBenchAllocations.h"
#include "common/QVBenchContent.h"
#include "content/manager/QVContentManager.h"
#include "content/registries/QVFontRegistry.h"
#include "platform/window/QVOSWindow.h"
#include "render/context/QVRenderContext.h"
#include "render/documents/QVDocumentNode.h"
#include "render/documents/QVDocumentParser.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterialMenu.h"
#include "render/passes/QVBuiltInRenderPasses.h"
#include "render/passes/QVRenderGeometries.h"
#include "render/passes/QVRenderPassMenu.h"
#include "render/renderer/QVRenderer.h"
#include "render/shaders/QVShaderCompiler.h"
#include "render/text/QVRenderFont.h"
#include "render/text/QVSpriteFontCache.h"
#include "render/textures/QVTexelGrid.h"
#include "render/textures/QVTextureFormats.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds one menu screen inside a real render context and times drawing it again and again. A
// single bench object, made on first use, sets up the window, shader compiler, fonts and renderer
// in that order, because later steps use earlier ones, and then fills a list of tiles and two
// documents. Failed setup leaves the menu pass pointer null, which the benchmark checks before it
// draws. Timed frames reuse the same list, so they measure drawing and not building.
constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int32_t kTiles = 200;

const char16_t* const kDocument =
    u"<b>Mission briefing</b><br>The convoy leaves the station at dawn. Keep the escort close, "
    u"watch the <i>asteroid field</i> on the left flank and report every contact.<br>"
    u"Rewards are paid on arrival; damaged cargo is deducted from the total.";

class MenuBench
{
public:
    MenuBench()
    {
        QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
        // The final 0 keeps a driver already chosen in the environment; offscreen is only the
        // fallback.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        mPath = QVMakeBenchContentFolder("/tmp/qv_menu_bench_XXXXXX");
        // The window may fail to open; the constructor then returns with mpMenu null and mRender
        // empty, and IsReady reports false.
        if (!QVOSWindow::Create("Menu bench", false, false, 0, 0, 64, 64))
            return;
        mpCompiler = std::make_unique<QVShaderCompiler>();
        QVShaderCompiler::SetInstance(mpCompiler.get());
        // The lambda captures this, so the bench must stay at one address, which the static in
        // GetBench ensures. Fonts made through it share one sprite cache.
        mFonts.SetFactory([this] { return QVSmartReference<QVFontInterface>(new QVRenderFont(mFontCache.Get())); });
        QVRendererParts parts{&QVMakeBuiltInRenderPass};
        parts.mpFonts = &mFonts;
        mRender = std::make_unique<QVRenderContext>(parts);
        mRender->SetContexts(nullptr, mRender.get(), nullptr);
        QVContextBlock::GetForThread() = QVContextBlock{mRender.get(), nullptr, mRender.get(), nullptr};
        mRender->InitScriptState();
        // The window is only 64 x 64. The drawing size comes from these options, so the two
        // numbers must change together with kWidth and kHeight.
        mRender->GetScript()->RunString("Options.ResolutionWidth = 1280 Options.ResolutionHeight = 720");
        mRender->UpdateViewSize();
        mRender->Init();
        mRender->BeginFrame();
        // The benchmark binds no script interface: the content's font definitions, which the
        // render scripts keep in QVFontDefinitions, are declared here as System.CreateFont would.
        const QVScriptVar definitions = mRender->GetScript()->GetGlobal("QVFontDefinitions");
        // Script arrays start at 1, and the first entry that is not a table ends the walk, so a
        // gap would hide later fonts.
        for (int32_t i = 1; definitions.GetTableValue(i).IsTable(); ++i)
            mFonts.CreateFont(definitions.GetTableValue(i));
        // The cast gives null when the renderer has no menu pass or one of another type; Build is
        // then skipped and mDocuments stays empty.
        mpMenu = dynamic_cast<QVRenderPassMenu*>(mRender->GetRenderer()->GetMenuPass());
        if (mpMenu)
            Build();
    }

    // Runs after an early return from the constructor too, where resetting the empty pointers does
    // nothing. Documents and elements go while the renderer still exists, the context goes before
    // the fonts it was given a pointer to, and the compiler is deregistered before it is deleted.
    ~MenuBench()
    {
        mDocuments.clear();
        mElements.clear();
        mRender.reset();
        mFonts.Clear();
        QVShaderCompiler::SetInstance(nullptr);
        mpCompiler.reset();
        QVOSWindow::Destroy();
        std::filesystem::remove_all(mPath);
    }

    bool IsReady() const { return mpMenu && mRender->GetRenderer()->HasDevice(); }

    // Needs IsReady to be true, since it indexes mDocuments unchecked. mGeometries is filled once
    // in Build and not cleared here, so each frame submits the same tiles.
    void DrawFrame()
    {
        mpMenu->Render(&mGeometries, nullptr);
        const int32_t element[4] = {0, 0, kWidth, kHeight};
        mpMenu->DrawDocument(*mDocuments[0], 1.0f, 900, 40, 1240, kHeight, element);
        mpMenu->DrawDocument(*mDocuments[1], 1.0f, 900, 380, 1240, kHeight, element);
        mRender->GetRenderer()->Present();
    }

private:
    void Build()
    {
        QVRenderer& renderer = *mRender->GetRenderer();
        QVTexelGrid<uint32_t> white;
        white.mWidth = 4;
        white.mHeight = 4;
        for (int32_t i = 0; i < 16; ++i)
            white.mTexels.Add(0xFFFFFFFFu);
        mWhite = new QVTexture();
        mWhite->SetSize(QVVector(4, 4, 0));
        renderer.CreateTextureFromData(mWhite.Get(), TEXTURE_FORMAT_UNORM4, 1, white, "white");
        mRender->GetFrameState().SetTexture(QVEnum("white.png"), mWhite.Get());
        int32_t characters = 0;
        for (int32_t i = 0; i < kTiles; ++i)
        {
            QVSmartReference<QVMaterialMenu> material(new QVMaterialMenu());
            material->GetEntry(0).mDiffuse = QVVector(0.1f, 0.2f, 0.4f);
            material->GetEntry(0).mDiffuseAlpha = 0.8f;
            material->SetElementSize(QVVector(210, 26, 0));
            material->SetTexture(QVEnum("white.png"));
            material->SetFont(QVEnum("Default"));
            // With i at most 199 the text has 21 characters plus its terminator, which fits in 32;
            // 200 tiles give 4,200 characters.
            char text[32];
            std::snprintf(text, sizeof(text), "Menu entry number %03d", i);
            material->SetText(QVWString(QVString(text)));
            characters += material->GetText().Length();
            QVSmartReference<QVGeometry> quad(new QVGeometry());
            QVArray<QVVertex> vertices(4);
            for (const QVVector& corner : {QVVector(-1, -1, 0), QVVector(1, -1, 0), QVVector(-1, 1, 0), QVVector(1, 1, 0)})
                vertices.Add(QVVertex(corner, QVVector(0, 0, -1), 0, 0));
            QVArray<int32_t> indices(6);
            // Both triangles share the edge from corner 1 to corner 2 and turn the same way, so
            // face culling would treat them alike.
            for (int32_t index : {0, 1, 2, 2, 1, 3})
                indices.Add(index);
            quad->SetGeometryData(vertices, indices);
            quad->CreateBuffers(renderer);
            quad->SetMaterial(material.Get());
            QVTransform transform;
            // Four columns 220 apart and fifty rows 14 apart. Tile 5 is column 1, row 1, at (240,
            // 676); tile 199 is column 3, row 49, at (680, 4).
            transform.SetTranslate(QVVector(20.0f + 220.0f * static_cast<float>(i % 4),
                                            690.0f - 14.0f * static_cast<float>(i / 4), 0));
            quad->SetLocalTransform(transform);
            quad->UpdateWorldTransform();
            mGeometries.AddGeometry(quad.Get());
            mElements.push_back(quad);
        }
        std::printf("menu screen: %d tiles, %d characters of tile text, 2 documents\n", kTiles, characters);
        for (int32_t i = 0; i < 2; ++i)
            mDocuments.push_back(QVDocumentParse(mContent, QVEnum("Default"), "TileTextDoc", QVWString(kDocument)));
    }

    std::filesystem::path mPath;
    std::unique_ptr<QVShaderCompiler> mpCompiler;
    QVSmartReference<QVSpriteFontCache> mFontCache{new QVSpriteFontCache("Data\\Fonts\\FontCache\\")};
    QVFontRegistry mFonts;
    QVContentManager mContent;
    std::unique_ptr<QVRenderContext> mRender;
    // Borrowed from the renderer inside mRender, so it is not valid after mRender is reset.
    QVRenderPassMenu* mpMenu = nullptr;
    QVSmartReference<QVTexture> mWhite;
    QVRenderGeometries mGeometries;
    std::vector<QVSmartReference<QVGeometry>> mElements;
    std::vector<QVSmartReference<QVDocumentNode>> mDocuments;
};

MenuBench& GetBench()
{
    static MenuBench bench;
    return bench;
}

void MenuScreenFrame(benchmark::State& ioState)
{
    MenuBench& bench = GetBench();
    if (!bench.IsReady())
    {
        ioState.SkipWithError("no OpenGL device or no menu pass");
        return;
    }
    // Warm: atlases uploaded, words measured, every array at its size.
    for (int32_t i = 0; i < 3; ++i)
        bench.DrawFrame();
    const int64_t before = QVBenchAllocationCount();
    for (auto _ : ioState)
        bench.DrawFrame();
    // Taken before the counter is stored, because adding a key to the counters can itself
    // allocate.
    const int64_t allocations = QVBenchAllocationCount() - before;
    ioState.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(1, ioState.iterations()));
}
BENCHMARK(MenuScreenFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

#pragma once

#include "common/QVGpuReadBack.h"
#include "common/QVLogCapture.h"
#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "game/QVGameplayContext.h"
#include "game/services/QVGameSubsystems.h"
#include "planets/QVGenerationContext.h"
#include "platform/gpu/QVGpuFaults.h"
#include "platform/window/QVOSWindow.h"
#include "render/context/QVRenderContext.h"
#include "render/renderer/QVRenderer.h"
#include "render/shaders/QVShaderCompiler.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/script/QVScript.h"
#include "shell/QVMain.h"
#include "shell/QVSystem_Windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A 64 x 64 window and the three contexts, the render context with its script state (the
// default core scripts and textures) and a 64 x 64 resolution, in a temporary game folder. Nothing is
// initialised: each test drives the renderer or the render context's Init itself.
class QVRenderTest : public testing::Test
{
protected:
    static constexpr int32_t kSize = 64;

    void SetUp() override
    {
        QVGpuFaults::Reset();
        QVSetDefaultVideoAdapterFlag(false);
        QVResetWindowFlags();
        std::filesystem::copy(std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Scripts",
                              mFolder.GetPath() / "Scripts", std::filesystem::copy_options::recursive);
        // The default textures the render context loads at start (noise).
        std::filesystem::create_directories(mFolder.GetPath() / "Data");
        std::filesystem::copy(std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Data" / "Textures",
                              mFolder.GetPath() / "Data" / "Textures", std::filesystem::copy_options::recursive);
        mWorking = std::make_unique<QVScopedCurrentPath>(mFolder.GetPath());
        if (!QVOSWindow::Create("Render test", false, false, 0, 0, kSize, kSize) || !QVOSWindow::GetGLContext())
            GTEST_SKIP() << "no OpenGL 4.5 window: " << QVOSWindow::GetLastError() << QVOSWindow::GetGLError();
        mSavedBlock = QVContextBlock::GetForThread();
        mGameplay = std::make_unique<QVGameplayContext>(mSubsystems);
        mRender = std::make_unique<QVRenderContext>(mRendererParts);
        mGeneration = std::make_unique<QVGenerationContext>();
        ConnectContexts();
        SetOption("ResolutionWidth", "64");
        SetOption("ResolutionHeight", "64");
        mRender->UpdateViewSize();
    }

    void TearDown() override
    {
        mRender.reset();
        mGameplay.reset();
        mGeneration.reset();
        QVContextBlock::GetForThread() = mSavedBlock;
        QVOSWindow::Destroy();
        mWorking.reset();
        QVGpuFaults::Reset();
        QVSetDefaultVideoAdapterFlag(false);
        QVResetWindowFlags();
        if (mpCompiler)
        {
            QVShaderCompiler::SetInstance(nullptr);
            mpCompiler.reset();
        }
    }

    // The engine's effect files copied into the test folder's "Shaders" folder; returns that folder.
    std::filesystem::path CopyEngineShaders()
    {
        const std::filesystem::path shaders = mFolder.GetPath() / "Shaders";
        std::filesystem::copy(std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Shaders", shaders,
                              std::filesystem::copy_options::recursive);
        return shaders;
    }

    // A shader compiler over the test folder's shaders, the process's compiler until TearDown.
    void StartShaderCompiler()
    {
        mpCompiler = std::make_unique<QVShaderCompiler>();
        QVShaderCompiler::SetInstance(mpCompiler.get());
    }

    // The three contexts know each other, the render context is the test thread's current one
    // and has its script state (a test that makes a fresh render context calls this again).
    void ConnectContexts()
    {
        for (QVContext* context : {static_cast<QVContext*>(mGameplay.get()), static_cast<QVContext*>(mRender.get()),
                                   static_cast<QVContext*>(mGeneration.get())})
            context->SetContexts(mGameplay.get(), mRender.get(), mGeneration.get());
        QVContextBlock::GetForThread() = QVContextBlock{mRender.get(), mGameplay.get(), mRender.get(), mGeneration.get()};
        mRender->InitScriptState();
    }

    // Options.<name> = <Lua expression> in the render context's script state.
    void SetOption(const char* inName, const char* inLuaValue)
    {
        mRender->GetScript()->RunString((std::string("Options.") + inName + " = " + inLuaValue).c_str());
    }

    // The texels of a texture read back through a staging copy, row 0 first.
    std::vector<uint8_t> ReadBack(QVRenderer& ioRenderer, QVGpuTexture2D* inTexture, uint32_t inTexelBytes = 4)
    {
        return QVReadBackTexels(*ioRenderer.GetDevice(), *ioRenderer.GetContext(), inTexture, inTexelBytes);
    }

    static QVGpuTexture2D* TextureOf(QVGpuView* inView)
    {
        return inView ? inView->GetTexture() : nullptr;
    }

    QVTempFolder mFolder;
    QVLogCapture mLog;
    QVReportRecorder mReports;
    std::unique_ptr<QVScopedCurrentPath> mWorking;
    QVContextBlock mSavedBlock;
    QVGameSubsystems mSubsystems;
    std::unique_ptr<QVGameplayContext> mGameplay;
    // What SetUp makes the render context's renderer with (set before SetUp: no passes by
    // default, the usual per-frame constants update).
    QVRendererParts mRendererParts;
    std::unique_ptr<QVRenderContext> mRender;
    std::unique_ptr<QVGenerationContext> mGeneration;
    // Made by StartShaderCompiler.
    std::unique_ptr<QVShaderCompiler> mpCompiler;
};

// The render test with a renderer whose device was created (tests that draw or read back).
class QVRendererDeviceTest : public QVRenderTest
{
protected:
    void SetUp() override
    {
        QVRenderTest::SetUp();
        if (IsSkipped())
            return;
        mpRenderer = std::make_unique<QVRenderer>(mRender.get());
        mpRenderer->CreateDevice();
        ASSERT_TRUE(mpRenderer->HasDevice());
    }

    void TearDown() override
    {
        mpRenderer.reset();
        QVRenderTest::TearDown();
    }

    std::unique_ptr<QVRenderer> mpRenderer;
};

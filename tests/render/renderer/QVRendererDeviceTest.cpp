/*
 * Checks how the renderer and its render context start up, mostly through the log lines and error
 * reports they leave behind. The tests set options or arm a failure first, then either build a
 * QVRenderer on the stack and call CreateDevice, or run Init on the fixture's render context.
 * Options and failures must be in place before that call, because the start-up is what reads them
 * or runs into them. Later tests follow the result further, into the swap chain, the messages sent
 * to the gameplay context and the watch on the shader folder.
 */
#include "render/QVRenderTestFixture.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"

#include <algorithm>
#include <chrono>
#include <fstream>

TEST_F(QVRenderTest, DeviceStartUpLogsTheAdapterAndTheLevel)
{
    QVRenderer renderer(mRender.get());
    renderer.CreateDevice();
    ASSERT_TRUE(renderer.HasDevice());
    const std::string name = QVOSWindow::GetGLRenderer();
    EXPECT_EQ(mLog.Count("Enumerating Video Adapters"), 1);
    EXPECT_EQ(mLog.Count("Video Adapter 0 Name: " + name), 1);
    // The number of modes depends on the machine, so the two counts are added: exactly one of the
    // two lines must be there, and it does not matter which.
    EXPECT_EQ(mLog.Count("Video Adapter 0 Modes: 0") + mLog.Count("Video Adapter 0 Modes: 1"), 1);
    EXPECT_EQ(mLog.Count("DirectX Device created at feature level: 11"), 1);
    // Right after it, what really draws: the GL renderer and the driver's OpenGL version.
    const std::vector<std::string> lines = mLog.GetTexts();
    // The search is by position because the order of the lines is part of the check. Both asserts
    // below must hold before level[1] is read, or the read would run past the end of the list.
    const auto level = std::find(lines.begin(), lines.end(), "DirectX Device created at feature level: 11");
    ASSERT_NE(level, lines.end());
    ASSERT_NE(level + 1, lines.end());
    // Searching backwards from position 0 can match nowhere but at the start, so a result of 0
    // means the line begins with this text. The minor OpenGL version and what follows it are left
    // open.
    EXPECT_EQ(level[1].rfind("OpenGL device: " + name + ", OpenGL 4.", 0), 0u) << level[1];
    EXPECT_EQ(mLog.Count("Chosen Video Adapter: " + name), 1);
    EXPECT_EQ(renderer.GetFeatureLevel(), QV_FEATURE_LEVEL_11_0);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(renderer.GetSampler(i), nullptr);
    ASSERT_NE(renderer.GetPerFrameConstants(), nullptr);
    EXPECT_EQ(renderer.GetPerFrameConstants()->GetDesc().ByteWidth, 13152u);
    EXPECT_EQ(renderer.GetPasses().GetCount(), 47);
    EXPECT_TRUE(mReports.GetTexts().empty());
}

// The single quotes inside the value make it a string. The plain number 11 and the unknown string
// '9_3' both end at level 11, which is also the level logged when the option is not set.
TEST_F(QVRenderTest, ForcedFeatureLevelCountsOnlyAsAString)
{
    struct Case
    {
        const char* value;
        const char* logged;
    };
    const Case cases[] = {{"'10_1'", "10.1"}, {"'10'", "10.0"}, {"'11'", "11"}, {"11", "11"}, {"'9_3'", "11"}};
    for (const Case& c : cases)
    {
        SetOption("ForceDXFeatureLevel", c.value);
        const std::string line = std::string("DirectX Device created at feature level: ") + c.logged;
        // The log keeps growing over the loop, and level 11 is expected for three of the five
        // cases. Comparing with the count taken just before makes each case prove its own line.
        const int before = mLog.Count(line);
        QVRenderer renderer(mRender.get());
        renderer.CreateDevice();
        EXPECT_EQ(mLog.Count(line), before + 1) << c.value;
    }
}

TEST_F(QVRenderTest, MissingPreferredAdapterFallsBackToTheDefault)
{
    // The inner quotes belong to the option's value. The name comes out without them in the report
    // and in the log.
    SetOption("PreferredVideoAdapter", "'No Such Adapter'");
    QVRenderer renderer(mRender.get());
    renderer.CreateDevice();
    EXPECT_TRUE(renderer.HasDevice());
    // Comparing the whole list also proves that nothing else was reported, so falling back to the
    // default adapter costs one message and the device is still made.
    EXPECT_EQ(mReports.GetTexts(),
              std::vector<std::string>{"Cannot find preferred video adapter: No Such Adapter\n\nReverting to default choice"});
    EXPECT_EQ(mLog.Count("Force Video Adapter Option: No Such Adapter"), 1);
    EXPECT_EQ(mLog.Count("Chosen Video Adapter: " + QVOSWindow::GetGLRenderer()), 1);
}

TEST_F(QVRenderTest, CommandLineDefaultAdapterSkipsThePreferredOption)
{
    SetOption("PreferredVideoAdapter", "'No Such Adapter'");
    // The flag has to be set before CreateDevice. The option still names an adapter that does not
    // exist, so the missing report and the missing log line show that the option was passed over,
    // not that it was satisfied.
    QVSetDefaultVideoAdapterFlag(true);
    QVRenderer renderer(mRender.get());
    renderer.CreateDevice();
    EXPECT_TRUE(renderer.HasDevice());
    EXPECT_TRUE(mReports.GetTexts().empty());
    EXPECT_EQ(mLog.Count("Force Video Adapter Option: No Such Adapter"), 0);
}

TEST_F(QVRenderTest, PreferredAdapterThatFailsIsRetriedWithTheDefault)
{
    SetOption("PreferredVideoAdapter", "'Fake B'");
    // The sizes sit around the unit used in the log: 1024000 / 1024000 is 1, 1048576 / 1024000 is
    // cut down to 1, and 1023999 / 1024000 is cut down to 0. The name Fake B appears twice on
    // purpose, to show how a tie is settled.
    QVGpuFaults::SetFakeAdapters({{"Fake A", 1024000}, {"Fake B", 1048576}, {"Fake B", 1023999}});
    // One failure is armed, so the attempt with the preferred adapter uses it up and the second
    // attempt, with the default option, succeeds.
    QVGpuFaults::FailNext(QVGpuFaultOp::QV_CREATE_DEVICE, 1, QV_DXGI_ERROR_UNSUPPORTED);
    QVRenderer renderer(mRender.get());
    renderer.CreateDevice();
    EXPECT_TRUE(renderer.HasDevice());
    // Dedicated memory in units of 1024000 bytes.
    EXPECT_EQ(mLog.Count("Video Adapter 0 Dedicated Memory: 1"), 1);
    EXPECT_EQ(mLog.Count("Video Adapter 1 Dedicated Memory: 1"), 1);
    EXPECT_EQ(mLog.Count("Video Adapter 2 Dedicated Memory: 0"), 1);
    EXPECT_EQ(mLog.Count("Video Adapter 1 Modes: 1"), 1);
    // Of two equal names the last is taken.
    EXPECT_EQ(mLog.Count("Chosen Video Adapter: Fake B"), 1);
    EXPECT_EQ(mReports.GetTexts(),
              std::vector<std::string>{"Creating D3D Device failed with preferred video adapter: Fake B\n\nTrying again "
                                       "with the default option."});
}

// Four adapters fail in four different ways, and one bad adapter must not stop the loop from
// reaching the next. Fake A, with the not-found code, gets its own wording with the name in
// brackets; the other codes are logged as text.
TEST_F(QVRenderTest, OutputFailuresAreLoggedPerAdapter)
{
    QVGpuFaults::SetFakeAdapters({
        {"Fake A", 0, false, QV_DXGI_ERROR_NOT_FOUND},
        {"Fake B", 0, false, QV_E_FAIL},
        {"Fake C", 0, false, QV_S_OK, true},
        {"Fake D", 0, false, QV_S_OK, false, 7},
    });
    // The first three adapters yield no output whose modes could be listed, so this single failure
    // is still waiting when Fake D is reached.
    QVGpuFaults::FailNext(QVGpuFaultOp::QV_GET_DISPLAY_MODE_LIST, 1, QV_E_FAIL);
    QVRenderer renderer(mRender.get());
    renderer.CreateDevice();
    EXPECT_EQ(mLog.Count("Cannot enumerate video adapter outputs for (Fake A): DXGI_ERROR_NOT_FOUND"), 1);
    EXPECT_EQ(mLog.Count("Cannot enumerate video adapter outputs for Fake B: An undetermined error occurred"), 1);
    EXPECT_EQ(mLog.Count("Cannot enumerate video adapter outputs for Fake C: result is NULL"), 1);
    EXPECT_EQ(mLog.Count("Cannot enumerate video modes for Fake D: An undetermined error occurred"), 1);
    // After a failed mode list the adapter is still logged, with a count of 0.
    EXPECT_EQ(mLog.Count("Video Adapter 3 Modes: 0"), 1);
}

TEST_F(QVRenderTest, StartUpFailuresAfterTheDeviceAreReportedAndTheStartGoesOn)
{
    // The adapter is asked for once the device exists, so this failure costs a report and the
    // device stays.
    QVGpuFaults::FailNext(QVGpuFaultOp::QV_GET_ADAPTER, 1, QV_E_NOINTERFACE);
    QVRenderer renderer(mRender.get());
    renderer.CreateDevice();
    EXPECT_TRUE(renderer.HasDevice());
    EXPECT_EQ(mReports.GetTexts(), std::vector<std::string>{"QueryInterface for DXGI Adapter failed. Error: The "
                                                              "requested COM interface is not available"});
    // Drops whatever is still armed, so that the second half starts with the one failure it sets
    // itself.
    QVGpuFaults::Reset();

    QVRenderer second(nullptr);
    // The first call meets the failure and leaves the array empty. The second call, with the same
    // array, finds the factory working and adds the one real adapter.
    QVGpuFaults::FailNext(QVGpuFaultOp::QV_CREATE_FACTORY, 1, QV_E_FAIL);
    QVArray<QVString> names;
    QVRenderer::GetVideoAdapterNames(names);
    EXPECT_EQ(names.GetCount(), 0);
    QVRenderer::GetVideoAdapterNames(names);
    ASSERT_EQ(names.GetCount(), 1);
    EXPECT_EQ(names[0].GetStd(), QVOSWindow::GetGLRenderer());
}

// The mended start-up: without a device the render context reports once, asks the game to
// quit, runs nothing on the missing device and is destroyed cleanly.
TEST_F(QVRenderTest, NoDeviceReportsQuitsAndLeavesEveryGpuStepOut)
{
    // One failure is enough here: this test names no preferred adapter, so there is no second
    // attempt with the default option as there is after a preferred adapter fails.
    QVGpuFaults::FailNext(QVGpuFaultOp::QV_CREATE_DEVICE, 1, QV_DXGI_ERROR_UNSUPPORTED);
    mRender->Init();
    EXPECT_FALSE(mRender->GetRenderer()->HasDevice());
    EXPECT_TRUE(QVGetQuitFlag());
    const std::vector<std::string> reports = mReports.GetTexts();
    ASSERT_EQ(reports.size(), 1u);
    // A check of the beginning alone; the text that follows the suggestions is not compared.
    EXPECT_EQ(reports[0].rfind("Error creating Direct3D Device: The requested functionality is not supported by the "
                               "device or the driver.\n\n\nSuggestions: Are you running Windows Vista or above? Is your "
                               "graphics card at DX 10 or above? ",
                               0),
              0u);
    EXPECT_EQ(mRender->GetRenderer()->GetSwapChain(), nullptr);
    // A count of 0 shows that Init did not get as far as trying to size a render target.
    EXPECT_EQ(mLog.Count("Creating Main Render Target: x= 64 y=64 MSAA=1"), 0);
    EXPECT_EQ(mRender->GetConsoleLines().GetCount(), 5);
    // These calls have no result to compare. They are here to show that a frame can be run, and
    // options applied, with no device behind the renderer.
    mRender->BeginFrame();
    mRender->Update();
    mRender->ApplyOptions();
    // The context is destroyed inside the test, not left to the fixture, so that the line below
    // can see that no current device remains.
    mRender.reset();
    EXPECT_EQ(QVGpuDevice::GetCurrent(), nullptr);
}

TEST_F(QVRenderTest, InitPresentsAClearedFrameAndHandsTheContextOver)
{
    SetOption("VSync", "true");
    mRender->Init();
    QVRenderer& renderer = *mRender->GetRenderer();
    ASSERT_TRUE(renderer.HasDevice());
    EXPECT_TRUE(renderer.GetVSync());
    EXPECT_EQ(mLog.Count("Creating Main Render Target: x= 64 y=64 MSAA=1"), 1);
    ASSERT_NE(renderer.GetSwapChain(), nullptr);
    EXPECT_EQ(renderer.GetSwapChain()->GetPresentCount(), 1u);
    EXPECT_NE(mRender->GetAnnotation(), nullptr);
    EXPECT_FALSE(QVGpuDevice::IsGLThread()) << "Init lets go of the GL context";
    ASSERT_NE(renderer.GetBackBuffer(), nullptr);
    EXPECT_EQ(renderer.GetBackBuffer()->GetSize(), QVVector(64.0f, 64.0f, 0.0f));

    // A frame run here takes the context back.
    mRender->BeginFrame();
    EXPECT_TRUE(QVGpuDevice::IsGLThread());
    mRender->Update();
    EXPECT_EQ(renderer.GetSwapChain()->GetPresentCount(), 2u);
    const std::vector<uint8_t> bytes = ReadBack(renderer, TextureOf(renderer.GetBackBuffer()->GetRenderTargetView()));
    // The running index picks out the channel. Bytes 0, 1 and 2 of a texel must be 0 and byte 3,
    // the alpha, must be 255; byte 7, for example, gives 7 % 4 = 3 and so expects 255.
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [&, i = 0](uint8_t inByte) mutable {
        return inByte == ((i++ % 4) == 3 ? 255 : 0);
    })) << "the back buffer is cleared to opaque black";
    EXPECT_TRUE(mReports.GetTexts().empty());
}

TEST_F(QVRenderTest, RefusedSwapChainFallsBackTo1280By1024)
{
    SetOption("ResolutionWidth", "2560");
    SetOption("ResolutionHeight", "1440");
    // The view size has to be taken from the new options before Init, which creates the swap chain
    // from it.
    mRender->UpdateViewSize();
    // 2560 x 1440 is over this limit in both directions, while the fallback of 1280 x 1024 is
    // inside it, so the second attempt can succeed.
    QVGpuFaults::SetMaxSwapChainSize(1920, 1200);
    mRender->Init();
    EXPECT_EQ(mLog.Count("Creating Main Render Target: x= 2560 y=1440 MSAA=1"), 1);
    EXPECT_EQ(mLog.Count("WARNING: Render Target Creation Failure. Trying: x= 1280 y=1024 MSAA=1"), 1);
    EXPECT_EQ(mRender->GetResolution(), QVVector(1280.0f, 1024.0f, 0.0f));
    ASSERT_NE(mRender->GetRenderer()->GetBackBuffer(), nullptr);
    EXPECT_EQ(mRender->GetRenderer()->GetSwapChain()->GetDesc().BufferDesc.Width, 1280u);
    // The other contexts are told to use the same size.
    mGameplay->ProcessMessages();
    EXPECT_EQ(mGameplay->GetResolution(), QVVector(1280.0f, 1024.0f, 0.0f));
    EXPECT_EQ(mReports.GetTexts(), std::vector<std::string>{"Failure creating swap chain. Error: An invalid parameter "
                                                              "was passed to the returning function"});
}

TEST_F(QVRenderTest, SwapChainFailureBranches)
{
    QVRenderer renderer(mRender.get());
    renderer.CreateDevice();
    // A first success gives the renderer a back buffer, without which the check after the failed
    // resize would prove nothing.
    ASSERT_TRUE(renderer.CreateSwapChain(1));
    // A failed resize leaves no back buffer of the old size behind.
    QVGpuFaults::FailNext(QVGpuFaultOp::QV_CREATE_SWAP_CHAIN, 1, QV_E_OUTOFMEMORY);
    EXPECT_FALSE(renderer.CreateSwapChain(1));
    EXPECT_EQ(renderer.GetBackBuffer(), nullptr);
    // Here the swap chain itself is made and fetching its buffer fails, which also counts as a
    // failure of the whole call.
    QVGpuFaults::FailNext(QVGpuFaultOp::QV_GET_BUFFER, 1, QV_E_FAIL);
    EXPECT_FALSE(renderer.CreateSwapChain(1));
    QVGpuFaults::FailNext(QVGpuFaultOp::QV_CREATE_RENDER_TARGET_VIEW, 1, QV_E_FAIL);
    QVGpuFaults::FailNext(QVGpuFaultOp::QV_CREATE_SHADER_RESOURCE_VIEW, 1, QV_E_FAIL);
    // Losing the two views is reported but does not fail the call: the back buffer exists, with a
    // null render target view. Callers therefore cannot take a result of true to mean that there
    // is something to draw into.
    EXPECT_TRUE(renderer.CreateSwapChain(4));
    EXPECT_EQ(renderer.GetBackBuffer()->GetRenderTargetView(), nullptr);
    EXPECT_EQ(mReports.GetTexts(),
              (std::vector<std::string>{"Failure creating swap chain. Error: Ran out of memory",
                                        "Back buffer creation failed. Error: An undetermined error occurred",
                                        "Back buffer Render target creation failed. Error: An undetermined error occurred",
                                        "Back buffer Texture resource creation failed. Error: An undetermined error "
                                        "occurred"}));
    renderer.Present();
    EXPECT_EQ(QVRenderer::GetDrawCallCount(), 0);
}

namespace
{
// Backdates the file by the given age, so that the tests can order files by time without waiting.
// The stream is a temporary that closes at the end of its statement; the time is set after that,
// or closing the file could overwrite it.
void WriteShader(const std::filesystem::path& inPath, std::chrono::minutes inAge)
{
    std::filesystem::create_directories(inPath.parent_path());
    std::ofstream(inPath) << "float4 PS() : SV_Target { return 0; }\n";
    std::filesystem::last_write_time(inPath, std::filesystem::file_time_type::clock::now() - inAge);
}
} // namespace

// Shader files newer than the newest seen refresh the shaders only when asked to (a refresh
// ends in the script reload, which tells the gameplay context); either way the newest time
// moves forward.
TEST_F(QVRenderTest, ShaderFolderWatchRefreshesOnlyWhenAsked)
{
    // Takes the reload messages out of the inbox and releases them, since taking them hands them
    // over. A second call therefore counts only what has arrived since the first.
    const auto refreshes = [this]() {
        QVArray<QVMessage*> reloads;
        mGameplay->TakeInboxMessagesOfType(MSG_RENDER_SCRIPTS_RELOADED, reloads);
        for (QVMessage* message : reloads)
            QVMessage::Release(message);
        return reloads.GetCount();
    };
    const std::filesystem::path shaders = mFolder.GetPath() / "Shaders";
    WriteShader(shaders / "Tolvar.fx", std::chrono::minutes(30));
    mRender->Init();
    const int64_t first = mRender->GetNewestShaderTime();
    EXPECT_NE(first, 0) << "Init takes the newest time without a refresh";
    EXPECT_EQ(refreshes(), 0);

    // At 20 minutes old this file is newer than the first one at 30, so the newest time must move
    // although no refresh was asked for.
    WriteShader(shaders / "TolvarCopy.fx", std::chrono::minutes(20));
    mRender->CheckScriptFolders(false);
    const int64_t second = mRender->GetNewestShaderTime();
    EXPECT_GT(second, first);
    EXPECT_EQ(refreshes(), 0);

    // At one minute old this would be the newest file by far if subfolders counted, so an
    // unchanged time is real evidence that they do not.
    WriteShader(shaders / "Sub" / "Ignored.fx", std::chrono::minutes(1));
    mRender->CheckScriptFolders(true);
    EXPECT_EQ(mRender->GetNewestShaderTime(), second) << "subfolders are not watched";
    EXPECT_EQ(refreshes(), 0);

    // Ten minutes old is newer than the 20 of the last file counted. With the refresh asked for,
    // both conditions hold and exactly one reload is sent.
    WriteShader(shaders / "TolvarGlow.fx", std::chrono::minutes(10));
    mRender->CheckScriptFolders(true);
    EXPECT_GT(mRender->GetNewestShaderTime(), second);
    EXPECT_EQ(refreshes(), 1);
    // "ShaderRefreshesPlanetTerrain" is off: the generation context is sent nothing.
    mGeneration->ProcessMessages();
    EXPECT_TRUE(mReports.GetReports().empty());
}

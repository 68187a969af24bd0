/*
 * Checks the render targets that a context makes for a view: their sizes, their sample count and
 * what happens while no size is known. Each test brings the context up with Init and then
 * BeginFrame before it asks for the device or a set. Sizes are read back from the texture
 * descriptions behind the targets' views, so they are what the device was really asked for. The
 * fixture's mReports has to stay empty except where a test injects a fault, and mLog shows whether
 * targets were made again.
 */
#include "render/QVRenderTestFixture.h"

namespace
{
struct SizeCase
{
    int width;
    int height;
    bool retro;
    // Script text for the option. With "nil" the expected sizes follow a pixel size of 5: 800 / 5
    // = 160 and 600 / 5 = 120.
    const char* pixelSize;
    // Expected texture sizes (truncated) of targets 0 to 12.
    int sizes[13][2];
};
} // namespace

class QVRenderTargetSetTest : public QVRenderTest
{
protected:
};

// The thirteen targets of the main set take their sizes from the window, reduced in retro
// mode; the swap chain keeps the window's resolution.
TEST_F(QVRenderTargetSetTest, MainSetSizesFollowTheWindow)
{
    // With pixel size 4, 1920 x 1080 becomes 480 x 270, and target 2 is a quarter of that: 270 / 4
    // = 67.5, cut to 67. Without retro mode the pixel size has no effect, targets 7 and 8 are
    // halves, and 9 and 10 are quarters (1366 / 4 = 341.5, cut to 341). In retro mode those four
    // keep the reduced size instead. Target 11 has the window's size in both modes.
    const SizeCase cases[] = {
        {1920, 1080, true, "4", {{480, 270}, {480, 270}, {120, 67}, {480, 270}, {480, 270}, {480, 270}, {480, 270},
                                 {480, 270}, {480, 270}, {480, 270}, {480, 270}, {1920, 1080}, {480, 270}}},
        {1280, 720, false, "4", {{1280, 720}, {1280, 720}, {320, 180}, {1280, 720}, {1280, 720}, {1280, 720},
                                 {1280, 720}, {640, 360}, {640, 360}, {320, 180}, {320, 180}, {1280, 720}, {1280, 720}}},
        {1366, 768, false, "4", {{1366, 768}, {1366, 768}, {341, 192}, {1366, 768}, {1366, 768}, {1366, 768},
                                 {1366, 768}, {683, 384}, {683, 384}, {341, 192}, {341, 192}, {1366, 768}, {1366, 768}}},
        {800, 600, true, "nil", {{160, 120}, {160, 120}, {40, 30}, {160, 120}, {160, 120}, {160, 120}, {160, 120},
                                 {160, 120}, {160, 120}, {160, 120}, {160, 120}, {800, 600}, {160, 120}}},
    };
    for (const SizeCase& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.width) + " x " + std::to_string(test.height));
        // A new context for each case keeps targets of the previous size out of the checks.
        // ConnectContexts has to follow, since mRender now points to another object.
        mRender = std::make_unique<QVRenderContext>();
        ConnectContexts();
        SetOption("ResolutionWidth", std::to_string(test.width).c_str());
        SetOption("ResolutionHeight", std::to_string(test.height).c_str());
        SetOption("RetroMode", test.retro ? "true" : "false");
        SetOption("RetroModePixelSize", test.pixelSize);
        // The inner quotes make the value a script string, while the other options are passed as
        // numbers, booleans or nil.
        SetOption("AntialiasingType", "'FXAA'");
        // The options must be in place by now, because the view size is taken from them before the
        // device and the targets are made.
        mRender->UpdateViewSize();
        mRender->Init();
        mRender->BeginFrame();
        ASSERT_TRUE(mRender->GetRenderer()->HasDevice());
        EXPECT_EQ(mRender->IsFXAA(), !test.retro) << "retro mode treats every type as None";

        const QVRenderTargetSet* set = mRender->FindRenderTargetSet(mRender->GetMainRenderTargetKey());
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->mKey, mRender->GetMainRenderTargetKey());
        EXPECT_EQ(set->mName, QVEnum("World Render Target"));
        // FXAA smooths the finished picture, so it needs no multisampled targets.
        EXPECT_EQ(set->mSampleCount, 1);
        EXPECT_EQ(set->mFullSize, QVVector(test.width, test.height, 0.0f));
        for (int32_t i = 0; i < QVRenderTargetSet::QV_TARGET_COUNT; ++i)
        {
            ASSERT_TRUE(set->mTargets[i]) << i;
            // Target 0 is the depth buffer and is reached through its depth-stencil view, the
            // others through their render target views.
            QVGpuView* view = i == 0 ? static_cast<QVGpuView*>(set->mTargets[i]->GetDepthStencilView())
                                     : static_cast<QVGpuView*>(set->mTargets[i]->GetRenderTargetView());
            ASSERT_NE(view, nullptr) << i;
            const QVGpuTexture2DDesc& desc = view->GetTexture()->GetDesc();
            EXPECT_EQ(desc.Width, static_cast<uint32_t>(test.sizes[i][0])) << i;
            EXPECT_EQ(desc.Height, static_cast<uint32_t>(test.sizes[i][1])) << i;
            EXPECT_EQ(desc.SampleDesc.Count, 1u) << i;
        }
        const QVGpuTexture2DDesc& back =
            mRender->GetRenderer()->GetBackBuffer()->GetRenderTargetView()->GetTexture()->GetDesc();
        EXPECT_EQ(back.Width, static_cast<uint32_t>(test.width));
        EXPECT_EQ(back.Height, static_cast<uint32_t>(test.height));

        // The same options again: nothing is recreated or logged.
        QVTexture* depth = set->mTargets[0].Get();
        // The address of target 0 and the number of log lines are kept from before ApplyOptions. A
        // target made again would change the first, and its log line the second.
        const size_t lines = mLog.GetTexts().size();
        mRender->ApplyOptions();
        EXPECT_EQ(set->mTargets[0].Get(), depth);
        EXPECT_EQ(mLog.GetTexts().size(), lines);
    }
    EXPECT_TRUE(mReports.GetTexts().empty());
}

// A sample count is lowered to what every target format supports; a failing check is reported
// and that count skipped.
TEST_F(QVRenderTargetSetTest, SampleCountFallsBackToWhatTheDeviceSupports)
{
    mRender->Init();
    mRender->BeginFrame();
    QVGpuDevice* device = mRender->GetRenderer()->GetDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(mRender->LimitSampleCount(1), 1);
    // 1 is the lowest result, so a count of 0 is raised to it.
    EXPECT_EQ(mRender->LimitSampleCount(0), 1);
    // Far more samples than a device offers, so the result is the highest count that this device
    // can use.
    const int32_t limit = mRender->LimitSampleCount(1024);
    EXPECT_GE(limit, 1);
    EXPECT_LT(limit, 1024);
    // The targets of a set share one sample count, so the limit has to work for all of these
    // formats at once. A call that succeeds with 0 quality levels still means that the format
    // lacks that count, hence both checks.
    for (const uint32_t format : {45u, 28u, 30u, 2u, 41u})
    {
        uint32_t levels = 0;
        EXPECT_EQ(device->CheckMultisampleQualityLevels(format, static_cast<uint32_t>(limit), &levels), QV_S_OK);
        EXPECT_GT(levels, 0u) << format;
    }
    EXPECT_EQ(mRender->LimitSampleCount(limit), limit);
    EXPECT_TRUE(mReports.GetTexts().empty());

    // Makes one check fail. The limit stays the same, and as the reports were empty until here,
    // the single report below comes from this failure.
    QVGpuFaults::FailNext(QVGpuFaultOp::QV_CHECK_MULTISAMPLE, 1, QV_E_FAIL);
    EXPECT_EQ(mRender->LimitSampleCount(limit), limit) << "a failed check skips only that count";
    const std::vector<std::string> reports = mReports.GetTexts();
    ASSERT_EQ(reports.size(), 1u);
    // rfind with position 0 tests only the start of the text, leaving the rest of the message
    // free.
    EXPECT_EQ(reports[0].rfind("Check multisample quality levels error: ", 0), 0u) << reports[0];
}

// Before the view size is known the set has no size: its targets are made without GPU
// resources and without reports, and the real size makes them.
TEST_F(QVRenderTargetSetTest, SetWithoutASizeMakesNoGpuResources)
{
    mRender->Init();
    mRender->BeginFrame();
    // A set added by key alone has empty target slots until CreateRenderTargets fills them.
    QVRenderTargetSet& set = mRender->FindOrAddRenderTargetSet(QVID());
    EXPECT_EQ(set.mSampleCount, 1);
    EXPECT_FALSE(set.mTargets[0]);
    mRender->CreateRenderTargets(set);
    for (int32_t i = 0; i < QVRenderTargetSet::QV_TARGET_COUNT; ++i)
    {
        // The target objects exist even without a size; the null view shows that no texture stands
        // behind them yet.
        ASSERT_TRUE(set.mTargets[i]);
        EXPECT_EQ(set.mTargets[i]->GetRenderTargetView(), nullptr);
    }
    // Both sizes are needed: target 11 keeps the full size even when the others are reduced. Here
    // target 2 becomes 16 / 4 = 4 wide and target 11 stays 16.
    set.mSize = QVVector(16.0f, 8.0f, 0.0f);
    set.mFullSize = set.mSize;
    mRender->CreateRenderTargets(set);
    EXPECT_NE(set.mTargets[0]->GetDepthStencilView(), nullptr);
    EXPECT_EQ(set.mTargets[2]->GetRenderTargetView()->GetTexture()->GetDesc().Width, 4u);
    EXPECT_EQ(set.mTargets[11]->GetRenderTargetView()->GetTexture()->GetDesc().Width, 16u);
    EXPECT_EQ(mLog.Count("Creating Render Targets... Size: 16 x 8 ... MSAA: 1"), 1);
    EXPECT_TRUE(mReports.GetTexts().empty());
}

// The render frame around the collector: what it sends every frame, which scene views it
// draws, and what it drops at the end.

#include "render/QVRenderTestFixture.h"

#include "render/context/QVRenderMessages.h"
#include "render/collector/QVRecordingSequenceHost.h"
#include "render/collector/QVRenderContextSequenceHost.h"
#include "render/collector/QVRenderCollector.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/context/QVMessage.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
const QVID kMain(52000);
const QVID kPreview(52001);
const QVID kSecondPreview(52002);
const QVID kPreviewTarget(52010);

class QVRenderFrameTest : public QVRenderTest
{
protected:
    void SetUp() override
    {
        QVRenderTest::SetUp();
        if (IsSkipped())
            return;
        mRender->Init();
        ASSERT_TRUE(mRender->GetRenderer()->HasDevice());
        mRender->BeginFrame();
        // The sequence is recorded instead of drawn.
        mRender->GetCollector()->SetHost(&mHost);
    }
    void TearDown() override
    {
        if (mRender)
            mRender->GetCollector()->SetHost(nullptr);
        QVRenderTest::TearDown();
    }

    template <typename... TArgs>
    void Send(QVEnum inType, TArgs&&... inArgs)
    {
        QVMessage* message = QVMessage::Acquire(inType);
        (message->AddArgument(std::forward<TArgs>(inArgs)), ...);
        mRender->HandleMessage(message);
        QVMessage::Release(message);
    }

    // An additional scene drawn into a 32 x 32 target, optionally once only.
    void AddPreview(QVID inScene, bool inOnce)
    {
        Send(QV_MSG_ADD_SCENE, inScene, false);
        Send(QV_MSG_SET_ADDITIONAL_SCENE, inScene, QVEnum("Preview"), kPreviewTarget, int32_t(32), int32_t(32),
             QVEnum(), inOnce);
    }

    // The progress values the gameplay context received, taken from its inbox.
    std::vector<int32_t> TakeProgress()
    {
        QVArray<QVMessage*> messages;
        mGameplay->TakeInboxMessagesOfType(QVEnum("QVMSG_SET_GENERATION_RENDER_PROGRESS"), messages);
        std::vector<int32_t> values;
        for (QVMessage* message : messages)
        {
            values.push_back(message->GetArgument<int32_t>(0));
            QVMessage::Release(message);
        }
        return values;
    }

    int32_t CountSceneDraws() const
    {
        return static_cast<int32_t>(std::count(mHost.mLog.begin(), mHost.mLog.end(), "begin Player Volume"));
    }

    // The recording host that asks the render context's own host whether the colour target of
    // the set being drawn is sampled after the frame.
    class ColourReadHost : public QVRecordingSequenceHost
    {
    public:
        bool IsColourTargetRead() const override
        {
            const bool read = mpReal && mpReal->IsColourTargetRead();
            mColourReads.push_back(read);
            return read;
        }
        const QVRenderContextSequenceHost* mpReal = nullptr;
        mutable std::vector<bool> mColourReads;
    };

    ColourReadHost mHost;
};
} // namespace

TEST_F(QVRenderFrameTest, WithoutScenesTheFrameIsStillPresentedAndProgressIsSentAsZero)
{
    const int32_t before = mRender->GetRenderFrameCount();
    mRender->Update();
    mRender->Update();
    EXPECT_EQ(mRender->GetRenderFrameCount(), before + 2);
    EXPECT_TRUE(mRender->GetFrameList().IsEmpty());
    EXPECT_EQ(CountSceneDraws(), 0);
    EXPECT_EQ(TakeProgress(), (std::vector<int32_t>{0, 0}));
}

TEST_F(QVRenderFrameTest, ASceneBothCurrentAndAdditionalIsDrawnTwice)
{
    QVRenderContextSequenceHost real(*mRender, mRender->GetFrameState());
    mHost.mpReal = &real;
    Send(QV_MSG_ADD_SCENE, kMain, false);
    Send(QV_MSG_SET_CURRENT_SCENE, kMain);
    Send(QV_MSG_SET_ADDITIONAL_SCENE, kMain, QVEnum("Mirror"), kPreviewTarget, int32_t(32), int32_t(32), QVEnum(),
         false);
    mRender->Update();
    ASSERT_EQ(mRender->GetFrameList().GetCount(), 2);
    EXPECT_EQ(mRender->GetFrameList()[0], mRender->GetFrameList()[1]);
    // No anchor: nothing collected, but both are cleared and rendered, and both as the
    // current scene (it is that scene), so both end with the copy to the back buffer. Both
    // draw into the mirror's set (the scene view has one), whose colour target is sampled by
    // its texture name afterwards: the bloomed picture goes back into it first.
    EXPECT_EQ(CountSceneDraws(), 2);
    EXPECT_EQ(mHost.mColourReads, (std::vector<bool>{true, true}));
    EXPECT_EQ(std::count(mHost.mLog.begin(), mHost.mLog.end(), "copy 37 6>3"), 2);
    EXPECT_EQ(std::count(mHost.mLog.begin(), mHost.mLog.end(), "copy 37 3>-1"), 2);
    EXPECT_EQ(mRender->GetRenderingSceneView(), mRender->GetCurrentSceneView());
}

TEST_F(QVRenderFrameTest, RenderOnceScenesAreDrawnInOneFrameAndThenDropped)
{
    Send(QV_MSG_ADD_SCENE, kMain, false);
    Send(QV_MSG_SET_CURRENT_SCENE, kMain);
    AddPreview(kPreview, true);
    AddPreview(kSecondPreview, true);
    ASSERT_EQ(mRender->GetAdditionalSceneViews().GetCount(), 2);
    QVRenderContextSequenceHost real(*mRender, mRender->GetFrameState());
    mHost.mpReal = &real;
    mRender->Update();
    EXPECT_EQ(CountSceneDraws(), 3);
    // Additional scenes run no image effects: one copy to the back buffer, the current scene's.
    // The main set's colour target is read by nobody after the frame: the bloomed picture goes
    // from the work target straight to the back buffer.
    EXPECT_EQ(mHost.mColourReads, (std::vector<bool>{false}));
    EXPECT_EQ(std::count(mHost.mLog.begin(), mHost.mLog.end(), "copy 37 6>-1"), 1);
    EXPECT_EQ(std::count(mHost.mLog.begin(), mHost.mLog.end(), "copy 37 3>-1"), 0);
    EXPECT_TRUE(mRender->GetAdditionalSceneViews().IsEmpty());
    EXPECT_EQ(mRender->FindSceneView(kPreview), nullptr);
    EXPECT_EQ(mRender->FindSceneView(kSecondPreview), nullptr);
    EXPECT_TRUE(mRender->GetFinishedOneShotSceneViews().IsEmpty());
    mHost.mLog.clear();
    mRender->Update();
    EXPECT_EQ(CountSceneDraws(), 1);
}

TEST_F(QVRenderFrameTest, BlurIsActiveOnlyForASceneThatWantsIt)
{
    // Outside the scene loop the toggles alone decide.
    EXPECT_TRUE(mRender->IsBlur1Active());
    Send(QV_MSG_ADD_SCENE, kMain, false);
    Send(QV_MSG_SET_CURRENT_SCENE, kMain);
    mRender->Update();
    EXPECT_FALSE(mRender->IsBlur1Active());
    EXPECT_FALSE(mRender->IsBlur2Active());
    const float blurIn[4] = {0.0f, 2.0f, 0.0f, 0.0f};
    mRender->GetCurrentSceneView()->SetBlurIn(blurIn);
    EXPECT_FALSE(mRender->IsBlur1Active());
    EXPECT_TRUE(mRender->IsBlur2Active());
}

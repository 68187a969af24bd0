// The real game's eyes and the ball's appearing animation, from the viewer's seat out in space:
// a walker's head put before the viewer takes the look of its eye class from the render
// scripts, keeps its eyes on the camera and shows them in a screenshot; the ball, which plays
// its value animation when its model reaches the render side, fades in and ends opaque.

#include "main/QVRealGameFixture.h"

#include "common/QVReferenceImage.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "platform/os/QVOSClock.h"
#include "render/context/QVRenderContext.h"
#include "render/context/QVRenderMessages.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterialEye.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Every node under the node that the test accepts.
template <typename TTest>
void Collect(QVObject& inNode, std::vector<QVObject*>& ioFound, TTest inTest)
{
    if (inTest(inNode))
        ioFound.push_back(&inNode);
    for (int32_t i = 0; i < inNode.GetChildCount(); ++i)
        Collect(*inNode.GetChild(i), ioFound, inTest);
}

QVMaterialEye* EyeOf(QVObject& inNode)
{
    QVGeometry* geometry = inNode.AsGeometry();
    QVMaterial* material = geometry ? geometry->GetMaterial() : nullptr;
    return material ? material->AsMaterialEye() : nullptr;
}

// The blue of the walker's irises (WalkerEyes, index 1): strong blue, well above the red and the
// green. The cyan of the effects seen around the start (green as strong as blue) is not it: on a
// busy machine the picture before the head can catch one of them.
bool IsIrisBlue(int inRed, int inGreen, int inBlue)
{
    return inBlue > 150 && inBlue > inRed + 90 && inGreen > 50 && inGreen < inBlue - 30;
}

// The viewer's start at the game's own 1280 x 720: the test counts the eyes' pixels.
class QVRealGameEyesPixelsTest : public QVRealGameFixture
{
protected:
    void SetUp() override
    {
        QVRealGameFixture::SetUp();
        StartAsViewer();
    }
};
} // namespace

TEST_F(QVRealGameEyesPixelsTest, AWalkersEyesLookAtTheCameraAndTheBallFadesIn)
{
    UseTestClock(QVOSGetPerformanceFrequency() / 60);
    // The picture before is asked for well ahead of the head: a screenshot is the frame the render
    // side presented last when it handles the message, on a busy machine some passes later.
    constexpr int kBefore = 120;
    constexpr int kPlaceHead = 150;
    // The picture after is asked for once the head's eyes are in the render side's scene and a
    // few passes have drawn them: on a busy machine the head's model arrives some passes after it
    // was placed.
    constexpr int kAfterEyesSeen = 5;
    constexpr int kLast = 600;
    int eyesSeenAt = 0;
    int afterAt = 0;
    float lowestBallAlpha = 2.0f;
    float ballAlpha = -1.0f;
    bool ballAnimationPlayed = false;
    QVString eyeClass;
    float dilation = -1.0f;
    float gazeTowardCamera = -2.0f;
    EveryPass(2, kLast, [&](int pass) {
        QVRenderContext* render = RunningGame().GetRender();
        QVSceneView* scene = render ? render->GetCurrentSceneView() : nullptr;
        if (!scene)
            return;
        // The ball's model (its geometry "Ball").
        std::vector<QVObject*> balls;
        Collect(*scene, balls, [](QVObject& node) { return node.AsGeometry() && node.GetName() == QVString("Ball"); });
        for (QVObject* ball : balls)
        {
            lowestBallAlpha = std::min(lowestBallAlpha, ball->AsGeometry()->GetAlpha());
            ballAlpha = ball->AsGeometry()->GetAlpha();
        }
        for (const QVTileState& state : render->GetTileStates())
            ballAnimationPlayed = ballAnimationPlayed || state.GetAnimation().GetLength() == 2.0f;

        if (pass == kBefore)
            render->PostMessage(QVMessage::Acquire(QVMSG_SAVE_SCREENSHOT));
        if (pass == kPlaceHead)
        {
            // A walker's head 0.6 m before the viewer's camera, turned to face it, without the
            // animation that turns it on a character.
            ASSERT_TRUE(Gameplay().GetScript()->RunString(
                "__head = QVMergeTables(QVClasses.WalkerHead:New(),\n"
                "    { Components = {}, Position = QVVector(0, -3.4, 1.0), Rotation = math.pi })\n"
                "StartScene.SystemScene:AddEntity(__head)"));
        }
        if (pass > kPlaceHead && !afterAt)
        {
            std::vector<QVObject*> eyes;
            Collect(*scene, eyes, [](QVObject& node) { return EyeOf(node) != nullptr; });
            if (!eyesSeenAt && !eyes.empty())
                eyesSeenAt = pass;
            if (!eyesSeenAt || pass < eyesSeenAt + kAfterEyesSeen)
                return;
            afterAt = pass;
            render->PostMessage(QVMessage::Acquire(QVMSG_SAVE_SCREENSHOT));
            EndAfterPass(pass + 6);
            for (QVObject* node : eyes)
            {
                QVMaterialEye* eye = EyeOf(*node);
                eyeClass = eye->GetEyeClass();
                dilation = eye->GetDilation();
                // The camera lies along the head's +y: the look's forward axis is the second
                // column of the look-at matrix.
                gazeTowardCamera = eye->GetLookAt().m[1][1];
            }
        }
    });
    // The render side on the main thread, so that the scene can be read between passes.
    RunGame(kLast, 3);

    ASSERT_GT(afterAt, 0) << "the head's eyes reached the render side's scene";
    EXPECT_TRUE(ballAnimationPlayed) << "the ball's appearing animation was played";
    EXPECT_LT(lowestBallAlpha, 0.5f) << "the ball started see-through";
    EXPECT_FLOAT_EQ(ballAlpha, 1.0f) << "and ended opaque";
    EXPECT_EQ(eyeClass, QVString("WalkerEyes"));
    EXPECT_GT(dilation, 0.0f);
    EXPECT_LT(dilation, 1.0f) << "the camera 0.6 m away narrows the pupils";
    EXPECT_GT(gazeTowardCamera, 0.9f) << "the eyes look at the camera";
    EXPECT_EQ(Count("Eyes have no material"), 0u);
    EXPECT_EQ(Count("<ERROR>"), 0u);

    const std::vector<std::filesystem::path> shots = Screenshots();
    ASSERT_EQ(shots.size(), 2u);
    // With QV_EYE_SHOTS set, the two pictures are kept there to be looked at.
    if (const char* keep = std::getenv("QV_EYE_SHOTS"))
    {
        std::filesystem::copy_file(shots[0], std::filesystem::path(keep) / "before.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(shots[1], std::filesystem::path(keep) / "eyes.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    const QVTestImage before = QVLoadTestImage(shots[0]);
    const QVTestImage after = QVLoadTestImage(shots[1]);
    ASSERT_FALSE(before.IsEmpty());
    ASSERT_FALSE(after.IsEmpty());
    EXPECT_GT(QVCountPixels(after, IsIrisBlue), QVCountPixels(before, IsIrisBlue) + 1000)
        << "the blue irises are drawn";
}

// The real game's camera and the player's look about, from the viewer's seat out in space: what
// the start scene's camera looks at, and the arrow key that turns the viewer.

#include "main/QVRealGameTest.h"
#include "main/QVStartScene.h"

#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "platform/window/QVOSWindowMessages.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <cstdint>

// The start scene's camera works out what the player looks at: turned toward the crate by a
// script, after a frame its look-at names the crate; the camera reaches scripts as a camera
// through the scene's instance, and its screen box of the crate holds the crate's projected
// centre.
TEST_F(QVRealGameTest, TheCameraLooksAtTheCrateItIsTurnedTo)
{
    struct Seen
    {
        bool cameraFound = false;
        QVID before = QVID::None();
        QVID after = QVID::None();
        QVID crate = QVID::None();
        float distance = 0.0f;
        double expectedDistance = 0.0;
        bool isCamera = false;
        bool hasKeys = false;
        bool inside = false;
        double centreX = 9.0;
    } seen;
    const auto findCamera = []() -> QVCameraEntity* {
        const StartEntities start = FindStartEntities();
        for (int32_t i = 0; start.viewer && i < start.viewer->GetChildCount(); ++i)
        {
            if (QVCameraEntity* camera = start.viewer->GetChild(i)->AsCameraEntity())
                return camera;
        }
        return nullptr;
    };
    gPassWork[3] = [&] {
        const StartEntities start = FindStartEntities();
        ASSERT_TRUE(start.IsComplete());
        QVCameraEntity* camera = findCamera();
        ASSERT_NE(camera, nullptr);
        seen.cameraFound = true;
        seen.before = camera->GetLookAt().mEntityID;
        seen.crate = start.crate->GetID();
        QVScript* script = Gameplay().GetScript();
        script->GetGlobals().SetTableValue("__crate", start.crate->GetScript());
        script->GetGlobals().SetTableValue("__viewer", start.viewer->GetScript());
        ASSERT_TRUE(script->RunString(
            "local v = __viewer.Engine:GetLocalVectorToCenter(__crate.Engine)\n"
            "local atan2 = math.atan2 or math.atan\n"
            "__viewer.Engine:SetYawPitchRoll(atan2(-v.x, v.y), atan2(v.z, math.sqrt(v.x * v.x + v.y * v.y)), 0)"));
    };
    gPassWork[5] = [&] {
        const StartEntities start = FindStartEntities();
        ASSERT_TRUE(start.IsComplete());
        QVCameraEntity* camera = findCamera();
        ASSERT_NE(camera, nullptr);
        seen.after = camera->GetLookAt().mEntityID;
        seen.distance = camera->GetLookAt().mDistance;
        seen.expectedDistance = camera->GetLocalVectorToCenter(start.crate).Length();
        QVScript* script = Gameplay().GetScript();
        ASSERT_TRUE(script->RunString(
            "local camera = StartScene.Camera.Engine\n"
            "__isCamera = camera.GetScreenBox ~= nil\n"
            "local box = camera:GetScreenBox(__crate.Engine)\n"
            "__hasKeys = box.BottomLeft ~= nil and box.BottomRight ~= nil and box.TopLeft ~= nil and box.TopRight ~= nil\n"
            "local centre = camera:GetScreenPosForLocalDir(camera:GetLocalVectorToCenter(__crate.Engine))\n"
            "__centreX = centre.x\n"
            "__inside = box.BottomLeft.x <= centre.x and centre.x <= box.TopRight.x and\n"
            "    box.BottomLeft.y <= centre.y and centre.y <= box.TopRight.y and box.BottomLeft.x < box.TopRight.x"));
        seen.isCamera = script->GetGlobal("__isCamera").AsBool(false);
        seen.hasKeys = script->GetGlobal("__hasKeys").AsBool(false);
        seen.inside = script->GetGlobal("__inside").AsBool(false);
        seen.centreX = script->GetGlobal("__centreX").AsDouble(9.0);
    };
    RunGame(6, 4);

    ASSERT_TRUE(seen.cameraFound);
    EXPECT_NE(seen.before, seen.crate) << "the camera looked past the crate before it was turned";
    EXPECT_EQ(seen.after, seen.crate);
    EXPECT_GT(seen.distance, 0.5f);
    EXPECT_LT(seen.distance, seen.expectedDistance) << "the hit lies on the crate's near side";
    EXPECT_TRUE(seen.isCamera);
    EXPECT_TRUE(seen.hasKeys);
    EXPECT_TRUE(seen.inside);
    EXPECT_NEAR(seen.centreX, 0.0, 1e-3) << "the crate's centre is straight ahead";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The player looks around with the arrow keys: the game's input reaches the start scene's script,
// which turns the viewer (and its camera) while the left arrow is held, and stops when it is let go.
TEST_F(QVRealGameTest, TheLeftArrowTurnsTheViewer)
{
    struct
    {
        float before = 0.0f;
        float held = 0.0f;
        float released = 0.0f;
        float later = 0.0f;
    } seen;
    const auto yaw = [] {
        const StartEntities start = FindStartEntities();
        return start.viewer ? start.viewer->GetLocalTransform().GetYawPitchRoll().x : 0.0f;
    };
    // The window has the focus, and the keyboard's raw record of the arrow key (the extended
    // key, not the keypad's 4) comes in pressed, later released.
    const auto key = [](bool inDown) { PostArrowKey(QV_VK_LEFT, 0x4B, inDown); };
    gPassWork[3] = [&] {
        seen.before = yaw();
        key(true);
    };
    gPassWork[6] = [&] {
        seen.held = yaw();
        key(false);
    };
    gPassWork[8] = [&] { seen.released = yaw(); };
    gPassWork[10] = [&] { seen.later = yaw(); };
    RunGame(10, 4);

    EXPECT_GT(seen.held, seen.before + 0.01f) << "turned left while the key was held";
    EXPECT_FLOAT_EQ(seen.later, seen.released) << "and stopped once it was let go";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

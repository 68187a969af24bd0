// The editor menu base: the window titles' numbers, the lifecycle level names, and the preview's
// pan camera and pointer driven by the mouse over the fog menu's preview image.

#include "editor/QVEditorTestFixture.h"

#include "content/registries/QVLODNames.h"
#include "editor/QVEditorMenuFog.h"
#include "editor/QVEditorMenuPersistenceProfile.h"
#include "editor/QVEditorObjectKinds.h"
#include "entities/entity/QVEntity.h"
#include "platform/window/QVOSWindowMessages.h"
#include "render/context/QVRenderMessages.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterial.h"
#include "runtime/context/QVMessage.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <cstring>

class QVEditorMenuTest : public ::testing::Test, public QVEditorTestFixture
{
protected:
    void SetUp() override
    {
        mEditor.SetOpen(true);
        Frame(2);
    }

    void Move(float inX, float inY)
    {
        mIntegration.HandleWindowMessage(QV_WM_MOUSEMOVE, 0,
                                         QVOSMakeLParam(static_cast<int32_t>(inX), static_cast<int32_t>(inY)));
        Frame();
    }

    // The preview image's rectangle: the "Right Frame" of the last menu.
    bool FindPreview(ImVec2& outMin, ImVec2& outMax) const
    {
        const std::string prefix = std::string(LastMenu().GetTitle().c_str()) + "/Right Frame_";
        for (ImGuiWindow* window : GImGui->Windows)
        {
            if (std::strncmp(window->Name, prefix.c_str(), prefix.size()) != 0)
                continue;
            outMin = window->DC.CursorStartPos;
            outMax = ImVec2(outMin.x + 500.0f, outMin.y + 500.0f);
            return true;
        }
        return false;
    }
};

// Level names 0 to 8 both ways; anything else is level 0 and the empty name.
TEST_F(QVEditorMenuTest, LevelNamesConvertBothWaysAndOutsideValuesGiveLevelZero)
{
    EXPECT_EQ(QVEditorMenu::GetLODLevelName(0), QVEnum());
    EXPECT_EQ(QVEditorMenu::GetLODLevelName(4), QV_LOD_HIGH_PROCESS);
    EXPECT_EQ(QVEditorMenu::GetLODLevelName(8), QV_LOD_MAX);
    for (const int32_t outside : {-1, 9})
        EXPECT_EQ(QVEditorMenu::GetLODLevelName(outside), QVEnum()) << outside;
    for (int32_t level = 1; level <= 8; ++level)
        EXPECT_EQ(QVEditorMenu::GetLODLevelFromName(QVEditorMenu::GetLODLevelName(level)), level);
    EXPECT_EQ(QVEditorMenu::GetLODLevelFromName(QVEnum()), 0);
    EXPECT_EQ(QVEditorMenu::GetLODLevelFromName(QVEnum("QV_LOD_NOTHING")), 0);
}

// Over the preview image the pointer reads -0.5 to 0.5 (y upwards); a right drag moves the camera
// by 20 per full width or height and starts without a jump; each wheel step moves it by 3
// along y; away from the image nothing moves.
TEST_F(QVEditorMenuTest, TheMouseOverThePreviewPansTheCameraAndGivesThePointer)
{
    mEditor.SelectObjectType(QV_OBJECT_TYPE_FOG);
    mEditor.OpenObject(mGame.mGameplay, QVEnum("Smoke"));
    Frame(2);
    const QVEditorMenu& menu = LastMenu();
    const float startY = menu.GetCameraOffset().y;
    EXPECT_TRUE(menu.GetPreviewSceneID().IsValid());
    EXPECT_TRUE(menu.GetPreviewTargetID().IsValid());
    ImVec2 min;
    ImVec2 max;
    ASSERT_TRUE(FindPreview(min, max));

    Move(min.x + 250.0f, min.y + 125.0f);
    EXPECT_NEAR(menu.GetPreviewMouse().x, 0.0f, 0.01f);
    EXPECT_NEAR(menu.GetPreviewMouse().y, 0.25f, 0.01f);

    mIntegration.HandleWindowMessage(QV_WM_RBUTTONDOWN, 0, 0);
    Frame();
    EXPECT_FLOAT_EQ(menu.GetCameraOffset().x, 0.0f) << "the first frame of a drag moves nothing";
    // A quarter of the width to the right and a tenth of the height upwards.
    Move(min.x + 375.0f, min.y + 75.0f);
    EXPECT_NEAR(menu.GetCameraOffset().x, 5.0f, 0.05f);
    EXPECT_NEAR(menu.GetCameraOffset().z, 2.0f, 0.05f);
    mIntegration.HandleWindowMessage(QV_WM_RBUTTONUP, 0, 0);
    Frame();
    // A new drag from elsewhere starts where it starts: no jump.
    Move(min.x + 100.0f, min.y + 400.0f);
    mIntegration.HandleWindowMessage(QV_WM_RBUTTONDOWN, 0, 0);
    Frame(2);
    EXPECT_NEAR(menu.GetCameraOffset().x, 5.0f, 0.05f);
    mIntegration.HandleWindowMessage(QV_WM_RBUTTONUP, 0, 0);
    Frame();

    for (int step = 0; step < 2; ++step)
    {
        mIntegration.HandleWindowMessage(QV_WM_MOUSEWHEEL, static_cast<uint64_t>(120) << 16, 0);
        Frame();
    }
    EXPECT_FLOAT_EQ(menu.GetCameraOffset().y, startY + 6.0f);
    Move(max.x + 40.0f, max.y + 40.0f);
    mIntegration.HandleWindowMessage(QV_WM_MOUSEWHEEL, static_cast<uint64_t>(120) << 16, 0);
    Frame();
    EXPECT_FLOAT_EQ(menu.GetCameraOffset().y, startY + 6.0f) << "the wheel away from the image";
}

// The fog menu's preview shows a box the fog is seen on: one attach message hands the render
// side a root holding a white, unlit box of 24 corners under the preview object, and the camera
// starts outside the box (at its centre it would see nothing).
TEST_F(QVEditorMenuTest, TheFogPreviewHoldsABoxInFrontOfTheCamera)
{
    QVArray<QVMessage*> earlier;
    mGame.mRender.TakeInboxMessagesOfType(MESSAGE_ATTACH_ENTITY_OBJECT, earlier);
    for (QVMessage* message : earlier)
        QVMessage::Release(message);
    mEditor.SelectObjectType(QV_OBJECT_TYPE_FOG);
    mEditor.OpenObject(mGame.mGameplay, QVEnum("Smoke"));
    Frame();
    const auto& menu = static_cast<const QVEditorMenuFog&>(LastMenu());
    EXPECT_TRUE(menu.GetPreviewPartID().IsValid());
    EXPECT_LE(menu.GetCameraOffset().y, -50.0f) << "in front of the box's near face";

    QVArray<QVMessage*> attached;
    mGame.mRender.TakeInboxMessagesOfType(MESSAGE_ATTACH_ENTITY_OBJECT, attached);
    ASSERT_EQ(attached.GetCount(), 1);
    const QVMessage& attach = *attached[0];
    EXPECT_EQ(attach.GetArgument<QVID>(0), menu.GetPreviewSceneID());
    EXPECT_EQ(attach.GetArgument<QVID>(2), menu.GetPreviewPartID());
    const QVSmartReference<QVObject> root = attach.GetObjectArgument<QVObject>(3);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->GetChildCount(), 1);
    auto* box = dynamic_cast<QVGeometry*>(root->GetChild(0));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetVertices(), nullptr);
    EXPECT_EQ(box->GetVertices()->GetCount(), 24);
    ASSERT_NE(box->GetMaterial(), nullptr);
    EXPECT_TRUE(box->GetMaterial()->IsUnlit()) << "the preview scene has no lights";
    for (QVMessage* message : attached)
        QVMessage::Release(message);
}

// The fog menu's preview scene is drawn in the fog the menu edits: every frame names the record
// to the preview scene, by the name the record is written back under.
TEST_F(QVEditorMenuTest, TheFogPreviewSceneIsDrawnInTheRecordItEdits)
{
    mEditor.SelectObjectType(QV_OBJECT_TYPE_FOG);
    mEditor.OpenObject(mGame.mGameplay, QVEnum("Smoke"));
    Frame();
    const auto& menu = static_cast<const QVEditorMenuFog&>(LastMenu());
    QVArray<QVMessage*> fogs;
    mGame.mRender.TakeInboxMessagesOfType(QVMSG_SET_SCENE_FOG, fogs);
    ASSERT_EQ(fogs.GetCount(), 1) << "one a frame";
    EXPECT_EQ(fogs[0]->GetArgument<QVID>(0), menu.GetPreviewSceneID());
    EXPECT_EQ(fogs[0]->GetArgument<QVEnum>(1), QVEnum("Smoke"));
    for (QVMessage* message : fogs)
        QVMessage::Release(message);
}

// The persistence profile: its time fields show only while their flags are set, a click on a
// flag is written back at once, and the time stays in the record while its field is hidden.
TEST_F(QVEditorMenuTest, PersistenceProfileFlagsWriteBackAndHiddenTimesStay)
{
    mEditor.SelectObjectType(QV_OBJECT_TYPE_PERSISTENCE_PROFILE);
    mEditor.OpenObject(mGame.mGameplay, QVEnum("PersistenceVehicleFollower"));
    Frame(2);
    // Rows: level, persist in storage, only if alive, reset position, reset time, expire.
    float x = 0.0f;
    float y = 0.0f;
    ASSERT_TRUE(FindFieldRow(LastMenu(), 3, x, y));
    Click(x - 30.0f, y);
    const QVDataPersistenceProfile profile = mContent.GetPersistenceProfile(QVEnum("PersistenceVehicleFollower"));
    EXPECT_FALSE(profile.mResetPosition);
    EXPECT_FLOAT_EQ(profile.mResetTime, 60.0f) << "the hidden time is still written";
    EXPECT_EQ(profile.mInstantiateLevel, 2);
}

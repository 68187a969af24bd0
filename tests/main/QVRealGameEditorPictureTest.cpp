// The in-game editor over the running game, as a player sees it after F4: the menu bar, the
// object window listing the fog records of the default content, and one fog opened in its menu,
// the menu dragged left so that its preview (the box the fog is seen on, drawn in the "Smoke" fog)
// is in view. Compared with its reference picture (EditorOverGame.png). In the same run the fog
// menu is closed and the "Fire" particle system opened, its window dragged so that its preview is
// in view; after two thirds of a second of the test clock its flames rise from the preview's box
// (EditorParticlePreview.png). The interior generator bench on the xeno building's generator, run
// to its end for seed 1, is compared with InteriorGenBench.png.

#include "main/QVRealGameFixture.h"

#include "common/QVReferenceImage.h"
#include "editor/QVEditor.h"
#include "editor/QVEditorInteriorGenMenu.h"
#include "editor/QVEditorMenu.h"
#include "editor/QVEditorObjectKinds.h"
#include "game/QVGame.h"
#include "game/services/QVDebugTools.h"
#include "game/services/QVGameSubsystems.h"
#include "interiors/generator/QVInteriorGen.h"
#include "platform/os/QVOSClock.h"
#include "render/context/QVRenderContext.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
constexpr uint32_t kVirtualKeyF4 = 0x73;
constexpr uint16_t kScanCodeF4 = 0x3E;
constexpr int kEditorPictureWidth = 640;
constexpr int kEditorPictureHeight = 360;

// The viewer's seat out in space in a 640 x 360 window, on the test clock: the interface's time
// steps do not depend on how busy the machine is.
class QVRealGameEditorPictureTest : public QVRealGameFixture
{
protected:
    void SetUp() override
    {
        QVRealGameFixture::SetUp();
        StartAsViewer();
        UseSmallWindow(kEditorPictureWidth, kEditorPictureHeight);
        UseTestClock(QVOSGetPerformanceFrequency() / 60);
    }
};
} // namespace

TEST_F(QVRealGameEditorPictureTest, TheEditorOverTheGameMatchesItsReference)
{
    QVEditor* editor = nullptr;
    bool open = false;
    int32_t menus = 0;
    gPassWork[4] = [] { PostKey(kVirtualKeyF4, kScanCodeF4, true); };
    gPassWork[5] = [] { PostKey(kVirtualKeyF4, kScanCodeF4, false); };
    gPassWork[7] = [&] {
        auto* tools = dynamic_cast<QVDebugTools*>(&RunningGame().GetSubsystems().GetDebugTools());
        ASSERT_NE(tools, nullptr);
        editor = dynamic_cast<QVEditor*>(tools->GetEditor());
        ASSERT_NE(editor, nullptr);
        // What the "Fog" button and a click on the "Smoke" row do.
        editor->SelectObjectType(QV_OBJECT_TYPE_FOG);
        editor->OpenObject(Gameplay(), QVEnum("Smoke"));
    };
    // The menu's window dragged left, as a player would, so that its preview is in view.
    gPassWork[9] = [&] {
        if (editor && editor->GetMenus().GetCount() == 1)
            ImGui::SetWindowPos(editor->GetMenus()[0]->GetTitle().c_str(), ImVec2(-380.0f, 40.0f));
    };
    gPassWork[12] = [&] {
        open = editor && editor->IsOpen();
        menus = editor ? editor->GetMenus().GetCount() : 0;
        RunningGame().GetRender()->PostMessage(QVMessage::Acquire(QVMSG_SAVE_SCREENSHOT));
    };
    // The particle system's menu in place of the fog's, its window dragged left and up so that
    // the preview, with the box at its middle, is in view.
    bool particlesOpen = false;
    gPassWork[14] = [&] {
        if (!editor || editor->GetMenus().GetCount() != 1)
            return;
        editor->GetMenus()[0]->Close();
        editor->SelectObjectType(QV_OBJECT_TYPE_PARTICLES);
        editor->OpenObject(Gameplay(), QVEnum("Fire"));
    };
    gPassWork[16] = [&] {
        particlesOpen = editor && editor->GetMenus().GetCount() == 1;
        if (particlesOpen)
            ImGui::SetWindowPos(editor->GetMenus()[0]->GetTitle().c_str(), ImVec2(-446.0f, -60.0f));
    };
    gPassWork[56] = [&] { RunningGame().GetRender()->PostMessage(QVMessage::Acquire(QVMSG_SAVE_SCREENSHOT)); };
    RunGame(58, 3);

    EXPECT_TRUE(open) << "F4 opened the editor";
    ASSERT_EQ(menus, 1) << mLog;
    const std::vector<std::filesystem::path> shots = Screenshots();
    ASSERT_EQ(shots.size(), 2u) << mLog;
    const QVTestImage shot = QVLoadTestImage(shots[0]);
    ASSERT_EQ(shot.mWidth, kEditorPictureWidth);
    ASSERT_EQ(shot.mHeight, kEditorPictureHeight);
    if (const char* keep = std::getenv("QV_EDITOR_SHOTS"))
        std::filesystem::copy_file(shots[0], std::filesystem::path(keep) / "editor.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
    QVCompareWithReferenceImage("EditorOverGame", shot);

    EXPECT_TRUE(particlesOpen);
    const QVTestImage particles = QVLoadTestImage(shots[1]);
    ASSERT_EQ(particles.mWidth, kEditorPictureWidth);
    ASSERT_EQ(particles.mHeight, kEditorPictureHeight);
    if (const char* keep = std::getenv("QV_EDITOR_SHOTS"))
        std::filesystem::copy_file(shots[1], std::filesystem::path(keep) / "particles.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
    // Flames: bright orange and yellow pixels (red high, blue low), more than a handful.
    EXPECT_GT(QVCountPixels(particles, [](int r, int g, int b) { return r > 150 && g > 60 && b < 0.6 * r; }), 50);
    QVCompareWithReferenceImage("EditorParticlePreview", particles);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The bench's window placed so that its display frame (the grid's floor 0 in colour) is in view
// beside the end of its settings and problem table.
TEST_F(QVRealGameEditorPictureTest, TheInteriorGeneratorBenchMatchesItsReference)
{
    QVEditor* editor = nullptr;
    int32_t stage = -1;
    gPassWork[4] = [&] {
        auto* tools = dynamic_cast<QVDebugTools*>(&RunningGame().GetSubsystems().GetDebugTools());
        ASSERT_NE(tools, nullptr);
        editor = dynamic_cast<QVEditor*>(tools->GetEditor());
        ASSERT_NE(editor, nullptr);
        editor->SetOpen(true);
        editor->SelectObjectType(QV_OBJECT_TYPE_INTERIOR_GENERATOR);
        editor->OpenObject(Gameplay(), QVEnum("XenoBuildingGenerator"));
        if (auto* bench = dynamic_cast<QVEditorInteriorGenMenu*>(editor->GetMenus()[0].Get()))
        {
            bench->SetSeed(1);
            stage = bench->GetGenerator() ? bench->GetGenerator()->GetStage() : -1;
        }
    };
    gPassWork[6] = [&] {
        if (editor && editor->GetMenus().GetCount() == 1)
        {
            const char* title = editor->GetMenus()[0]->GetTitle().c_str();
            ImGui::SetWindowPos(title, ImVec2(-420.0f, 0.0f));
            ImGui::SetWindowSize(title, ImVec2(1040.0f, 560.0f));
        }
    };
    gPassWork[10] = [&] { RunningGame().GetRender()->PostMessage(QVMessage::Acquire(QVMSG_SAVE_SCREENSHOT)); };
    RunGame(12, 3);

    EXPECT_EQ(stage, QVInteriorGen::QV_LAST_STAGE) << mLog;
    const std::vector<std::filesystem::path> shots = Screenshots();
    ASSERT_EQ(shots.size(), 1u) << mLog;
    const QVTestImage shot = QVLoadTestImage(shots[0]);
    ASSERT_EQ(shot.mWidth, kEditorPictureWidth);
    ASSERT_EQ(shot.mHeight, kEditorPictureHeight);
    if (const char* keep = std::getenv("QV_EDITOR_SHOTS"))
        std::filesystem::copy_file(shots[0], std::filesystem::path(keep) / "bench.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
    QVCompareWithReferenceImage("InteriorGenBench", shot);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

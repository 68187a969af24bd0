// The in-game editor in the real game: the key of the "EDITOR" action (F4) opens it, a physics
// effect of the default content opened in it and a value typed into its window (through the
// debug interface's window messages) is at once in the record the game's physics effects read,
// and "Export Data" writes it into the editor data file the next start loads; an inventory
// item's menu opened in the same run makes the item's icon on Refresh without an error.
// "Inspect Player" of "Debug Info" opens the player's inspector window, which lists what the
// player encodes. In the same run the "Fire" particle system's "Loop" clicked off is at once in
// the record the game reads and, exported, written whole (its second style and its keys'
// emitted colours included); the "Glyphs" wall pattern's menu opens and paints without a fault.

#include "main/QVRealGameTest.h"

#include "content/manager/QVContentManager.h"
#include "content/records/QVDataCategory.h"
#include "editor/QVEditor.h"
#include "editor/QVEditorMenu.h"
#include "editor/QVEditorMenuInventoryItem.h"
#include "editor/QVEditorParticlesMenu.h"
#include "editor/QVEditorWallPatternsMenu.h"
#include "editor/QVEditorObjectKinds.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "game/services/QVDebugTools.h"
#include "game/services/QVGameSubsystems.h"
#include "platform/window/QVOSWindowMessages.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kEditorVirtualKeyF4 = 0x73;
constexpr uint16_t kEditorScanCodeF4 = 0x3E;

// The centre of the second row ("Damage") of the menu's "Left Frame", as the last frame laid it
// out.
bool FindDamageField(const QVEditorMenu& inMenu, int32_t& outX, int32_t& outY)
{
    const std::string prefix = std::string(inMenu.GetTitle().c_str()) + "/Left Frame_";
    for (ImGuiWindow* window : GImGui->Windows)
    {
        if (std::strncmp(window->Name, prefix.c_str(), prefix.size()) != 0)
            continue;
        const float row = ImGui::GetFrameHeight() + GImGui->Style.ItemSpacing.y;
        outX = static_cast<int32_t>(window->DC.CursorStartPos.x + 40.0f);
        outY = static_cast<int32_t>(window->DC.CursorStartPos.y + row + ImGui::GetFrameHeight() * 0.5f);
        return true;
    }
    return false;
}
} // namespace

TEST_F(QVRealGameTest, TheEditorKeyOpensTheEditorWhoseEditIsLiveAndExported)
{
    QVDebugTools* tools = nullptr;
    QVEditor* editor = nullptr;
    bool openBefore = true;
    bool openAfterKey = false;
    int32_t x = 0;
    int32_t y = 0;
    float damage = 0.0f;
    bool exported = false;
    bool inspectButton = false;
    QVID player = QVID::None();
    float inspectorHeight = -1.0f;
    float rowHeight = 0.0f;
    bool iconMade = false;
    gPassWork[3] = [&] {
        tools = dynamic_cast<QVDebugTools*>(&RunningGame().GetSubsystems().GetDebugTools());
        ASSERT_NE(tools, nullptr);
        openBefore = tools->IsEditorOpen();
    };
    gPassWork[4] = [] { PostKey(kEditorVirtualKeyF4, kEditorScanCodeF4, true); };
    gPassWork[5] = [] { PostKey(kEditorVirtualKeyF4, kEditorScanCodeF4, false); };
    gPassWork[7] = [&] {
        if (!tools)
            return;
        openAfterKey = tools->IsEditorOpen();
        editor = dynamic_cast<QVEditor*>(tools->GetEditor());
        ASSERT_NE(editor, nullptr) << "the game makes the editor of the editor library";
        editor->SelectObjectType(QV_OBJECT_TYPE_PHYSICS_EFFECT);
        editor->OpenObject(Gameplay(), QVEnum("BlasterBlast"));
    };
    // What "Inspect Player" does when clicked (once the value is typed: the new window takes the
    // focus).
    gPassWork[13] = [&] {
        if (!tools)
            return;
        QVDebugInfoInput input;
        tools->AddInspectButtons(Gameplay(), input);
        inspectButton = static_cast<bool>(input.mInspectPlayer);
        QVScene* scene = Gameplay().GetCurrentScene();
        if (QVEntity* actor = scene ? scene->GetPlayerControlledActor() : nullptr)
            player = actor->GetID();
        if (inspectButton)
            input.mInspectPlayer();
    };
    const auto send = [&](uint32_t inMessage, uint64_t inFirst) {
        tools->GetIntegration().HandleWindowMessage(inMessage, inFirst, QVOSMakeLParam(x, y));
    };
    gPassWork[9] = [&] {
        if (editor && editor->GetMenus().GetCount() == 1 && FindDamageField(*editor->GetMenus()[0].Get(), x, y))
            send(QV_WM_MOUSEMOVE, 0);
    };
    gPassWork[10] = [&] { if (editor) send(QV_WM_LBUTTONDOWN, 0); };
    gPassWork[11] = [&] { if (editor) send(QV_WM_LBUTTONUP, 0); };
    gPassWork[12] = [&] {
        if (editor)
        {
            send(QV_WM_CHAR, '7');
            send(QV_WM_CHAR, '5');
        }
    };
    // An inventory item's menu in the same run, once the value is exported: its icon is made by
    // the render context's models on Refresh.
    gPassWork[15] = [&] {
        if (!editor)
            return;
        editor->SelectObjectType(QV_OBJECT_TYPE_INVENTORY_ITEMS);
        editor->OpenObject(Gameplay(), QVEnum("Blaster"));
        if (auto* item = dynamic_cast<QVEditorMenuInventoryItem*>(editor->GetMenus()[editor->GetMenus().GetCount() - 1].Get()))
        {
            item->RefreshIcon();
            iconMade = item->GetIconID().IsValid();
        }
    };
    gPassWork[14] = [&] {
        damage = QVContentManager::Get().GetPhysicsEffect(QVEnum("BlasterBlast")).mDamage;
        if (editor)
            exported = editor->ExportData(Gameplay());
    };
    gPassWork[16] = [&] {
        if (ImGuiWindow* window = ImGui::FindWindowByName(std::to_string(player.GetValue()).c_str()))
            inspectorHeight = window->ContentSize.y;
        rowHeight = ImGui::GetFrameHeight();
    };
    // The wall pattern "Glyphs" and the particle system "Fire", opened as their rows are clicked;
    // the particle menu last, so its window is on top for the click on its "Loop" box.
    QVEditorWallPatternsMenu* glyphs = nullptr;
    QVEditorParticlesMenu* fire = nullptr;
    gPassWork[17] = [&] {
        if (!editor)
            return;
        editor->SelectObjectType(QV_OBJECT_TYPE_INTERIOR_WALL_PATTERNS);
        editor->OpenObject(Gameplay(), QVEnum("Glyphs"));
        glyphs = dynamic_cast<QVEditorWallPatternsMenu*>(editor->GetMenus()[editor->GetMenus().GetCount() - 1].Get());
        editor->SelectObjectType(QV_OBJECT_TYPE_PARTICLES);
        editor->OpenObject(Gameplay(), QVEnum("Fire"));
        fire = dynamic_cast<QVEditorParticlesMenu*>(editor->GetMenus()[editor->GetMenus().GetCount() - 1].Get());
    };
    gPassWork[19] = [&] {
        if (fire && FindDamageField(*fire, x, y))
        {
            x -= 30;
            send(QV_WM_MOUSEMOVE, 0);
        }
    };
    gPassWork[20] = [&] { if (fire) send(QV_WM_LBUTTONDOWN, 0); };
    gPassWork[21] = [&] { if (fire) send(QV_WM_LBUTTONUP, 0); };
    bool fireLoops = true;
    bool fireKeptSecondStyle = false;
    QVWallPatternTile painted;
    QVWallPatternTile before;
    QVWallPatternTile glyph;
    std::vector<std::string> decorations;
    bool paintTaken = false;
    bool exportedAgain = false;
    gPassWork[23] = [&] {
        const QVScriptVar record =
            QVContentManager::Get().GetDataScript(QVDataCategory::QV_DATA_PARTICLE_SYSTEMS, QVEnum("Fire"));
        fireLoops = record.GetBool("Loop", true);
        fireKeptSecondStyle = record.GetTableValue("Styles").GetTableValue(2).IsTable();
        if (glyphs)
        {
            // The xeno hall's rune, turned by 90 degrees, into a cell of the plain row.
            QVEditorWallPatternChoice& choice = glyphs->GetChoice();
            choice.SelectTileset(choice.GetTilesetNames().Find(QVEnum("XenoHall")));
            for (const QVEnum decoration : choice.GetDecorationNames())
                decorations.push_back(decoration.GetString().GetStd());
            choice.SelectDecoration(choice.GetDecorationNames().Find(QVEnum("GlyphRune")));
            choice.SelectRotation(1);
            painted = QVWallPatternTile{choice.GetTileset(), choice.GetDecoration(), choice.GetRotation()};
            if (const auto pattern = QVContentManager::Get().GetWallPattern(QVEnum("Glyphs")))
                before = pattern->GetTile(1, 0);
            paintTaken = glyphs->PaintCell(1, 0);
            if (const auto pattern = QVContentManager::Get().GetWallPattern(QVEnum("Glyphs")))
                glyph = pattern->GetTile(1, 0);
        }
        if (editor)
            exportedAgain = editor->ExportData(Gameplay());
    };
    RunGame(24, 3);

    EXPECT_FALSE(openBefore) << "the editor starts closed";
    EXPECT_TRUE(openAfterKey) << "F4 opened it";
    EXPECT_EQ(Count("Editor opened"), 1u);
    EXPECT_FLOAT_EQ(damage, 75.0f) << "the typed value is in the record the game's effects read";
    EXPECT_TRUE(exported);
    EXPECT_TRUE(inspectButton) << "the scene has a player to inspect";
    EXPECT_GT(inspectorHeight, 4.0f * rowHeight) << "the player's window lists its encoded entries";
    EXPECT_TRUE(iconMade) << "the Blaster's icon";
    std::ifstream file("Scripts/Data/QVEditorData.lua", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("[\"Damage\"] = 75,"), std::string::npos);

    EXPECT_FALSE(fireLoops) << "the click on Fire's Loop is in the record the game reads";
    EXPECT_TRUE(fireKeptSecondStyle);
    // The default tilesets' styled walls are the decorations the wall pattern menu paints with
    // (the plain pieces' empty style is none), and the painted cell is in the pattern the game's
    // interiors read.
    EXPECT_EQ(decorations, (std::vector<std::string>{"GlyphBand", "GlyphRune", "Plain"}));
    EXPECT_EQ(before, (QVWallPatternTile{QVEnum("XenoHall"), QVEnum("Plain"), 0}));
    EXPECT_TRUE(paintTaken);
    EXPECT_EQ(painted, (QVWallPatternTile{QVEnum("XenoHall"), QVEnum("GlyphRune"), 1}));
    EXPECT_EQ(glyph, painted);
    EXPECT_TRUE(exportedAgain);
    std::ifstream again("Scripts/Data/QVEditorData.lua", std::ios::binary);
    std::stringstream exportedText;
    exportedText << again.rdbuf();
    const std::string data = exportedText.str();
    const size_t particles = data.find("[\"ParticleSystems\"] = {");
    EXPECT_NE(particles, std::string::npos);
    const size_t fireRecord = data.find("[\"Fire\"] = {", particles);
    EXPECT_NE(fireRecord, std::string::npos);
    EXPECT_NE(data.find("[\"EmitColor\"] = {", fireRecord), std::string::npos) << "a key the menu does not edit";
    EXPECT_NE(data.find("[\"Loop\"] = false,", fireRecord), std::string::npos);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The player's HUD in the real game: the panels the HUD component hangs before the camera of the
// actor the player plays, and the tiles the game script lays over them (health, energy, what is in
// hand, crosshair, markers), through the player's forms and screenshot mode switched by its key.

#include "main/QVRealGameTest.h"

#include "entities/components/QVSceneComponents.h"
#include "entities/components/hud/QVHUDComponent.h"
#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "menus/tiles/QVTile.h"
#include "menus/tiles/QVTileOfScript.h"
#include "platform/window/QVOSWindowMessages.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterial.h"
#include "render/materials/QVRenderPassIndex.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr uint32_t kVirtualKeyF2 = 0x71;
constexpr uint16_t kScanCodeF2 = 0x3C;

// What the HUD shows at one moment of the game.
struct HUDSeen
{
    bool hasCamera = false;
    bool hasRecord = false;
    bool equipment = false;
    bool status = false;
    // The status panel's entity: its parent is the camera, its 3D object a rectangle of the HUD
    // pass showing the status texture.
    bool statusUnderCamera = false;
    bool statusDrawnByHUDPass = false;
    std::string statusTexture;
    // The tiles: the overlay is open, with these texts.
    bool overlay = false;
    std::string health;
    std::string weapon;
    float weaponAlpha = -1.0f;
    bool moonMarked = false;
    bool screenshotMode = false;
};

std::string TileText(const QVScriptVar& inInstance)
{
    const QVTile* tile = QVTileOfScript(inInstance.GetTableValue("SystemTile"));
    return tile ? tile->GetText().GetStd() : std::string("(no tile)");
}

HUDSeen LookAtHUD()
{
    HUDSeen seen;
    QVScene& scene = Scene();
    QVCameraEntity* camera = scene.GetViewerCamera();
    seen.hasCamera = camera != nullptr;
    const QVHUDComponent* hud = camera ? scene.GetComponentStore()->mHUD.Get(camera->GetID()) : nullptr;
    seen.hasRecord = hud != nullptr;
    if (hud)
    {
        seen.equipment = hud->mEquipment.mQuadID.IsValid();
        seen.status = hud->mStatus.mQuadID.IsValid();
        QVEntity* status = seen.status ? Gameplay().FindEntity(hud->mStatus.mQuadID) : nullptr;
        seen.statusUnderCamera = status && status->GetParent() == camera;
        QVGeometry* geometry = status && status->GetObject3D() ? status->GetObject3D()->AsGeometry() : nullptr;
        QVMaterial* material = geometry ? geometry->GetMaterial() : nullptr;
        if (material)
        {
            const QVArray<int32_t>& passes = material->GetPasses();
            seen.statusDrawnByHUDPass = passes.GetCount() == 1 && passes[0] == QV_PASS_MENU_HUD;
            seen.statusTexture = material->GetTexture().GetString().GetStd();
        }
    }
    QVScript* script = Gameplay().GetScript();
    seen.screenshotMode = script->GetGlobal("gGame").GetTableValue("ScreenshotMode").AsBool(false);
    const QVScriptVar overlay = script->GetGlobal("QVHUD").GetTableValue("Overlay");
    seen.overlay = overlay.IsTable();
    if (seen.overlay)
    {
        seen.health = TileText(overlay.GetTableValue("Health"));
        const QVScriptVar weapon = overlay.GetTableValue("Weapon");
        seen.weapon = TileText(weapon);
        const QVTile* weaponTile = QVTileOfScript(weapon.GetTableValue("SystemTile"));
        seen.weaponAlpha = weaponTile ? weaponTile->GetEffectiveAlpha() : -1.0f;
        const QVTile* moon = QVTileOfScript(overlay.GetTableValue("Markers").GetTableValue("Moon").GetTableValue("SystemTile"));
        const QVTile* label = moon ? const_cast<QVTile*>(moon)->GetSubtile("Label") : nullptr;
        seen.moonMarked = moon && moon->GetEffectiveAlpha() > 0.0f && label &&
                          label->GetText().GetStd().rfind("Moon  ", 0) == 0;
    }
    return seen;
}

void MakePlayer(const char* inField)
{
    const std::string code = std::string("StartScene:MakePlayer(StartScene.") + inField + ")";
    ASSERT_TRUE(Gameplay().GetScript()->RunString(code.c_str())) << code;
}

void PressF2(bool inDown)
{
    PostKey(kVirtualKeyF2, kScanCodeF2, inDown);
}
} // namespace

// Out in space on the viewer's seat nothing of the HUD shows. In the shuttle the status panel
// hangs before the shuttle's camera, drawn by the HUD pass with its texture, and the tiles show
// the character's health and mark the moon, with the equipment text hidden; on foot the
// character's camera carries both panels, and the tiles say what is in hand. F2 switches
// screenshot mode: the panels and the tiles go, and F2 again brings them back.
TEST_F(QVRealGameTest, TheHUDShowsForThePlayersFormAndHidesInScreenshotMode)
{
    HUDSeen viewer;
    HUDSeen shuttle;
    HUDSeen onFoot;
    HUDSeen screenshot;
    HUDSeen back;
    gPassWork[4] = [&] {
        viewer = LookAtHUD();
        MakePlayer("Shuttle");
    };
    gPassWork[8] = [&] {
        shuttle = LookAtHUD();
        MakePlayer("Player");
    };
    gPassWork[12] = [&] {
        onFoot = LookAtHUD();
        PressF2(true);
    };
    gPassWork[13] = [] { PressF2(false); };
    gPassWork[16] = [&] {
        screenshot = LookAtHUD();
        PressF2(true);
    };
    gPassWork[17] = [] { PressF2(false); };
    gPassWork[20] = [&] { back = LookAtHUD(); };
    RunGame(20, 4);

    EXPECT_FALSE(viewer.hasRecord) << "the viewer's camera carries no HUD";
    EXPECT_FALSE(viewer.overlay) << "no tiles on the viewer's seat";

    ASSERT_TRUE(shuttle.hasRecord) << "the shuttle's camera carries the HUD";
    EXPECT_TRUE(shuttle.status);
    EXPECT_FALSE(shuttle.equipment) << "no equipment panel in a vehicle";
    EXPECT_TRUE(shuttle.statusUnderCamera);
    EXPECT_TRUE(shuttle.statusDrawnByHUDPass);
    EXPECT_EQ(shuttle.statusTexture, "HUDStatus.png");
    ASSERT_TRUE(shuttle.overlay);
    EXPECT_EQ(shuttle.health, "Health  100 / 100");
    EXPECT_EQ(shuttle.weaponAlpha, 0.0f) << "the equipment text goes with its panel";
    EXPECT_TRUE(shuttle.moonMarked) << "the moon is marked with its name and distance";

    ASSERT_TRUE(onFoot.hasRecord) << "the character's camera carries the HUD";
    EXPECT_TRUE(onFoot.status);
    EXPECT_TRUE(onFoot.equipment);
    EXPECT_TRUE(onFoot.statusUnderCamera);
    EXPECT_TRUE(onFoot.statusDrawnByHUDPass);
    EXPECT_EQ(onFoot.statusTexture, "HUDStatus.png");
    ASSERT_TRUE(onFoot.overlay);
    EXPECT_EQ(onFoot.weapon, "Blaster") << "the blaster is in the character's hand";
    EXPECT_EQ(onFoot.weaponAlpha, 1.0f);

    EXPECT_TRUE(screenshot.screenshotMode) << "F2 switched screenshot mode on";
    EXPECT_TRUE(screenshot.hasRecord);
    EXPECT_FALSE(screenshot.status);
    EXPECT_FALSE(screenshot.equipment);
    EXPECT_FALSE(screenshot.overlay);

    EXPECT_FALSE(back.screenshotMode);
    EXPECT_TRUE(back.status);
    EXPECT_TRUE(back.equipment);
    EXPECT_TRUE(back.overlay);
    EXPECT_EQ(Count("Screenshot mode on: the HUD is hidden"), 1u);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

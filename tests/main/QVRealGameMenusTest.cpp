// The real game's menus: a menu the scene's script opens through the scene's "MenuSystem", its
// button clicked by the mouse through the window's messages, the menu's pause of the game.

#include "main/QVRealGameTest.h"

#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "menus/system/QVMenuSystem.h"
#include "menus/tiles/QVTile.h"
#include "platform/window/QVOSWindow.h"
#include "platform/window/QVOSWindowMessages.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// The cursor moves to (x, y) of the client area, from its top-left corner (the window's message).
void PostMenusMouseMove(int32_t inX, int32_t inY)
{
    QVOSMessage message;
    message.message = QV_WM_MOUSEMOVE;
    message.lParam = QVOSMakeLParam(inX, inY);
    QVOSWindow::PostMessage(message);
}

// A menu over the whole view that pauses the game, with one button; the engine drives the button
// (its states and its OnClick), and a click on it records itself and closes the menu.
constexpr const char* kOpenMenu =
    "TestButton = {Name = 'TestButton', Touchable = true, Size = QVVector(80, 40, 0), Position = QVVector(40, -40, 0)}"
    " TestButton.__index = TestButton"
    " function TestButton:New() return setmetatable({}, TestButton) end"
    " TestButton.OnClick = function(self) __clicks = (__clicks or 0) + 1 __menu.SystemTile:Close() end"
    " TestMenu = {Name = 'TestMenu', ClassName = 'TestMenu', SIZE = QVVector(320, 180, 0), MenuMode = true,"
    " EngineHandlesInput = true}"
    " TestMenu.__index = TestMenu"
    " function TestMenu:New() return setmetatable({}, TestMenu) end"
    " function TestMenu:Setup() self.Button = System.CreateTile(TestButton, nil, self) end"
    " function TestMenu:OnClose() __closed = true end"
    " __menu = System.GetCurrentScene().MenuSystem:Open(TestMenu)"
    " assert(__menu and System.GetCurrentScene().MenuSystem:GetOpen(TestMenu))";
} // namespace

// A menu opened by a script through the scene's menu system takes the mouse: the cursor moved
// over its button and a click of the left button (window messages, as a player's mouse sends
// them) runs the button's OnClick once, which closes the menu at the end of that frame. While the
// menu is open the game is paused (its "PauseMode", from "MenuMode"), and it goes on after.
TEST_F(QVRealGameTest, AScriptsMenuTakesAClickAndPausesTheGameWhileOpen)
{
    struct Seen
    {
        bool opened = false;
        bool pausedBefore = true;
        bool pausedWhileOpen = false;
        bool pausedAfter = true;
        int clicks = -1;
        bool closed = false;
        int menusAfter = -1;
    } seen;
    QVTile* button = nullptr;
    // The loading wait of the start (its first frames) has paused and let go by then.
    gPassWork[8] = [&] {
        seen.pausedBefore = Gameplay().IsPaused() || IsWaitingForLoading();
        QVScript* script = Gameplay().GetScript();
        seen.opened = script->RunString(kOpenMenu);
        QVMenuSystem* menus = Scene().GetMenuSystem();
        ASSERT_NE(menus, nullptr);
        ASSERT_EQ(menus->GetMenuCount(), 1);
        QVTile* menu = menus->GetMenu(0);
        button = menu->GetChildCount() == 1 ? menu->GetChild(0)->AsTile() : nullptr;
    };
    gPassWork[9] = [&] {
        ASSERT_NE(button, nullptr);
        // The button's centre in client pixels: view pixels with y up, the view as the window.
        const QVVector centre = button->GetWorldCenter();
        PostMouse(0, 0, 0);
        PostMenusMouseMove(static_cast<int32_t>(std::lround(centre.x)), static_cast<int32_t>(std::lround(180.0f - centre.y)));
    };
    gPassWork[10] = [&] {
        seen.pausedWhileOpen = Gameplay().IsPaused();
        PostMouse(0, 0, QV_RI_MOUSE_LEFT_BUTTON_DOWN);
    };
    gPassWork[11] = [&] { PostMouse(0, 0, QV_RI_MOUSE_LEFT_BUTTON_UP); };
    gPassWork[13] = [&] {
        QVScript* script = Gameplay().GetScript();
        seen.clicks = script->GetGlobal("__clicks").AsInt(0);
        seen.closed = script->GetGlobal("__closed").AsBool(false);
        seen.menusAfter = Scene().GetMenuSystem()->GetMenuCount();
        seen.pausedAfter = Gameplay().IsPaused();
    };
    RunGame(13, 4);

    EXPECT_FALSE(seen.pausedBefore) << "the start's loading wait is over by pass 8";
    EXPECT_TRUE(seen.opened);
    EXPECT_TRUE(seen.pausedWhileOpen);
    EXPECT_EQ(seen.clicks, 1);
    EXPECT_TRUE(seen.closed);
    EXPECT_EQ(seen.menusAfter, 0);
    EXPECT_FALSE(seen.pausedAfter);
    EXPECT_EQ(Count("Open Menu: TestMenu"), 1u);
}

#include "main/QVGameTestFiles.h"
#include "main/QVRealGameFixture.h"

#include "game/QVGameplayContext.h"
#include "platform/window/QVOSWindow.h"
#include "platform/window/QVOSWindowMessages.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kVirtualKeyReturn = 0x0D;
constexpr uint16_t kScanCodeReturn = 0x1C;
constexpr uint32_t kVirtualKeyEscape = 0x1B;
constexpr uint16_t kScanCodeEscape = 0x01;
constexpr uint32_t kMenuScreensGameVirtualKeyDown = 0x28;
constexpr uint16_t kMenuScreensGameScanCodeDown = 0x50;

// The text of a Lua expression in the game's gameplay state.
std::string Ask(const std::string& inExpression)
{
    QVScript* script = Gameplay().GetScript();
    if (!script->RunString(("__menuAnswer = tostring(" + inExpression + ")").c_str()))
        return "<error>";
    return script->GetGlobal("__menuAnswer").AsString("").GetStd();
}

// The cursor moves to (x, y) of the client area, from its top-left corner (the window's message).
void PostMouseMove(int32_t inX, int32_t inY)
{
    QVOSMessage message;
    message.message = QV_WM_MOUSEMOVE;
    message.lParam = QVOSMakeLParam(inX, inY);
    QVOSWindow::PostMessage(message);
}

// The class of the menu on top, "none" without one.
std::string TopMenu()
{
    return Ask("QVMenus:Top() and QVMenus:Top().ClassName or 'none'");
}
} // namespace

// The menus as a player meets them, in the real game on the default content: keys pressed at
// chosen passes (a key goes down in one pass and up in the next), what the menus and the game
// then are read from the gameplay state.
class QVMenuScreensGameTest : public QVRealGameFixture
{
protected:
    void SetUp() override
    {
        QVRealGameFixture::SetUp();
        // The game starts at its main menu, as a player's does (the fixture's games start play).
        QVReplaceInTestFile(mFolder.GetPath() / "Scripts" / "DataGameplay" / "QVOptions.lua", "MainMenuAtStart = false,",
                            "MainMenuAtStart = true,");
        UseSmallWindow(320, 180);
    }

    // The key goes down at the pass and comes up at the next one.
    void TapAt(int inPass, uint32_t inVirtualKey, uint16_t inScanCode, bool inArrow = false)
    {
        gPassWork[inPass] = [=] { inArrow ? PostArrowKey(inVirtualKey, inScanCode, true) : PostKey(inVirtualKey, inScanCode, true); };
        gPassWork[inPass + 1] = [=] {
            inArrow ? PostArrowKey(inVirtualKey, inScanCode, false) : PostKey(inVirtualKey, inScanCode, false);
        };
    }
};

// The game starts at its main menu over the viewer's seat out in space, with no play under it: a
// damaged savegame is listed as damaged, cannot be loaded, and is no reason for Continue. Enter
// chooses New game: the character on the planet becomes the player, and the loading screen shows
// while the ground under it is made.
TEST_F(QVMenuScreensGameTest, StartsAtTheMainMenuAndEnterStartsANewGameWithTheLoadingScreen)
{
    std::filesystem::create_directories(mFolder.GetPath() / "UserData");
    std::ofstream(mFolder.GetPath() / "UserData" / "Broken.sav", std::ios::binary) << "not a savegame";
    std::string atStart;
    std::string saves;
    std::string afterEnter;
    gPassWork[3] = [&] {
        atStart = TopMenu() + " " + Ask("System.GetPlayerControlActor() == StartScene.Viewer") + " " +
                  Ask("gGame:IsWaitingForLoading()") + " " + Ask("#QVMenus:Top().Rows");
        saves = Ask("(function() local s = QVListSaves()[1] return s.File .. ' ' .. tostring(s.Damaged) .. ' ' .. "
                    "tostring(QVNewestSave()) end)()");
    };
    TapAt(4, kVirtualKeyReturn, kScanCodeReturn);
    gPassWork[7] = [&] {
        afterEnter = TopMenu() + " " + Ask("System.GetPlayerControlActor() == StartScene.Player") + " " +
                     Ask("gGame:IsWaitingForLoading()") + " " + Ask("System.GetPaused()");
    };
    RunGame(8, 4);

    // New game, Load, Options, Quit: no Continue without a whole savegame.
    EXPECT_EQ(atStart, "QVMainMenu true false 4") << mLog;
    EXPECT_EQ(saves, "Broken.sav true nil");
    EXPECT_EQ(afterEnter, "none true true true") << mLog;
    EXPECT_EQ(Count("Menu opened: QVMainMenu"), 1u);
    EXPECT_EQ(Count("Loading screen shown (start)"), 1u) << mLog;
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// In play (the viewer's seat, which needs no ground), Esc opens the pause menu and the game
// stands still; Save, New save and Enter on the offered name write a savegame noted with its
// place; Esc resumes. Then Esc, Main menu and Yes go back to the main menu over the start scene
// made again (its planets' definitions reach the render side, though the old scene's removal
// comes after them), which now offers Continue, and Continue loads the save.
TEST_F(QVMenuScreensGameTest, PauseSaveMainMenuAndContinueByTheKeys)
{
    StartAsViewer();
    std::string playing;
    std::string paused;
    std::string saved;
    std::string resumed;
    std::string atMainMenu;
    TapAt(3, kVirtualKeyReturn, kScanCodeReturn);
    gPassWork[6] = [&] { playing = TopMenu() + " " + Ask("gGame.Played") + " " + Ask("System.GetPaused()"); };
    TapAt(7, kVirtualKeyEscape, kScanCodeEscape);
    gPassWork[10] = [&] {
        paused = TopMenu() + " " + Ask("System.GetPaused()");
        PostArrowKey(kMenuScreensGameVirtualKeyDown, kMenuScreensGameScanCodeDown, true);
    };
    gPassWork[11] = [] { PostArrowKey(kMenuScreensGameVirtualKeyDown, kMenuScreensGameScanCodeDown, false); };
    TapAt(12, kVirtualKeyReturn, kScanCodeReturn); // Save
    TapAt(14, kVirtualKeyReturn, kScanCodeReturn); // New save
    TapAt(16, kVirtualKeyReturn, kScanCodeReturn); // the offered name
    gPassWork[19] = [&] {
        saved = TopMenu() + " " + Ask("QVSaveIndex()['Save 1.sav'].Place") + " " + Ask("QVMenus:Top().MessageText");
    };
    TapAt(20, kVirtualKeyEscape, kScanCodeEscape);
    gPassWork[23] = [&] { resumed = TopMenu() + " " + Ask("System.GetPaused()"); };
    TapAt(24, kVirtualKeyEscape, kScanCodeEscape);
    for (int step = 0; step < 4; ++step)
        TapAt(26 + 2 * step, kMenuScreensGameVirtualKeyDown, kMenuScreensGameScanCodeDown, true);
    TapAt(34, kVirtualKeyReturn, kScanCodeReturn); // Main menu
    TapAt(36, kVirtualKeyReturn, kScanCodeReturn); // Yes
    gPassWork[39] = [&] {
        atMainMenu = TopMenu() + " " + Ask("#QVMenus:Top().Rows") + " " + Ask("System.GetPlayerControlActor() == StartScene.Viewer") +
                     " " + Ask("System.GetPaused()");
    };
    TapAt(40, kMenuScreensGameVirtualKeyDown, kMenuScreensGameScanCodeDown, true);
    TapAt(42, kVirtualKeyReturn, kScanCodeReturn); // Continue
    RunGame(50, 4);

    EXPECT_EQ(playing, "none true false") << mLog;
    EXPECT_EQ(paused, "QVPauseMenu true") << mLog;
    EXPECT_EQ(saved, "QVPauseMenu PLACE_SPACE SAVE_DONE") << mLog;
    EXPECT_TRUE(std::filesystem::exists(mFolder.GetPath() / "UserData" / "Save 1.sav"));
    EXPECT_EQ(resumed, "none false") << mLog;
    // New game, Continue, Load, Options, Quit.
    EXPECT_EQ(atMainMenu, "QVMainMenu 5 true false") << mLog;
    // The save alone: the main menu's world is made again, not loaded.
    EXPECT_EQ(Count("Load Game: "), 1u) << mLog;
    EXPECT_EQ(Count("Render PlanetDef"), 0u) << mLog;
    EXPECT_EQ(Count("Game loaded: PLACE_SPACE"), 1u) << mLog;
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// How a menu's message fits its panel: "<lines> <too wide for one line> <each line fits the
// width> <the lines fit the band's height> <the band ends below the lowest button>", measured in
// the message font as the render side draws it.
std::string MessageFit()
{
    return Ask("(function() local m = QVMenus:Top() local tile = m.MessageTile.SystemTile\n"
               "local text, lines, widest = tile:GetText(), 0, 0\n"
               "for line in (text .. '\\n'):gmatch('(.-)\\n') do\n"
               "  lines = lines + 1 widest = math.max(widest, QVGetTextRenderSize(line, 'MenuButton').x) end\n"
               "local whole = QVGetTextRenderSize((text:gsub('\\n', ' ')), 'MenuButton').x\n"
               "local height = QVGetTextRenderSize(text, 'MenuButton').y\n"
               "local lowest = math.huge\n"
               "for _, b in pairs(m.Buttons) do lowest = math.min(lowest, b.SystemTile:GetWorldLowerLeft().y) end\n"
               "return lines .. ' ' .. tostring(whole > m.MessageSize.x) .. ' ' .. tostring(widest <= m.MessageSize.x)\n"
               "  .. ' ' .. tostring(height <= m.MessageSize.y) .. ' ' .. tostring(tile:GetWorldUpperRight().y <= lowest) end)()");
}

// The options by the keys: Right raises the music's volume by a tenth at once (the current options
// and the profile hold it); in the controls, Enter on "Walk forward" and then S binds S to it, and
// the menu names the action that has S too. The request to press a key is longer than the small
// window's panel is wide: it is wrapped into lines that fit the panel, in a band made taller for
// them, above which the buttons stay clear.
TEST_F(QVMenuScreensGameTest, OptionsChangeAtOnceAndAKeyIsBoundByPressingIt)
{
    constexpr uint32_t kVirtualKeyRight = 0x27;
    constexpr uint16_t kScanCodeRight = 0x4D;
    std::string volume;
    std::string binding;
    std::string pressNew;
    gPassWork[3] = [] { Ask("QVMenus:Open(QVOptionsMenu)"); };
    TapAt(4, kVirtualKeyRight, kScanCodeRight, true);
    gPassWork[7] = [&] { volume = Ask("Options.MusicVolume") + " " + Ask("Profile.GetOptions().MusicVolume"); };
    for (int step = 0; step < 6; ++step)
        TapAt(8 + 2 * step, kMenuScreensGameVirtualKeyDown, kMenuScreensGameScanCodeDown, true);
    TapAt(20, kVirtualKeyReturn, kScanCodeReturn); // Controls
    TapAt(22, kVirtualKeyReturn, kScanCodeReturn); // Walk forward
    gPassWork[24] = [&] { pressNew = Ask("QVMenus:Top().MessageText") + " " + MessageFit(); };
    gPassWork[25] = [] { PostLetterKey('S', kScanCodeS, true); };
    gPassWork[26] = [] { PostLetterKey('S', kScanCodeS, false); };
    gPassWork[29] = [&] {
        binding = TopMenu() + " " + Ask("Profile.GetKeyBindings().WALK_FORWARD == QVInput.KEY_S") + " " +
                  Ask("QVActionBindings.KeyboardMouseControlMap.WALK_FORWARD == QVInput.KEY_S");
    };
    // The wrapping rule, with each byte 10 wide and lines of 100.
    const struct
    {
        const char* text;
        int maxLines;
        const char* lines;
    } wraps[] = {
        {"short text", 3, "short text"},
        {"aaaa bbbb cccc", 3, "aaaa bbbb|cccc"},
        {"aa   bb cccc dd", 3, "aa   bb|cccc dd"},             // spaces inside a line stay, at a break they go
        {"abcdefghijklmnopqrstuvwxy", 3, "abcdefghij|klmnopqrst|uvwxy"}, // a word wider than a line is cut
        {"one\ntwo", 3, "one|two"},                             // the text's own line ends
        {"", 3, ""},
        {"aaaa bbbb cccc dddd eeee ffff", 2, "aaaa bbbb|cccc dd..."}, // the rest cut, the last line with dots
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9|\xC3\xA9"}, // never inside a character
    };
    std::vector<std::string> wrapped(std::size(wraps));
    gPassWork[2] = [&] {
        for (size_t i = 0; i < std::size(wraps); ++i)
        {
            QVScript* script = Gameplay().GetScript();
            script->GetGlobals().SetTableValue("__wrapText", QVString(wraps[i].text));
            wrapped[i] = Ask("table.concat(QVWrapText(__wrapText, function(t) return #t * 10 end, 100, " +
                             std::to_string(wraps[i].maxLines) + "), '|')");
        }
    };
    RunGame(30, 4);

    for (size_t i = 0; i < std::size(wraps); ++i)
        EXPECT_EQ(wrapped[i], wraps[i].lines) << wraps[i].text;
    EXPECT_EQ(volume, "0.6 0.6") << mLog;
    EXPECT_EQ(binding, "QVKeyBindingsMenu true true") << mLog;
    EXPECT_EQ(pressNew.substr(0, 15), "KEYS_PRESS_NEW ") << pressNew;
    const int lines = std::atoi(pressNew.c_str() + 15);
    EXPECT_GE(lines, 2) << pressNew;
    EXPECT_LE(lines, 3) << pressNew;
    EXPECT_EQ(pressNew.substr(pressNew.find(' ', 15)), " true true true true") << pressNew;
    EXPECT_EQ(Count("Key binding: WALK_FORWARD takes S, which WALK_BACK has too"), 1u) << mLog;
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The mouse in the main menu as a player uses it: the pointer moved onto New game (window
// messages, client pixels from the top left of the 320 x 180 window) chooses it over the keys'
// choice, and a click of the left button starts the game: the menu closes and the character on
// the planet is the player.
TEST_F(QVMenuScreensGameTest, APointerClickOnNewGameStartsTheGame)
{
    std::string atStart;
    std::string chosen;
    std::string afterClick;
    int32_t x = -1;
    int32_t y = -1;
    gPassWork[3] = [&] {
        // The keys' choice on the second row: the pointer's hover must choose New game itself.
        atStart = TopMenu() + " " + Ask("(function() QVMenus:Top():SetFocus(2) return QVMenus:Top().Focus end)()");
        // The centre of New game, and first a place on the panel beside the buttons, so that
        // the pointer moves onto the button afterwards.
        x = std::atoi(Ask("(function() local b = QVMenus:Top().Buttons[1].SystemTile return math.floor("
                          "(b:GetWorldLowerLeft().x + b:GetWorldUpperRight().x) / 2) end)()").c_str());
        y = 180 - std::atoi(Ask("(function() local b = QVMenus:Top().Buttons[1].SystemTile return math.floor("
                                "(b:GetWorldLowerLeft().y + b:GetWorldUpperRight().y) / 2) end)()").c_str());
        PostMouse(0, 0, 0);
        PostMouseMove(4, 4);
    };
    gPassWork[4] = [&] { PostMouseMove(x, y); };
    gPassWork[5] = [&] {
        chosen = Ask("QVMenus:Top().Focus");
        PostMouse(0, 0, QV_RI_MOUSE_LEFT_BUTTON_DOWN);
    };
    gPassWork[6] = [] { PostMouse(0, 0, QV_RI_MOUSE_LEFT_BUTTON_UP); };
    gPassWork[9] = [&] {
        afterClick = TopMenu() + " " + Ask("System.GetPlayerControlActor() == StartScene.Player") + " " + Ask("gGame.Played");
    };
    RunGame(10, 4);

    EXPECT_EQ(atStart, "QVMainMenu 2") << mLog;
    EXPECT_GT(x, 0);
    EXPECT_GT(y, 0);
    EXPECT_EQ(chosen, "1") << mLog;
    EXPECT_EQ(afterClick, "none true true") << mLog;
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

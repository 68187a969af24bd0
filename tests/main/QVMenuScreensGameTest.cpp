#include "main/QVGameTestFiles.h"
#include "main/QVRealGameFixture.h"

#include "game/QVGameplayContext.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
constexpr uint32_t kVirtualKeyReturn = 0x0D;
constexpr uint16_t kScanCodeReturn = 0x1C;
constexpr uint32_t kVirtualKeyEscape = 0x1B;
constexpr uint16_t kScanCodeEscape = 0x01;
constexpr uint32_t kVirtualKeyDown = 0x28;
constexpr uint16_t kScanCodeDown = 0x50;

// The text of a Lua expression in the game's gameplay state.
std::string Ask(const std::string& inExpression)
{
    QVScript* script = Gameplay().GetScript();
    if (!script->RunString(("__menuAnswer = tostring(" + inExpression + ")").c_str()))
        return "<error>";
    return script->GetGlobal("__menuAnswer").AsString("").GetStd();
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
// place; Esc resumes. Then Esc, Main menu and Yes go back to the main menu over the world of the
// start (loaded again), which now offers Continue, and Continue loads the save.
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
        PostArrowKey(kVirtualKeyDown, kScanCodeDown, true);
    };
    gPassWork[11] = [] { PostArrowKey(kVirtualKeyDown, kScanCodeDown, false); };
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
        TapAt(26 + 2 * step, kVirtualKeyDown, kScanCodeDown, true);
    TapAt(34, kVirtualKeyReturn, kScanCodeReturn); // Main menu
    TapAt(36, kVirtualKeyReturn, kScanCodeReturn); // Yes
    gPassWork[39] = [&] {
        atMainMenu = TopMenu() + " " + Ask("#QVMenus:Top().Rows") + " " + Ask("System.GetPlayerControlActor() == StartScene.Viewer") +
                     " " + Ask("System.GetPaused()");
    };
    TapAt(40, kVirtualKeyDown, kScanCodeDown, true);
    TapAt(42, kVirtualKeyReturn, kScanCodeReturn); // Continue
    RunGame(50, 4);

    EXPECT_EQ(playing, "none true false") << mLog;
    EXPECT_EQ(paused, "QVPauseMenu true") << mLog;
    EXPECT_EQ(saved, "QVPauseMenu PLACE_SPACE SAVE_DONE") << mLog;
    EXPECT_TRUE(std::filesystem::exists(mFolder.GetPath() / "UserData" / "Save 1.sav"));
    EXPECT_EQ(resumed, "none false") << mLog;
    // New game, Continue, Load, Options, Quit.
    EXPECT_EQ(atMainMenu, "QVMainMenu 5 true false") << mLog;
    // The main menu's world (kept at the start), then the save.
    EXPECT_EQ(Count("Load Game: "), 2u) << mLog;
    EXPECT_EQ(Count("Game loaded: PLACE_SPACE"), 1u) << mLog;
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The options by the keys: Right raises the music's volume by a tenth at once (the current options
// and the profile hold it); in the controls, Enter on "Walk forward" and then S binds S to it, and
// the menu names the action that has S too.
TEST_F(QVMenuScreensGameTest, OptionsChangeAtOnceAndAKeyIsBoundByPressingIt)
{
    constexpr uint32_t kVirtualKeyRight = 0x27;
    constexpr uint16_t kScanCodeRight = 0x4D;
    std::string volume;
    std::string binding;
    gPassWork[3] = [] { Ask("QVMenus:Open(QVOptionsMenu)"); };
    TapAt(4, kVirtualKeyRight, kScanCodeRight, true);
    gPassWork[7] = [&] { volume = Ask("Options.MusicVolume") + " " + Ask("Profile.GetOptions().MusicVolume"); };
    for (int step = 0; step < 6; ++step)
        TapAt(8 + 2 * step, kVirtualKeyDown, kScanCodeDown, true);
    TapAt(20, kVirtualKeyReturn, kScanCodeReturn); // Controls
    TapAt(22, kVirtualKeyReturn, kScanCodeReturn); // Walk forward
    gPassWork[25] = [] { PostLetterKey('S', kScanCodeS, true); };
    gPassWork[26] = [] { PostLetterKey('S', kScanCodeS, false); };
    gPassWork[29] = [&] {
        binding = TopMenu() + " " + Ask("Profile.GetKeyBindings().WALK_FORWARD == QVInput.KEY_S") + " " +
                  Ask("QVActionBindings.KeyboardMouseControlMap.WALK_FORWARD == QVInput.KEY_S");
    };
    RunGame(30, 4);

    EXPECT_EQ(volume, "0.6 0.6") << mLog;
    EXPECT_EQ(binding, "QVKeyBindingsMenu true true") << mLog;
    EXPECT_EQ(Count("Key binding: WALK_FORWARD takes S, which WALK_BACK has too"), 1u) << mLog;
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

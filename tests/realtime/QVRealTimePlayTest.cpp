#include "realtime/QVPlayPictureChecks.h"
#include "realtime/QVPlayerSession.h"
#include "realtime/QVXKeyboard.h"

#include "common/QVTestSupport.h"
#include "common/QVVirtualDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace
{
using namespace std::chrono_literals;

// The time the game has to open its window and begin: without shader caches it compiles every
// shader of its passes first.
constexpr std::chrono::seconds kBeginDeadline{300};
// The time the terrain and sky have to appear once the game has begun.
constexpr std::chrono::seconds kPictureDeadline{120};
// How long W is held, and the time the picture is watched standing still.
constexpr std::chrono::seconds kWalkTime{2};

// The build's run folder: beside this test's folder in the build tree (tests/ and run/ are
// siblings), or QV_RUN_DIR.
std::filesystem::path RunFolder()
{
    if (const char* fromEnvironment = std::getenv("QV_RUN_DIR"))
        return fromEnvironment;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "run";
}

// Screenshots until the menu's panel shows what its reference shows (its text drawn once its
// font is made), then the comparison with the reference; the last screenshot.
QVTestImage ShowsMenu(QVPlayerSession& ioGame, QVXKeyboard& ioKeyboard, const std::string& inReference, int inRows)
{
    QVTestImage picture;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do
    {
        picture = ioGame.TakeScreenshot(ioKeyboard, std::chrono::seconds(30));
        if (QVMatchesReference(inReference, QVMenuPanel(picture, inRows), QV_MENU_PANEL_OUTLIER_SHARE))
            break;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    } while (std::chrono::steady_clock::now() < deadline && ioGame.IsRunning());
    std::cout << inReference << ": " << QVReferenceOutliers(inReference, QVMenuPanel(picture, inRows))
              << " pixels off the reference" << std::endl;
    QVCompareWithReferenceImage(inReference, QVMenuPanel(picture, inRows), 0, QV_MENU_PANEL_OUTLIER_SHARE);
    return picture;
}

// A menu key pressed and held until the log line of what it did comes (the menus log each open,
// close and move), then let go, and a screenshot taken: the game's frames went on past the
// release, so the next press is a new one however slowly the frames run (a release and the next
// press in one frame would be one long press). Empty when the line came, else what went wrong.
std::string MenuKey(QVPlayerSession& ioGame, QVXKeyboard& ioKeyboard, const char* inKey, const std::string& inLogLine,
                    size_t inCount)
{
    if (!ioKeyboard.SetKey(inKey, true))
        return std::string("no key ") + inKey;
    const bool done = ioGame.WaitForLog(inLogLine, std::chrono::seconds(60), inCount);
    ioKeyboard.SetKey(inKey, false);
    if (!done)
        return std::string(inKey) + " did not lead to \"" + inLogLine + "\" (" + std::to_string(inCount) + ")\n" +
               ioGame.ReadLog();
    if (ioGame.IsRunning() && ioGame.TakeScreenshot(ioKeyboard, std::chrono::seconds(30)).IsEmpty())
        return std::string("no screenshot after ") + inKey;
    return "";
}

// The player's position in its planet's frame from the log line that begins with the text
// ("... player at x y z"); empty when there is none.
std::vector<double> LoggedPosition(const std::string& inLog, const std::string& inText)
{
    const size_t line = inLog.find(inText);
    const size_t at = line == std::string::npos ? line : inLog.find("player at ", line);
    std::vector<double> position(3);
    if (at == std::string::npos ||
        std::sscanf(inLog.c_str() + at, "player at %lf %lf %lf", &position[0], &position[1], &position[2]) != 3)
        return {};
    return position;
}

} // namespace

// A player's first minutes, on the real executable started as a player starts it (default options
// and content, a 1280 x 720 window on an X display, the real clock), driven through the X
// server's keyboard: the game opens at its main menu (its panel compared with the reference), Enter
// starts a new game and the game shows the planet's sky and ground, holding W walks the character
// (the ground in the picture moves), the HUD's status plate shows at the lower left and F2 hides
// it (screenshot mode) and shows it again, F beside the parked shuttle boards it, Esc shows the
// pause menu (compared with its reference), Save writes a savegame, Main menu and Load bring the
// game back where it was saved, and Quit from the pause menu ends it in order with 0.
TEST(QVRealTimePlay, SkyAndGroundWalkingBoardingTheShuttleAndClosing)
{
    if (!QVVirtualDisplay::IsInstalled())
        GTEST_SKIP() << "Xvfb is not installed";
    const std::filesystem::path runFolder = RunFolder();
    ASSERT_TRUE(std::filesystem::exists(runFolder / "tolvar")) << "no executable in " << runFolder;
    QVVirtualDisplay display;
    ASSERT_FALSE(display.GetName().empty()) << "Xvfb did not start";
    QVXKeyboard keyboard(display.GetName());
    ASSERT_TRUE(keyboard.IsReady()) << "no XTest extension on " << display.GetName();
    // The pointer rests in the window's corner (the window is as large as the screen), away from
    // the menus' buttons, which it would choose.
    keyboard.MovePointer(1270, 710);

    QVPlayerSession game(runFolder, display.GetName());
    ASSERT_TRUE(game.WaitForLog("BEGIN GAME", kBeginDeadline))
        << "the game did not begin:\n" << game.ReadLog() << game.ReadOutput();
    // What a window manager does with a window that opens: it gets the keyboard.
    ASSERT_TRUE(keyboard.FocusWindow("Tolvar")) << "no window named Tolvar on " << display.GetName();

    // The main menu over the space scene: New game chosen, Load, Options and Quit (no save yet).
    ASSERT_TRUE(game.WaitForLog("Menu opened: QVMainMenu", kPictureDeadline)) << game.ReadLog();
    const QVTestImage mainMenu = ShowsMenu(game, keyboard, "RealTimeMainMenu", 4);
    ASSERT_EQ(mainMenu.mWidth, 1280);
    // Enter starts a new game: the loading screen, then the planet.
    ASSERT_EQ(MenuKey(game, keyboard, "Return", "Menu closed: QVMainMenu", 1), "");

    // The planet's terrain and sky come from the generation thread: the picture is taken again
    // until it shows them.
    QVTestImage picture;
    std::string missing = "no picture";
    const auto pictureDeadline = std::chrono::steady_clock::now() + kPictureDeadline;
    while (!missing.empty() && std::chrono::steady_clock::now() < pictureDeadline && game.IsRunning())
    {
        picture = game.TakeScreenshot(keyboard, 30s);
        missing = QVMissingSkyAndGround(picture);
        if (!missing.empty())
            std::this_thread::sleep_for(2s);
    }
    ASSERT_EQ(missing, "") << "the game shows no sky and ground " << kPictureDeadline.count()
                           << " s after it began\n" << game.ReadLog() << game.ReadOutput();
    ASSERT_EQ(picture.mWidth, 1280);
    ASSERT_EQ(picture.mHeight, 720);

    // Holding W walks the character ahead, toward the shuttle parked ahead on its right: the
    // ground in the picture moves, clearly more than it changes while the player stands still
    // (the walker pacing, the terrain's detail coming in). The game holds still while the ground
    // under the character is made (its loading wait, which ignores the keys), and how long that
    // takes depends on the machine: the walk is tried again until it moves the picture or the
    // deadline passes.
    std::string walkMissing;
    QVTestImage walked;
    const auto walkDeadline = std::chrono::steady_clock::now() + kPictureDeadline;
    do
    {
        const QVTestImage standing = game.TakeScreenshot(keyboard, 30s);
        std::this_thread::sleep_for(kWalkTime);
        const QVTestImage stood = game.TakeScreenshot(keyboard, 30s);
        ASSERT_TRUE(keyboard.SetKey("w", true));
        std::this_thread::sleep_for(kWalkTime);
        ASSERT_TRUE(keyboard.SetKey("w", false));
        walked = game.TakeScreenshot(keyboard, 30s);
        ASSERT_FALSE(standing.IsEmpty() || stood.IsEmpty() || walked.IsEmpty()) << game.ReadLog();
        walkMissing = QVMissingWalk(standing, stood, walked);
    } while (!walkMissing.empty() && std::chrono::steady_clock::now() < walkDeadline && game.IsRunning());
    EXPECT_EQ(walkMissing, "");
    EXPECT_EQ(QVMissingSkyAndGround(walked), "") << "after walking";

    // Standing on the planet after the walk, the HUD shows; F2 hides it (screenshot mode: the
    // picture shows the world alone there) and F2 again brings it back. The key is held until the
    // game says it switched (a slow frame can outlast a short tap), and the picture is taken again
    // until it shows the change: the panels follow within a few frames.
    EXPECT_EQ(QVMissingStatusBar(walked), "") << "the HUD's status plate, after walking";
    const auto switchScreenshotMode = [&](const char* inLogLine) {
        EXPECT_TRUE(keyboard.SetKey("F2", true));
        const bool switched = game.WaitForLog(inLogLine, 30s);
        EXPECT_TRUE(keyboard.SetKey("F2", false));
        return switched;
    };
    const auto pictureUntil = [&](bool inBarShown) {
        QVTestImage image;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        do
        {
            image = game.TakeScreenshot(keyboard, 30s);
        } while ((QVMissingStatusBar(image).empty() != inBarShown) && std::chrono::steady_clock::now() < deadline &&
                 game.IsRunning());
        return image;
    };
    ASSERT_TRUE(switchScreenshotMode("Screenshot mode on: the HUD is hidden")) << game.ReadLog();
    const QVTestImage hidden = pictureUntil(false);
    EXPECT_NE(QVMissingStatusBar(hidden), "") << "the HUD shows in screenshot mode";
    EXPECT_EQ(QVMissingSkyAndGround(hidden), "") << "in screenshot mode";
    ASSERT_TRUE(switchScreenshotMode("Screenshot mode off: the HUD shows")) << game.ReadLog();
    const QVTestImage shown = pictureUntil(true);
    EXPECT_EQ(QVMissingStatusBar(shown), "") << "the HUD's status plate, back after screenshot mode";

    // The shuttle stands about 7 m from where the character started, less after its walk ahead:
    // within boarding distance, F boards it. A screenshot after it shows that frames ran since.
    ASSERT_TRUE(keyboard.Tap("f", 500ms));
    EXPECT_FALSE(game.TakeScreenshot(keyboard, 30s).IsEmpty());
    EXPECT_TRUE(game.WaitForLog("Player Controlled Actor: Lander", 30s)) << "F beside the shuttle did not board it\n"
                                                                        << game.ReadLog();

    // Esc pauses: the pause menu (Resume chosen, Save, Load, Options, Main menu, Quit).
    ASSERT_EQ(MenuKey(game, keyboard, "Escape", "Menu opened: QVPauseMenu", 1), "");
    ShowsMenu(game, keyboard, "RealTimePauseMenu", 6);
    // Save, New save, and Enter on the name offered: the game is saved and the pause menu is back.
    ASSERT_EQ(MenuKey(game, keyboard, "Down", "Menu focus: QVPauseMenu row 2", 1), "");
    ASSERT_EQ(MenuKey(game, keyboard, "Return", "Menu opened: QVSaveMenu", 1), "");
    ASSERT_EQ(MenuKey(game, keyboard, "Return", "Menu opened: QVSaveNameMenu", 1), "");
    ASSERT_EQ(MenuKey(game, keyboard, "Return", "Savegame Save 1.sav asked for", 1), "");
    ASSERT_TRUE(game.WaitForLog("Save Game: ", 30s));
    EXPECT_TRUE(QVWaitUntil([&] { return std::filesystem::exists(game.GetFolder() / "UserData" / "Save 1.sav"); }, 30s));
    // Main menu (asked again): the main menu, now with Continue.
    for (int row = 3; row <= 5; ++row)
        ASSERT_EQ(MenuKey(game, keyboard, "Down", "Menu focus: QVPauseMenu row " + std::to_string(row), 1), "");
    ASSERT_EQ(MenuKey(game, keyboard, "Return", "Menu opened: QVConfirmMenu", 1), "");
    ASSERT_EQ(MenuKey(game, keyboard, "Return", "Menu opened: QVMainMenu", 2), "");
    // Load, and the save: the game comes back where it was saved.
    ASSERT_EQ(MenuKey(game, keyboard, "Down", "Menu focus: QVMainMenu row 2", 1), "");
    ASSERT_EQ(MenuKey(game, keyboard, "Down", "Menu focus: QVMainMenu row 3", 1), "");
    ASSERT_EQ(MenuKey(game, keyboard, "Return", "Menu opened: QVLoadMenu", 1), "");
    ASSERT_EQ(MenuKey(game, keyboard, "Return", "Game loaded: ", 1), "");
    {
        const std::string log = game.ReadLog();
        const std::vector<double> saved = LoggedPosition(log, "Savegame Save 1.sav asked for");
        const std::vector<double> loaded = LoggedPosition(log, "Game loaded: ");
        ASSERT_EQ(saved.size(), 3u) << log;
        ASSERT_EQ(loaded.size(), 3u) << log;
        EXPECT_LT(std::hypot(saved[0] - loaded[0], saved[1] - loaded[1], saved[2] - loaded[2]), 0.5)
            << "the load did not bring the player back where the game was saved\n" << log;
        EXPECT_NE(log.find("Game loaded: PLACE_FLIGHT"), std::string::npos) << "saved in the shuttle\n" << log;
    }
    EXPECT_TRUE(game.WaitForLog("Loading (load) done", kPictureDeadline)) << game.ReadLog();
    EXPECT_FALSE(game.TakeScreenshot(keyboard, 30s).IsEmpty());

    // Quit from the pause menu (asked again) ends the game with 0.
    ASSERT_EQ(MenuKey(game, keyboard, "Escape", "Menu opened: QVPauseMenu", 2), "");
    for (int row = 2; row <= 6; ++row)
        ASSERT_EQ(MenuKey(game, keyboard, "Down", "Menu focus: QVPauseMenu row " + std::to_string(row), 1 + (row <= 5 ? 1 : 0)), "");
    ASSERT_EQ(MenuKey(game, keyboard, "Return", "Menu opened: QVConfirmMenu", 2), "");
    ASSERT_TRUE(keyboard.Tap("Return", 150ms));
    const int exitCode = game.WaitForExit(60s);
    EXPECT_EQ(exitCode, 0) << "quitting the game\n" << game.ReadOutput();
    // The log is complete once the game has ended.
    const std::string log = game.ReadLog();
    EXPECT_NE(log.find("END LOG"), std::string::npos) << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

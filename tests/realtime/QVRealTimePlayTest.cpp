#include "realtime/QVImageBand.h"
#include "realtime/QVPlayerSession.h"
#include "realtime/QVXKeyboard.h"

#include "common/QVVirtualDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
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
// The least mean change per channel of the ground's pixels that a walk of that time makes.
constexpr double kLeastWalkDifference = 4.0;

// The build's run folder: beside this test's folder in the build tree (tests/ and run/ are
// siblings), or QV_RUN_DIR.
std::filesystem::path RunFolder()
{
    if (const char* fromEnvironment = std::getenv("QV_RUN_DIR"))
        return fromEnvironment;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "run";
}

// The sky: the upper third of the picture; the ground: the lower third.
QVImageBand Sky(const QVTestImage& inImage)
{
    return {0, inImage.mHeight / 3};
}

QVImageBand Ground(const QVTestImage& inImage)
{
    return {inImage.mHeight * 2 / 3, inImage.mHeight};
}

std::string Describe(const QVBandLook& inLook)
{
    std::ostringstream text;
    text << "mean colour (" << inLook.mRed << ", " << inLook.mGreen << ", " << inLook.mBlue << "), brightness spread "
         << inLook.mBrightnessSpread << ", black share " << inLook.mBlackShare;
    return text.str();
}

// What a player standing on the planet sees: a sky above and ground below, neither of them black
// or a flat colour, and not the same. Empty when the picture shows that, else what is missing.
std::string MissingSkyAndGround(const QVTestImage& inImage)
{
    if (inImage.IsEmpty())
        return "no picture";
    const QVBandLook sky = QVLookAtBand(inImage, Sky(inImage));
    const QVBandLook ground = QVLookAtBand(inImage, Ground(inImage));
    std::ostringstream missing;
    for (const auto& [name, look] : {std::pair{"sky", sky}, std::pair{"ground", ground}})
    {
        // Mostly black: nothing drawn, or night where the game starts at noon.
        if (look.mBlackShare > 0.5 || look.mBrightness < 20.0)
            missing << name << " is black; ";
        // A flat colour: a clear screen or a single quad, not a world.
        else if (look.mBrightnessSpread < 1.0)
            missing << name << " is a flat colour; ";
    }
    if (QVColourDistance(sky, ground) < 20.0)
        missing << "the sky and the ground look alike; ";
    if (!missing.str().empty())
        missing << "sky: " << Describe(sky) << "; ground: " << Describe(ground);
    return missing.str();
}
} // namespace

// A player's first minute, on the real executable started as a player starts it (default options
// and content, a 1280 x 720 window on an X display, the real clock), driven through the X
// server's keyboard: the game shows the planet's sky and ground, holding W walks the character
// (the ground in the picture moves), F beside the parked shuttle boards it, and closing the game
// (SIGTERM) ends it in order with 0.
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
    // The pointer rests in the middle of the screen, which the window (as large as the screen)
    // covers.
    keyboard.MovePointer(640, 360);

    QVPlayerSession game(runFolder, display.GetName());
    ASSERT_TRUE(game.WaitForLog("BEGIN GAME", kBeginDeadline))
        << "the game did not begin:\n" << game.ReadLog() << game.ReadOutput();
    // What a window manager does with a window that opens: it gets the keyboard.
    ASSERT_TRUE(keyboard.FocusWindow("Tolvar")) << "no window named Tolvar on " << display.GetName();

    // The planet's terrain and sky come from the generation thread: the picture is taken again
    // until it shows them.
    QVTestImage picture;
    std::string missing = "no picture";
    const auto pictureDeadline = std::chrono::steady_clock::now() + kPictureDeadline;
    while (!missing.empty() && std::chrono::steady_clock::now() < pictureDeadline && game.IsRunning())
    {
        picture = game.TakeScreenshot(keyboard, 30s);
        missing = MissingSkyAndGround(picture);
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
    double still = 0.0;
    double moved = 0.0;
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
        still = QVMeanDifference(standing, stood, Ground(stood));
        moved = QVMeanDifference(stood, walked, Ground(stood));
    } while (moved <= std::max(kLeastWalkDifference, 3.0 * still) && std::chrono::steady_clock::now() < walkDeadline &&
             game.IsRunning());
    EXPECT_GT(moved, std::max(kLeastWalkDifference, 3.0 * still))
        << "the ground did not move while W was held (standing still it changed by " << still << ")";
    EXPECT_EQ(MissingSkyAndGround(walked), "") << "after walking";

    // The shuttle stands about 7 m from where the character started, less after its walk ahead:
    // within boarding distance, F boards it. A screenshot after it shows that frames ran since.
    ASSERT_TRUE(keyboard.Tap("f", 500ms));
    EXPECT_FALSE(game.TakeScreenshot(keyboard, 30s).IsEmpty());

    const int exitCode = game.Terminate(60s);
    EXPECT_EQ(exitCode, 0) << "closing the game\n" << game.ReadOutput();
    // The log is complete once the game has ended.
    const std::string log = game.ReadLog();
    EXPECT_NE(log.find("Player Controlled Actor: Lander"), std::string::npos) << "F beside the shuttle did not board it\n"
                                                                           << log;
    EXPECT_NE(log.find("END LOG"), std::string::npos) << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

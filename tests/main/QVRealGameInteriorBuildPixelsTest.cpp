// The interior build mode's schematic in the real game's own 1280 x 720 pictures: the grid
// display is a lattice of small dim spheres and nothing more. Its unlit spheres are drawn by a
// pass that writes the colour and the distance but not the emission of the scene's targets; were
// the emission left undefined there, the bloom would spread it into a bright dotted haze over
// the whole schematic.

#include "main/QVRealGameFixture.h"

#include "common/QVReferenceImage.h"
#include "game/QVGameplayContext.h"
#include "game/QVGame.h"
#include "platform/os/QVOSClock.h"
#include "render/context/QVRenderContext.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{
constexpr uint16_t kInteriorBuildPixelsScanCodeB = 0x30;

// The viewer's seat at the game's own 1280 x 720: the test counts pixels of the schematic.
class QVRealGameBuildPixelsTest : public QVRealGameFixture
{
protected:
    void SetUp() override
    {
        QVRealGameFixture::SetUp();
        StartAsViewer();
    }
};

// Pixels of the left half of the picture (the schematic's side; the generator's board, whose
// colours change as it runs, lies on the right) that differ by more than a little between the
// two pictures.
int ChangedPixelsOnTheLeft(const QVTestImage& inFirst, const QVTestImage& inSecond)
{
    int changed = 0;
    for (int y = 0; y < inFirst.mHeight; ++y)
        for (int x = 0; x < inFirst.mWidth / 2; ++x)
        {
            const size_t at = (static_cast<size_t>(y) * inFirst.mWidth + x) * 4;
            int difference = 0;
            for (size_t c = 0; c < 3; ++c)
                difference += std::abs(static_cast<int>(inFirst.mRGBA[at + c]) - static_cast<int>(inSecond.mRGBA[at + c]));
            changed += difference > 24 ? 1 : 0;
        }
    return changed;
}

// Bright, strongly coloured pixels: the schematic's own colours are greys and dim tints.
bool IsBrightTint(int inRed, int inGreen, int inBlue)
{
    const int high = std::max({inRed, inGreen, inBlue});
    const int low = std::min({inRed, inGreen, inBlue});
    return high > 180 && high - low > 120;
}
} // namespace

TEST_F(QVRealGameBuildPixelsTest, TheGridDisplayShowsOnlyItsSmallSpheres)
{
    UseTestClock(QVOSGetPerformanceFrequency() / 60);
    constexpr int kLast = 120;
    constexpr int kKey = 6;
    constexpr int kShown = 24;
    constexpr int kHide = 26;
    constexpr int kHidden = 32;
    int startedAt = 0;
    bool hidden = false;
    EveryPass(2, kLast, [&](int pass) {
        if (!startedAt)
        {
            if (Gameplay().GetCurrentScene() && pass > 10)
                startedAt = pass;
            return;
        }
        const int at = pass - startedAt;
        if (at == kKey || at == kKey + 2)
            PostLetterKey('B', kInteriorBuildPixelsScanCodeB, at == kKey);
        if (at == kShown || at == kHidden)
            RunningGame().GetRender()->PostMessage(QVMessage::Acquire(QVMSG_SAVE_SCREENSHOT));
        if (at == kHide)
        {
            // Only the grid display leaves the scene; the map, doors, cursor and board stay.
            QVScript* script = Gameplay().GetScript();
            ASSERT_TRUE(script->RunString("__hidden = QVInteriorBuild.On and QVInteriorBuild.Displays.Grid ~= nil\n"
                                          "QVInteriorBuild:Show(StartScene, 'Grid', nil)"));
            hidden = script->GetGlobal("__hidden").AsBool(false);
        }
        if (at == kHidden + 2)
            EndAfterPass(pass);
    });
    // The render side on the main thread, so that each screenshot is of the pass that asked.
    RunGame(kLast, 3);

    ASSERT_TRUE(hidden) << "the build mode is on with its grid display";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
    const std::vector<std::filesystem::path> shots = Screenshots();
    ASSERT_EQ(shots.size(), 2u);
    if (const char* keep = std::getenv("QV_BUILD_SHOTS"))
        for (size_t i = 0; i < shots.size(); ++i)
            std::filesystem::copy_file(shots[i], std::filesystem::path(keep) / ("build-" + std::to_string(i) + ".bmp"),
                                       std::filesystem::copy_options::overwrite_existing);
    const QVTestImage shown = QVLoadTestImage(shots[0]);
    const QVTestImage gone = QVLoadTestImage(shots[1]);
    ASSERT_FALSE(shown.IsEmpty());
    ASSERT_EQ(shown.mWidth, 1280);
    ASSERT_EQ(gone.mWidth, shown.mWidth);
    ASSERT_EQ(gone.mHeight, shown.mHeight);

    // The 8 x 8 grid points are spheres of 0.25 m seen from over 20 m: a few dozen pixels each.
    const int changed = ChangedPixelsOnTheLeft(shown, gone);
    EXPECT_GT(changed, 200) << "the grid's spheres are drawn";
    EXPECT_LT(changed, 6000) << "nothing but the spheres comes and goes with the grid display";
    EXPECT_LT(QVCountPixels(shown, IsBrightTint), 200) << "no bright haze over the schematic";
}

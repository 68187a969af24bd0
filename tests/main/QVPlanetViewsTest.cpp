// Screenshots of the real game on the software GPU: the default planet seen from orbit and from
// its surface, compared with reference images. The pictures must not depend on timing: the main
// thread's clock is a fixed test clock (1/60 s a pass, no frame-rate limit), the planet stands
// still, and the capture waits (with a deadline) until the generation context reports its work
// complete, nothing is loading and the render side has no planet task queued, for several passes
// in a row. Each view passes with and without a render thread of its own, against one reference.
//
// The references are regenerated with scripts/make-reference-images.sh (QV_UPDATE_REFERENCE_IMAGES=1
// writes them from the run without a render thread; the run with one then compares with them).

#include "common/QVReferenceImage.h"
#include "common/QVTestSupport.h"
#include "main/QVRealGameFixture.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/planet/QVPlanetEntity.h"
#include "game/scene/QVScene.h"
#include "content/planets/QVPlanetDef.h"
#include "platform/os/QVOSClock.h"
#include "render/context/QVRenderContext.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

namespace
{
// The window the pictures are taken in.
constexpr int kPlanetViewsWidth = 160;
constexpr int kPlanetViewsHeight = 90;
// Passes the settled state must hold before the capture (messages between the contexts settle
// within two frames, and lone height probes come a few passes apart), and the passes a view may
// take at most.
constexpr int kPlanetViewsSettledPasses = 10;
constexpr int kDeadlinePasses = 900;
// The orbit view's height above the surface, and the surface view's eye above the terrain (m).
constexpr double kOrbitAltitude = 1500000.0;
constexpr double kEyeHeight = 2.0;

enum class View
{
    Orbit,
    Surface,
    // The start scene's viewer, where the game puts it, turned toward the default planet.
    Distant,
};

// The scene's planet of the definition's name; null when none.
QVPlanetEntity* FindPlanet(QVScene& ioScene, const char* inName)
{
    for (QVEntity* entity : ioScene.GetPlanets())
    {
        QVPlanetEntity* planet = entity->AsPlanetEntity();
        if (planet && planet->GetPlanetDef() && planet->GetPlanetDef()->GetName() == QVEnum(inName))
            return planet;
    }
    return nullptr;
}

// The default planet's definition as a still planet of its own ("ViewTestPlanet"), placed on an
// orbit about the scene's origin with neither orbit nor spin.
QVPlanetEntity* AddStillPlanet(QVScene& ioScene)
{
    QVScript& script = *Gameplay().GetScript();
    EXPECT_TRUE(script.RunString("local planet = {} for k, v in pairs(TolvarPlanet) do planet[k] = v end "
                                 "planet.Name = 'ViewTestPlanet' planet.EntityType = 'Planet' "
                                 "planet.OrbitRadius = TolvarPlanet.Radius * 10 planet.OrbitTime = 0 "
                                 "planet.RotationTime = 0 StartScene.SystemScene:AddEntity(planet)"));
    for (QVEntity* entity : ioScene.GetPlanets())
    {
        QVPlanetEntity* planet = entity->AsPlanetEntity();
        if (planet && planet->GetPlanetDef() && planet->GetPlanetDef()->GetName() == QVEnum("ViewTestPlanet"))
            return planet;
    }
    return nullptr;
}

class QVPlanetViewsTest : public QVRealGameFixture, public testing::WithParamInterface<std::tuple<View, uint32_t>>
{
protected:
    void SetUp() override
    {
        QVRealGameFixture::SetUp();
        // A small generated sky: its six faces are drawn in the first frames.
        UseSmallWindow(kPlanetViewsWidth, kPlanetViewsHeight, 256);
        UseTestClock(QVOSGetPerformanceFrequency() / 60);
        // The views are taken from the viewer's seat out in space, moved where each view needs it.
        StartAsViewer();
    }

    // Runs the game until the view is placed and settled, takes the screenshot and answers it.
    QVTestImage Capture(View inView, uint32_t inProcessors)
    {
        QVPlanetEntity* planet = nullptr;
        QVEntity* viewer = nullptr;
        int placedAt = 0;
        int settledSince = 0;
        int capturedAt = 0;
        bool movedToGround = inView != View::Surface;
        std::string pending = "never placed";
        mWaited.clear();
        EveryPass(1, kDeadlinePasses + 3, [&](int inPass) {
            if (capturedAt)
                return;
            if (!planet)
            {
                QVScene* scene = Gameplay().GetCurrentScene();
                viewer = scene ? scene->GetReferenceEntity() : nullptr;
                if (!scene || !viewer)
                    return;
                planet = inView == View::Distant ? FindPlanet(*scene, "Tolvar") : AddStillPlanet(*scene);
                if (!planet)
                    return;
                scene->SetPlayerControlledActor(viewer);
                placedAt = inPass;
                return;
            }
            // The viewer goes into the planet, as an actor is taken in by the planet it comes
            // near (a plain entity is not): its camera's planet becomes the render side's current
            // planet view. In the planet's frame the viewer looks along +y with +z up: from orbit
            // at the planet's centre; on the surface it stands on the planet's top (+z) and looks
            // at the horizon.
            const double radius = planet->GetPlanetDef()->GetRadius();
            if (inPass == placedAt + 1 && inView == View::Distant)
            {
                // Yaw about +z from +y, then pitch up toward the planet.
                const QVPreciseVector to = planet->GetScenePosition() - viewer->GetScenePosition();
                const float yaw = static_cast<float>(std::atan2(-to.x, to.y));
                const float pitch = static_cast<float>(std::atan2(to.z, std::sqrt(to.x * to.x + to.y * to.y)));
                viewer->SetYawPitchRoll(QVVectorT<float>(yaw, pitch, 0.0f));
                settledSince = 0;
                return;
            }
            if (inPass == placedAt + 1)
            {
                viewer->SetParent(planet);
                if (inView == View::Orbit)
                    viewer->SetPlanetPosition(QVPreciseVector(0.0, -radius - kOrbitAltitude, 0.0));
                else
                    viewer->SetPlanetPosition(QVPreciseVector(0.0, 0.0, radius + 3000.0));
                viewer->SetYawPitchRoll(QVVectorT<float>(0.0f, 0.0f, 0.0f));
                settledSince = 0;
                return;
            }
            std::string now;
            if (!IsPictureSettled(now))
            {
                if (pending != now)
                    mWaited += "pass " + std::to_string(inPass) + ": " + now + "\n";
                pending = now;
                settledSince = 0;
                return;
            }
            if (!settledSince)
                settledSince = inPass;
            if (inPass - settledSince < kPlanetViewsSettledPasses)
                return;
            if (!movedToGround)
            {
                // The terrain under the viewer is known now: the eye goes just above it.
                const double ground = planet->GetTerrainRadius(0.0, 0.0, radius);
                viewer->SetPlanetPosition(QVPreciseVector(0.0, 0.0, ground + kEyeHeight));
                movedToGround = true;
                settledSince = 0;
                return;
            }
            RunningGame().GetRender()->PostMessage(QVMessage::Acquire(QVMSG_SAVE_SCREENSHOT));
            capturedAt = inPass;
            mWaited += "captured at pass " + std::to_string(inPass) + "\n";
            EndAfterPass(inPass + 1);
        });
        EndAfterPass(kDeadlinePasses + 2);
        RunSession(inProcessors);
        EXPECT_GT(capturedAt, 0) << "no capture within " << kDeadlinePasses << " passes; pending: " << pending;
        EXPECT_LE(capturedAt, kDeadlinePasses) << mWaited;
        for (const auto& entry : std::filesystem::directory_iterator(mFolder.GetPath()))
        {
            const std::string name = entry.path().filename().string();
            if (name.rfind("Screenshot-", 0) == 0 && entry.path().extension() == ".bmp")
                return QVLoadTestImage(entry.path());
        }
        return QVTestImage();
    }

    // What the capture waited for, pass by pass (shown with a failure).
    std::string mWaited;
};

std::string ViewName(View inView)
{
    return inView == View::Orbit ? "PlanetOrbit" : inView == View::Surface ? "PlanetSurface" : "PlanetDistant";
}

// Mean brightness (0..255, channels averaged) of a rectangle of the image.
double MeanBrightness(const QVTestImage& inImage, int inX0, int inY0, int inX1, int inY1)
{
    double sum = 0.0;
    int count = 0;
    for (int y = inY0; y < inY1; ++y)
    {
        for (int x = inX0; x < inX1; ++x)
        {
            const uint8_t* pixel = &inImage.mRGBA[(static_cast<size_t>(y) * inImage.mWidth + x) * 4];
            sum += (pixel[0] + pixel[1] + pixel[2]) / 3.0;
            ++count;
        }
    }
    return count ? sum / count : 0.0;
}
} // namespace

TEST_P(QVPlanetViewsTest, TheViewMatchesItsReferenceImage)
{
    const auto [view, processors] = GetParam();
    const QVTestImage shot = Capture(view, processors);
    ASSERT_FALSE(shot.IsEmpty()) << "no screenshot written";
    EXPECT_NE(mWaited.find("generation not complete"), std::string::npos)
        << "the planet's generation was seen and waited for:\n"
        << mWaited;
    EXPECT_EQ(shot.mWidth, kPlanetViewsWidth);
    EXPECT_EQ(shot.mHeight, kPlanetViewsHeight);
    EXPECT_EQ(mLog.find("<ERROR>"), std::string::npos) << mLog;
    // The references are written from the run without a render thread; the run with one is
    // compared with them.
    if (std::getenv("QV_UPDATE_REFERENCE_IMAGES") && processors > 3)
    {
        unsetenv("QV_UPDATE_REFERENCE_IMAGES");
        QVCompareWithReferenceImage(ViewName(view), shot);
        setenv("QV_UPDATE_REFERENCE_IMAGES", "1", 1);
        return;
    }
    QVCompareWithReferenceImage(ViewName(view), shot);
}

INSTANTIATE_TEST_SUITE_P(Views, QVPlanetViewsTest,
                         testing::Combine(testing::Values(View::Orbit, View::Surface), testing::Values(3u, 4u)),
                         [](const testing::TestParamInfo<std::tuple<View, uint32_t>>& inInfo) {
                             return ViewName(std::get<0>(inInfo.param)) + "_" +
                                    std::to_string(std::get<1>(inInfo.param)) + "Processors";
                         });

// The game as it starts: the default planet, still far off (beyond its own worldspace) and
// turning on its orbit, is drawn as a lit disc where the viewer turns to it. Its orbit moves it a
// little between the runs, so the disc is checked against the sky around it, not a reference.
class QVPlanetStartViewTest : public QVPlanetViewsTest
{
};

TEST_P(QVPlanetStartViewTest, TheDefaultPlanetIsSeenFromTheStart)
{
    const auto [view, processors] = GetParam();
    const QVTestImage shot = Capture(view, processors);
    ASSERT_FALSE(shot.IsEmpty()) << "no screenshot written";
    EXPECT_EQ(mLog.find("<ERROR>"), std::string::npos) << mLog;
    const int cx = kPlanetViewsWidth / 2;
    const int cy = kPlanetViewsHeight / 2;
    const double disc = MeanBrightness(shot, cx - 3, cy - 3, cx + 3, cy + 3);
    const double sky = MeanBrightness(shot, 0, 0, kPlanetViewsWidth, 8);
    EXPECT_GT(disc, sky + 20.0) << "the planet's disc at the centre: " << disc << ", the sky above: " << sky;
}

INSTANTIATE_TEST_SUITE_P(Start, QVPlanetStartViewTest, testing::Combine(testing::Values(View::Distant), testing::Values(3u, 4u)),
                         [](const testing::TestParamInfo<std::tuple<View, uint32_t>>& inInfo) {
                             return ViewName(std::get<0>(inInfo.param)) + "_" +
                                    std::to_string(std::get<1>(inInfo.param)) + "Processors";
                         });

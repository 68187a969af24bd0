// The real game's laser, from the player's character on the planet: the switch key puts the
// laser in the character's hand, the fire button holds its beams out along the look, the render
// side draws them with their value animation, and a screenshot of the game shows the red beam.

#include "main/QVRealGameFixture.h"

#include "common/QVReferenceImage.h"
#include "entities/components/QVComponentLookup.h"
#include "entities/components/equipment/QVPlayerEquipmentComponent.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "platform/os/QVOSClock.h"
#include "platform/window/QVOSWindowMessages.h"
#include "render/context/QVRenderContext.h"
#include "render/context/QVRenderMessages.h"
#include "render/geometry/QVBeamGeometry.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/context/QVMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr uint16_t kBeamsScanCodeQ = 0x10;

// The beams under the node.
void FindBeams(QVObject& inNode, std::vector<QVBeamGeometry*>& ioBeams)
{
    if (QVBeamGeometry* beam = inNode.AsBeamGeometry())
        ioBeams.push_back(beam);
    for (int32_t i = 0; i < inNode.GetChildCount(); ++i)
        FindBeams(*inNode.GetChild(i), ioBeams);
}

// The laser's red and its hot orange and pink glow: strong red, well above the blue.
bool IsLaserRed(int inRed, int inGreen, int inBlue)
{
    return inRed > 200 && inGreen < 180 && inBlue < 160 && inRed > inBlue + 80;
}

// The game at its own 1280 x 720, the character's start on the planet.
class QVRealGameBeamsTest : public QVRealGameFixture
{
};
} // namespace

TEST_F(QVRealGameBeamsTest, TheLaserInTheCharactersHandShowsItsBeam)
{
    UseTestClock(QVOSGetPerformanceFrequency() / 60);
    constexpr int kBudget = 900;
    int settledAt = 0;
    bool laserInHand = false;
    size_t standingBeams = 0;
    size_t beamsWhileFiring = 0;
    float longestBeam = 0.0f;
    float animatedGreen = 99.0f;
    size_t beamsAfterRelease = 99;
    EveryPass(2, kBudget, [&](int pass) {
        QVScene* scene = Gameplay().GetCurrentScene();
        QVEntity* player = scene ? FindEntity(*scene, "QVPlayer") : nullptr;
        if (!settledAt)
        {
            if (player && pass > 60 && Gameplay().IsGenerationComplete() && !Gameplay().IsLoadingBusy() &&
                !IsWaitingForLoading())
                settledAt = pass;
            return;
        }
        QVRenderContext* render = RunningGame().GetRender();
        const int at = pass - settledAt;
        if (at == 3)
            PostLetterKey('Q', kBeamsScanCodeQ, true);
        if (at == 5)
            PostLetterKey('Q', kBeamsScanCodeQ, false);
        // The laser in hand, not firing: the picture the beam is compared with.
        if (at == 8)
            render->PostMessage(QVMessage::Acquire(QVMSG_SAVE_SCREENSHOT));
        if (at == 10 && player)
        {
            // Beams already standing in the scene (the elevator's at the outpost) are not the
            // laser's.
            std::vector<QVBeamGeometry*> standing;
            if (QVSceneView* view = render->GetCurrentSceneView())
                FindBeams(*view, standing);
            standingBeams = standing.size();
            const QVPlayerEquipmentComponent* equipment = QVFindComponent<QVPlayerEquipmentComponent>(*player);
            const QVID held = equipment ? equipment->GetUsedEquipmentID(*player, QVEnum("WEAPON")) : QVID::None();
            const QVEntity* weapon = held.IsValid() ? player->GetHost().FindEntity(held) : nullptr;
            laserInHand = weapon && weapon->GetName() == QVString("Laser");
            PostMouse(0, 0, QV_RI_MOUSE_LEFT_BUTTON_DOWN);
        }
        if (at == 40)
        {
            std::vector<QVBeamGeometry*> beams;
            if (QVSceneView* view = render->GetCurrentSceneView())
                FindBeams(*view, beams);
            beamsWhileFiring = beams.size() - std::min(beams.size(), standingBeams);
            for (QVBeamGeometry* beam : beams)
            {
                longestBeam = std::max(longestBeam, beam->GetLength());
                // The laser's red core is the least green of the beams.
                animatedGreen = std::min(animatedGreen, beam->GetConstants().mColor1.y);
            }
            render->PostMessage(QVMessage::Acquire(QVMSG_SAVE_SCREENSHOT));
        }
        if (at == 42)
            PostMouse(0, 0, QV_RI_MOUSE_LEFT_BUTTON_UP);
        if (at == 50)
        {
            std::vector<QVBeamGeometry*> beams;
            if (QVSceneView* view = render->GetCurrentSceneView())
                FindBeams(*view, beams);
            beamsAfterRelease = beams.size() - std::min(beams.size(), standingBeams);
            EndAfterPass(pass + 1);
        }
    });
    // The render side on the main thread, so that the scene can be read between passes.
    RunGame(kBudget, 3);

    ASSERT_GT(settledAt, 0) << "the game settled on the planet";
    EXPECT_TRUE(laserInHand) << "the switch key put the laser in the character's hand";
    EXPECT_EQ(beamsWhileFiring, 3u) << "the laser holds out its three beams";
    EXPECT_GT(longestBeam, 1.0f) << "the beams reach along the look";
    EXPECT_NEAR(animatedGreen, 0.08f, 1e-3f) << "the beam animation coloured them";
    EXPECT_EQ(beamsAfterRelease, 0u) << "releasing the button removes the beams";
    EXPECT_EQ(Count("Cannot find particles with name"), 0u) << "the muzzle smoke and the sparks are defined";
    for (const char* type : {"QV_MESSAGE_UPDATE_BEAM", "QV_MESSAGE_PLAY_BEAM_ANIMATION"})
        EXPECT_EQ(Count(std::string(type) + " dropped"), 0u) << type;

    const std::vector<std::filesystem::path> shots = Screenshots();
    ASSERT_EQ(shots.size(), 2u);
    // With QV_BEAM_SHOTS set, the two pictures are kept there to be looked at.
    if (const char* keep = std::getenv("QV_BEAM_SHOTS"))
    {
        std::filesystem::copy_file(shots[0], std::filesystem::path(keep) / "before.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(shots[1], std::filesystem::path(keep) / "laser.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    const QVTestImage before = QVLoadTestImage(shots[0]);
    const QVTestImage firing = QVLoadTestImage(shots[1]);
    ASSERT_FALSE(before.IsEmpty());
    ASSERT_FALSE(firing.IsEmpty());
    EXPECT_GT(QVCountPixels(firing, IsLaserRed), QVCountPixels(before, IsLaserRed) + 300) << "the red beam is drawn";
}

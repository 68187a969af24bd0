// The game as a player starts it looks through the character's eyes: the render side's camera
// hangs under the character on the planet, whatever other cameras the scene holds, and the
// world is laid out around it (not around a seat out in space, 9,000 km away).

#include "main/QVGameTestFiles.h"
#include "main/QVRealGameFixture.h"

#include "entities/entity/QVEntity.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "render/context/QVRenderContext.h"
#include "render/views/QVCamera.h"
#include "render/views/entity/QVEntityView.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
class QVDefaultStartViewTest : public QVRealGameFixture
{
protected:
    void SetUp() override
    {
        QVRealGameFixture::SetUp();
        UseSmallWindow(160, 90);
    }
};

// Whether inNode is inAncestor or hangs somewhere under it.
bool IsUnder(const QVObject* inNode, const QVObject* inAncestor)
{
    for (const QVObject* node = inNode; node; node = node->GetParent())
    {
        if (node == inAncestor)
            return true;
    }
    return false;
}
} // namespace

// At the default start the character is the camera actor. A second camera, on the viewer's empty
// seat out in space and added after the character's (so that it would be the last to attach each
// frame), must not take the view: the camera stays under the character's view, at the origin of
// the laid-out world, with the character right beside it. The viewer's own camera is gone.
TEST_F(QVDefaultStartViewTest, TheRenderCameraFollowsTheCharacterWhateverOtherCamerasTheSceneHolds)
{
    struct Seen
    {
        bool viewerCameraAtStart = true;
        bool strayCameraMade = false;
        bool cameraUnderCharacter = false;
        double cameraFromOrigin = -1.0;
        double characterFromCamera = -1.0;
    } seen;
    gPassWork[2] = [&] {
        QVScript* script = Gameplay().GetScript();
        ASSERT_TRUE(script->RunString("__viewerCamera = StartScene.Viewer.Camera ~= nil\n"
                                      "local stray = { Name = 'Stray Camera', EntityType = 'Camera' }\n"
                                      "StartScene.Viewer.Engine:AddEntityChild(stray)\n"
                                      "__strayMade = stray.Engine ~= nil"));
        seen.viewerCameraAtStart = script->GetGlobal("__viewerCamera").AsBool(true);
        seen.strayCameraMade = script->GetGlobal("__strayMade").AsBool(false);
    };
    constexpr int kPasses = 12;
    gPassWork[kPasses] = [&] {
        QVScene* scene = Gameplay().GetCurrentScene();
        ASSERT_NE(scene, nullptr);
        QVEntity* character = FindEntity(*scene, "QVPlayer");
        ASSERT_NE(character, nullptr);
        ASSERT_EQ(scene->GetPlayerCameraActor(), character);
        // Three processors: the render context runs on this thread, between the passes.
        QVSceneView* view = RunningGame().GetRender()->FindSceneView(scene->GetSceneID());
        ASSERT_NE(view, nullptr);
        const QVObject* characterView = view->FindEntityView(character->GetID());
        ASSERT_NE(characterView, nullptr);
        const QVCamera* camera = view->GetCamera();
        seen.cameraUnderCharacter = IsUnder(camera, characterView);
        const QVPreciseVector at = camera->GetWorldTranslate();
        seen.cameraFromOrigin = at.Length();
        seen.characterFromCamera = (characterView->GetWorldTranslate() - at).Length();
    };
    RunGame(kPasses, 3);

    EXPECT_FALSE(seen.viewerCameraAtStart) << "the viewer carries no camera while the character is the player";
    EXPECT_TRUE(seen.strayCameraMade);
    EXPECT_TRUE(seen.cameraUnderCharacter);
    EXPECT_NEAR(seen.cameraFromOrigin, 0.0, 1e-3) << "the world is laid out around the camera";
    EXPECT_LT(seen.characterFromCamera, 3.0) << "the character stands by the camera";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The player's eyes are inside its figure: while the character is the camera actor the views of
// its body parts (every child entity but the camera, which carries the blaster in its hand) are
// off, so crouching, looking down or a grapple pull never show the inside of its body; another
// character's figure is drawn. Once another actor is the camera, the character's body is drawn
// again, as that actor sees it.
TEST_F(QVDefaultStartViewTest, TheCharacterDoesNotDrawItsOwnBodyInFirstPerson)
{
    QVBodyPartsDrawn player;
    QVBodyPartsDrawn walker;
    QVBodyPartsDrawn playerSeenFromShip;
    // The body parts are made once the character's surroundings are: the look waits for them.
    constexpr int kPasses = 600;
    int switchedAt = 0;
    EveryPass(12, kPasses, [&](int inPass) {
        QVScene& scene = *Gameplay().GetCurrentScene();
        QVEntity* character = FindEntity(scene, "QVPlayer");
        QVEntity* other = FindEntity(scene, "Walker");
        QVEntity* ship = FindEntity(scene, "Lander");
        if (!character || !other || !ship)
            return;
        if (!switchedAt)
        {
            const QVBodyPartsDrawn mine = BodyPartsDrawn(*character);
            const QVBodyPartsDrawn theirs = BodyPartsDrawn(*other);
            if (mine.parts < 4 || theirs.parts < 4)
                return;
            ASSERT_EQ(scene.GetPlayerCameraActor(), character);
            player = mine;
            walker = theirs;
            // The ship's camera looks on from behind it, as after boarding.
            scene.SetPlayerCameraActor(ship);
            switchedAt = inPass;
        }
        else if (inPass == switchedAt + 5)
        {
            playerSeenFromShip = BodyPartsDrawn(*character);
            scene.SetPlayerCameraActor(character);
            EndAfterPass(inPass);
        }
    });
    RunGame(kPasses, 3);

    ASSERT_GT(switchedAt, 0) << "the body parts were made";
    EXPECT_EQ(player.parts, 4u) << "pelvis, legs and torso hang under the character";
    EXPECT_EQ(player.drawn, 0u) << "none of them is drawn in first person";
    EXPECT_TRUE(player.cameraDrawn) << "the camera and the blaster it holds are";
    EXPECT_EQ(walker.parts, 4u);
    EXPECT_EQ(walker.drawn, walker.parts) << "another character's figure is drawn";
    EXPECT_EQ(playerSeenFromShip.drawn, player.parts) << "seen by another camera, the character's body is drawn";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

#include "game/scene/QVSceneTestSupport.h"

#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/actors/QVActor.h"

#include <gtest/gtest.h>

namespace
{
// An actor of the scene made from a script class that makes cameras (counted in "Cameras").
QVActor* AddActor(QVSceneFixture& ioFixture, const char* inName)
{
    ioFixture.Run(std::string(inName) + " = MainScene.SystemScene:AddEntity({ Name = '" + inName +
                  "', EntityType = 'Actor', CameraOffset = QVVector(0, 0, 1.5), "
                  "CreateCamera = function(self) Cameras = (Cameras or 0) + 1 return { Name = 'Eye' } end })");
    QVScene* scene = ioFixture.mGameplay.GetCurrentScene();
    for (QVEntity* entity : scene->GetAllEntities())
    {
        if (entity->GetName() == QVString(inName))
            return entity->AsActor();
    }
    return nullptr;
}
} // namespace

// The camera actor attaches its camera when it becomes the viewer, and the one before lets its
// camera go; setting the same actor again makes no second camera; none leaves no camera at all.
// The control actor is only stored and answered (plain actors do nothing when they become it).
TEST(QVScenePlayer, TheCameraActorCarriesTheOnlyCamera)
{
    QVSceneFixture fixture;
    fixture.Run("MainScene = {} System.SetCurrentScene(MainScene)");
    QVScene* scene = fixture.mGameplay.GetCurrentScene();
    ASSERT_NE(scene, nullptr);
    QVActor* first = AddActor(fixture, "First");
    QVActor* second = AddActor(fixture, "Second");
    ASSERT_TRUE(first && second) << "the factory makes actors of EntityType 'Actor'";

    scene->SetPlayerCameraActor(first);
    scene->SetPlayerCameraActor(first);
    ASSERT_NE(first->GetCamera(), nullptr);
    EXPECT_EQ(fixture.mGameplay.GetScript()->GetGlobal("Cameras").AsInt(-1), 1);
    EXPECT_NEAR(first->GetCamera()->GetLocalTransform().mTranslation.z, 1.5, 1e-9);
    EXPECT_TRUE(first->IsPlayerCamera());
    EXPECT_EQ(scene->GetViewerCamera(), first->GetCamera());

    QVCameraEntity* firstCamera = first->GetCamera();
    scene->SetPlayerCameraActor(second);
    EXPECT_EQ(first->GetCamera(), nullptr);
    EXPECT_TRUE(firstCamera->IsMarkedForDestruction());
    ASSERT_NE(second->GetCamera(), nullptr);
    EXPECT_TRUE(second->IsPlayerCamera());
    EXPECT_FALSE(first->IsPlayerCamera());

    scene->SetPlayerControlledActor(first);
    EXPECT_TRUE(first->IsPlayerControlled());
    EXPECT_TRUE(first->IsPlayerOrCamera());
    EXPECT_EQ(scene->GetReferenceEntity(), second) << "the camera actor is the viewer";

    scene->SetPlayerCameraActor(nullptr);
    EXPECT_EQ(second->GetCamera(), nullptr);
    EXPECT_EQ(scene->GetReferenceEntity(), first) << "without a camera actor the control actor is the viewer";
    EXPECT_TRUE(first->IsPlayerCamera());
}

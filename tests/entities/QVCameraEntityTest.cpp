#include "QVEntityTestFixture.h"

#include "entities/entity/QVAnchorObject.h"
#include "entities/entity/QVCameraEntity.h"

// A camera in a scene sends, after its own transform, the scene's camera attached to it and the
// camera's transform (identity under the entity, field of view in degrees, no planet); out of a
// scene it sends nothing. Every update asks for the transform again; it is never saved.
TEST_F(QVEntityTest, CameraEntitySendsItsCameraWithItsTransform)
{
    QVCameraEntity* camera = Make<QVCameraEntity>("Name = 'Camera'");
    if (!camera->GetID().IsValid())
        camera->SetID(QVID());
    EXPECT_TRUE(camera->IsCameraEntity());
    EXPECT_EQ(camera->AsCameraEntity(), camera);
    EXPECT_FALSE(camera->IsSaved());
    EXPECT_DOUBLE_EQ(camera->GetObject3DBounds().mRadius, 1.0);
    EXPECT_FLOAT_EQ(camera->GetFOVDegrees(), 90.0f);
    camera->SendTransform();
    EXPECT_TRUE(mHost.messages.empty()) << "no scene, no messages";

    mScene.AddEntity(*camera);
    mHost.Clear();
    camera->SetFOV(60.0f);
    EXPECT_NEAR(camera->GetFOVRadians(), 1.0471976f, 1e-6f);
    camera->SendTransform();
    const std::vector<std::string> expected = {"MESSAGE_SET_ENTITY_TRANSFORM", "MESSAGE_ATTACH_CAMERA",
                                               "MESSAGE_SET_CAMERA_TRANSFORM"};
    ASSERT_EQ(mHost.Types(), expected);
    const QVMessage& attach = *mHost.messages[1];
    EXPECT_EQ(attach.GetArgument<QVID>(0), mScene.GetSceneID());
    EXPECT_EQ(attach.GetArgument<QVID>(1), camera->GetID());
    const QVMessage& transform = *mHost.messages[2];
    EXPECT_EQ(transform.GetArgument<QVID>(1), camera->GetID());
    EXPECT_TRUE(transform.GetArgument<QVTransform>(2) == QVTransform());
    EXPECT_FLOAT_EQ(transform.GetArgument<float>(3), 60.0f);
    EXPECT_FALSE(transform.GetArgument<QVID>(4).IsValid());

    camera->UpdateTransformsAndBounds();
    EXPECT_FALSE(camera->IsTransformDirty());
    camera->UpdateEntity(0.25f);
    EXPECT_TRUE(camera->IsTransformDirty()) << "sent again next frame";
    mScene.RemoveEntity(*camera);
}

// An anchor announces itself as an anchor, sends its transform every frame, reaches every stage
// and goes once it holds nothing.
TEST_F(QVEntityTest, AnchorObjectIsAnnouncedAsAnAnchorAndGoesWhenEmpty)
{
    QVSmartReference<QVEntity> made(QVAnchorObject::Create(QVPreciseVector(-1500000.0, 499999.0, 0.0)));
    QVAnchorObject* anchor = made->AsAnchorObject();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->GetName(), QVString("Anchor: -2.0.0"));
    EXPECT_EQ(anchor->GetSaveTag(), QVEnum("SAVE_HEADER_ANCHOR_ENTITY"));
    EXPECT_DOUBLE_EQ(anchor->GetObject3DBounds().mRadius, 1e6);
    mScene.AddEntity(*anchor);
    ASSERT_FALSE(mHost.messages.empty());
    EXPECT_EQ(mHost.messages[0]->GetType(), QV_MSG_ADD_ANCHOR);
    EXPECT_EQ(mHost.messages[0]->GetArgument<QVEnum>(2), QVEnum("Anchor: -2.0.0"));
    EXPECT_TRUE(anchor->CanEnterStage(8, 1));
    EXPECT_FALSE(anchor->MustLeaveStage(8, 1));

    anchor->UpdateTransformsAndBounds();
    anchor->StepEntity();
    EXPECT_TRUE(anchor->IsTransformDirty());

    EXPECT_TRUE(anchor->ShouldBeRemoved());
    QVSmartReference<QVEntity> child(new QVEntity());
    child->SetParent(anchor);
    EXPECT_FALSE(anchor->ShouldBeRemoved());
    child->RemoveFromParent();
    mScene.RemoveEntity(*anchor);
}

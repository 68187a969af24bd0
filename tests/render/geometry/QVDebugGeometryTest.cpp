// A debug geometry on the render side: attached and stored by the entity's messages, moved and
// tinted by the update message, scaled from the gameplay thread through its pending scale, and
// let go (detached and unstored) once its life has run down by the scene view's frame time.

#include "render/geometry/QVDebugGeometry.h"

#include "render/context/QVRenderMessages.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/views/QVViewTestSupport.h"
#include "render/views/scene/QVSceneView.h"

#include <gtest/gtest.h>

namespace
{
const QVID kDebugGeometryScene(9201);
const QVID kEntity(9202);
const QVID kGeometry(9203);

class QVDebugGeometryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mContext.Handle(QV_MSG_ADD_SCENE, kDebugGeometryScene, false);
        mContext.Handle(QV_MSG_ADD_ENTITY, kDebugGeometryScene, kEntity, QVEnum("Probe"));
        mGeometry = new QVDebugGeometry(kGeometry, QVDebugGeometry::QV_DEBUG_GEOMETRY_LIFE);
        QVMakeSphereGeometry(*mGeometry, 6, 1.0f);
        mGeometry->SetName("Ball");
    }

    QVViewTestContext mContext;
    QVSmartReference<QVDebugGeometry> mGeometry;
};
} // namespace

TEST_F(QVDebugGeometryTest, MessagesAttachMoveAndTintTheStoredGeometry)
{
    ASSERT_TRUE(mContext.Handle(MESSAGE_ATTACH_ENTITY_OBJECT, kDebugGeometryScene, kEntity, kGeometry, mGeometry));
    EXPECT_EQ(mContext.Get().FindStoredObject(kGeometry), mGeometry.Get());
    EXPECT_NE(mGeometry->GetParent(), nullptr);

    QVTransform placed;
    placed.SetTranslate(QVPreciseVector(1.0, 2.0, 3.0));
    ASSERT_TRUE(mContext.Handle(MESSAGE_UPDATE_DEBUGGEOMETRY, kDebugGeometryScene, kEntity, kGeometry, placed,
                                QVVector(0.5f, 0.25f, 1.0f), 0.5f));
    EXPECT_EQ(mGeometry->GetLocalTransform().mTranslation, QVPreciseVector(1.0, 2.0, 3.0));
    EXPECT_EQ(mGeometry->GetAlpha(), 0.5f);

    // The scale set from another thread waits for the render thread's transform update.
    mGeometry->SetGeometryScale(2.0f, 3.0f, 4.0f);
    EXPECT_EQ(mGeometry->GetGeometryScale(), QVVector(1.0f, 1.0f, 1.0f));
    mGeometry->UpdateTransformsAndBounds();
    EXPECT_EQ(mGeometry->GetGeometryScale(), QVVector(2.0f, 3.0f, 4.0f));
}

TEST_F(QVDebugGeometryTest, LifeRunsDownUnderASceneViewThenTheGeometryIsLetGo)
{
    // Without a scene view above it the life does not run down.
    mGeometry->UpdateTransformsAndBounds();
    EXPECT_EQ(mGeometry->GetRemainingLife(), QVDebugGeometry::QV_DEBUG_GEOMETRY_LIFE);

    ASSERT_TRUE(mContext.Handle(MESSAGE_ATTACH_ENTITY_OBJECT, kDebugGeometryScene, kEntity, kGeometry, mGeometry));
    QVSceneView* scene = mContext.Get().FindSceneView(kDebugGeometryScene);
    ASSERT_NE(scene, nullptr);
    scene->SetTimeDelta(3.0f);
    mGeometry->UpdateTransformsAndBounds();
    EXPECT_FLOAT_EQ(mGeometry->GetRemainingLife(), 2.0f);
    mContext.RunNextFrameMessages();
    EXPECT_EQ(mContext.Get().FindStoredObject(kGeometry), mGeometry.Get()) << "still alive";

    mGeometry->UpdateTransformsAndBounds();
    EXPECT_LT(mGeometry->GetRemainingLife(), 0.0f);
    mContext.RunNextFrameMessages();
    EXPECT_EQ(mContext.Get().FindStoredObject(kGeometry), nullptr) << "unstored";
    EXPECT_EQ(mGeometry->GetParent(), nullptr) << "detached";
}

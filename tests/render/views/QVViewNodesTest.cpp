// The selective render node and the menu view.
#include "entities/QVFrustumPlanes.h"
#include "render/lights/QVLight.h"
#include "render/views/QVMenuView.h"
#include "render/views/QVSelectiveRenderNode.h"
#include "render/views/entity/QVRoomView.h"
#include "render/views/planet/QVPlanetView.h"
#include "render/views/scene/QVSceneView.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Records the lights that reach it and the order of collection.
class QVViewNodesRecordingNode : public QVObject
{
public:
    QVViewNodesRecordingNode(std::vector<QVViewNodesRecordingNode*>* ioOrder = nullptr) : mpOrder(ioOrder) {}
    void AddLight(QVLight* inLight, bool) override { mLights.push_back(inLight); }
    void Collect(QVRenderCollector*, const QVFrustumPlanes&) override
    {
        if (mpOrder)
            mpOrder->push_back(this);
    }

    std::vector<QVLight*> mLights;
    std::vector<QVViewNodesRecordingNode*>* mpOrder;
};
} // namespace

TEST(QVSelectiveRenderNode, RoomLightsStopUnlessTheyCrossWorldspaces)
{
    QVSmartReference<QVSelectiveRenderNode> node(new QVSelectiveRenderNode());
    QVSmartReference<QVViewNodesRecordingNode> child(new QVViewNodesRecordingNode());
    child->SetParent(node.Get());

    QVLight outside;
    node->AddLight(&outside, false);
    ASSERT_EQ(child->mLights.size(), 1u);

    // A light held by a room view takes the room's id when it joins the scene.
    QVSmartReference<QVSceneView> scene(new QVSceneView());
    QVSmartReference<QVLight> roomLight(new QVLight());
    scene->AttachView(roomLight.Get(), scene->AddRoomView(QVID(77)));
    ASSERT_TRUE(roomLight->IsInRoom());
    node->AddLight(roomLight.Get(), true);
    EXPECT_EQ(child->mLights.size(), 1u);
    roomLight->SetCrossWorldspace();
    node->AddLight(roomLight.Get(), true);
    ASSERT_EQ(child->mLights.size(), 2u);
    EXPECT_EQ(child->mLights[1], roomLight.Get());
    node->AddLight(nullptr, false);
    EXPECT_EQ(child->mLights.size(), 2u);
}

TEST(QVMenuView, ChildrenAreSortedByDepthAndAlwaysCollected)
{
    std::vector<QVViewNodesRecordingNode*> order;
    QVSmartReference<QVMenuView> menu(new QVMenuView());
    std::vector<QVSmartReference<QVViewNodesRecordingNode>> tiles;
    for (double z : {3.0, 1.0, 2.0})
    {
        tiles.emplace_back(new QVViewNodesRecordingNode(&order));
        tiles.back()->SetTranslate(0.0, 0.0, z);
        tiles.back()->SetParent(menu.Get());
    }
    menu->UpdateTransformsAndBounds();
    ASSERT_EQ(menu->GetChildCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(menu->GetChild(i)->GetWorldTranslate().z, static_cast<double>(i + 1));

    // A frustum that holds nothing: the menu is collected all the same.
    QVFrustumPlanes nothing;
    for (QVFrustumPlane& plane : nothing.mPlanes)
    {
        plane.mNormal = QVVector(1.0f, 0.0f, 0.0f);
        plane.mDistance = 1e30f;
    }
    menu->Collect(nullptr, nothing);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], tiles[1].Get());
    EXPECT_EQ(order[1], tiles[2].Get());
    EXPECT_EQ(order[2], tiles[0].Get());
}

// The views the game makes are these classes, not look-alikes: the scene view's non-anchor
// root and a planet view's features node filter room lights, and a menu is a menu view.
TEST(QVMenuView, TheSceneViewMakesTheRealNodeClasses)
{
    QVSmartReference<QVSceneView> scene(new QVSceneView());
    EXPECT_NE(dynamic_cast<QVSelectiveRenderNode*>(scene->GetNonAnchorRoot()), nullptr);
    EXPECT_NE(dynamic_cast<QVMenuView*>(scene->AddMenuView(QVID::None())), nullptr);
    QVSmartReference<QVPlanetView> planet(new QVPlanetView());
    EXPECT_NE(dynamic_cast<QVSelectiveRenderNode*>(planet->GetFeaturesNode()), nullptr);
}

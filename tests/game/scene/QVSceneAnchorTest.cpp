// The scene's anchors: which anchor an entity out in space is given, the destruction pass that
// lets empty anchors go (but not the one that owns the scene's physics world), and the
// worldspace the player is in marked as visited.

#include "QVSceneTestSupport.h"

#include "common/QVTestSupport.h"
#include "entities/entity/QVAnchorObject.h"
#include "entities/physics/world/QVPhysicsWorld.h"

#include <gtest/gtest.h>

namespace
{
// A parentless entity placed by the scene at the scene position.
QVEntity* Place(QVSceneFixture& ioFixture, QVScene& ioScene, const std::string& inName, double inX)
{
    const QVScriptVar table = ioFixture.MakeTable(inName, "Position = QVVector(" + std::to_string(inX) + ", 0, 0)");
    return ioScene.CreateEntity(nullptr, nullptr, QVID::None(), table);
}

// Two anchors whose cubes overlap: First at the origin, Second at (1,000,000, 0, 0), which holds
// the viewer.
struct TwoAnchors
{
    QVSceneFixture fixture;
    QVScene& scene = fixture.AddScene("Scene");
    QVEntity* rock = Place(fixture, scene, "Rock", 0.0);
    QVEntity* viewer = Place(fixture, scene, "Viewer", 1400000.0);
    QVEntity* first = rock ? rock->GetParent()->AsEntity() : nullptr;
    QVEntity* second = viewer ? viewer->GetParent()->AsEntity() : nullptr;
};
} // namespace

// The viewer's anchor comes first when it holds the entity; otherwise the first anchor of the
// list whose cube holds it; otherwise a new one.
TEST(QVSceneAnchors, TheViewersAnchorComesFirstThenTheListInOrder)
{
    TwoAnchors world;
    QVScene& scene = world.scene;
    ASSERT_TRUE(world.first && world.second);
    ASSERT_EQ(scene.GetAnchors().GetCount(), 2);
    EXPECT_EQ(world.first->GetName(), QVString("Anchor: 0.0.0"));
    EXPECT_EQ(world.second->GetName(), QVString("Anchor: 1.0.0"));

    const auto between = world.fixture.MakeEntity("Between", QVPreciseVector(800000.0, 0.0, 0.0));
    const auto behind = world.fixture.MakeEntity("Behind", QVPreciseVector(-500000.0, 0.0, 0.0));
    const auto beyond = world.fixture.MakeEntity("Beyond", QVPreciseVector(5000000.0, 0.0, 0.0));
    EXPECT_EQ(scene.FindParentFor(*between), world.first) << "without a viewer: the first in the list";
    EXPECT_TRUE(scene.HasAnchorFor(*between));
    EXPECT_FALSE(scene.HasAnchorFor(*beyond));

    scene.SetPlayerCameraActor(world.viewer);
    EXPECT_EQ(scene.FindParentFor(*between), world.second) << "the viewer's anchor holds it";
    EXPECT_EQ(scene.FindParentFor(*behind), world.first) << "the viewer's anchor does not hold it";
    QVEntity* made = scene.FindParentFor(*beyond);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), QVString("Anchor: 5.0.0"));
    EXPECT_EQ(scene.GetAnchors().GetCount(), 3);
    scene.SetPlayerCameraActor(nullptr);
}

// The destruction pass takes out marked entities and empty anchors; the anchor that owns the
// scene's physics world stays even when it is empty.
TEST(QVSceneAnchors, EmptyAnchorsGoExceptTheOneOwningThePhysicsWorld)
{
    TwoAnchors world;
    QVScene& scene = world.scene;
    ASSERT_TRUE(world.first && world.second);
    scene.SetPlayerCameraActor(world.viewer);
    ASSERT_EQ(scene.GetPhysicsWorld()->GetOwner(), dynamic_cast<QVPhysicsWorldOwner*>(world.second));

    scene.RemoveMarkedEntities();
    EXPECT_EQ(scene.GetAnchors().GetCount(), 2) << "both hold an entity";

    const QVSmartReference<QVEntity> first(world.first);
    const QVSmartReference<QVEntity> second(world.second);
    world.rock->MarkForDestruction();
    world.viewer->MarkForDestruction();
    scene.RemoveMarkedEntities();
    EXPECT_FALSE(scene.Contains(*first)) << "empty and owning nothing";
    EXPECT_TRUE(scene.Contains(*second)) << "empty but the owner of the scene's world";
    ASSERT_EQ(scene.GetAnchors().GetCount(), 1);
    EXPECT_EQ(scene.GetAnchors()[0], second.Get());
    EXPECT_EQ(first->GetScene(), nullptr);
}

// After the frame's transforms the worldspace of the player (the controlled actor, else the
// camera actor) is marked as visited; other worldspaces are not.
TEST(QVSceneAnchors, TheWorldspaceOfThePlayerIsMarkedVisited)
{
    TwoAnchors world;
    QVScene& scene = world.scene;
    ASSERT_TRUE(world.first && world.second);
    QVWorldspaceEntity* first = world.first->AsWorldspaceEntity();
    QVWorldspaceEntity* second = world.second->AsWorldspaceEntity();
    scene.Update(0.02f, false);
    EXPECT_FALSE(first->GetPlayerVisited() || second->GetPlayerVisited()) << "no player yet";

    scene.SetPlayerCameraActor(world.viewer);
    scene.Update(0.02f, true);
    EXPECT_TRUE(second->GetPlayerVisited()) << "also while paused";
    EXPECT_FALSE(first->GetPlayerVisited());

    scene.SetPlayerControlledActor(world.rock);
    scene.Update(0.02f, false);
    EXPECT_TRUE(first->GetPlayerVisited()) << "the controlled actor's worldspace";
    scene.SetPlayerControlledActor(nullptr);
    scene.SetPlayerCameraActor(nullptr);
}

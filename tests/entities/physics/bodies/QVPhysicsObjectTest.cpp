/*
 * Checks how physics objects connect to the entity above them. In the first test a node with
 * transform sending switched on passes its local placement to the entity's host, which records the
 * message, once the entity has a scene. In the second, a kit body leads back to its entity and a
 * world ray to the body, while a plain physics object under the same entity names none.
 */
#include "entities/physics/QVPhysicsTestPlanet.h"

#include "entities/QVEntityTestFakes.h"
#include "entities/physics/bodies/QVPhysicsPhantom.h"
#include "runtime/context/QVMessage.h"

#include <vector>

namespace
{
class QVPhysicsObjectTest : public QVPhysicsBodyFixture
{
protected:
    // Outlives the fixture's tear-down, which lets go of the entities under its planets.
    RecordingHost mHost;
};
} // namespace

TEST_F(QVPhysicsObjectTest, PoseNodesPostTheirTransformRelativeToTheirParent)
{
    RecordingHost& host = mHost;
    FakeScene scene;
    scene.mID = QVID(77);
    TestPlanet& planet = MakePlanet(TestPlanet::Kind::Plain);
    QVSmartReference<QVEntity> entity = MakeEntity(planet, QVPreciseVector(10.0, 0.0, 0.0));
    entity->SetHost(host);
    entity->SetID(QVID(5));
    QVSmartReference<QVPhysicsObject> node(new QVPhysicsObject());
    node->SetName("LeftArm");
    node->SetSendTransform(true);
    node->SetTranslate(0.0, 1.0, 2.0);
    node->SetParent(entity.Get());
    EXPECT_EQ(node->GetPhysicsWorld(), planet.mpWorld.Get());
    EXPECT_TRUE(host.messages.empty()) << "outside a scene nothing is posted";

    entity->SetScene(&scene);
    // Drops whatever entering the scene may have posted, so the one message counted below comes
    // from UpdateWorldTransform alone.
    host.Clear();
    node->UpdateWorldTransform();
    ASSERT_EQ(host.messages.size(), 1u);
    const QVMessage& message = *host.messages[0];
    EXPECT_EQ(message.GetType(), QVMSG_SET_OBJECT_TRANSFORM);
    EXPECT_EQ(message.GetArgument<QVID>(0), QVID(77));
    EXPECT_EQ(message.GetArgument<QVID>(1), QVID(5));
    EXPECT_EQ(message.GetArgument<QVEnum>(2), QVEnum("LeftArm"));
    // The entity's x of 10 is absent because the placement is relative to it; the world position
    // adds it back.
    EXPECT_EQ(message.GetArgument<QVTransform>(3).mTranslation, QVPreciseVector(0.0, 1.0, 2.0));
    // A node without kit object keeps its own placement as its pose.
    EXPECT_EQ(node->GetWorldTranslate(), QVPreciseVector(10.0, 1.0, 2.0));

    // The scene is a local that dies with this test, while the planet can hold the entity until
    // tear-down, so the entity lets go of it first.
    entity->SetScene(nullptr);
}

TEST_F(QVPhysicsObjectTest, HitsBelongToTheEntitiesOfBodiesOnly)
{
    TestPlanet& planet = MakePlanet(TestPlanet::Kind::Plain);
    QVSmartReference<QVEntity> entity = MakeEntity(planet, QVPreciseVector(0.0, 0.0, 0.0));
    QVSmartReference<QVPhysicsBody> body = MakeBoxBody(*entity, 0.5f, QV_MOTION_INDEX_FIXED);
    EXPECT_EQ(QVGetEntityFromCollidable(body->GetKitBody()), entity.Get());
    EXPECT_EQ(body->GetPhysicsEntity(), static_cast<QVEntity*>(entity.Get()));
    EXPECT_EQ(QVGetEntityFromCollidable(nullptr), nullptr);

    // A ray of the world finds the entity through its body.
    QVArray<QVPickResult> results(4);
    planet.mpWorld->CastRay(nullptr, QVPreciseVector(-5.0, 0.0, 0.0), QVVector(1.0f, 0.0f, 0.0f), 10.0f, results);
    ASSERT_EQ(results.GetCount(), 1);
    EXPECT_EQ(results[0].mpObject, body.Get());
    // The ray starts at x = -5 and the box's near face is at -0.5, hence 4.5.
    EXPECT_NEAR(results[0].mDistance, 4.5f, 1e-3f);

    // Other physics objects (phantoms, pose nodes) answer no entity.
    QVSmartReference<QVPhysicsObject> node(new QVPhysicsObject());
    node->SetParent(entity.Get());
    EXPECT_EQ(node->GetPhysicsEntity(), nullptr);
}

// The portal entity: its quad, its registration and name, its messages, its destination world
// and when it gets a collision body.

#include "common/QVTestSupport.h"
#include "entities/QVEntityTestFakes.h"
#include "entities/physics/bodies/QVPhysicsBody.h"
#include "interiors/portals/QVPortalEntity.h"
#include "render/context/QVRenderMessages.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterial.h"
#include "runtime/io/QVTextFileStream.h"

#include <gtest/gtest.h>

namespace
{
// gtest builds a new fixture for each test, so messages, registrations and reports recorded in one
// test do not reach the next. The helpers leave a portal or world outside the scene; a test that
// needs scene behaviour adds the entity itself.
class QVPortalEntityTest : public ::testing::Test
{
protected:
    void SetUp() override { mScene.host = &mHost; }

    // The host is set before InitFromScript because that call registers the portal with it; the
    // first test looks the portal up by ID straight afterwards. The portal comes back without a
    // parent, and with the default IDs it has no link either.
    QVSmartReference<QVPortalEntity> MakePortal(const QVVector& inExtent, QVID inLinkedRoom = QVID::None(),
                                                QVID inLinkedPortal = QVID::None())
    {
        QVPortalSetup setup;
        setup.mExtent = inExtent;
        setup.mLinkedRoomID = inLinkedRoom;
        setup.mLinkedPortalID = inLinkedPortal;
        QVSmartReference<QVPortalEntity> portal(new QVPortalEntity(setup));
        portal->SetHost(mHost);
        portal->InitFromScript();
        return portal;
    }
    // A worldspace registered with the host, under the parent when given.
    QVSmartReference<QVWorldspaceEntity> MakeWorld(QVObject* inParent)
    {
        QVSmartReference<QVWorldspaceEntity> world(new QVWorldspaceEntity());
        world->SetHost(mHost);
        // The ID is set before registering, so the host files the world under the ID that tests
        // later pass as a portal's linked room.
        world->SetID(QVID());
        mHost.RegisterEntity(*world);
        if (inParent)
            world->SetParent(inParent);
        return world;
    }

    // Members are destroyed in reverse order: the scene goes before the host it points to, and the
    // report recorder goes last.
    QVReportRecorder mReports;
    RecordingHost mHost;
    FakeScene mScene;
};

TEST_F(QVPortalEntityTest, InitMakesAnUprightInvisibleQuadAndRegisters)
{
    QVSmartReference<QVPortalEntity> portal = MakePortal(QVVector(2.0f, 5.0f, 3.0f));
    EXPECT_TRUE(portal->GetID().IsValid());
    EXPECT_EQ(mHost.FindEntity(portal->GetID()), portal.Get());
    EXPECT_EQ(portal->GetName(), QVString("Portal Entity"));
    EXPECT_EQ(portal->GetSaveTag(), QV_DO_NOT_SAVE);
    EXPECT_TRUE(portal->IsOpen());

    // The checks for null are fatal because the lines below them dereference the geometry and its
    // vertex array.
    QVGeometry* geometry = portal->GetObject3D() ? portal->GetObject3D()->AsGeometry() : nullptr;
    ASSERT_NE(geometry, nullptr);
    ASSERT_NE(geometry->GetVertices(), nullptr);
    const QVArray<QVVertex>& vertices = *geometry->GetVertices();
    ASSERT_EQ(vertices.GetCount(), 4);
    // Both corners start far outside the quad on the wrong side, so the first vertex replaces them
    // and the loop ends with the true bounds.
    QVVector low(1e9f, 1e9f, 1e9f);
    QVVector high(-1e9f, -1e9f, -1e9f);
    for (int32_t i = 0; i < vertices.GetCount(); ++i)
    {
        const QVVector& p = vertices[i].mPosition;
        low = QVVector(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = QVVector(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        EXPECT_EQ(vertices[i].mNormal, QVVector(0.0f, 1.0f, 0.0f));
    }
    // The extent (2, 5, 3) becomes a quad centred on x from -1 to 1 and standing on z = 0 up to 3.
    // Its y extent of 5 does not reach the vertices: all four lie at y = 0, facing +y.
    EXPECT_EQ(low, QVVector(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(high, QVVector(1.0f, 0.0f, 3.0f));

    const QVMaterial* material = geometry->GetMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_TRUE(material->IsPortal());
    EXPECT_TRUE(material->IsTransparent());
    EXPECT_TRUE(material->GetPassUpdate());
    // The quad is hidden by a diffuse alpha of 0, while the material still counts as a portal and
    // as transparent.
    EXPECT_FLOAT_EQ(material->GetEntry(0).mDiffuseAlpha, 0.0f);
}

TEST_F(QVPortalEntityTest, AddedPortalAnnouncesItselfWithPartnerLast)
{
    QVSmartReference<QVPortalEntity> portal = MakePortal(QVVector(4.0f, 2.0f, 3.0f), QVID(9001), QVID(9002));
    // Drops what MakePortal caused to be recorded, so that the front message is the first one sent
    // by adding the portal to the scene.
    mHost.Clear();
    mScene.AddEntity(*portal);

    // Only the first and last messages are pinned; others may come between them. The count must be
    // at least two, or front and back could be the same message.
    ASSERT_GE(mHost.messages.size(), 2u);
    EXPECT_EQ(mHost.messages.front()->GetType(), QV_MSG_ADD_PORTAL);
    const QVMessage* init = mHost.messages.back();
    ASSERT_EQ(init->GetType(), QV_MSG_INIT_PORTAL);
    // The argument order is part of the message: scene, portal, extent, linked room, linked
    // portal. Nothing is registered here under 9001 or 9002, so the partner IDs travel as given,
    // without having to resolve.
    EXPECT_EQ(init->GetArgument<QVID>(0), mScene.GetSceneID());
    EXPECT_EQ(init->GetArgument<QVID>(1), portal->GetID());
    EXPECT_EQ(init->GetArgument<QVVector>(2), QVVector(4.0f, 2.0f, 3.0f));
    EXPECT_EQ(init->GetArgument<QVID>(3), QVID(9001));
    EXPECT_EQ(init->GetArgument<QVID>(4), QVID(9002));
}

TEST_F(QVPortalEntityTest, DestinationIsTheLinkedWorldElseTheOneAround)
{
    QVSmartReference<QVWorldspaceEntity> outside = MakeWorld(nullptr);
    // A plain entity between the two worlds, so the search upwards from the interior has to step
    // over a parent that is no worldspace before it reaches the outside.
    QVSmartReference<QVEntity> building(new QVEntity());
    building->SetHost(mHost);
    building->SetParent(outside.Get());
    QVSmartReference<QVWorldspaceEntity> interior = MakeWorld(building.Get());
    QVSmartReference<QVWorldspaceEntity> elsewhere = MakeWorld(nullptr);

    // Linked to an entity that is not there: the world around the portal's own.
    QVSmartReference<QVPortalEntity> lost = MakePortal(QVVector(2.0f, 2.0f, 3.0f), QVID(777777));
    // The parent is set after InitFromScript has run, so the destination cannot be settled once at
    // init; it has to follow the parent the portal has now.
    lost->SetParent(interior.Get());
    EXPECT_EQ(lost->GetDestinationWorld(), outside.Get());

    // A link that resolves wins over the parent chain: this world is not above the interior, yet
    // it is the answer.
    QVSmartReference<QVPortalEntity> linked = MakePortal(QVVector(2.0f, 2.0f, 3.0f), elsewhere->GetID());
    linked->SetParent(interior.Get());
    EXPECT_EQ(linked->GetDestinationWorld(), elsewhere.Get());

    // Not in any worldspace: no destination.
    QVSmartReference<QVPortalEntity> loose = MakePortal(QVVector(2.0f, 2.0f, 3.0f), QVID(777777));
    EXPECT_EQ(loose->GetDestinationWorld(), nullptr);
}

TEST_F(QVPortalEntityTest, OnlyAPortalIntoAnotherWorldGetsABody)
{
    QVSmartReference<QVWorldspaceEntity> outside = MakeWorld(nullptr);
    QVSmartReference<QVWorldspaceEntity> interior = MakeWorld(outside.Get());
    // The room is registered so that the link to it resolves. It is no worldspace itself; the
    // world it stands for is the interior around it.
    QVSmartReference<QVEntity> room(new QVEntity());
    room->SetHost(mHost);
    room->SetID(QVID());
    mHost.RegisterEntity(*room);
    room->SetParent(interior.Get());

    // The link leads to a room in the portal's own world, so no world is left by passing through
    // and no body is made.
    QVSmartReference<QVPortalEntity> inner = MakePortal(QVVector(2.0f, 2.0f, 3.0f), room->GetID());
    inner->SetParent(interior.Get());
    inner->CreatePhysics();
    EXPECT_EQ(inner->GetPhysicsObject(), nullptr);

    // The same parent, but linked to the outside world. The destination now differs from the world
    // the portal stands in, and that difference is what brings the body.
    QVSmartReference<QVPortalEntity> exit = MakePortal(QVVector(2.0f, 2.0f, 3.0f), outside->GetID());
    exit->SetParent(interior.Get());
    exit->CreatePhysics();
    ASSERT_NE(exit->GetPhysicsObject(), nullptr);
    QVPhysicsBody* body = exit->GetPhysicsObject()->AsPhysicsBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetMotionType(), QV_MOTION_INDEX_ANIMATED);
    EXPECT_NE(body->GetShape(), nullptr);
}

TEST_F(QVPortalEntityTest, TextFormIsRefusedWithAnAssertion)
{
    QVSmartReference<QVPortalEntity> portal = MakePortal(QVVector(2.0f, 2.0f, 3.0f));
    // The folder is declared before the stream, so the stream is destroyed first and the folder
    // outlives it.
    QVTempFolder folder;
    const std::string path = folder.WriteFile("portal.txt", "").string();
    QVTextFileStream out;
    ASSERT_TRUE(out.Open(path, false, true));
    // Cleared after opening the file, so the first report read below comes from Save.
    mReports.Clear();
    portal->Save(out);
    ASSERT_GE(mReports.GetCount(), 1u);
    EXPECT_EQ(mReports.GetTexts().front(), "0");
}
} // namespace

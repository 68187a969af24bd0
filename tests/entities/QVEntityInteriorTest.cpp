#include "entities/QVEntityTestFixture.h"
#include "entities/capabilities/QVInteriorMapOwnerStub.h"

namespace
{
// An interior whose map rejects positions with negative x, offers open positions along y and
// has one room covering x above 100.
class FakeInterior : public QVWorldspaceEntity, public QVInteriorMapOwnerStub
{
public:
    bool IsInteriorEntity() const override { return true; }
    QVInteriorMapOwner* GetInteriorMapOwner() override { return this; }
    bool HasInteriorMap() const override { return true; }
    bool InteriorRejectsPosition(const QVPreciseVector& inPosition) const override { return inPosition.x < 0.0; }
    QVPreciseVector GetOpenPositionNear(const QVPreciseVector&, int32_t inIndex) const override
    {
        return QVPreciseVector(1.0, 10.0 * inIndex, 0.0);
    }
    QVEntity* GetRoomAtPosition(const QVPreciseVector& inPosition) override
    {
        return inPosition.x > 100.0 ? room : nullptr;
    }
    bool OutsideRoomsHaveNoParent() const override { return outsideHasNoParent; }
    QVEntity* room = nullptr;
    bool outsideHasNoParent = false;
};

class FakeRoom : public QVEntity
{
public:
    bool IsRoomEntity() const override { return true; }
};

class FakeDoor : public QVEntity
{
public:
    bool IsDoorEntity() const override { return true; }
};

class QVEntityInteriorTest : public QVEntityTest
{
protected:
    FakeInterior* MakeInterior()
    {
        auto* interior = Make<FakeInterior>("Name = 'Hold'");
        return interior;
    }
    // Render-parent messages naming the entity.
    std::vector<QVMessage*> AttachesOf(const QVEntity& inEntity) const
    {
        std::vector<QVMessage*> found;
        for (QVMessage* message : mHost.messages)
        {
            if (message->GetType() == MESSAGE_ATTACH_ENTITY && message->GetArgument<QVID>(2) == inEntity.GetID())
                found.push_back(message);
        }
        return found;
    }
};

TEST_F(QVEntityInteriorTest, BlockedFirstPositionsMove)
{
    FakeInterior* interior = MakeInterior();
    QVEntity* crate = Make("Name = 'Crate', Position = QVVector(-5, 0, 0)");
    const int32_t before = QVEntity::GetRelocationCount(crate->GetID());
    crate->SetParent(interior);
    EXPECT_EQ(crate->GetLocalTranslate().x, 1.0) << "the open position";
    EXPECT_EQ(QVEntity::GetRelocationCount(crate->GetID()), before + 1);

    // A second blocked placement of the same entity takes the next open position.
    crate->SetParent(nullptr);
    crate->SetTranslate(-7.0, 0.0, 0.0);
    crate->UpdateTransformsAndBounds();
    crate->SetParent(interior);
    EXPECT_EQ(crate->GetLocalTranslate().y, 10.0 * (before + 1));

    // Made by the interior itself: back to its creation position.
    QVSmartReference<QVCreationInfo> info(new QVCreationInfo());
    info->mParentID = interior->GetID();
    info->mPosition = QVPreciseVector(3.0, 4.0, 5.0);
    QVSmartReference<QVEntity> listed(new QVEntity());
    listed->SetScript(MakeInstance("Position = QVVector(-1, 0, 0)"));
    listed->InitFromScript();
    listed->SetCreationInfo(info.Get());
    listed->SetParent(interior);
    EXPECT_EQ(listed->GetLocalTranslate().y, 4.0);

    // An entity at an open position stays.
    QVEntity* fine = Make("Position = QVVector(5, 0, 0)");
    fine->SetParent(interior);
    EXPECT_EQ(fine->GetLocalTranslate().x, 5.0);
}

TEST_F(QVEntityInteriorTest, ViewsHangUnderTheirRoomAndDoorsWaitForIt)
{
    FakeInterior* interior = MakeInterior();
    auto* room = Make<FakeRoom>("Name = 'Room', Position = QVVector(150, 0, 0)");
    room->SetParent(interior);
    interior->room = room;
    auto* door = Make<FakeDoor>("Name = 'Door', Path = 'Box', Position = QVVector(150, 0, 0)");
    door->SetParent(interior);
    QVEntity* crate = Make("Name = 'Crate', Path = 'Box', Position = QVVector(150, 0, 0)");
    crate->SetParent(interior);
    QVEntity* outside = Make("Name = 'Outside', Path = 'Box', Position = QVVector(10, 0, 0)");
    outside->SetParent(interior);
    mScene.reference = interior;

    // A room in the scene that hangs nowhere yet: the door in it waits.
    mScene.AddEntity(*room);
    mScene.AddEntity(*door);
    EXPECT_FALSE(room->GetRenderParentID().IsValid());
    EXPECT_FALSE(door->GetRenderParentID().IsValid());
    EXPECT_TRUE(AttachesOf(*door).empty());
    mScene.RemoveEntity(*door);
    mScene.RemoveEntity(*room);
    mHost.Clear();

    // Children join last first, so the room is not in the scene when the others join.
    mScene.AddEntity(*interior);

    EXPECT_EQ(room->GetRenderParentID(), interior->GetID()) << "rooms hang under the interior";
    EXPECT_EQ(outside->GetRenderParentID(), interior->GetID()) << "outside the rooms: the interior";
    EXPECT_TRUE(AttachesOf(*door).empty()) << "the door waited for its room";

    // The next frame's transform pass finds the room for both.
    interior->UpdateTransformsAndBounds();
    EXPECT_EQ(crate->GetRenderParentID(), room->GetID());
    ASSERT_FALSE(AttachesOf(*crate).empty());
    EXPECT_FALSE(AttachesOf(*crate).back()->GetArgument<bool>(4));
    EXPECT_EQ(door->GetRenderParentID(), room->GetID());
    ASSERT_EQ(AttachesOf(*door).size(), 1u);
    EXPECT_TRUE(AttachesOf(*door)[0]->GetArgument<bool>(4)) << "a door placed in its room";

    // A map whose objects outside rooms have no parent detaches them.
    interior->outsideHasNoParent = true;
    mHost.Clear();
    outside->UpdateRenderParent();
    EXPECT_FALSE(outside->GetRenderParentID().IsValid());
    EXPECT_EQ(mHost.Count(MESSAGE_DETACH_ENTITY), 1);
}
} // namespace

namespace
{
class FakeActor : public QVEntity
{
public:
    bool IsActor() const override { return true; }
};

TEST_F(QVEntityInteriorTest, ActorsMoveIntoTheWorldspaceThatContainsThem)
{
    QVWorldspaceEntity* world = MakeWorld();
    mScene.reference = world;
    mScene.worldspace = world;
    mScene.AddEntity(*world);

    auto* walker = Make<FakeActor>("Name = 'Walker'");
    mScene.AddEntity(*walker);
    EXPECT_EQ(walker->GetParent(), world) << "an actor without a parent goes into its worldspace";

    QVEntity* crate = Make("Name = 'Crate'");
    mScene.AddEntity(*crate);
    EXPECT_EQ(crate->GetParent(), nullptr) << "other entities stay where they are put";

    // Without a worldspace to go to, the actor stays in the scene.
    mScene.worldspace = nullptr;
    auto* drifter = Make<FakeActor>("Name = 'Drifter'");
    mScene.AddEntity(*drifter);
    EXPECT_EQ(drifter->GetParent(), nullptr);
    EXPECT_EQ(drifter->GetScene(), &mScene);
}
} // namespace

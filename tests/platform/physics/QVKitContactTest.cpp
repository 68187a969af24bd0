#include "QVKitTestWorld.h"

#include "platform/physics/QVKitContactListener.h"

namespace
{
class RecordingListener : public QVKitContactListener
{
public:
    void OnContactPoint(QVKitContactEvent& ioEvent) override { mEvents.push_back(ioEvent); }
    std::vector<QVKitContactEvent> mEvents;
};
} // namespace

TEST_F(QVKitTestWorld, NewContactPointsReachTheListenersOfBothBodiesOnce)
{
    RecordingListener onBox, onFloor;
    QVKitBody* box = MakeBox({0.0f, 0.0f, 1.0f});
    box->AddContactListener(&onBox);
    box->AddContactListener(&onBox);
    mpFloor->AddContactListener(&onFloor);
    mpWorld->AddBody(box);
    StepFor(3.0f);
    ASSERT_FALSE(onBox.mEvents.empty());
    ASSERT_EQ(onBox.mEvents.size(), onFloor.mEvents.size()) << "both sides hear each point, the box's listener once";
    // A resting box reports its corners when they appear, not every step.
    EXPECT_LT(onBox.mEvents.size(), 40u);
    for (size_t i = 0; i < onBox.mEvents.size(); ++i)
    {
        const QVKitContactEvent& event = onBox.mEvents[i];
        EXPECT_EQ(event.mpCollidables[event.mSource], box);
        EXPECT_EQ(onFloor.mEvents[i].mpCollidables[onFloor.mEvents[i].mSource], mpFloor);
        // The normal points from the second body to the first.
        const float up = event.mpCollidables[0] == box ? 1.0f : -1.0f;
        EXPECT_NEAR(event.mNormal.z, up, 1e-3f);
        // The floor's top and the box's bottom meet at z = 0.
        EXPECT_NEAR(event.mPosition.z, 0.0f, 0.1f);
    }
    const size_t heard = onBox.mEvents.size();
    StepFor(1.0f);
    EXPECT_EQ(onBox.mEvents.size(), heard);

    // Removed listeners hear nothing more.
    box->RemoveContactListener(&onBox);
    EXPECT_FALSE(box->HasContactListener(&onBox));
    box->SetPose({0.0f, 0.0f, 2.0f}, {});
    StepFor(2.0f);
    EXPECT_EQ(onBox.mEvents.size(), heard);
    EXPECT_GT(onFloor.mEvents.size(), heard);
}

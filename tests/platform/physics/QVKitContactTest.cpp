/*
 * Listeners hooked onto bodies record, count or disable the contact points that stepping a world
 * raises, and the tests read the records once the stepping is done. One test compares what the
 * listeners on the two bodies of a pair heard; the other two disable points inside the callback
 * and prove from the bodies' heights that such points did not push. The listeners are locals
 * registered by address, so they have to stay alive and in place while the world steps.
 */
#include "QVKitTestWorld.h"

#include "platform/physics/QVKitContactListener.h"

namespace
{
// Keeps copies, so the test can look at the events long after the callback has returned. The
// collidable pointers in them are compared with bodies that still exist.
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
    // Adding the same listener again must change nothing: were it called twice per point, its
    // count would be double the floor's below.
    box->AddContactListener(&onBox);
    mpFloor->AddContactListener(&onFloor);
    mpWorld->AddBody(box);
    StepFor(3.0f);
    ASSERT_FALSE(onBox.mEvents.empty());
    ASSERT_EQ(onBox.mEvents.size(), onFloor.mEvents.size()) << "both sides hear each point, the box's listener once";
    // A resting box reports its corners when they appear, not every step.
    EXPECT_LT(onBox.mEvents.size(), 40u);
    // One index serves both lists because their sizes were asserted equal above. mSource is the
    // slot of the listener's own body within mpCollidables.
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
    // Lifting the box and letting it drop again makes new points, so the floor's count must grow
    // while the removed listener's stays put.
    box->SetPose({0.0f, 0.0f, 2.0f}, {});
    StepFor(2.0f);
    EXPECT_EQ(onBox.mEvents.size(), heard);
    EXPECT_GT(onFloor.mEvents.size(), heard);
}

namespace
{
// Disables every point it hears.
class DisablingListener : public QVKitContactListener
{
public:
    void OnContactPoint(QVKitContactEvent& ioEvent) override
    {
        ioEvent.Disable();
        ++mHeard;
    }
    int mHeard = 0;
};

// The one-sided rule on the side that carries it: points against a triangle's underside
// (its face normal, by winding, pointing away from the other body) are disabled. Records what
// the events said of the triangles.
class OneSidedListener : public QVKitContactListener
{
public:
    void OnContactPoint(QVKitContactEvent& ioEvent) override
    {
        QVKitVec3 a, b, c;
        // With two bodies in slots 0 and 1, 1 - mSource is the other body's slot.
        if (ioEvent.GetLeafTriangle(1 - ioEvent.mSource, a, b, c))
            ++mOtherSideTriangles;
        if (!ioEvent.GetLeafTriangle(ioEvent.mSource, a, b, c))
            return;
        mVertices.push_back(a);
        const QVKitVec3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
        // The cross product of two edges is left at its raw length because only the sign of s is
        // used. Corners (-10,-10,5), (10,-10,5), (10,10,5) in that order give n = (0, 0, 400),
        // facing up.
        const QVKitVec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        const float s = n.x * ioEvent.mNormal.x + n.y * ioEvent.mNormal.y + n.z * ioEvent.mNormal.z;
        // The contact normal runs from slot 1 to slot 0, so the sign to drop depends on the slot.
        // With the mesh in slot 1 and a sphere above, the normal is up and s is positive, so the
        // point stays; from below s is negative and it is disabled. In slot 0 both signs flip.
        if ((ioEvent.mSource == 1 && s < 0.0f) || (ioEvent.mSource == 0 && s > 0.0f))
        {
            ioEvent.Disable();
            ++mDisabled;
        }
    }
    std::vector<QVKitVec3> mVertices;
    int mOtherSideTriangles = 0;
    int mDisabled = 0;
};
} // namespace

TEST_F(QVKitTestWorld, DisablingEveryPointLetsABoxFallThroughTheFloor)
{
    DisablingListener listener;
    QVKitBody* box = MakeBox({0.0f, 0.0f, 1.0f});
    box->AddContactListener(&listener);
    mpWorld->AddBody(box);
    StepFor(2.0f);
    EXPECT_GT(listener.mHeard, 0);
    // A box held by the floor rests with its centre at 0.5.
    EXPECT_LT(box->GetPosition().z, -3.0f) << "disabled points never push";
}

TEST_F(QVKitTestWorld, MeshContactsNameTheirTriangleSoUndersidesCanBeDropped)
{
    // A two-triangle floor facing +z at z = 5 above the box floor (which only catches misses).
    const float vertices[] = {-10, -10, 5, 10, -10, 5, 10, 10, 5, -10, 10, 5};
    QVKitShape* meshShape = QVKitShape::CreateMesh(vertices, 4, 12, QV_KIT_TEST_FLOOR_INDICES, 2, 12);
    mShapes.push_back(meshShape);
    QVKitBody* mesh = MakeBody(meshShape, {0.0f, 0.0f, 0.0f}, QVKitMotion::Fixed, 1);
    OneSidedListener listener;
    mesh->AddContactListener(&listener);
    mpWorld->AddBody(mesh);
    QVKitShape* sphereShape = QVKitShape::CreateSphere(0.5f);
    mShapes.push_back(sphereShape);

    const struct
    {
        const char* mName;
        float mStartZ;
        float mVelocityZ;
        bool mFromBelow;
    } cases[] = {
        {"dropped from above", 7.0f, 0.0f, false},
        {"thrown down fast", 8.0f, -25.0f, false},
        {"rising from below", 3.5f, 8.0f, true},
        {"rising fast from below", 3.5f, 20.0f, true},
    };
    for (const auto& drop : cases)
    {
        SCOPED_TRACE(drop.mName);
        // Assigning a fresh value clears the records but keeps the address, so the registration on
        // the mesh still holds.
        listener = OneSidedListener();
        QVKitBody* sphere = MakeBody(sphereShape, {0.7f, -1.3f, drop.mStartZ}, QVKitMotion::Dynamic, 14);
        sphere->SetLinearVelocity({0.0f, 0.0f, drop.mVelocityZ});
        mpWorld->AddBody(sphere);
        float highest = -1e9f, lowest = 1e9f;
        for (int step = 0; step < 60 * 8; ++step)
        {
            mpWorld->Step(1.0f / 60.0f);
            highest = std::max(highest, sphere->GetPosition().z);
            lowest = std::min(lowest, sphere->GetPosition().z);
        }
        if (drop.mFromBelow)
        {
            EXPECT_GT(highest, 6.0f) << "the underside let it through";
            EXPECT_GT(listener.mDisabled, 0);
        }
        else
        {
            // Resting height is the sheet's 5 plus the radius 0.5; the 0.1 below that leaves room
            // for a brief overlap on impact.
            EXPECT_GT(lowest, 5.4f) << "it never sank through";
        }
        EXPECT_NEAR(sphere->GetPosition().z, 5.5f, 0.05f) << "it ends resting on the top";
        ASSERT_FALSE(listener.mVertices.empty());
        // The exact comparison works because the mesh sits unrotated at the origin, where local
        // and world corners are the same.
        for (const QVKitVec3& a : listener.mVertices)
            EXPECT_TRUE(a.z == 5.0f && std::fabs(a.x) == 10.0f) << "a corner of one of the floor's triangles";
        EXPECT_EQ(listener.mOtherSideTriangles, 0) << "a sphere has no triangles";
        mpWorld->RemoveBody(sphere);
    }
}

/*
 * Checks what a world does with its bodies: filtering, changes asked for during a step, border
 * events, shifting, ray and shape casts, motion types and the refusal of bad input. Tests that
 * need gravity and a floor use the fixture's world. Those that need exact motion make a second
 * world without either, where a velocity of 60 moves a body one unit per step of 1/60 s. Calls
 * made from inside a step go through a QVKitTestAction on a body in that world, and their effect
 * is checked both inside the action and after Step returns.
 */
#include "QVKitTestWorld.h"

#include <cmath>

namespace
{
// Keeps the callbacks in order, repeats included, so the list's size counts events rather than
// distinct bodies.
class RecordingBorder : public QVKitBorderListener
{
public:
    void OnLeftBroadphase(QVKitCollidable& ioCollidable) override { mLeft.push_back(&ioCollidable); }
    std::vector<QVKitCollidable*> mLeft;
};
} // namespace

TEST_F(QVKitTestWorld, FilteredPairsNeverCollideOthersRest)
{
    // The floor is layer 0 (collides with all); give it layer 1 and disable 1-9 (debris).
    mpFloor->SetFilterInfo(1);
    mFilter.DisableLayerPair(1, 9);
    struct Case
    {
        uint32_t mFilterInfo;
        bool mRests;
    };
    // The third box adds system group 3 to layer 14. The floor is not in that group, so the box
    // still lands.
    const Case cases[] = {{14, true}, {9, false}, {QVKitMakeFilterInfo(14, 3), true}};
    std::vector<QVKitBody*> boxes;
    // The boxes stand at x = -6, 0 and 6: over the floor, which reaches 20 each way, and too far
    // apart to touch one another.
    float x = -6.0f;
    for (const Case& c : cases)
    {
        boxes.push_back(MakeBox({x, 0.0f, 2.0f}, c.mFilterInfo));
        mpWorld->AddBody(boxes.back());
        x += 6.0f;
    }
    // Two seconds of free fall cover about 19.6 units, so the filtered box ends near 2 - 19.6 =
    // -17.6, far below the limit of -5 and still inside the world.
    StepFor(2.0f);
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        const float z = boxes[i]->GetPosition().z;
        if (cases[i].mRests)
            EXPECT_NEAR(z, 0.5f, 0.05f) << "case " << i;
        else
            EXPECT_LT(z, -5.0f) << "case " << i;
    }
}

TEST_F(QVKitTestWorld, EqualSystemGroupsPassThroughEachOther)
{
    // Two stacked boxes of one group: the upper falls through the lower onto the floor.
    QVKitBody* lower = MakeBox({0.0f, 0.0f, 0.5f}, QVKitMakeFilterInfo(14, 7));
    // Starts 0.1 above the lower box. If the two collided it would rest at 1.5; passing through,
    // it ends at 0.5 like the lower one. The floor has no group, so it stops both.
    QVKitBody* upper = MakeBox({0.0f, 0.0f, 1.6f}, QVKitMakeFilterInfo(14, 7));
    mpWorld->AddBody(lower);
    mpWorld->AddBody(upper);
    StepFor(2.0f);
    EXPECT_NEAR(upper->GetPosition().z, 0.5f, 0.1f);
    EXPECT_NEAR(lower->GetPosition().z, 0.5f, 0.1f);
}

TEST_F(QVKitTestWorld, NewlyExcludedContactIsGoneOnReturn)
{
    QVKitBody* box = MakeBox({0.0f, 0.0f, 0.5f});
    mpWorld->AddBody(box);
    // Gives the box time to settle into a contact with the floor, which is what the filter change
    // must then undo.
    StepFor(0.5f);
    ASSERT_NEAR(box->GetPosition().z, 0.5f, 0.05f);
    mpFloor->SetFilterInfo(1);
    mFilter.DisableLayerPair(1, 14);
    // MakeBox already gave the box 14, so the value stays the same. The call comes after the pair
    // is disabled, so that the box's existing contact is judged by the changed filter.
    box->SetFilterInfo(14);
    StepFor(1.0f);
    // A second of free fall is about 4.9 units; a contact that was kept would hold the box at 0.5.
    EXPECT_LT(box->GetPosition().z, -1.0f);
}

TEST_F(QVKitTestWorld, ActionImpulseMovesTheBodyInTheSameStep)
{
    QVKitWorld* world = MakeWorld({0.0f, 0.0f, 0.0f});
    QVKitBody* box = MakeBox({0.0f, 0.0f, 10.0f});
    world->AddBody(box);
    world->AddAction(new QVKitTestAction(box, [box](const QVKitStepInfo& inInfo) {
        EXPECT_FLOAT_EQ(inInfo.mInvDeltaTime, 60.0f);
        box->ApplyLinearImpulse({6.0f, 0.0f, 0.0f});
    }));
    world->Step(1.0f / 60.0f);
    // v = 6 after the impulse, integrated over the same step.
    EXPECT_NEAR(box->GetPosition().x, 0.1f, 1e-4f);
    world->RemoveBody(box);
    world->Step(1.0f / 60.0f);
    EXPECT_NEAR(box->GetPosition().x, 0.1f, 1e-4f); // its action left with it
}

TEST_F(QVKitTestWorld, ChangesDuringAStepLandAfterIt)
{
    QVKitWorld* world = MakeWorld({0.0f, 0.0f, 0.0f});
    QVKitBody* driver = MakeBox({0.0f, 0.0f, 0.0f});
    QVKitBody* added = MakeBox({5.0f, 0.0f, 0.0f});
    QVKitBody* removed = MakeBox({-5.0f, 0.0f, 0.0f});
    QVKitBody* destroyed = MakeBox({0.0f, 5.0f, 0.0f});
    // The action destroys this body, so TearDown must not do it again.
    Forget(destroyed);
    // Set before the body joins, so that any step which moves it shows as a whole unit in x.
    added->SetLinearVelocity({60.0f, 0.0f, 0.0f});
    world->AddBody(driver);
    world->AddBody(removed);
    world->AddBody(destroyed);
    bool ran = false;
    world->AddAction(new QVKitTestAction(
        driver,
        [&](const QVKitStepInfo&) {
            ran = true;
            world->AddBody(added);
            world->RemoveBody(removed);
            destroyed->Destroy();
            // Nothing has changed yet: the step goes on with the membership it started with.
            EXPECT_EQ(added->GetWorld(), nullptr);
            EXPECT_EQ(removed->GetWorld(), world);
            EXPECT_EQ(destroyed->GetWorld(), world);
            // The driver, the body being removed and the one being destroyed: all three still
            // count while the step runs.
            EXPECT_EQ(world->GetBodyCount(), 3);
            EXPECT_TRUE(world->IsLocked());
        },
        true));
    world->Step(1.0f / 60.0f);
    EXPECT_TRUE(ran);
    EXPECT_EQ(added->GetWorld(), world);
    EXPECT_EQ(removed->GetWorld(), nullptr);
    // The driver and the added body are left.
    EXPECT_EQ(world->GetBodyCount(), 2);
    // The added body was not moved by the step it was added in; the next one moves it.
    EXPECT_FLOAT_EQ(added->GetPosition().x, 5.0f);
    world->Step(1.0f / 60.0f);
    EXPECT_NEAR(added->GetPosition().x, 6.0f, 1e-4f);
}

TEST_F(QVKitTestWorld, BorderFiresOncePerExitAndRearmsOnReturn)
{
    QVKitWorld* world = MakeWorld({0.0f, 0.0f, 0.0f});
    RecordingBorder border;
    // Set before the body is added, since adding can itself fire the listener.
    world->SetBorderListener(&border);
    QVKitBody* box = MakeBox({20.0f, 0.0f, 0.0f});
    world->AddBody(box);
    box->SetLinearVelocity({60.0f, 0.0f, 0.0f});
    world->Step(1.0f / 60.0f); // 21: inside
    EXPECT_TRUE(border.mLeft.empty());
    // Ten steps take the box from 21 to 31. It is outside the limit of 25 for several of them, yet
    // the listener may fire just once.
    for (int i = 0; i < 10; ++i)
        world->Step(1.0f / 60.0f); // out and further out
    ASSERT_EQ(border.mLeft.size(), 1u);
    EXPECT_EQ(border.mLeft[0], box);
    box->SetLinearVelocity({-60.0f, 0.0f, 0.0f});
    // From 31 back to 19, well inside the limit, which arms the listener for the next exit.
    for (int i = 0; i < 12; ++i)
        world->Step(1.0f / 60.0f); // back inside
    box->SetLinearVelocity({60.0f, 0.0f, 0.0f});
    for (int i = 0; i < 12; ++i)
        world->Step(1.0f / 60.0f);
    // From 19 to 31 again: the second exit adds one event, while the return trip added none.
    EXPECT_EQ(border.mLeft.size(), 2u);

    // An add outside fires before AddBody returns.
    QVKitBody* outside = MakeBox({40.0f, 0.0f, 0.0f});
    world->AddBody(outside);
    ASSERT_EQ(border.mLeft.size(), 3u);
    // No step has run since the add, so the event can have come from AddBody alone.
    EXPECT_EQ(border.mLeft[2], outside);
}

TEST_F(QVKitTestWorld, ShiftMovesEveryBodyAndKeepsSleepersAsleep)
{
    QVKitBody* resting = MakeBox({0.0f, 0.0f, 0.5f});
    mpWorld->AddBody(resting);
    StepFor(4.0f);
    // The rest of the test is about a sleeper, so it stops here if the box is still awake.
    ASSERT_FALSE(resting->IsActive()) << "the resting box should have gone to sleep";
    QVKitBody* falling = MakeBox({5.0f, 0.0f, 8.0f});
    QVKitBody* keyframed = MakeBox({-5.0f, 0.0f, 3.0f}, 14, QVKitMotion::Keyframed);
    mpWorld->AddBody(falling);
    mpWorld->AddBody(keyframed);
    keyframed->SetLinearVelocity({0.0f, 1.0f, 0.0f});
    // Six steps, so the shift meets one sleeping, one falling and one keyframed body.
    StepFor(0.1f);

    const QVKitVec3 e{6.25f, -2.0f, 0.5f};
    std::vector<QVKitVec3> before;
    // Stored in the order of GetBodies, which the comparison below indexes again: the shift must
    // keep that order.
    for (QVKitBody* body : mpWorld->GetBodies())
        before.push_back(body->GetPosition());
    QVKitVec3 borderMin, borderMax;
    mpWorld->GetBorder(borderMin, borderMax);

    const QVKitVec3 applied = mpWorld->Shift(e);
    // Shift returns the offset it applied. Here it is exactly the one asked for, hence the
    // tolerance of 0.
    EXPECT_TRUE(QVKitTestNear(applied, e, 0.0f));
    for (size_t i = 0; i < before.size(); ++i)
    {
        const QVKitVec3 expected{before[i].x + e.x, before[i].y + e.y, before[i].z + e.z};
        EXPECT_TRUE(QVKitTestNear(mpWorld->GetBodies()[i]->GetPosition(), expected, 1e-5f)) << "body " << i;
    }
    EXPECT_FALSE(resting->IsActive());
    QVKitVec3 min2, max2;
    mpWorld->GetBorder(min2, max2);
    // The limits stay where they were while the bodies move: a shift changes where bodies lie
    // within the border.
    EXPECT_TRUE(QVKitTestNear(min2, borderMin, 0.0f) && QVKitTestNear(max2, borderMax, 0.0f));

    // The resting box keeps resting on the moved floor, without waking or jumping.
    StepFor(1.0f);
    EXPECT_FALSE(resting->IsActive());
    // The floor's top moved up by 0.5 too, so the box's centre belongs at 0.5 + 0.5 = 1.0.
    EXPECT_NEAR(resting->GetPosition().z, 0.5f + e.z, 0.02f);
    // The awake box still lands on the moved floor.
    StepFor(2.0f);
    // The fall of about 7.5 units takes some 1.2 s, so the 3 s stepped since the shift leave time
    // to settle.
    EXPECT_NEAR(falling->GetPosition().z, 0.5f + e.z, 0.05f);
}

TEST_F(QVKitTestWorld, ShiftDuringAStepWaitsForItsEnd)
{
    QVKitBody* box = MakeBox({0.0f, 0.0f, 5.0f});
    mpWorld->AddBody(box);
    QVKitVec3 during{};
    mpWorld->AddAction(new QVKitTestAction(box, [&](const QVKitStepInfo&) {
        // The action runs in every step; the mark set below makes it ask for the shift just once.
        if (during.x == 0.0f)
        {
            mpWorld->Shift({1.0f, 0.0f, 0.0f});
            during = box->GetPosition();
            during.x += 100.0f; // mark as run
        }
    }));
    mpWorld->Step(1.0f / 60.0f);
    // The mark makes one check cover two things. If the action had not run, this would be -100; if
    // the shift had landed at once, it would be 1.
    EXPECT_FLOAT_EQ(during.x - 100.0f, 0.0f);
    EXPECT_FLOAT_EQ(box->GetPosition().x, 1.0f);
}

TEST_F(QVKitTestWorld, RaysReportEveryHitFilteredAndFacingTheOrigin)
{
    // A mesh wall of two triangles in the plane x = 2 and a box at x = 6.
    const float vertices[] = {2.0f, -3.0f, -3.0f, 2.0f, 3.0f, -3.0f, 2.0f, 3.0f, 3.0f, 2.0f, -3.0f, 3.0f};
    const int32_t indices[] = {0, 1, 2, 0, 2, 3};
    QVKitShape* wallShape = QVKitShape::CreateMesh(vertices, 4, 12, indices, 2, 12);
    mShapes.push_back(wallShape);
    QVKitBody* wall = MakeBody(wallShape, {0.0f, 0.0f, 10.0f}, QVKitMotion::Fixed, 6);
    QVKitBody* box = MakeBox({6.0f, 0.0f, 10.0f}, 14, QVKitMotion::Fixed);
    QVKitBody* effect = MakeBox({4.0f, 0.0f, 10.0f}, 7, QVKitMotion::Fixed);
    mpWorld->AddBody(wall);
    mpWorld->AddBody(box);
    mpWorld->AddBody(effect);
    // Disabled after the bodies joined: the ray, in layer 13, still has to pass through the box at
    // x = 4.
    mFilter.DisableLayerPair(7, 13);

    std::vector<QVKitRayHit> hits;
    // Relative to the wall the ray passes at y = 0.3, z = 0.1, off the diagonal y = z that both
    // triangles share. On that edge it could meet both and the count would not be certain.
    mpWorld->CastRay({0.0f, 0.3f, 10.1f}, {10.0f, 0.3f, 10.1f}, 13, hits);
    // The checks go by distance, so they do not depend on the order in which the cast lists its
    // hits.
    QVKitSortHits(hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].mpCollidable, wall);
    // The wall at x = 2 lies 2 units along a ray of 10. The box's near face is at 5.5, hence 0.55
    // further down.
    EXPECT_NEAR(hits[0].mFraction, 0.2f, 1e-4f);
    EXPECT_NEAR(hits[0].mNormal.x, -1.0f, 1e-4f);
    // A hit on a mesh carries an index of 0 or more, one on a single box -1.
    EXPECT_GE(hits[0].mLeafIndex, 0);
    EXPECT_EQ(hits[1].mpCollidable, box);
    EXPECT_NEAR(hits[1].mFraction, 0.55f, 1e-4f);
    EXPECT_NEAR(hits[1].mNormal.x, -1.0f, 1e-4f);
    EXPECT_EQ(hits[1].mLeafIndex, -1);

    // From the other side: the wall's back face is hit too, normal again toward the origin.
    hits.clear();
    // Starts behind the wall and short of the box at x = 4, whose near face is at 3.5, so just the
    // wall can be met.
    mpWorld->CastRay({3.0f, 0.3f, 10.1f}, {0.0f, 0.3f, 10.1f}, 13, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].mNormal.x, 1.0f, 1e-4f);

    // A miss leaves the list as it was.
    hits.assign(1, QVKitRayHit{});
    mpWorld->CastRay({0.0f, 20.0f, 10.0f}, {10.0f, 20.0f, 10.0f}, 13, hits);
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(QVKitTestWorld, ShapeCastReportsFirstImpactOfEachObject)
{
    QVKitBody* near = MakeBox({3.0f, 0.0f, 10.0f}, 14, QVKitMotion::Fixed);
    QVKitBody* far = MakeBox({7.0f, 0.0f, 10.0f}, 14, QVKitMotion::Fixed);
    mpWorld->AddBody(near);
    mpWorld->AddBody(far);
    QVKitShape* sphere = QVKitShape::CreateSphere(0.5f);
    mShapes.push_back(sphere);
    std::vector<QVKitCastHit> hits;
    // The path runs to x = 10, beyond the far box. The cast does not end at the first box; it
    // reports one hit for each.
    mpWorld->CastShape(*sphere, {0.0f, 0.0f, 10.0f}, QVKitQuat{}, {10.0f, 0.0f, 10.0f}, 11, 0.0f, nullptr, hits);
    QVKitSortHits(hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].mpCollidable, near);
    EXPECT_EQ(hits[1].mpCollidable, far);
    // The sphere's front touches x = 2.5 at centre x = 2: fraction 0.2.
    EXPECT_NEAR(hits[0].mFraction, 0.2f, 0.01f);
    EXPECT_GT(hits[0].mFraction, 0.0f);
    // Head-on: the normal points out of the hit face, against the motion.
    EXPECT_LT(hits[0].mNormal.x, -0.99f);
    // The point lies on the box's face, at 2.5, not at the sphere's centre, which is at 2.0 on
    // impact.
    EXPECT_NEAR(hits[0].mPosition.x, 2.5f, 0.05f);
}

TEST_F(QVKitTestWorld, KeyframedBodyFollowsItsVelocityAndPushes)
{
    QVKitWorld* world = MakeWorld({0.0f, 0.0f, 0.0f});
    QVKitBody* pusher = MakeBox({0.0f, 0.0f, 0.0f}, 14, QVKitMotion::Keyframed);
    // The faces are 0.5 apart at the start, so the pusher first has to close the gap.
    QVKitBody* pushed = MakeBox({1.5f, 0.0f, 0.0f});
    world->AddBody(pusher);
    world->AddBody(pushed);
    pusher->SetLinearVelocity({3.0f, 0.0f, 0.0f});
    StepFor(1.0f, world);
    // The contact must not slow a keyframed body: it covers the full 3 units in a second.
    EXPECT_NEAR(pusher->GetPosition().x, 3.0f, 1e-3f);
    // The pusher's front face ends at 3.5, so a box pushed ahead of it is at about 4.0 or further.
    // The limit of 3.8 allows for some overlap in the contact.
    EXPECT_GT(pushed->GetPosition().x, 3.8f);
}

TEST_F(QVKitTestWorld, MotionChangeKeepsPoseVelocityAndFilter)
{
    QVKitWorld* world = MakeWorld({0.0f, 0.0f, 0.0f});
    QVKitBody* box = MakeBox({1.0f, 2.0f, 3.0f}, QVKitMakeFilterInfo(2, 5));
    world->AddBody(box);
    box->SetLinearVelocity({1.0f, 0.0f, 0.0f});
    // Goes to keyframed and back with no step between, so pose and velocity can be compared
    // exactly. The mass of 1 must return along with the dynamic motion.
    box->SetMotion(QVKitMotion::Keyframed);
    box->SetMotion(QVKitMotion::Dynamic);
    EXPECT_EQ(box->GetWorld(), world);
    EXPECT_EQ(box->GetFilterInfo(), QVKitMakeFilterInfo(2, 5));
    EXPECT_TRUE(QVKitTestNear(box->GetPosition(), {1.0f, 2.0f, 3.0f}, 0.0f));
    EXPECT_TRUE(QVKitTestNear(box->GetLinearVelocity(), {1.0f, 0.0f, 0.0f}, 0.0f));
    EXPECT_FLOAT_EQ(box->GetMass(), 1.0f);
}

TEST_F(QVKitTestWorld, BadInputIsRefusedWithAWarning)
{
    // Drops whatever the setup reported, so the count below covers this test's calls alone.
    TakeWarnings();
    QVKitBodyDesc desc;
    EXPECT_EQ(QVKitBody::Create(desc), nullptr); // no shape
    desc.mpShape = mpFloorShape;
    desc.mPosition = {NAN, 0.0f, 0.0f};
    EXPECT_EQ(QVKitBody::Create(desc), nullptr);
    QVKitBody* box = MakeBox({0.0f, 0.0f, 3.0f});
    box->SetPose({0.0f, INFINITY, 0.0f}, QVKitQuat{});
    // The pose is refused as a whole: its z of 0 was finite, yet z stays at 3.
    EXPECT_TRUE(QVKitTestNear(box->GetPosition(), {0.0f, 0.0f, 3.0f}, 0.0f));
    box->SetLinearVelocity({NAN, 0.0f, 0.0f});
    EXPECT_TRUE(QVKitTestNear(box->GetLinearVelocity(), {0.0f, 0.0f, 0.0f}, 0.0f));
    mpWorld->AddBody(box);
    QVKitWorld* other = MakeWorld({0.0f, 0.0f, 0.0f});
    other->AddBody(box);
    EXPECT_EQ(box->GetWorld(), mpWorld);
    mpWorld->AddBody(box); // a second add does nothing
    // The floor and the box, which is counted once despite the second add.
    EXPECT_EQ(mpWorld->GetBodyCount(), 2);
    other->RemoveBody(box); // not there: nothing
    EXPECT_EQ(box->GetWorld(), mpWorld);
    // One each for the missing shape, the NaN position, the infinite pose, the NaN velocity and
    // the add to a second world. The repeated add and the removal from the wrong world give none.
    EXPECT_EQ(TakeWarnings().size(), 5u);

    // A mesh with an index past its vertices becomes empty rather than reading outside them.
    const float vertices[] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    const int32_t indices[] = {0, 1, 7};
    QVKitShape* broken = QVKitShape::CreateMesh(vertices, 3, 12, indices, 1, 12);
    // Unlike a refused body, a refused mesh is not null: it is a shape of kind Empty and still has
    // to be released.
    EXPECT_EQ(broken->GetKind(), QVKitShapeKind::Empty);
    broken->Release();
    EXPECT_EQ(TakeWarnings().size(), 1u);
}

TEST_F(QVKitTestWorld, SpeedsAreClampedAfterTheSolver)
{
    QVKitWorld* world = MakeWorld({0.0f, 0.0f, 0.0f});
    QVKitBody* box = MakeBox({0.0f, 0.0f, 0.0f});
    world->AddBody(box);
    box->SetMaxLinearVelocity(10.0f);
    // The length is 50. Scaled down to 10 it becomes (6, 8, 0), which keeps the ratio of 0.75;
    // cutting each component to 10 would give a ratio of 1.
    box->SetLinearVelocity({30.0f, 40.0f, 0.0f});
    world->Step(1.0f / 60.0f);
    const QVKitVec3 v = box->GetLinearVelocity();
    EXPECT_NEAR(QVKitTestLength(v), 10.0f, 1e-3f);
    EXPECT_NEAR(v.x / v.y, 0.75f, 1e-4f);
}

TEST_F(QVKitTestWorld, AnAddUndoneInTheSameStepLeavesNothingBehind)
{
    QVKitWorld* world = MakeWorld({0.0f, 0.0f, 0.0f});
    QVKitBody* driver = MakeBox({0.0f, 0.0f, 0.0f});
    QVKitBody* addedThenRemoved = MakeBox({5.0f, 0.0f, 0.0f});
    QVKitBody* addedThenDestroyed = MakeBox({-5.0f, 0.0f, 0.0f});
    Forget(addedThenDestroyed);
    world->AddBody(driver);
    bool ran = false;
    world->AddAction(new QVKitTestAction(
        driver,
        [&](const QVKitStepInfo&) {
            ran = true;
            world->AddBody(addedThenRemoved);
            // The add is still pending, as the world is locked, so the removal has to cancel a
            // request rather than take out a member.
            world->RemoveBody(addedThenRemoved);
            world->AddBody(addedThenDestroyed);
            addedThenDestroyed->Destroy(); // waits: the pending add still holds it
        },
        true));
    world->Step(1.0f / 60.0f);
    EXPECT_TRUE(ran);
    EXPECT_EQ(addedThenRemoved->GetWorld(), nullptr);
    // Just the driver: neither cancelled add may turn up once the step's changes are carried out.
    EXPECT_EQ(world->GetBodyCount(), 1);
}

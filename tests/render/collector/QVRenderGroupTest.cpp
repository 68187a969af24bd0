/*
 * Checks how render groups are pooled, filled, sorted and linked to each other, using a recording
 * host in place of a real one. Groups come from a static pool through Acquire() and go back when
 * their last reference drops, so the fixture empties that pool around each test. The host supplies
 * the instancing kinds and the wireframe switches, which a test sets before the call that reads
 * them. Geometry then goes in by its material's pass kinds, and the tests look at the buckets by
 * kind number.
 */
#include "render/collector/QVCollectorTestSupport.h"
#include "render/collector/QVRecordingSequenceHost.h"
#include "common/QVTestSupport.h"
#include "render/collector/QVRenderGroup.h"
#include "render/views/QVCamera.h"

#include <gtest/gtest.h>

namespace
{
// The pool is static and outlives a test, so the free counts below are exact only because each
// test starts with an empty pool.
class QVRenderGroupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Groups made by earlier tests carry their hosts' instancing flags.
        QVRenderGroup::FreePool();
    }
    void TearDown() override
    {
        // The test body's local references are gone by now, so the groups it used are back in the
        // pool and are dropped here as well.
        QVRenderGroup::FreePool();
    }

    QVRecordingSequenceHost mHost;
};

// Compares addresses, so an equal but separate geometry does not count as held.
bool BucketHolds(const QVRenderGroup& inGroup, int32_t inKind, const QVGeometry* inGeometry)
{
    for (const QVGeometry* geometry : inGroup.GetBucket(inKind).GetAll())
    {
        if (geometry == inGeometry)
            return true;
    }
    return false;
}
} // namespace

TEST_F(QVRenderGroupTest, ReleasedGroupsReturnToThePoolWithTheirChildren)
{
    {
        // The inner scope ends these references before the free count is read. Locals die in
        // reverse order, so the root goes last and its release lets go of the child, which lets go
        // of the grandchild.
        QVSmartReference<QVRenderGroup> root = QVRenderGroup::Acquire(&mHost);
        QVSmartReference<QVRenderGroup> child = QVRenderGroup::Acquire(&mHost);
        QVSmartReference<QVRenderGroup> grandchild = QVRenderGroup::Acquire(&mHost);
        root->AddChild(child.Get());
        child->AddChild(grandchild.Get());
        root->SetName(QVEnum("Root"));
        const QVSmartReference<QVGeometry> geometry = QVMakeTestGeometry({13});
        grandchild->AddByMaterial(geometry.Get());
        EXPECT_EQ(child->GetParent(), root.Get());
        // SetUp emptied the pool and nothing has been released yet, so all three groups were newly
        // made.
        EXPECT_EQ(QVRenderGroup::GetFreeCount(), 0);
    }
    // The children held the only references below the root: all three are back, reset.
    EXPECT_EQ(QVRenderGroup::GetFreeCount(), 3);
    QVSmartReference<QVRenderGroup> again = QVRenderGroup::Acquire(&mHost);
    EXPECT_EQ(QVRenderGroup::GetFreeCount(), 2);
    // Which of the three comes back is left open. The root had a name, the child a parent and the
    // grandchild a filled bucket, so the checks cover what each could have kept.
    EXPECT_FALSE(again->HasContent());
    EXPECT_TRUE(again->GetChildren().IsEmpty());
    EXPECT_EQ(again->GetParent(), nullptr);
    EXPECT_TRUE(again->GetName().IsEmpty());
    EXPECT_TRUE(again->GetSphere().IsEmpty());
    EXPECT_FLOAT_EQ(again->GetFog().mSlope, 1.0f);
    for (int32_t kind = 0; kind < QVRenderGroup::QV_BUCKET_COUNT; ++kind)
        EXPECT_FALSE(again->GetBucket(kind).HasContent()) << kind;
}

TEST_F(QVRenderGroupTest, BucketsTakeTheInstancingFlagsOfTheHostsPasses)
{
    // Set before Acquire(), because a group takes its flags from the host when it is made.
    mHost.mInstancingKinds = {13, 25};
    QVSmartReference<QVRenderGroup> group = QVRenderGroup::Acquire(&mHost);
    for (int32_t kind = 0; kind < QVRenderGroup::QV_BUCKET_COUNT; ++kind)
        EXPECT_EQ(group->GetBucket(kind).IsInstancing(), kind == 13 || kind == 25) << kind;
    // A reset keeps them.
    group = nullptr;
    // The pool holds just the group released above, so the next Acquire() returns that one. Kind
    // 13 is still instancing although the host now names no kinds: the flags are not read again on
    // reuse.
    mHost.mInstancingKinds.clear();
    group = QVRenderGroup::Acquire(&mHost);
    EXPECT_TRUE(group->GetBucket(13).IsInstancing());
}

TEST_F(QVRenderGroupTest, AddByMaterialFollowsTheMaterialAndTheWireframeSwitches)
{
    // One setting of the two switches, with or without a material, and the bucket kinds that must
    // be filled.
    struct Case
    {
        bool wireframe;
        bool wireframeOnly;
        bool material;
        // In ascending order, since the loop below collects the filled kinds by counting up.
        std::vector<int32_t> expected;
    };
    // The material names passes 13 and 26. Wireframe adds 19 to them, while wireframe-only leaves
    // 19 alone, whatever the plain wireframe switch says. Without a material the geometry goes to
    // 11 instead, and wireframe still adds 19.
    const Case cases[] = {
        {false, false, true, {13, 26}},
        {true, false, true, {13, 19, 26}},
        {true, true, true, {19}},
        {false, true, true, {19}},
        {false, false, false, {11}},
        {true, false, false, {11, 19}},
    };
    for (const Case& c : cases)
    {
        mHost.mWireframe = c.wireframe;
        mHost.mWireframeOnly = c.wireframeOnly;
        QVSmartReference<QVGeometry> geometry = QVMakeTestGeometry({13, 26});
        // Dropping the material also drops its pass list, so neither 13 nor 26 may be filled in
        // these rows.
        if (!c.material)
            geometry->SetMaterial(nullptr);
        QVSmartReference<QVRenderGroup> group = QVRenderGroup::Acquire(&mHost);
        group->AddByMaterial(geometry.Get());
        EXPECT_TRUE(group->HasContent());
        std::vector<int32_t> filled;
        for (int32_t kind = 0; kind < QVRenderGroup::QV_BUCKET_COUNT; ++kind)
        {
            if (group->GetBucket(kind).HasContent())
            {
                filled.push_back(kind);
                // HasContent() alone would not show that the content is this geometry.
                EXPECT_TRUE(BucketHolds(*group, kind, geometry.Get()));
            }
        }
        EXPECT_EQ(filled, c.expected) << c.wireframe << c.wireframeOnly << c.material;
    }
}

TEST_F(QVRenderGroupTest, AKindOutsideThePassTableIsReportedAndIgnored)
{
    // Has to exist before AddByMaterial() runs, to catch the report it raises.
    QVReportRecorder reports;
    // One valid kind beside one too high and one below zero: the bad ones must not keep the
    // geometry out of bucket 13.
    QVSmartReference<QVGeometry> geometry = QVMakeTestGeometry({13, 47, -1});
    QVSmartReference<QVRenderGroup> group = QVRenderGroup::Acquire(&mHost);
    group->AddByMaterial(geometry.Get());
    EXPECT_TRUE(group->GetBucket(13).HasContent());
    EXPECT_TRUE(reports.Contains("no pass of kind 47"));
}

TEST_F(QVRenderGroupTest, ChildrenSortFarthestFirstAndAtmospheresByTheAbsoluteGap)
{
    QVSmartReference<QVCamera> camera(new QVCamera());
    camera->SetTranslate(0.0, 0.0, 0.0);
    camera->UpdateWorldTransform();

    QVSmartReference<QVRenderGroup> root = QVRenderGroup::Acquire(&mHost);
    QVSmartReference<QVRenderGroup> near = QVRenderGroup::Acquire(&mHost);
    near->SetSphere(QVBoundingSphere(QVPreciseVector(0.0, 10.0, 0.0), 1.0));
    root->AddChild(near.Get());
    // One child: keys computed, nothing to order.
    root->SortChildren(*camera);
    // The key is the negated gap from the camera to the sphere's surface: -(10 - 1) = -9.
    EXPECT_DOUBLE_EQ(near->GetSortKey(), -9.0);

    QVSmartReference<QVRenderGroup> far = QVRenderGroup::Acquire(&mHost);
    far->SetSphere(QVBoundingSphere(QVPreciseVector(0.0, 100.0, 0.0), 1.0));
    root->AddChild(far.Get());
    // The far group's key is -(100 - 1) = -99. Keys sort ascending, so it moves ahead of the near
    // one although it was added later.
    root->SortChildren(*camera);
    ASSERT_EQ(root->GetChildren().GetCount(), 2);
    EXPECT_EQ(root->GetChildren()[0].Get(), far.Get());
    EXPECT_EQ(root->GetChildren()[1].Get(), near.Get());

    // An atmosphere sphere around the camera: gap -50, key -|gap| = -50 (as if its surface
    // were 50 away), which puts it after the far group (key -99) and before the near one (-9).
    QVSmartReference<QVGeometry> air = QVMakeTestGeometry({20}, QVPreciseVector(0.0, 0.0, 0.0), 50.0, "Air");
    // Set before SetFromView(), so that the group finds the flag on the object's material.
    air->GetMaterial()->SetAtmosphere(true);
    QVSmartReference<QVRenderGroup> atmosphere = QVRenderGroup::Acquire(&mHost);
    atmosphere->SetFromView(air.Get());
    EXPECT_TRUE(atmosphere->IsAtmosphere());
    root->AddChild(atmosphere.Get());
    root->SortChildren(*camera);
    // The gap is 0 - 50 = -50. Negated without the absolute value it would give +50 and put the
    // atmosphere last, after the near group.
    EXPECT_DOUBLE_EQ(atmosphere->GetSortKey(), -50.0);
    EXPECT_EQ(root->GetChildren()[0].Get(), far.Get());
    EXPECT_EQ(root->GetChildren()[1].Get(), atmosphere.Get());
    EXPECT_EQ(root->GetChildren()[2].Get(), near.Get());
}

TEST_F(QVRenderGroupTest, SetFromAnObjectOutsideEveryVolumeTakesItsSphereNameAndWhiteFog)
{
    QVSmartReference<QVGeometry> geometry = QVMakeTestGeometry({13}, QVPreciseVector(1.0, 2.0, 3.0), 4.0, "Crate");
    QVSmartReference<QVRenderGroup> group = QVRenderGroup::Acquire(&mHost);
    // A null view is accepted and leaves the sphere empty; the same group is then filled from a
    // real object.
    group->SetFromView(nullptr);
    EXPECT_TRUE(group->GetSphere().IsEmpty());
    group->SetFromView(geometry.Get());
    EXPECT_EQ(group->GetName(), QVEnum("Crate"));
    EXPECT_DOUBLE_EQ(group->GetSphere().mRadius, 4.0);
    EXPECT_DOUBLE_EQ(group->GetSphere().mCenter.z, 3.0);
    EXPECT_FALSE(group->IsAtmosphere());
    // With no volume around the object the fog is neutral: white, slope 1 and density 0.
    EXPECT_FLOAT_EQ(group->GetFog().mRed, 1.0f);
    EXPECT_FLOAT_EQ(group->GetFog().mGreen, 1.0f);
    EXPECT_FLOAT_EQ(group->GetFog().mBlue, 1.0f);
    EXPECT_FLOAT_EQ(group->GetFog().mSlope, 1.0f);
    EXPECT_FLOAT_EQ(group->GetFog().mDensity, 0.0f);
    EXPECT_EQ(group->GetPlanetView(), nullptr);
}

TEST_F(QVRenderGroupTest, RemovingAChildThatIsNotLastIsReportedAndKeepsIt)
{
    QVReportRecorder reports;
    QVSmartReference<QVRenderGroup> root = QVRenderGroup::Acquire(&mHost);
    QVSmartReference<QVRenderGroup> first = QVRenderGroup::Acquire(&mHost);
    QVSmartReference<QVRenderGroup> second = QVRenderGroup::Acquire(&mHost);
    // The report ends with the name of the child that was passed in, so that child needs one.
    first->SetName(QVEnum("First Child"));
    root->AddChild(first.Get());
    root->AddChild(second.Get());
    // Only the last child can be removed. The second one is last here, so this call changes
    // nothing and both children stay.
    root->RemoveLastChild(first.Get());
    EXPECT_TRUE(reports.Contains("QVRenderGroup::RemoveLastChild() last child does not match apChild: First Child"));
    EXPECT_EQ(root->GetChildren().GetCount(), 2);
    root->RemoveLastChild(second.Get());
    EXPECT_EQ(root->GetChildren().GetCount(), 1);
    // The local reference keeps the removed group alive, so its cleared parent can still be read.
    EXPECT_EQ(second->GetParent(), nullptr);
}

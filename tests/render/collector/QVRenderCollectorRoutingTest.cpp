/*
 * Checks which group and which buckets a geometry ends up in, without ever calling Render.
 * AddGeometry is tested for the material and collector flags, Collect for transparency, frustum
 * and alpha, and the two static copy functions for what they carry from one group to another.
 * Results are read back mostly through Filled, which turns a group into the list of its occupied
 * kinds. Collect may open a group of its own around a geometry, so the current group is checked to
 * be the main one again afterwards.
 */
#include "entities/QVFrustumPlanes.h"
#include "render/collector/QVCollectorTestSupport.h"
#include "render/collector/QVRecordingSequenceHost.h"
#include "render/collector/QVRenderCollector.h"
#include "render/views/QVPortalView.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class QVRenderCollectorRoutingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QVRenderGroup::FreePool();
        mCollector = new QVRenderCollector();
        mCollector->SetHost(&mHost);
        // A volume group as the stages make them: the current group while its views collect.
        mVolume = QVRenderGroup::Acquire(&mHost);
        mCollector->GetPlayerStages().Add(
            QVSmartReference<QVRenderVolumeStage>(new QVRenderVolumeStage(nullptr, nullptr, mVolume)));
    }
    void TearDown() override
    {
        // The fixture and the collector's stage both hold the volume group. Both let go before the
        // pool is emptied, or the group would return to it too late.
        mVolume = nullptr;
        mCollector = nullptr;
        QVRenderGroup::FreePool();
    }

    // The kinds whose buckets of the group hold something.
    static std::vector<int32_t> Filled(const QVRenderGroup& inGroup)
    {
        std::vector<int32_t> kinds;
        // Counting upwards yields the kinds in ascending order, so the expected lists have to be
        // written that way too.
        for (int32_t kind = 0; kind < QVRenderGroup::QV_BUCKET_COUNT; ++kind)
        {
            if (inGroup.GetBucket(kind).HasContent())
                kinds.push_back(kind);
        }
        return kinds;
    }

    QVRecordingSequenceHost mHost;
    QVSmartReference<QVRenderCollector> mCollector;
    QVSmartReference<QVRenderGroup> mVolume;
};

using Kinds = std::vector<int32_t>;
} // namespace

TEST_F(QVRenderCollectorRoutingTest, GeometryGoesByItsMaterialAndTheCollectorsFlags)
{
    struct Case
    {
        const char* name;
        bool screen, portal, skybox, outside, firstPerson;
        // The expected kinds in the main group, the current group and the first person group, in
        // that order.
        Kinds main, current, firstPersonGroup;
    };
    // The material's only pass is 13, yet a screen never appears under it: inside, it is filed as
    // 0, 1, 4 and 8 in the main group and as 10 in the current one; outside, just as 9 in the
    // current one. A portal surface is filed nowhere. The last row shows that the screen flag goes
    // before first person, as the first person group stays empty.
    const Case cases[] = {
        {"plain", false, false, false, false, false, {}, {13}, {}},
        {"screen inside", true, false, false, false, false, {0, 1, 4, 8}, {10}, {}},
        {"screen outside", true, false, false, true, false, {}, {9}, {}},
        {"portal surface", false, true, false, false, false, {}, {}, {}},
        {"skybox", false, false, true, false, false, {13}, {}, {}},
        {"first person", false, false, false, false, true, {}, {}, {13}},
        {"screen first person", true, false, false, false, true, {0, 1, 4, 8}, {10}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new collector for each row keeps the buckets and flags of one case out of the next.
        QVSmartReference<QVRenderCollector> collector(new QVRenderCollector());
        collector->SetHost(&mHost);
        QVSmartReference<QVRenderGroup> volume = QVRenderGroup::Acquire(&mHost);
        QVSmartReference<QVGeometry> geometry = QVMakeTestGeometry({13});
        geometry->GetMaterial()->SetScreen(c.screen);
        geometry->GetMaterial()->SetPortal(c.portal);
        geometry->GetMaterial()->SetSkybox(c.skybox);
        collector->SetOutside(c.outside);
        collector->SetFirstPerson(c.firstPerson);
        // The current group: a volume of its own, as while a stage collects.
        collector->GetMainGroup()->AddChild(volume.Get());
        // Opens a group without a view, so that current and main differ. Were they the same, the
        // skybox row could not show that the sky goes to the main group whatever group is open.
        collector->BeginGroup(nullptr);
        QVRenderGroup* current = collector->GetCurrentGroup();
        collector->AddGeometry(geometry.Get());
        EXPECT_EQ(Filled(*collector->GetMainGroup()), c.main);
        EXPECT_EQ(Filled(*current), c.current);
        EXPECT_EQ(Filled(*collector->GetFirstPersonGroup()), c.firstPersonGroup);
    }
}

TEST_F(QVRenderCollectorRoutingTest, ATransparentGeometryAndItsChildrenFormAGroupOfTheirOwn)
{
    QVSmartReference<QVGeometry> glass = QVMakeTestGeometry({25}, QVPreciseVector(0.0, 10.0, 0.0), 2.0, "Glass");
    glass->GetMaterial()->SetTransparent(true);
    QVSmartReference<QVGeometry> frame = QVMakeTestGeometry({13}, QVPreciseVector(0.0, 10.0, 0.0), 1.0, "Frame");
    frame->SetParent(glass.Get());
    frame->SetBounds(QVBoundingSphere(QVPreciseVector(0.0, 10.0, 0.0), 1.0));

    // Planes left at their defaults shut nothing out, so the outcome depends on the routing alone.
    const QVFrustumPlanes everywhere;
    QVRenderGroup* main = mCollector->GetMainGroup();
    glass->Collect(mCollector.Get(), everywhere);
    ASSERT_EQ(main->GetChildren().GetCount(), 1);
    const QVRenderGroup& own = *main->GetChildren()[0];
    EXPECT_EQ(own.GetName(), QVEnum("Glass"));
    // The radius is that of the glass, 2, and not the 1 of the frame: the geometry that opens the
    // group gives it both name and sphere.
    EXPECT_DOUBLE_EQ(own.GetSphere().mRadius, 2.0);
    // The frame is opaque, but it is collected while its parent's group is open and so lands there
    // with kind 13 instead of in the main group.
    EXPECT_EQ(Filled(own), (Kinds{13, 25}));
    EXPECT_TRUE(Filled(*main).empty());
    EXPECT_EQ(mCollector->GetCurrentGroup(), main);
}

// Transparency opens the group and the portal flag then keeps the surface from being filed, so the
// group is still empty when it closes. It must not stay among the children of the main group.
TEST_F(QVRenderCollectorRoutingTest, AnOwnGroupThatReceivedNothingIsDropped)
{
    // A transparent portal surface opens a group and files nothing into it.
    QVSmartReference<QVGeometry> surface = QVMakeTestGeometry({25});
    surface->GetMaterial()->SetTransparent(true);
    surface->GetMaterial()->SetPortal(true);
    const int32_t freeBefore = QVRenderGroup::GetFreeCount();
    surface->Collect(mCollector.Get(), QVFrustumPlanes());
    EXPECT_TRUE(mCollector->GetMainGroup()->GetChildren().IsEmpty());
    // Back in the pool (the pool had none free, so the group was a new one).
    EXPECT_EQ(QVRenderGroup::GetFreeCount(), freeBefore + 1);
    // An unmatched close never pops the root group.
    mCollector->EndGroup();
    EXPECT_EQ(mCollector->GetCurrentGroup(), mCollector->GetMainGroup());
}

TEST_F(QVRenderCollectorRoutingTest, GeometryOutsideTheFrustumOrWhollyTransparentIsNotCollected)
{
    // Only what lies at y >= 100 is inside.
    QVFrustumPlanes ahead;
    // Only the first plane is set; the others keep their defaults and let everything pass.
    ahead.mPlanes[0].mNormal = QVVector(0.0f, 1.0f, 0.0f);
    ahead.mPlanes[0].mDistance = 100.0f;

    QVSmartReference<QVGeometry> outside = QVMakeTestGeometry({13});
    outside->Collect(mCollector.Get(), ahead);
    EXPECT_TRUE(Filled(*mCollector->GetMainGroup()).empty());

    // Without a material it counts as menu geometry: collected anyway, as "Unlit".
    QVSmartReference<QVGeometry> bare = QVMakeTestGeometry({});
    // This geometry lies where the one before was rejected, so finding it under 11 shows two
    // things: the frustum test was passed over, and a missing material has a kind to fall back on.
    bare->SetMaterial(nullptr);
    bare->Collect(mCollector.Get(), ahead);
    EXPECT_EQ(Filled(*mCollector->GetMainGroup()), (Kinds{11}));

    // At y = 200 it is well inside the plane, which leaves the alpha of 0 as the reason it is
    // dropped. The 11 still found below is the bare geometry from the step before.
    QVSmartReference<QVGeometry> invisible = QVMakeTestGeometry({14}, QVPreciseVector(0.0, 200.0, 0.0));
    invisible->SetAlphaValue(0.0f);
    invisible->Collect(mCollector.Get(), ahead);
    EXPECT_EQ(Filled(*mCollector->GetMainGroup()), (Kinds{11}));
}

TEST_F(QVRenderCollectorRoutingTest, PortalCopiesTakeOnlyWhatStraddlesTheOpening)
{
    // A 2 x 3 doorway at the origin, facing +y.
    QVSmartReference<QVPortalView> door(new QVPortalView());
    door->Init(QVID::None(), QVID::None(), QVVector(2.0f, 0.0f, 3.0f));
    door->UpdateWorldTransform();

    QVSmartReference<QVRenderGroup> source = QVRenderGroup::Acquire(&mHost);
    // The opening lies in the plane y = 0. The rug reaches from -0.5 to 1.5 and crosses it, the
    // table from 19 to 21 and does not. Air and sign cross it as well, so they can be held back
    // only by the atmosphere flag and by kind 2.
    QVSmartReference<QVGeometry> inDoorway = QVMakeTestGeometry({13}, QVPreciseVector(0.0, 0.5, 1.0), 1.0, "Rug");
    QVSmartReference<QVGeometry> farAway = QVMakeTestGeometry({13}, QVPreciseVector(0.0, 20.0, 1.0), 1.0, "Table");
    QVSmartReference<QVGeometry> air = QVMakeTestGeometry({20}, QVPreciseVector(0.0, 0.0, 1.0), 5.0, "Air");
    air->GetMaterial()->SetAtmosphere(true);
    QVSmartReference<QVGeometry> sign = QVMakeTestGeometry({2}, QVPreciseVector(0.0, 0.0, 1.0), 1.0, "Sign");
    for (QVGeometry* geometry : {inDoorway.Get(), farAway.Get(), air.Get(), sign.Get()})
        source->AddByMaterial(geometry);
    QVSmartReference<QVRenderGroup> glassGroup = QVRenderGroup::Acquire(&mHost);
    // Child groups are judged by their sphere: this one spans y from -1.5 to 0.5 and is carried
    // over, the far one spans 49 to 51 and is left behind.
    glassGroup->SetSphere(QVBoundingSphere(QVPreciseVector(0.0, -0.5, 1.0), 1.0));
    glassGroup->SetName(QVEnum("Glass"));
    glassGroup->AddByMaterial(inDoorway.Get());
    source->AddChild(glassGroup.Get());
    QVSmartReference<QVRenderGroup> farGroup = QVRenderGroup::Acquire(&mHost);
    farGroup->SetSphere(QVBoundingSphere(QVPreciseVector(0.0, 50.0, 1.0), 1.0));
    source->AddChild(farGroup.Get());

    QVSmartReference<QVRenderGroup> destination = QVRenderGroup::Acquire(&mHost);
    QVRenderCollector::CopyPortalGeometry(*source, *door, *destination);
    // The rug only: the table is far, atmospheres stay on their side, kind 2 is not carried.
    ASSERT_EQ(destination->GetBucket(13).GetAll().GetCount(), 1);
    EXPECT_EQ(destination->GetBucket(13).GetAll()[0], inDoorway.Get());
    EXPECT_EQ(Filled(*destination), (Kinds{13}));
    ASSERT_EQ(destination->GetChildren().GetCount(), 1);
    EXPECT_EQ(destination->GetChildren()[0]->GetName(), QVEnum("Glass"));
    EXPECT_EQ(destination->GetChildren()[0]->GetParent(), destination.Get());

    QVSmartReference<QVRenderGroup> whole = QVRenderGroup::Acquire(&mHost);
    // Copying the whole group has no test against an opening: rug and table give two under 13, and
    // the air and both children come along. Kind 2 is left out here too. That everything is still
    // found shows that the portal copy before took nothing out of the source.
    QVRenderCollector::CopyGroupGeometry(*source, *whole);
    EXPECT_EQ(whole->GetBucket(13).GetAll().GetCount(), 2);
    EXPECT_EQ(whole->GetBucket(20).GetAll().GetCount(), 1);
    EXPECT_FALSE(whole->GetBucket(2).HasContent());
    EXPECT_EQ(whole->GetChildren().GetCount(), 2);
}

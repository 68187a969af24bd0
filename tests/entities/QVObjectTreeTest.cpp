/*
 * Pins down the rules of the scene graph: who owns a node, how child order is kept, how transforms
 * and bounds are brought up to date, and how far forwarded calls and lookups travel. The tests
 * build small trees with SetParent, run a pass or a query and compare names, spheres, transforms
 * or a call journal shared by the tree. Recording nodes write to the journal before they pass a
 * call on, so a parent's entry precedes those of its children. Small node classes defined between
 * the tests override single queries to play an entity view, a frame root or geometry.
 */
#include "entities/QVObject.h"

#include "QVObjectTestNodes.h"
#include "common/QVTestSupport.h"
#include "entities/QVFrustumPlanes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The returned reference is the only owner until the node gets a parent. That is why
// MakeNode("a")->SetParent(...) works as a whole statement: the temporary ends with it and the
// parent's reference keeps the node.
QVSmartReference<QVObject> MakeNode(const char* inName)
{
    QVSmartReference<QVObject> node(new QVObject());
    node->SetName(inName);
    return node;
}

// Rotation and scale stay at the identity, so chained translations simply add up in the expected
// values.
QVTransform Translation(double inX, double inY, double inZ)
{
    QVTransform transform;
    transform.mTranslation = QVPreciseVector(inX, inY, inZ);
    return transform;
}
} // namespace

TEST(QVObjectTree, NewNodeIsAnEmptyIdentityRoot)
{
    const QVSmartReference<QVObject> node(new QVObject());
    EXPECT_TRUE(node->GetNameEnum().IsEmpty());
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_EQ(node->GetChildCount(), 0);
    EXPECT_TRUE(node->GetLocalTransform() == QVTransform());
    EXPECT_TRUE(node->GetOrientation() == QVTransform());
    EXPECT_TRUE(node->GetBounds().IsEmpty());
    // A plain node has a save tag although it is not saved, so the tag alone does not tell whether
    // a node gets encoded.
    EXPECT_EQ(node->GetSaveTag(), QVEnum("3DOBJECT"));
    EXPECT_FALSE(node->IsSaved());
    EXPECT_EQ(node->AsEntity(), nullptr);
    EXPECT_FALSE(node->IsWorldspaceEntity());
}

TEST(QVObjectTree, ReparentingKeepsOrderAppendsAtTheEndAndHoldsOneReferencePerChild)
{
    const QVSmartReference<QVObject> first = MakeNode("first");
    const QVSmartReference<QVObject> second = MakeNode("second");
    const QVSmartReference<QVObject> a = MakeNode("a");
    const QVSmartReference<QVObject> b = MakeNode("b");
    const QVSmartReference<QVObject> c = MakeNode("c");
    const QVSmartReference<QVObject> x = MakeNode("x");
    for (QVObject* child : {a.Get(), b.Get(), c.Get()})
        child->SetParent(first.Get());
    x->SetParent(second.Get());
    // The count shows who owns a child: one reference for the local variable and one for the
    // parent, however often the node is moved.
    EXPECT_EQ(b->GetRefCount(), 2); // ours and the parent's

    // Setting the parent it already has changes nothing: b neither moves to the end nor gains a
    // second reference.
    b->SetParent(first.Get());
    EXPECT_EQ(ChildNames(*first), "a b c");
    EXPECT_EQ(b->GetRefCount(), 2);

    // A real move takes b out of the first list, closing the gap, and appends it after x in the
    // second.
    b->SetParent(second.Get());
    EXPECT_EQ(ChildNames(*first), "a c");
    EXPECT_EQ(ChildNames(*second), "x b");
    EXPECT_EQ(b->GetParent(), second.Get());
    EXPECT_EQ(b->GetRefCount(), 2);

    // The parent's reference goes with the link, so just the local one remains.
    b->RemoveFromParent();
    EXPECT_EQ(ChildNames(*second), "x");
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(b->GetRefCount(), 1);
}

TEST(QVObjectTree, ANodeHeldOnlyByItsParentDiesWhenDetached)
{
    bool destroyed = false;
    const QVSmartReference<QVObject> parent = MakeNode("parent");
    // Held as a raw pointer, so that the parent's reference is the only one. After the detach the
    // pointer dangles, and only the flag and the parent may still be looked at.
    QVObject* child = new QVRecordingNode("child", nullptr, &destroyed);
    child->SetParent(parent.Get());
    // A new node starts without a reference; this one was added by SetParent.
    EXPECT_EQ(child->GetRefCount(), 1);
    EXPECT_FALSE(destroyed);
    QVDetachObject(child);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(parent->GetChildCount(), 0);
}

TEST(QVObjectTree, DestroyedParentLeavesHeldChildrenAsRoots)
{
    // The flags are declared before the nodes because the destructors write through pointers to
    // them, which for kept happens only at the end of the test.
    bool childDestroyed = false;
    bool otherDestroyed = false;
    QVSmartReference<QVObject> parent = MakeNode("parent");
    const QVSmartReference<QVObject> kept(new QVRecordingNode("kept", nullptr, &childDestroyed));
    kept->SetParent(parent.Get());
    (new QVRecordingNode("other", nullptr, &otherDestroyed))->SetParent(parent.Get());
    // Drops the only reference to the parent. Its destruction releases both children: other had no
    // further owner and dies, while kept survives and must have its parent pointer cleared, or it
    // would point at freed memory.
    parent.Reset();
    EXPECT_TRUE(otherDestroyed);
    EXPECT_FALSE(childDestroyed);
    EXPECT_EQ(kept->GetParent(), nullptr);
    EXPECT_EQ(kept->GetRefCount(), 1);
}

TEST(QVObjectTree, ANodeCannotBecomeItsOwnAncestor)
{
    QVReportRecorder reports;
    const QVSmartReference<QVObject> root = MakeNode("root");
    const QVSmartReference<QVObject> child = MakeNode("child");
    const QVSmartReference<QVObject> grandchild = MakeNode("grandchild");
    child->SetParent(root.Get());
    grandchild->SetParent(child.Get());

    // Both calls would close a loop, the first through two levels and the second directly. Each is
    // refused with one report and leaves the tree as it was; in a loop the nodes would hold each
    // other for ever and walks along parents or children would not end.
    root->SetParent(grandchild.Get());
    root->SetParent(root.Get());
    EXPECT_EQ(reports.GetCount(), 2u);
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(ChildNames(*grandchild), "");
    EXPECT_EQ(ChildNames(*root), "child");
}

TEST(QVObjectTree, RemovingChildrenByNameAndAll)
{
    const QVSmartReference<QVObject> root = MakeNode("root");
    // One of the two nodes named x is held here and the other only by root, so the removal is seen
    // both on a node that survives it and on one that does not.
    const QVSmartReference<QVObject> heldX = MakeNode("x");
    MakeNode("a")->SetParent(root.Get());
    heldX->SetParent(root.Get());
    MakeNode("b")->SetParent(root.Get());
    MakeNode("x")->SetParent(root.Get());
    MakeNode("c")->SetParent(root.Get());

    // Every direct child of the name goes, not just the first, and the order of the others is
    // kept: a x b x c becomes a b c.
    root->RemoveChildNamed(QVEnum("x"));
    EXPECT_EQ(ChildNames(*root), "a b c");
    EXPECT_EQ(heldX->GetParent(), nullptr);
    EXPECT_EQ(heldX->GetRefCount(), 1);

    root->RemoveAllChildren();
    EXPECT_EQ(root->GetChildCount(), 0);
}

TEST(QVObjectTree, FindersSearchInChildOrderAndFindChildStaysOnTheFirstLevel)
{
    // The names repeat on purpose: hull is both the root and a node two levels down, and b is both
    // a direct child and a child of a.
    const QVSmartReference<QVObject> root = MakeNode("hull");
    const QVSmartReference<QVObject> a = MakeNode("a");
    const QVSmartReference<QVObject> deep = MakeNode("hull");
    const QVSmartReference<QVObject> b = MakeNode("b");
    const QVSmartReference<QVObject> deepB = MakeNode("b");
    a->SetParent(root.Get());
    deep->SetParent(a.Get());
    deepB->SetParent(a.Get());
    b->SetParent(root.Get());

    // FindNamed tests the node itself first, so root answers for its own name and the deeper hull
    // is found only when the search starts at a.
    EXPECT_EQ(root->FindNamed(QVEnum("hull")), root.Get());
    EXPECT_EQ(a->FindNamed(QVEnum("hull")), deep.Get());
    EXPECT_EQ(root->FindNamed(QVEnum("b")), deepB.Get()); // depth first
    EXPECT_EQ(root->GetSubObject("b"), deepB.Get());
    // FindChild looks neither at the node itself nor below its children: it passes over the b
    // inside a, and it finds no hull although root and a grandchild bear that name.
    EXPECT_EQ(root->FindChild(QVEnum("b")), b.Get());
    EXPECT_EQ(root->FindChild(QVEnum("hull")), nullptr);
    EXPECT_EQ(root->FindNamed(QVEnum("missing")), nullptr);

    EXPECT_EQ(root->GetChild(1), b.Get());
    // An index past the end or below zero gives null, so callers can probe without checking the
    // count first.
    EXPECT_EQ(root->GetChild(2), nullptr);
    EXPECT_EQ(root->GetChild(-1), nullptr);
}

TEST(QVObjectTree, WorldTransformConcatenatesParentsButRestartsBelowAWorldspace)
{
    const QVSmartReference<QVObject> root = MakeNode("root");
    const QVSmartReference<QVObject> child = MakeNode("child");
    const QVSmartReference<QVObject> worldspace(new QVWorldspaceNode());
    const QVSmartReference<QVObject> inside = MakeNode("inside");
    child->SetParent(root.Get());
    worldspace->SetParent(root.Get());
    inside->SetParent(worldspace.Get());

    QVTransform rootLocal = Translation(10.0, 0.0, 0.0);
    rootLocal.SetYawPitchRoll(static_cast<float>(M_PI / 2.0), 0.0f, 0.0f);
    rootLocal.mScale = 2.0f;
    root->SetLocalTransform(rootLocal);
    child->SetLocalTransform(Translation(1.0, 0.0, 0.0));
    worldspace->SetLocalTransform(Translation(0.0, 5.0, 0.0));
    QVTransform insideLocal = Translation(3.0, 4.0, 5.0);
    insideLocal.SetYawPitchRoll(0.5f, 0.25f, 0.0f);
    inside->SetLocalTransform(insideLocal);
    // Brings the world transforms of the whole subtree up to date from the local ones set above;
    // until then they are stale.
    root->UpdateTransformsAndBounds();

    EXPECT_TRUE(root->GetOrientation() == rootLocal);
    // (1, 0, 0) turned onto +Y, doubled, moved by (10, 0, 0).
    EXPECT_NEAR(child->GetWorldTranslate().x, 10.0, 1e-6);
    EXPECT_NEAR(child->GetWorldTranslate().y, 2.0, 1e-6);
    EXPECT_FLOAT_EQ(child->GetOrientation().mScale, 2.0f);
    // Below a worldspace the world transform starts afresh: neither root's turn, scale and offset
    // nor the worldspace's own (0, 5, 0) enters it.
    EXPECT_TRUE(inside->GetOrientation() == insideLocal);

    // The parent's current world transform is used; it is not brought up to date first.
    root->SetLocalTransform(Translation(-100.0, 0.0, 0.0));
    child->UpdateWorldTransform();
    // Had root been brought up to date on the way, the child would now be at -99.
    EXPECT_NEAR(child->GetWorldTranslate().x, 10.0, 1e-6);
}

TEST(QVObjectTree, UpdateVisitsChildrenLastFirstBeforeTheParentGathersTheirSpheres)
{
    QVCallJournal journal;
    const QVSmartReference<QVObject> root(new QVRecordingNode("root", &journal));
    const QVSmartReference<QVObject> a(new QVRecordingNode("a", &journal));
    const QVSmartReference<QVObject> b(new QVRecordingNode("b", &journal));
    const QVSmartReference<QVObject> b1(new QVRecordingNode("b1", &journal));
    // This node keeps no journal, so it is missing from the expected calls; it only supplies the
    // sphere.
    const QVSmartReference<QVObject> sphere(new QVSphereNode(QVBoundingSphere(QVPreciseVector(10.0, 0.0, 0.0), 2.0)));
    a->SetParent(root.Get());
    b->SetParent(root.Get());
    b1->SetParent(b.Get());
    sphere->SetParent(b1.Get());
    root->SetBounds(QVBoundingSphere(QVPreciseVector(), 1000.0)); // stale: emptied by the pass

    root->Update();
    // Children are visited from the last to the first and each subtree is finished before the
    // next: b with its b1, then a.
    EXPECT_EQ(journal, (QVCallJournal{"root.Update", "b.Update", "b1.Update", "a.Update"}));
    // One non-empty descendant: every sphere on the way is exactly its sphere.
    for (const QVObject* node : {b1.Get(), b.Get(), root.Get()})
    {
        EXPECT_DOUBLE_EQ(node->GetBounds().mCenter.x, 10.0);
        EXPECT_DOUBLE_EQ(node->GetBounds().mRadius, 2.0);
    }
    // Nothing below a has a sphere, so a stays empty and adds nothing to root's; merged as a point
    // at the origin it would have stretched root's sphere.
    EXPECT_TRUE(a->GetBounds().IsEmpty());
}

namespace
{
// A node that detaches itself from its parent during its update, as an entity removed by its own
// script would; it records whether it was still alive after detaching.
class QVSelfDetachingNode : public QVObject
{
public:
    // The flag must outlive the node, whose destructor writes through the pointer.
    explicit QVSelfDetachingNode(bool* outDestroyed) : mpDestroyed(outDestroyed) {}
    ~QVSelfDetachingNode() override { *mpDestroyed = true; }
    void Update() override
    {
        // This drops the parent's reference, the only lasting one. The object stays valid for the
        // next line only because the update pass holds a reference of its own during the call.
        QVDetachObject(this);
        sAliveAfterDetach = !*mpDestroyed;
    }
    // Static because the node is gone by the time the test looks at the result; the test resets it
    // before the pass.
    static inline bool sAliveAfterDetach = false;

private:
    bool* mpDestroyed;
};
} // namespace

// A child held only by its parent that removes itself during the update pass lives until its
// own update has returned, and the pass goes on with the remaining children.
TEST(QVObjectTree, AChildRemovingItselfDuringUpdateOutlivesItsOwnCall)
{
    QVCallJournal journal;
    bool destroyed = false;
    const QVSmartReference<QVObject> root = MakeNode("root");
    const QVSmartReference<QVObject> first(new QVRecordingNode("first", &journal));
    first->SetParent(root.Get());
    (new QVSelfDetachingNode(&destroyed))->SetParent(root.Get());

    QVSelfDetachingNode::sAliveAfterDetach = false;
    // The detaching node was added last and so is updated first. The child list shrinks under the
    // running pass, which must still reach the remaining node.
    root->Update();
    EXPECT_TRUE(QVSelfDetachingNode::sAliveAfterDetach);
    // The pass's own reference was the last one, so the node died once its Update had returned.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(journal, (QVCallJournal{"first.Update"}));
}

TEST(QVObjectTree, UpdateBoundsMergesEveryChildAndSkipsEmptyOnes)
{
    const QVSmartReference<QVObject> root = MakeNode("root");
    for (const QVBoundingSphere& sphere : {QVBoundingSphere(QVPreciseVector(0.0, 0.0, 0.0), 1.0), QVBoundingSphere(),
                                           QVBoundingSphere(QVPreciseVector(10.0, 0.0, 0.0), 2.0),
                                           QVBoundingSphere(QVPreciseVector(5.0, 0.0, 0.0), 1.0)})
        QVSmartReference<QVObject>(new QVSphereNode(sphere))->SetParent(root.Get());
    // Along x the spheres cover -1 to 1, 8 to 12 and 4 to 6. The whole runs from -1 to 12, which
    // gives the centre 5.5 and the radius 6.5; the middle sphere lies inside and must not change
    // that.
    root->UpdateTransformsAndBounds();
    EXPECT_DOUBLE_EQ(root->GetBounds().mCenter.x, 5.5);
    EXPECT_DOUBLE_EQ(root->GetBounds().mRadius, 6.5);
}

TEST(QVObjectTree, UpdateWithinWorldspaceLeavesAWorldspaceSubtreeAlone)
{
    const QVSmartReference<QVObject> root = MakeNode("root");
    const QVSmartReference<QVObject> worldspace(new QVWorldspaceNode());
    const QVSmartReference<QVObject> inside(new QVSphereNode(QVBoundingSphere(QVPreciseVector(1.0, 2.0, 3.0), 4.0)));
    const QVSmartReference<QVObject> sibling(new QVSphereNode(QVBoundingSphere(QVPreciseVector(0.0, 0.0, 0.0), 1.0)));
    worldspace->SetParent(root.Get());
    inside->SetParent(worldspace.Get());
    sibling->SetParent(root.Get());
    worldspace->SetLocalTransform(Translation(7.0, 0.0, 0.0));
    const QVTransform sentinel = Translation(-1.0, -1.0, -1.0);
    // The values set by hand differ from what an update would compute: the node's local transform
    // is the identity and its own sphere is centred at (1, 2, 3). An update reaching this node
    // would overwrite both.
    inside->SetWorldTransform(sentinel);
    inside->SetBounds(QVBoundingSphere(QVPreciseVector(0.0, 0.0, 100.0), 1.0));

    root->UpdateTransformsAndBoundsWithinWorldspace();
    EXPECT_DOUBLE_EQ(worldspace->GetWorldTranslate().x, 7.0); // its own transform is updated
    EXPECT_TRUE(inside->GetOrientation() == sentinel);        // its subtree is not
    // The worldspace still merges its child's sphere, but as it stands: z is 100 from the value
    // set by hand, not 3 from the child's own sphere.
    EXPECT_DOUBLE_EQ(worldspace->GetBounds().mCenter.z, 100.0);
    // An ordinary sibling gets the full update and takes on its own sphere.
    EXPECT_DOUBLE_EQ(sibling->GetBounds().mRadius, 1.0);
}

TEST(QVObjectTree, PhysicsChangesStopAtAWorldspace)
{
    QVCallJournal journal;
    int worldToken = 0;
    // Only an address to pass along; there is no physics world behind it, so the nodes of this
    // test must not use it.
    QVPhysicsWorld* world = reinterpret_cast<QVPhysicsWorld*>(&worldToken);
    const QVSmartReference<QVObject> root(new QVRecordingNode("root", &journal));
    const QVSmartReference<QVObject> a(new QVRecordingNode("a", &journal));
    const QVSmartReference<QVObject> worldspace(new QVWorldspaceNode());
    const QVSmartReference<QVObject> inside(new QVRecordingNode("inside", &journal));
    const QVSmartReference<QVObject> b(new QVRecordingNode("b", &journal));
    a->SetParent(root.Get());
    worldspace->SetParent(root.Get());
    inside->SetParent(worldspace.Get());
    b->SetParent(root.Get());

    root->Refresh(world);
    root->ReleasePhysics(world);
    // The worldspace overrides the two calls a node gets on its parent's physics changes with
    // empty bodies, so inside is never reached, while b after it still is. Here the children go
    // first to last.
    EXPECT_EQ(journal, (QVCallJournal{"root.Refresh", "a.Refresh", "b.Refresh", "root.ReleasePhysics", "a.ReleasePhysics",
                                      "b.ReleasePhysics"}));
}

TEST(QVObjectTree, ForwardedCallsReachEveryDescendantInChildOrder)
{
    QVCallJournal journal;
    const QVSmartReference<QVObject> root(new QVRecordingNode("root", &journal));
    const QVSmartReference<QVObject> a(new QVRecordingNode("a", &journal));
    const QVSmartReference<QVObject> a1(new QVRecordingNode("a1", &journal));
    const QVSmartReference<QVObject> b(new QVRecordingNode("b", &journal));
    a->SetParent(root.Get());
    a1->SetParent(a.Get());
    b->SetParent(root.Get());

    root->SetAlpha(0.5f);
    root->OnTeleported();
    root->Animate(nullptr);
    // SetAlpha and OnTeleported visit the children first to last, but Animate goes last to first
    // as Update does, so b comes before a and a1. Each parent still precedes its children.
    EXPECT_EQ(journal, (QVCallJournal{"root.SetAlpha", "a.SetAlpha", "a1.SetAlpha", "b.SetAlpha", "root.OnTeleported",
                                      "a.OnTeleported", "a1.OnTeleported", "b.OnTeleported", "root.Animate", "b.Animate",
                                      "a.Animate", "a1.Animate"}));
}

TEST(QVObjectTree, CollectGoesOnlyThroughVisibleNodes)
{
    // One plane: x >= 0 is inside.
    QVFrustumPlanes frustum;
    // All planes are made the same, so the outcome depends on x alone.
    for (QVFrustumPlane& plane : frustum.mPlanes)
        plane = QVFrustumPlane{QVVector(1.0f, 0.0f, 0.0f), 0.0f};

    QVCallJournal journal;
    const QVSmartReference<QVObject> root(new QVRecordingNode("root", &journal));
    const QVSmartReference<QVObject> touching(new QVRecordingNode("touching", &journal));
    const QVSmartReference<QVObject> outside(new QVRecordingNode("outside", &journal));
    const QVSmartReference<QVObject> hidden(new QVRecordingNode("hidden", &journal));
    touching->SetParent(root.Get());
    outside->SetParent(root.Get());
    hidden->SetParent(outside.Get());
    // The bounds are set by hand and no update pass runs, which would replace them with spheres
    // gathered from the children.
    root->SetBounds(QVBoundingSphere(QVPreciseVector(0.0, 0.0, 0.0), 10.0));
    touching->SetBounds(QVBoundingSphere(QVPreciseVector(-2.0, 0.0, 0.0), 2.0)); // touches from outside
    // The centre lies 2.5 behind the plane with a radius of 2, so the sphere misses it by 0.5,
    // while the one above reaches it exactly and counts as visible.
    outside->SetBounds(QVBoundingSphere(QVPreciseVector(-2.5, 0.0, 0.0), 2.0));
    hidden->SetBounds(QVBoundingSphere(QVPreciseVector(5.0, 0.0, 0.0), 1.0));

    EXPECT_TRUE(touching->IsVisible(frustum));
    EXPECT_FALSE(outside->IsVisible(frustum));
    EXPECT_FALSE(QVObject().IsVisible(frustum)); // the empty sphere is nowhere
    root->Collect(nullptr, frustum);
    // The check is made inside the node's own Collect: outside is still called and recorded but
    // does not pass the call on. So hidden is never asked, although its own sphere lies wholly
    // inside the plane.
    EXPECT_EQ(journal, (QVCallJournal{"root.Collect", "touching.Collect", "outside.Collect"}));
}

namespace
{
// These two lend their addresses as recognisable pointers. They are only compared, never read as a
// material or a view.
int gMaterialToken = 0;
int gRoomViewToken = 0;

// Answers the lookup itself, where a plain node would ask its children.
class MaterialNode : public QVObject
{
public:
    QVMaterial* GetMaterial() override { return reinterpret_cast<QVMaterial*>(&gMaterialToken); }
};

// Answers the upward lookup for a view and also claims to be an entity, so that the search for a
// parent entity stops here.
class RoomViewNode : public QVObject
{
public:
    QVRoomView* GetRoomView() override { return reinterpret_cast<QVRoomView*>(&gRoomViewToken); }
    bool IsEntity() const override { return true; } // an entity view: Is answers, As does not
};
} // namespace

TEST(QVObjectTree, LookupsAskChildrenDownwardAndParentsUpward)
{
    const QVSmartReference<QVObject> root = MakeNode("root");
    const QVSmartReference<QVObject> plain = MakeNode("plain");
    const QVSmartReference<QVObject> holder = MakeNode("holder");
    const QVSmartReference<QVObject> material(new MaterialNode());
    const QVSmartReference<QVObject> view(new RoomViewNode());
    const QVSmartReference<QVObject> leaf = MakeNode("leaf");
    plain->SetParent(root.Get());
    holder->SetParent(root.Get());
    material->SetParent(holder.Get());
    view->SetParent(root.Get());
    leaf->SetParent(view.Get());

    // Found two levels down, through holder, after plain had nothing to offer.
    EXPECT_EQ(root->GetMaterial(), reinterpret_cast<QVMaterial*>(&gMaterialToken));
    EXPECT_EQ(plain->GetMaterial(), nullptr);
    EXPECT_EQ(root->GetGeometry(), nullptr);
    EXPECT_EQ(root->GetPhysicsWorld(), nullptr);
    EXPECT_EQ(root->GetPhysicsObject(), nullptr);

    // This lookup climbs instead: leaf finds the view above it, while root gets null although the
    // view is its direct child.
    EXPECT_EQ(leaf->GetRoomView(), reinterpret_cast<QVRoomView*>(&gRoomViewToken));
    EXPECT_EQ(root->GetRoomView(), nullptr);
    EXPECT_EQ(leaf->GetPlanet(), nullptr);
    // The first node that answers IsEntity is a view, whose AsEntity is null.
    EXPECT_EQ(leaf->FindParentEntity(), nullptr);
    EXPECT_EQ(leaf->FindParentPlanetEntity(), nullptr);
    EXPECT_EQ(leaf->FindParentView(), nullptr);
}

TEST(QVObjectTree, CloneIsDeepAndHasNoParent)
{
    const QVSmartReference<QVObject> parent = MakeNode("parent");
    const QVSmartReference<QVObject> root = MakeNode("root");
    const QVSmartReference<QVObject> a = MakeNode("a");
    const QVSmartReference<QVObject> a1 = MakeNode("a1");
    const QVSmartReference<QVObject> b = MakeNode("b");
    root->SetParent(parent.Get());
    a->SetParent(root.Get());
    a1->SetParent(a.Get());
    b->SetParent(root.Get());
    QVTransform local = Translation(1.0, 2.0, 3.0);
    local.mVectorScale = QVVector(1.0f, 2.0f, 3.0f);
    root->SetLocalTransform(local);
    // The world transform and the sphere deliberately do not match the local values, so a clone
    // that recomputed them instead of copying would be noticed.
    root->SetWorldTransform(Translation(9.0, 9.0, 9.0));
    root->SetBounds(QVBoundingSphere(QVPreciseVector(1.0, 1.0, 1.0), 3.0));

    const QVSmartReference<QVObject> copy = root->Clone();
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(copy->GetName(), "root");
    EXPECT_TRUE(copy->GetLocalTransform() == local);
    EXPECT_EQ(copy->GetLocalTransform().mVectorScale.z, 3.0f);
    EXPECT_DOUBLE_EQ(copy->GetWorldTranslate().x, 9.0);
    EXPECT_DOUBLE_EQ(copy->GetBounds().mRadius, 3.0);
    EXPECT_EQ(ChildNames(*copy), "a b");
    // Stops the test here if the grandchild is absent, since the lines below dereference it.
    ASSERT_EQ(copy->GetChild(0)->GetChildCount(), 1);
    // The descendants are new nodes as well; shared ones would have to sit under two parents at
    // once.
    EXPECT_NE(copy->GetChild(0), a.Get());
    EXPECT_NE(copy->GetChild(0)->GetChild(0), a1.Get());
    EXPECT_EQ(copy->GetChild(0)->GetChild(0)->GetName(), "a1");
    EXPECT_EQ(copy->GetChild(0)->GetParent(), copy.Get());
    EXPECT_EQ(ChildNames(*root), "a b"); // the original is untouched
}

TEST(QVObjectTree, CopyFromReplacesTheChildrenAndFreesTheOldOnes)
{
    const QVSmartReference<QVObject> target = MakeNode("target");
    const QVSmartReference<QVObject> heldOld = MakeNode("old");
    heldOld->SetParent(target.Get());
    MakeNode("old2")->SetParent(target.Get());
    const QVSmartReference<QVObject> source = MakeNode("source");
    MakeNode("new")->SetParent(source.Get());

    // The name is taken over with the rest, and the old children are released: old, held here,
    // becomes a root with a single reference, while old2 had no other owner.
    target->CopyFrom(*source);
    EXPECT_EQ(target->GetName(), "source");
    EXPECT_EQ(ChildNames(*target), "new");
    EXPECT_EQ(heldOld->GetParent(), nullptr);
    EXPECT_EQ(heldOld->GetRefCount(), 1);

    // A node copied from its own child keeps a copy of that child's subtree.
    const QVSmartReference<QVObject> child = target->GetChild(0);
    MakeNode("grandchild")->SetParent(child.Get());
    // The source is itself one of the children being replaced. The reference in child keeps it
    // alive through the call, whatever order the replacement takes.
    target->CopyFrom(*child);
    EXPECT_EQ(target->GetName(), "new");
    EXPECT_EQ(ChildNames(*target), "grandchild");
}

namespace
{
// Yields no physics mirror, as geometry of an unknown kind does.
class NoPhysicsNode : public QVObject
{
public:
    // A null result means that this node has no counterpart, and the caller has to leave it out of
    // the mirror.
    QVSmartReference<QVObject> ClonePhysics(QVEnum, const QVVector&) override { return nullptr; }
};
} // namespace

TEST(QVObjectTree, ClonePhysicsMirrorsTheTreeWithUpdatedWorldTransforms)
{
    const QVSmartReference<QVObject> holder = MakeNode("holder");
    const QVSmartReference<QVObject> root = MakeNode("root");
    const QVSmartReference<QVObject> child = MakeNode("child");
    const QVSmartReference<QVObject> skipped(new NoPhysicsNode());
    root->SetParent(holder.Get());
    skipped->SetParent(root.Get());
    child->SetParent(root.Get());
    holder->SetLocalTransform(Translation(100.0, 0.0, 0.0));
    // The clone starts from the parent's current world transform, so holder has to be up to date
    // first; otherwise its 100 would be missing below.
    holder->UpdateWorldTransform();
    root->SetLocalTransform(Translation(0.0, 1.0, 0.0));
    child->SetLocalTransform(Translation(0.0, 0.0, 1.0));

    // The world transforms of root and child were not updated after their local ones were set, so
    // the right values can only come from the clone call itself: (100, 1, 0) for root and (100, 1,
    // 1) for child.
    const QVSmartReference<QVObject> mirror = root->ClonePhysics(QV_CLONE_PHYSICS_MESH, QVVector(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(mirror->GetParent(), nullptr);
    EXPECT_EQ(mirror->GetName(), "root");
    EXPECT_DOUBLE_EQ(mirror->GetWorldTranslate().x, 100.0);
    EXPECT_DOUBLE_EQ(mirror->GetWorldTranslate().y, 1.0);
    // The node without a counterpart comes before child in the list, so its null must not end the
    // walk.
    ASSERT_EQ(ChildNames(*mirror), "child");
    EXPECT_DOUBLE_EQ(mirror->GetChild(0)->GetWorldTranslate().z, 1.0);
    EXPECT_DOUBLE_EQ(mirror->GetChild(0)->GetWorldTranslate().x, 100.0);
}

namespace
{
// Marks the point at which the climb in GetTransformToFrameRoot ends.
class FrameRootNode : public QVObject
{
public:
    bool IsFrameRootView() const override { return true; }
};

// Grows the box by a cube of half size 1 around its origin.
class BoxNode : public QVObject
{
public:
    void ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const override
    {
        // All eight corners are transformed, as under a rotation two opposite ones would no longer
        // give the extents.
        for (float x : {-1.0f, 1.0f})
            for (float y : {-1.0f, 1.0f})
                for (float z : {-1.0f, 1.0f})
                    ioBox.AddPoint(inTransform.Transform(QVVector(x, y, z)));
    }
};
} // namespace

TEST(QVObjectTree, TransformToTheFrameRootStopsAtTheFirstFrameRootView)
{
    const QVSmartReference<QVObject> outer = MakeNode("outer");
    const QVSmartReference<QVObject> frameRoot(new FrameRootNode());
    const QVSmartReference<QVObject> child = MakeNode("child");
    const QVSmartReference<QVObject> grandchild = MakeNode("grandchild");
    frameRoot->SetParent(outer.Get());
    child->SetParent(frameRoot.Get());
    grandchild->SetParent(child.Get());
    outer->SetLocalTransform(Translation(1000.0, 0.0, 0.0));
    frameRoot->SetLocalTransform(Translation(100.0, 0.0, 0.0));
    child->SetLocalTransform(Translation(5.0, 0.0, 0.0));
    grandchild->SetLocalTransform(Translation(0.0, 0.0, 1.0));

    // The frame root's own transform does not count, so measured from itself it is the identity,
    // and the 100 is absent from the results below it.
    EXPECT_TRUE(frameRoot->GetTransformToFrameRoot() == QVTransform());
    EXPECT_TRUE(child->GetTransformToFrameRoot() == child->GetLocalTransform());
    // The grandchild's (0, 0, 1) and the child's (5, 0, 0) add up to (5, 0, 1).
    EXPECT_TRUE(grandchild->GetTransformToFrameRoot() == Translation(5.0, 0.0, 1.0));
    // With no frame root on the way up, the topmost node contributes its own local transform too.
    EXPECT_TRUE(outer->GetTransformToFrameRoot() == outer->GetLocalTransform());
}

TEST(QVObjectTree, TreeBoxPlacesDescendantsBelowThisNodesOwnTransform)
{
    const QVSmartReference<QVObject> root(new BoxNode());
    const QVSmartReference<QVObject> plain = MakeNode("plain");
    const QVSmartReference<QVObject> box(new BoxNode());
    plain->SetParent(root.Get());
    box->SetParent(plain.Get());
    root->SetLocalTransform(Translation(1000.0, 0.0, 0.0)); // not applied
    plain->SetLocalTransform(Translation(10.0, 0.0, 0.0));
    QVTransform boxLocal = Translation(0.0, 5.0, 0.0);
    boxLocal.mScale = 2.0f;
    box->SetLocalTransform(boxLocal);

    const QVAABB bounds = root->GetTreeAABB();
    // Root's cube covers -1 to 1 at the origin. The other is doubled and moved by (10, 5, 0), so
    // it covers 8 to 12 in x, 3 to 7 in y and -2 to 2 in z; the limits checked are those of the
    // two together.
    EXPECT_FLOAT_EQ(bounds.mMin.x, -1.0f);
    EXPECT_FLOAT_EQ(bounds.mMax.x, 12.0f);
    EXPECT_FLOAT_EQ(bounds.mMin.y, -1.0f);
    EXPECT_FLOAT_EQ(bounds.mMax.y, 7.0f);
    EXPECT_FLOAT_EQ(bounds.mMin.z, -2.0f);
    EXPECT_FLOAT_EQ(bounds.mMax.z, 2.0f);

    // A plain node adds no points, and the box stays empty instead of shrinking to the origin.
    EXPECT_TRUE(MakeNode("lonely")->GetTreeAABB().IsEmpty());
}

TEST(QVObjectTree, RotationHelpersWorkOnTheLocalTransform)
{
    const QVSmartReference<QVObject> node = MakeNode("node");
    node->SetTranslate(1.0, 2.0, 3.0);
    node->SetYawPitchRoll(QVVector(0.25f, 0.0f, 0.0f));
    // The angles add up to a yaw of 0.5 and a pitch of 0.125, and the translation set before stays
    // as it was.
    node->AddYawPitchRoll(0.25f, 0.125f, 0.0f);
    const QVVector angles = node->GetLocalTransform().GetYawPitchRoll();
    EXPECT_NEAR(angles.x, 0.5f, 1e-5f);
    EXPECT_NEAR(angles.y, 0.125f, 1e-5f);
    EXPECT_DOUBLE_EQ(node->GetLocalTranslate().z, 3.0);

    QVTransform other = Translation(50.0, 50.0, 50.0);
    other.SetYawPitchRoll(1.0f, 0.0f, 0.0f);
    other.mRotation.m[3][0] = 7.0f; // a stray last row is not taken over
    node->SetRotateFromTransform(other);
    // The rotation is taken over, but the node keeps its own position and not the 50 of the other
    // transform.
    EXPECT_FLOAT_EQ(node->GetLocalTransform().mRotation.m[0][0], other.mRotation.m[0][0]);
    EXPECT_FLOAT_EQ(node->GetLocalTransform().mRotation.m[3][0], 0.0f);
    EXPECT_DOUBLE_EQ(node->GetLocalTranslate().x, 1.0);

    // The prepended rotation acts first: forward yawed by 0.5, then pitched by 0.5.
    node->SetYawPitchRoll(QVVector(0.0f, 0.5f, 0.0f));
    node->PrependYawPitchRoll(0.5f, 0.0f, 0.0f);
    const QVVector forward = node->GetLocalTransform().GetForward();
    // Yawed by 0.5, forward keeps cos(0.5) along x, and the pitch lifts that part by sin(0.5),
    // which gives about 0.421. In the opposite order z would be sin(0.5), about 0.479, so the test
    // tells the two apart.
    EXPECT_NEAR(forward.z, std::sin(0.5f) * std::cos(0.5f), 1e-5f);
}

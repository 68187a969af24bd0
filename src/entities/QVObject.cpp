/*
 * Keeps a tree of nodes in which a parent holds counted references to its children and a child
 * points back without owning. SetParent joins and parts the two sides; the destructor and CopyFrom
 * also drop children directly and clear the back pointers themselves. The update passes compute a
 * node's world transform before its children's, which build on it, and its bounds after theirs,
 * which it merges. Updating a node alone therefore relies on its ancestors' world transforms being
 * current.
 */
#include "entities/QVObject.h"

#include "runtime/core/QVErrorReporter.h"

QVObject::QVObject() : mChildren(1)
{
}

QVObject::~QVObject()
{
    // Children still held elsewhere live on as roots, so none may keep pointing here.
    for (QVSmartReference<QVObject>& child : mChildren)
    {
        if (child)
            child->mpParent = nullptr;
    }
    for (int32_t i = mChildren.GetCount() - 1; i >= 0; --i)
        mChildren[i].Reset();
    mChildren.Clear();
}

// --- life and copying ---

QVSmartReference<QVObject> QVObject::Clone() const
{
    // Makes a plain QVObject whatever this node is. The copy has no parent, since CopyFrom leaves
    // mpParent alone.
    QVSmartReference<QVObject> copy(new QVObject());
    copy->CopyFrom(*this);
    return copy;
}

void QVObject::CopyFrom(const QVObject& inOther)
{
    if (&inOther == this)
        return;
    // Clone the other's children and take its values before letting go of our own children:
    // the other node may live in our subtree and die with it.
    QVArray<QVSmartReference<QVObject>> clones(inOther.GetChildCount() > 0 ? inOther.GetChildCount() : 1);
    for (const QVSmartReference<QVObject>& child : inOther.mChildren)
        clones.Add(child->Clone());
    mName = inOther.mName;
    mBounds = inOther.mBounds;
    mLocalTransform = inOther.mLocalTransform;
    mWorldTransform = inOther.mWorldTransform;

    for (QVSmartReference<QVObject>& child : mChildren)
        child->mpParent = nullptr;
    // The other node may be destroyed here, so nothing below reads inOther.
    mChildren.Reset();

    for (QVSmartReference<QVObject>& clone : clones)
    {
        if (clone)
            clone->SetParent(this);
    }
}

QVSmartReference<QVObject> QVObject::ClonePhysics(QVEnum inKind, const QVVector& inScale)
{
    // Refreshed before the copy and before the recursion, as each child's world transform builds
    // on this one.
    UpdateWorldTransform();
    QVSmartReference<QVObject> mirror(new QVObject());
    mirror->mName = mName;
    mirror->mBounds = mBounds;
    mirror->mLocalTransform = mLocalTransform;
    mirror->mWorldTransform = mWorldTransform;
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        QVSmartReference<QVObject> childMirror = mChildren[i]->ClonePhysics(inKind, inScale);
        if (childMirror)
            childMirror->SetParent(mirror.Get());
    }
    return mirror;
}

// --- transforms and bounds ---

void QVObject::Update()
{
    UpdateWorldTransform();
    ForEachChildBackward([](QVObject& inChild) { inChild.Update(); });
    RebuildBounds();
}

void QVObject::UpdateTransformsAndBounds()
{
    UpdateWorldTransform();
    ForEachChildBackward([](QVObject& inChild) { inChild.UpdateTransformsAndBounds(); });
    RebuildBounds();
}

void QVObject::UpdateTransformsAndBoundsWithinWorldspace()
{
    UpdateWorldTransform();
    // At a worldspace entity the descent stops: the children keep their transforms, and the bounds
    // below are merged from what the children already stored.
    if (!IsWorldspaceEntity())
        ForEachChildBackward([](QVObject& inChild) { inChild.UpdateTransformsAndBoundsWithinWorldspace(); });
    RebuildBounds();
}

void QVObject::UpdateWorldTransform()
{
    // A worldspace entity starts a space of its own: with plain translations, a child at 5 under a
    // parent at 100 gets 105, but 5 when that parent is a worldspace entity.
    if (!mpParent || mpParent->IsWorldspaceEntity())
        mWorldTransform = mLocalTransform;
    else
        mWorldTransform = mpParent->mWorldTransform.Concat(mLocalTransform);
}

void QVObject::Animate(QVTileState* inState)
{
    ForEachChildBackward([&](QVObject& inChild) { inChild.Animate(inState); });
}

void QVObject::UpdateBounds()
{
    for (const QVSmartReference<QVObject>& child : mChildren)
        mBounds.Merge(child->mBounds);
}

void QVObject::RebuildBounds()
{
    // Merging does not make a sphere smaller, so without this the bounds could not shrink after a
    // child moved or left.
    mBounds.SetEmpty();
    UpdateBounds();
}

// --- tree structure ---

void QVObject::SetParent(QVObject* inParent)
{
    if (inParent == mpParent)
        return;
    // Walking up from the new parent meets this node if the move would close a loop, which would
    // send the recursive passes and the upward searches round forever. A null parent skips the
    // walk.
    for (const QVObject* ancestor = inParent; ancestor; ancestor = ancestor->mpParent)
    {
        if (ancestor == this)
        {
            QV_REPORT_ERROR(QVString("Cannot make the object \"") + GetName() + "\" a child of itself or of its own subtree");
            return;
        }
    }
    // The old parent's reference may be the only one.
    QVSmartReference<QVObject> hold(this);
    // With a null inParent and no other holder, hold is the last reference and the node dies when
    // this function returns.
    if (mpParent)
        mpParent->mChildren.Remove(hold);
    mpParent = inParent;
    if (inParent)
        inParent->mChildren.Add(hold);
}

QVObject* QVObject::GetChild(int32_t inIndex) const
{
    if (inIndex < 0 || inIndex >= GetChildCount())
        return nullptr;
    return mChildren[inIndex].Get();
}

QVObject* QVObject::FindChild(QVEnum inName) const
{
    for (const QVSmartReference<QVObject>& child : mChildren)
    {
        if (child->mName == inName)
            return child.Get();
    }
    return nullptr;
}

QVObject* QVObject::FindNamed(QVEnum inName)
{
    if (mName == inName)
        return this;
    // Depth first: a match deep under the first child is found before the second child itself.
    for (const QVSmartReference<QVObject>& child : mChildren)
    {
        if (QVObject* found = child->FindNamed(inName))
            return found;
    }
    return nullptr;
}

void QVObject::RemoveChildNamed(QVEnum inName)
{
    for (int32_t i = GetChildCount() - 1; i >= 0; --i)
    {
        // Going backward, a removal does not shift the children still to be checked. The index is
        // tested again in case a removal took more than one child off the list.
        if (i >= GetChildCount() || mChildren[i]->mName != inName)
            continue;
        QVSmartReference<QVObject> hold(mChildren[i]);
        hold->SetParent(nullptr);
    }
}

void QVObject::RemoveAllChildren()
{
    while (GetChildCount() > 0)
    {
        QVSmartReference<QVObject> hold(mChildren[0]);
        hold->SetParent(nullptr);
        // A subclass that keeps the child where it is would otherwise hold this loop forever.
        if (GetChildCount() > 0 && mChildren[0] == hold)
            break;
    }
}

void QVObject::RemoveFromParent()
{
    QVSmartReference<QVObject> hold(this);
    SetParent(nullptr);
}

void QVDetachObject(QVObject* inObject)
{
    // The object may be gone after this, so a caller that goes on using it needs a reference of
    // its own.
    if (inObject)
        inObject->RemoveFromParent();
}

// --- transforms ---

void QVObject::AddYawPitchRoll(const QVVector& inAngles)
{
    // The angles are added one by one, not composed as rotations: a yaw of 30 plus 15 asks for 45
    // whatever the pitch is.
    mLocalTransform.SetYawPitchRoll(mLocalTransform.GetYawPitchRoll().Plus(inAngles));
}

// --- finders up the tree ---

namespace
{
// The first node from inStart up through its parents that inMatches accepts, or null.
template <typename TMatches>
QVObject* FindUp(QVObject* inStart, TMatches&& inMatches)
{
    // The start itself is tested first, so finders that pass this can return the node they are
    // called on, while those that pass mpParent begin one level up.
    for (QVObject* node = inStart; node; node = node->GetParent())
    {
        if (inMatches(*node))
            return node;
    }
    return nullptr;
}
} // namespace

QVPlanetView* QVObject::FindParentPlanetView()
{
    QVObject* found = FindUp(this, [](QVObject& node) { return node.IsPlanetView(); });
    return found ? found->AsPlanetView() : nullptr;
}

QVView* QVObject::FindParentView()
{
    QVObject* found = FindUp(this, [](QVObject& node) {
        return node.IsRoomView() || node.IsSceneView() || node.IsPlanetView();
    });
    return found ? found->AsView() : nullptr;
}

QVPlanetEntity* QVObject::FindParentPlanetEntity()
{
    QVObject* found = FindUp(this, [](QVObject& node) { return node.IsPlanetEntity(); });
    return found ? found->AsPlanetEntity() : nullptr;
}

QVAnchorObject* QVObject::FindParentAnchorObject()
{
    QVObject* found = FindUp(this, [](QVObject& node) { return node.IsAnchorObject(); });
    return found ? found->AsAnchorObject() : nullptr;
}

QVInteriorView* QVObject::FindParentInteriorView()
{
    QVObject* found = FindUp(mpParent, [](QVObject& node) { return node.IsInteriorView(); });
    return found ? found->AsInteriorView() : nullptr;
}

QVActor* QVObject::FindParentActor()
{
    QVObject* found = FindUp(mpParent, [](QVObject& node) { return node.IsActor(); });
    return found ? found->AsActor() : nullptr;
}

QVEntity* QVObject::FindParentEntity()
{
    QVObject* found = FindUp(mpParent, [](QVObject& node) { return node.IsEntity(); });
    return found ? found->AsEntity() : nullptr;
}

QVTransform QVObject::GetTransformToFrameRoot() const
{
    if (IsFrameRootView())
        return QVTransform();
    if (!mpParent || mpParent->IsFrameRootView())
        return mLocalTransform;
    // Uses local transforms only, so no update has to run first. Without a frame root view above,
    // the chain ends with the topmost node's own local transform.
    return mpParent->GetTransformToFrameRoot().Concat(mLocalTransform);
}

namespace
{
void ExpandTreeAABB(const QVObject& inNode, const QVTransform& inTransform, QVAABB& ioBox)
{
    inNode.ExpandAABB(inTransform, ioBox);
    for (int32_t i = 0; i < inNode.GetChildCount(); ++i)
    {
        const QVObject& child = *inNode.GetChild(i);
        ExpandTreeAABB(child, inTransform.Concat(child.GetLocalTransform()), ioBox);
    }
}
} // namespace

QVAABB QVObject::GetTreeAABB() const
{
    QVAABB box;
    // Starting from the identity puts the box in this node's own space, with its local transform
    // left out.
    ExpandTreeAABB(*this, QVTransform(), box);
    return box;
}

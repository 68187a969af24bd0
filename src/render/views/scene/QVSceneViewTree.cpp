// QVSceneView: attaching and detaching views, the anchor frame and the per-frame layout.

#include "render/views/scene/QVSceneView.h"

#include "render/geometry/QVGeometry.h"
#include "render/lights/QVLight.h"
#include "render/targets/QVRenderTargetSet.h"
#include "render/views/QVCamera.h"
#include "render/views/QVPortalView.h"
#include "render/views/entity/QVRoomView.h"
#include "render/views/planet/QVPlanetView.h"
#include "runtime/core/QVLog.h"

#include <algorithm>

namespace
{
// The transform from the node into the scene view's own frame, which is the frame of the scene's
// anchor: the node's local transforms concatenated up to the scene view. The anchor and the
// non-anchor root carry what relates every other frame to the anchor's (see
// UpdateTransformsAndBounds), so a node under another planet or anchor lands where the anchor
// sees it. A node outside the scene view's tree answers its own local transform.
QVTransform GetTransformToSceneFrame(const QVObject& inNode, const QVObject* inSceneRoot)
{
    // Stops below the scene view and leaves its own transform out, because the caller derives that
    // transform from this result.
    const QVObject* parent = inNode.GetParent();
    if (!parent || parent == inSceneRoot)
        return inNode.GetLocalTransform();
    // Parents go on the left: a camera under a non-anchor planet gives non-anchor root, then
    // planet, then camera.
    return GetTransformToSceneFrame(*parent, inSceneRoot).Concat(inNode.GetLocalTransform());
}
} // namespace

// --- tree operations ---

void QVSceneView::AttachView(QVObject* inObject, QVObject* inParent)
{
    if (!inObject)
        return;
    QVObject* parent = inParent;
    // The test reads mpAnchor as it is now, so SetAnchorView has to assign it before attaching
    // either the old or the new anchor.
    if (!parent)
        parent = inObject == static_cast<QVObject*>(mpAnchor.Get()) ? static_cast<QVObject*>(this) : mpNonAnchorRoot.Get();
    inObject->SetHorizonOccluder(parent->FindParentPlanetView());
    inObject->SetParent(parent);
    inObject->OnAddedToSceneView(this);
    // Comes after SetParent because ApplyStarLights looks for an interior among the object's
    // parents.
    ApplyStarLights(inObject);
}

void QVSceneView::DetachView(QVObject* inObject)
{
    if (!inObject)
        return;
    // Clearing the parent may drop the last reference to the object, so one is held until the end.
    const QVSmartReference<QVObject> hold(inObject);
    inObject->SetHorizonOccluder(nullptr);
    inObject->OnRemovedFromSceneView(this);
    inObject->SetParent(nullptr);
}

namespace
{
// The node a null parent stands for when inObject is attached.
QVObject* ResolveParent(QVObject* inParent, QVObject* inObject, QVObject* inAnchor, QVObject* inRoot, QVObject* inNonAnchorRoot)
{
    // Follows the same rule as AttachView, so that a caller can compare the present parent with
    // the coming one.
    if (inParent)
        return inParent;
    return inObject == inAnchor ? inRoot : inNonAnchorRoot;
}
} // namespace

void QVSceneView::AttachObjectToEntity(QVObject* inObject, QVID inParent)
{
    if (!inObject)
        return;
    QVObject* parent = FindEntityView(inParent);
    QVObject* target = ResolveParent(parent, inObject, mpAnchor.Get(), this, mpNonAnchorRoot.Get());
    // An object leaves the scene only when its parent really changes; under the same parent it is
    // just attached again. An unknown parent id gives a null parent, which sends the object to one
    // of the two roots.
    if (inObject->GetParent() && inObject->GetParent() != target)
        DetachView(inObject);
    AttachView(inObject, parent);
}

void QVSceneView::AttachEntityToEntity(QVID inChild, QVID inParent)
{
    AttachObjectToEntity(FindEntityView(inChild), inParent);
}

void QVSceneView::AttachEntityToRoom(QVID inChild, QVID inRoom)
{
    QVEntityView* child = FindEntityView(inChild);
    QVRoomView* room = FindRoomView(inRoom);
    // Unlike AttachObjectToEntity, an unknown room leaves the child where it is.
    if (!child || !room)
        return;
    QVObject* contents = room->GetContentsNode();
    if (child->GetParent() && child->GetParent() != contents)
        DetachView(child);
    AttachView(child, contents);
}

void QVSceneView::SetEntityTransform(QVView* inView, const QVTransform& inTransform)
{
    if (inView && inView == static_cast<QVView*>(mpAnchor.Get()))
        mAnchorTransform = inTransform;
    if (!inView)
        return;
    // For the anchor this value lasts only until UpdateTransformsAndBounds resets it to identity;
    // mAnchorTransform keeps the full one.
    inView->SetLocalTransform(inTransform);
    // With the anchor at x = 1000 and the view at x = 1005, the stored translation is 5. Views
    // deeper in the tree keep theirs as given.
    if (inView->GetParent() == mpNonAnchorRoot.Get())
        inView->GetLocalTransform().mTranslation = inTransform.mTranslation - mAnchorTransform.mTranslation;
}

void QVSceneView::AttachCamera(QVID inEntity)
{
    // The old holder has to be cleared first, since after AttachView the camera's parent is
    // already the new one.
    if (QVObject* holder = mpCamera->GetParent())
    {
        if (QVEntityView* view = holder->AsEntityView())
            view->SetCameraAttached(false);
    }
    QVEntityView* view = FindEntityView(inEntity);
    AttachView(mpCamera.Get(), view);
    if (view)
        view->SetCameraAttached(true);
}

void QVSceneView::SetCurrentPlayer(QVID inEntity)
{
    // The walk starts at the entity itself. When it meets no planet or anchor view, the present
    // anchor stays.
    for (QVObject* node = FindEntityView(inEntity); node; node = node->GetParent())
    {
        if (node->IsPlanetView() || node->AsAnchorView())
        {
            SetAnchorView(node->AsEntityView());
            return;
        }
    }
}

void QVSceneView::SetAnchorView(QVEntityView* inView)
{
    if (inView == mpAnchor.Get())
        return;
    const QVSmartReference<QVEntityView> old = mpAnchor;
    if (old)
    {
        if (QVPlanetView* planet = old->AsPlanetView())
            planet->SetAnchor(false);
        // The old anchor leaves the root while it is still mpAnchor; once that has changed,
        // attaching it with a null parent puts it under the non-anchor root.
        DetachView(old.Get());
    }
    mpAnchor = inView;
    if (old)
        AttachView(old.Get(), nullptr);
    // Without a new anchor mAnchorTransform stays as it was, so the stored relative translations
    // keep their meaning.
    if (!inView)
        return;

    // Translations under the non-anchor root are kept relative to the anchor: the new anchor's
    // own translation is the step every other view moves by.
    const QVPreciseVector step = inView->GetLocalTranslate();
    // With the old anchor at 1000 and the new one stored at 200, the anchor translation becomes
    // 1200. A neighbour stored at 250 becomes 50 in the loop below, and 1200 + 50 is still 1250.
    const QVPreciseVector anchorTranslation = mAnchorTransform.mTranslation + step;
    mAnchorTransform = inView->GetLocalTransform();
    mAnchorTransform.mTranslation = anchorTranslation;
    QVPlanetView* planet = inView->AsPlanetView();
    if (planet)
        planet->SetAnchor(true);
    const QVSmartReference<QVEntityView> hold(inView);
    // Moves the new anchor from the non-anchor root to the scene view before the loop, which
    // therefore does not shift it; its own step is subtracted after the loop.
    DetachView(inView);
    AttachView(inView, nullptr);
    for (int32_t i = 0; i < mpNonAnchorRoot->GetChildCount(); ++i)
    {
        QVTransform& local = mpNonAnchorRoot->GetChild(i)->GetLocalTransform();
        local.mTranslation = local.mTranslation - step;
    }
    inView->GetLocalTransform().mTranslation = inView->GetLocalTranslate() - step;
    if (planet)
    {
        const QVString name = planet->GetNameEnum().IsEmpty() ? QVString("<none>") : planet->GetName();
        QVLog::Write("Render Scene Anchor Planet: ", name);
    }
}

void QVSceneView::SetSkyboxRoot(QVObject* inRoot)
{
    if (inRoot)
        inRoot->SetParent(this);
    mpSkyboxRoot = inRoot;
}

// --- settings ---

void QVSceneView::SetViewSize(const QVRenderTargetSet& inSet)
{
    mViewSizeID = inSet.mKey;
    mViewWidth = inSet.mSize.x;
    mViewHeight = inSet.mSize.y;
    mViewDepth = inSet.mSize.z;
    if (!mpCamera)
        return;
    QVCameraData& data = mpCamera->GetData();
    data.SetViewSize(mViewWidth, mViewHeight);
    data.mDepth = mViewDepth;
    // The height must not be zero, as the aspect divides by it: 1920 by 1080 gives about 1.78.
    data.mAspect = mViewWidth / mViewHeight;
}

void QVSceneView::SetBlurIn(const float inValues[4])
{
    // The parameter is really a pointer, so the caller has to supply at least four floats.
    std::copy(inValues, inValues + 4, mBlurIn.mValues);
}

void QVSceneView::SetBlurOut(const float inValues[4], bool inFlag)
{
    std::copy(inValues, inValues + 4, mBlurOut.mValues);
    mBlurOutFlag = inFlag;
}

// --- per frame ---

void QVSceneView::UpdateTransformsAndBounds()
{
    // The anchor is the scene view's frame; every other view hangs under the non-anchor root,
    // which turns the scene's frame into the anchor's. Both are set before the camera is placed
    // through them.
    QVTransform rotation = mAnchorTransform;
    // Only rotation and scale are inverted here; the anchor's translation is already taken out of
    // each view's stored translation.
    rotation.mTranslation = QVPreciseVector(0.0, 0.0, 0.0);
    mpNonAnchorRoot->SetLocalTransform(rotation.Invert());
    if (mpAnchor)
        mpAnchor->SetLocalTransform(QVTransform());
    // The scene view moves the world so that the camera stands at its origin.
    const QVTransform camera = GetTransformToSceneFrame(*mpCamera, this);
    // With the camera at x = 300 the root moves by -300, so a node at 310 ends up at 10. This has
    // to be set before the tree is walked below.
    GetLocalTransform().mTranslation = QVPreciseVector(0.0, 0.0, 0.0) - camera.mTranslation;
    if (mpSkyboxRoot)
    {
        QVTransform& skybox = mpSkyboxRoot->GetLocalTransform();
        // Cancels the root's shift, so the skybox stays centred on the camera, while the rotation
        // turns it with the non-anchor views.
        skybox.mTranslation = camera.mTranslation;
        skybox.SetRotation(mpNonAnchorRoot->GetLocalTransform().mRotation);
    }

    for (int32_t i = mPendingRemovals.GetCount() - 1; i >= 0; --i)
    {
        QVView* view = mPendingRemovals[i].Get();
        // A view waits only while it has both children and a parent; one that has lost its parent
        // is finished even if children remain.
        if (view->GetChildCount() > 0 && view->GetParent())
            continue;
        FinishRemoval(view);
        mPendingRemovals.RemoveAt(i);
    }

    QVObject::UpdateTransformsAndBounds();

    if (mpCamera->GetParent())
    {
        for (const QVSmartReference<QVPlanetView>& planet : mPlanetViews)
        {
            if (planet->GetID() == mCameraPlanetID)
            {
                // Done after the walk, when the world transforms of camera and planet belong to
                // this frame.
                planet->SetCameraLocal(*mpCamera);
                break;
            }
        }
    }
    UpdatePortals();
}

void QVSceneView::UpdatePortals()
{
    const QVBoundingSphere& bounds = mpCamera->GetBounds();
    const QVPreciseVector centre = bounds.IsEmpty() ? mpCamera->GetWorldTranslate() : bounds.mCenter;
    // The radius is never below 0.02, so a camera with tiny or empty bounds still pushes portal
    // surfaces away.
    const double radius = std::max(bounds.mRadius, 0.02);
    for (auto& entry : mPortalViews)
    {
        QVPortalView* portal = entry.second->AsPortalView();
        QVObject* surface = portal ? portal->GetGeometry() : nullptr;
        if (!surface)
            continue;
        double offset = 0.0;
        if (portal->SphereTouchesRectangle(centre, radius))
        {
            const double side = portal->ToLocal(centre).y;
            const double depth = radius - std::abs(side);
            // Pushes the surface away from the camera until it is one radius off: with radius 0.5
            // and side 0.2 the depth is 0.3, the offset -0.3 and the distance 0.5.
            offset = side >= 0.0 ? -depth : depth;
        }
        // Also runs with offset 0, which brings back a surface moved in an earlier frame. The tree
        // walk is already over, so the surface needs its own update.
        surface->SetTranslate(0.0, offset, 0.0);
        surface->UpdateTransformsAndBounds();
    }

    for (auto& list : mPortalLists)
        list.second.Reset();
    for (auto& entry : mPortalViews)
    {
        QVPortalView* portal = entry.second->AsPortalView();
        if (!portal)
            continue;
        const QVView* container = portal->FindParentView();
        // The index operator makes the list on first use; portals without a view above them are
        // filed under the none id.
        QVArray<QVPortalView*>& list = mPortalLists[container ? container->GetID() : QVID::None()];
        if (list.GetCapacity() == 0)
            list.SetCapacity(1);
        list.Add(portal);
    }
}

const QVArray<QVPortalView*>& QVSceneView::GetPortals(QVID inContainer) const
{
    // Shared by all misses, so that a reference can be returned without adding a list.
    static const QVArray<QVPortalView*> sEmpty;
    const auto found = mPortalLists.find(inContainer);
    return found == mPortalLists.end() ? sEmpty : found->second;
}

void QVSceneView::Update()
{
    for (int32_t i = 0; i < GetChildCount(); ++i)
        GetChild(i)->Update();
    mpCamera->GetData().ReadOptions();
}

void QVSceneView::SortPlanetViews()
{
    std::sort(mSortedPlanetViews.begin(), mSortedPlanetViews.end(), [](const QVPlanetView* a, const QVPlanetView* b) {
        // The root's shift puts the camera at the world origin, so this length is the distance to
        // the camera, provided UpdateTransformsAndBounds has run first.
        return a->GetWorldTranslate().Length() < b->GetWorldTranslate().Length();
    });
}

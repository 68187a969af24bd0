// QVSceneView: construction, the view factories, lookups and removal.

#include "render/views/scene/QVSceneView.h"

#include "content/planets/QVPlanetDef.h"
#include "render/lights/QVLight.h"
#include "render/views/QVCamera.h"
#include "render/views/QVMenuView.h"
#include "render/views/QVPortalView.h"
#include "render/views/QVSelectiveRenderNode.h"
#include "render/views/entity/QVAnchorView.h"
#include "render/views/entity/QVInteriorView.h"
#include "render/views/entity/QVRoomView.h"
#include "render/views/planet/QVPlanetView.h"

// Creates the scene's views and keeps the lookups in step with the view tree. The factories file
// entity views by id and hang them in the tree through AttachView; menu views are filed but stay
// in a list of their own, outside the tree. Planet views are also kept in two arrays, one owning
// and one of plain pointers for sorting, which have to change together. RemoveEntityView takes a
// view out of the lookups at once and parks it in the pending removals, from where
// UpdateTransformsAndBounds passes it to FinishRemoval.
QVSceneView::QVSceneView(QVPlanetViewResources* inPlanetResources)
    : mpPlanetResources(inPlanetResources), mpCamera(new QVCamera())
{
    mpCamera->UpdateWorldTransform();
    SetName("Scene Root");
    mpNonAnchorRoot = new QVSelectiveRenderNode();
    mpNonAnchorRoot->SetName("Scene Non-Anchor Root");
    mpNonAnchorRoot->SetParent(this);
}

QVSceneView::~QVSceneView()
{
    // These two containers hold plain pointers to views that other members own, so they are
    // emptied before those members release the views.
    mPortalLists.clear();
    mSortedPlanetViews.Reset();
}

// --- factories ---

template <typename TView>
TView* QVSceneView::AddKindView(QVID inID, ViewMap* inKindMap)
{
    // A kind with its own map is searched only there, and this template alone fills that map, so
    // the cast below fits. Without a kind map the entity map answers.
    const ViewMap& lookup = inKindMap ? *inKindMap : mEntityViews;
    const auto found = lookup.find(inID);
    if (found != lookup.end())
        return static_cast<TView*>(found->second.Get());
    // This reference keeps the new view alive through AttachView until the maps hold theirs.
    QVSmartReference<TView> view(new TView());
    view->SetID(inID);
    AttachView(view.Get(), nullptr);
    mAllViews[inID] = QVSmartReference<QVView>(view.Get());
    mEntityViews[inID] = QVSmartReference<QVView>(view.Get());
    if (inKindMap)
        (*inKindMap)[inID] = QVSmartReference<QVView>(view.Get());
    return view.Get();
}

// Returns whatever kind is filed under the id: after AddRoomView(id), this gives that same room
// view.
QVEntityView* QVSceneView::AddEntityView(QVID inID)
{
    return AddKindView<QVEntityView>(inID, nullptr);
}

QVInteriorView* QVSceneView::AddInteriorView(QVID inID)
{
    return AddKindView<QVInteriorView>(inID, &mInteriorViews);
}

QVRoomView* QVSceneView::AddRoomView(QVID inID)
{
    return AddKindView<QVRoomView>(inID, &mRoomViews);
}

QVPortalView* QVSceneView::AddPortalView(QVID inID)
{
    return AddKindView<QVPortalView>(inID, &mPortalViews);
}

QVEntityView* QVSceneView::AddAnchorView(QVID inID)
{
    // Searched here first because AddKindView would cast a hit to QVAnchorView, while the entity
    // map may hold another kind under this id. The result is therefore not sure to be an anchor
    // view.
    const auto found = mEntityViews.find(inID);
    if (found != mEntityViews.end())
        return static_cast<QVEntityView*>(found->second.Get());
    return AddKindView<QVAnchorView>(inID, nullptr);
}

QVPlanetView* QVSceneView::AddPlanetView(QVPlanetDef* inDefinition, QVID inID)
{
    if (!inDefinition)
        return nullptr;
    QVPlanetView* view = FindPlanetView(inID);
    if (view)
    {
        if (QVObject* features = view->FindFeaturesNode())
            DetachView(features);
        // The old definition's own star light leaves with it.
        if (QVLight* ownStar = view->GetOwnStarLight())
            DetachView(ownStar);
        // Has to follow the two detaches: the new definition decides the view's own star light, so
        // the old one could no longer be reached through the view afterwards.
        view->SetPlanetDef(inDefinition);
    }
    else
    {
        QVSmartReference<QVPlanetView> made(new QVPlanetView(mpPlanetResources));
        view = made.Get();
        view->SetID(inID);
        view->SetPlanetDef(inDefinition);
        AttachView(view, nullptr);
        mAllViews[inID] = QVSmartReference<QVView>(view);
        mEntityViews[inID] = QVSmartReference<QVView>(view);
        mPlanetViews.Add(made);
        mSortedPlanetViews.Add(view);
    }
    // Both paths end here, with the planet view already in the tree, so its features and star
    // light join below a node that is part of the scene.
    if (QVObject* features = view->FindFeaturesNode())
        AttachView(features, view);
    if (QVLight* ownStar = view->GetOwnStarLight())
        AttachView(ownStar, view);
    return view;
}

QVView* QVSceneView::AddMenuView(QVID inID, float inDepth)
{
    // A menu that is added again keeps its view and the view's place among the menus.
    for (const QVSmartReference<QVView>& existing : mMenuViews)
    {
        if (existing->GetID() == inID)
            return existing.Get();
    }
    QVSmartReference<QVMenuView> menu(new QVMenuView());
    menu->SetID(inID);
    menu->SetMenuDepth(inDepth);
    // Drawn in their roots' depth order, not in the order they came: a menu made again (its
    // view removed and added anew) stays under the menus above it. Equal depths keep the order
    // they came in.
    int32_t at = mMenuViews.GetCount();
    // Walks back from the end past greater depths. With depths 1, 3, 5 a new 3 passes the 5, stops
    // at the 3 and goes in at index 2.
    while (at > 0)
    {
        const auto* before = static_cast<const QVMenuView*>(mMenuViews[at - 1].Get());
        if (before->GetMenuDepth() <= inDepth)
            break;
        --at;
    }
    mMenuViews.Insert(at, QVSmartReference<QVView>(menu.Get()));
    mAllViews[inID] = menu.Get();
    return menu.Get();
}

// --- lookups ---

namespace
{
QVView* FindIn(const std::unordered_map<QVID, QVSmartReference<QVView>>& inMap, QVID inID)
{
    // Uses find, not the index operator, so that asking for an unknown id adds no empty entry.
    const auto found = inMap.find(inID);
    return found == inMap.end() ? nullptr : found->second.Get();
}
} // namespace

QVView* QVSceneView::FindView(QVID inID) const
{
    return FindIn(mAllViews, inID);
}

QVEntityView* QVSceneView::FindEntityView(QVID inID) const
{
    QVView* view = FindIn(mEntityViews, inID);
    return view ? view->AsEntityView() : nullptr;
}

QVInteriorView* QVSceneView::FindInteriorView(QVID inID) const
{
    QVView* view = FindIn(mInteriorViews, inID);
    return view ? view->AsInteriorView() : nullptr;
}

QVRoomView* QVSceneView::FindRoomView(QVID inID) const
{
    QVView* view = FindIn(mRoomViews, inID);
    return view ? view->AsRoomView() : nullptr;
}

QVPortalView* QVSceneView::FindPortalView(QVID inID) const
{
    QVView* view = FindIn(mPortalViews, inID);
    return view ? view->AsPortalView() : nullptr;
}

QVPlanetView* QVSceneView::FindPlanetView(QVID inID) const
{
    for (const QVSmartReference<QVPlanetView>& planet : mPlanetViews)
    {
        if (planet->GetID() == inID)
            return planet.Get();
    }
    return nullptr;
}

// --- removal ---

void QVSceneView::RemoveEntityView(QVID inID)
{
    const auto found = mEntityViews.find(inID);
    if (found == mEntityViews.end())
        return;
    // A copy, not a reference into the map: the erasures below destroy the entry, and the view is
    // still needed after them.
    const QVSmartReference<QVView> hold = found->second;
    if (hold->IsInteriorView())
        mInteriorViews.erase(inID);
    if (hold->IsPortalView())
        mPortalViews.erase(inID);
    if (hold->IsRoomView())
        mRoomViews.erase(inID);
    if (QVPlanetView* planet = hold->AsPlanetView())
    {
        // Runs backwards so that a removal does not shift entries still to be tested.
        for (int32_t i = mPlanetViews.GetCount() - 1; i >= 0; --i)
        {
            if (mPlanetViews[i].Get() == planet)
                mPlanetViews.RemoveAt(i);
        }
        mSortedPlanetViews.Remove(planet);
        // Without this the scene would keep a removed planet as its frame. The planet moves under
        // the non-anchor root and waits there for its final removal.
        if (mpAnchor.Get() == planet)
            SetAnchorView(nullptr);
    }
    mAllViews.erase(inID);
    mEntityViews.erase(inID);
    if (QVEntityView* entity = hold->AsEntityView())
        entity->DetachChildren(this);
    mPendingRemovals.Add(hold);
}

void QVSceneView::RemoveMenuView(QVID inID)
{
    for (int32_t i = mMenuViews.GetCount() - 1; i >= 0; --i)
    {
        if (mMenuViews[i]->GetID() == inID)
            mMenuViews.RemoveAt(i);
    }
    mAllViews.erase(inID);
}

void QVSceneView::FinishRemoval(QVView* inView)
{
    // Only views still filed are told; the removed view left this map in RemoveEntityView.
    for (auto& entry : mEntityViews)
        entry.second->ForgetView(inView);
    const QVSmartReference<QVView> hold(inView);
    inView->SetHorizonOccluder(nullptr);
    inView->OnRemovedFromSceneView(this);
    inView->SetParent(nullptr);
}

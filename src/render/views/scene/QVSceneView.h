#pragma once

#include "render/views/QVView.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/math/QVTransform.h"

#include <cfloat>
#include <unordered_map>

class QVCamera;
class QVEntityView;
class QVInteriorView;
class QVLight;
class QVPlanetDef;
class QVPlanetViewResources;
class QVPortalView;
class QVRoomView;
struct QVRenderTargetSet;

// The render-side mirror of one gameplay scene and the root of its view tree. Every view it
// creates is filed by the identifier of the object it mirrors.
//
// Camera-relative origin: every frame the root is translated by minus the camera position, so
// the positions that reach the passes are small. Anchor frame: one planet or anchor view (the
// one holding the current player) sits directly under the root with an identity transform;
// every other view hangs under the non-anchor root, which carries the inverse of the anchor's
// rotation and scale, and their translations are kept relative to the anchor in double
// precision; a new anchor rebases them all. Deferred removal: a removed view leaves every
// lookup at once but stays in the tree until it has no children left (particles finishing).
//
// Render thread only; no locks.
class QVSceneView : public QVView
{
public:
    // Blur values: stage one is wanted when the first blur-in or blur-out value is above 0,
    // stage two when the second of either is.
    struct Blur
    {
        float mValues[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };

    // The maps and arrays, the identity anchor transform, the camera (options read, world
    // transform updated once), the name "Scene Root" and the non-anchor root as its child.
    // inPlanetResources: what its planet views get their terrain sets and textures from (the
    // render context's; not owned); null leaves them empty.
    explicit QVSceneView(QVPlanetViewResources* inPlanetResources = nullptr);
    ~QVSceneView() override;

    // --- factories: the view of the id, existing or new ---
    QVEntityView* AddEntityView(QVID inID);
    QVInteriorView* AddInteriorView(QVID inID);
    QVRoomView* AddRoomView(QVID inID);
    QVPortalView* AddPortalView(QVID inID);
    QVEntityView* AddAnchorView(QVID inID);
    // Nothing for a null definition. An existing planet view gets the definition (its feature
    // node detached first); a new one is attached and filed. The feature node, when there is
    // one, then hangs under the planet view again.
    QVPlanetView* AddPlanetView(QVPlanetDef* inDefinition, QVID inID);
    // The menu's view, made the first time and placed among the other menus' views by the depth
    // of the menu's root (drawn from the least to the greatest; without a depth, above them
    // all); a menu added again keeps its view and its place.
    QVView* AddMenuView(QVID inID, float inDepth = FLT_MAX);

    // --- lookups ---
    QVView* FindView(QVID inID) const;
    QVEntityView* FindEntityView(QVID inID) const;
    QVInteriorView* FindInteriorView(QVID inID) const;
    QVRoomView* FindRoomView(QVID inID) const;
    QVPortalView* FindPortalView(QVID inID) const;
    QVPlanetView* FindPlanetView(QVID inID) const;

    // --- removal ---
    // The view leaves every map (and the anchor, for an anchor planet), its children other
    // than particle systems are detached and it waits in the pending removals until it has no
    // children left.
    void RemoveEntityView(QVID inID);
    // Every menu view of the id, from the end of the list.
    void RemoveMenuView(QVID inID);

    // --- tree operations ---
    // Null parent: the root for the anchor, else the non-anchor root. Then the planet view of
    // the parent, the parent, the scene view and the star lights.
    void AttachView(QVObject* inObject, QVObject* inParent);
    void DetachView(QVObject* inObject);
    void AttachEntityToEntity(QVID inChild, QVID inParent);
    void AttachObjectToEntity(QVObject* inObject, QVID inParent);
    void AttachEntityToRoom(QVID inChild, QVID inRoom);
    // The anchor's transform becomes the transform; the view's local transform too, relative
    // to the anchor when it hangs under the non-anchor root.
    void SetEntityTransform(QVView* inView, const QVTransform& inTransform);
    // Moves the camera (and the camera-holder flag) to the entity view of the id; without one
    // the camera hangs under the non-anchor root.
    void AttachCamera(QVID inEntity);
    // The first planet or anchor view from the entity view of the id upwards becomes the
    // anchor.
    void SetCurrentPlayer(QVID inEntity);
    // Rebases every non-anchor view onto the new anchor (see the class comment).
    void SetAnchorView(QVEntityView* inView);
    // Hung under the scene view directly, without joining it.
    void SetSkyboxRoot(QVObject* inRoot);

    // --- lights ---
    void CreateAmbientLight();
    void SetAmbientLight(float inRed, float inGreen, float inBlue);
    // A light joining the scene: into the light list once, its index set; a star is offered
    // again to the whole scene.
    void RegisterLight(QVLight* inLight);
    // A light leaving the scene: every geometry drops it, and it leaves the light list.
    void UnregisterLight(QVLight* inLight);
    // Unless the view is inside an interior: every star light, removed and offered again.
    void ApplyStarLights(QVObject* inObject);
    // Once per rendered frame: room lights to their room (and the scene when they cross
    // worldspaces), other local lights to the whole scene.
    void UpdateLights();

    // --- per frame ---
    // Camera-relative root, non-anchor root, anchor, skybox, final removals, the transforms
    // and bounds of the tree, the camera planet's camera, the portals.
    void UpdateTransformsAndBounds() override;
    // Moves the portal surfaces the camera touches and rebuilds the portal lists.
    void UpdatePortals();
    // Every child's Update, then the camera's options again.
    void Update() override;
    // Nearest first by the length of the world translation.
    void SortPlanetViews() override;
    const QVArray<QVPlanetView*>* GetPlanetViews() const override { return &mSortedPlanetViews; }

    // --- settings ---
    // The set's id, width, height and depth; the camera's view size and aspect follow.
    void SetViewSize(const QVRenderTargetSet& inSet);
    void SetBlurIn(const float inValues[4]);
    void SetBlurOut(const float inValues[4], bool inFlag);
    void SetTimeDelta(float inDelta) { mTimeDelta = inDelta; }
    void SetCameraPlanetID(QVID inID) { mCameraPlanetID = inID; }
    void SetRenderOnce(bool inOnce) { mRenderOnce = inOnce; }
    // The fog record (by name) that the scene's own volume is drawn in; the empty name, which
    // every game scene keeps, leaves that volume without fog. The editor's fog preview names the
    // record it edits.
    void SetFogName(QVEnum inName) { mFogName = inName; }
    QVEnum GetFogName() const { return mFogName; }

    // --- what the render frame and the collector read ---
    QVCamera* GetCamera() const { return mpCamera.Get(); }
    QVEntityView* GetAnchor() const { return mpAnchor.Get(); }
    QVObject* GetNonAnchorRoot() const { return mpNonAnchorRoot.Get(); }
    QVObject* GetSkyboxRoot() const { return mpSkyboxRoot.Get(); }
    QVLight* GetAmbientLight() const { return mrAmbientLight.Get(); }
    const QVTransform& GetAnchorTransform() const { return mAnchorTransform; }
    const QVArray<QVSmartReference<QVLight>>& GetLights() const { return mLights; }
    const QVArray<QVSmartReference<QVView>>& GetMenuViews() const { return mMenuViews; }
    const QVArray<QVSmartReference<QVPlanetView>>& GetPlanetViewList() const { return mPlanetViews; }
    const QVArray<QVSmartReference<QVView>>& GetPendingRemovals() const { return mPendingRemovals; }
    // The portal views whose nearest room, scene or planet view has the id (empty when none).
    const QVArray<QVPortalView*>& GetPortals(QVID inContainer) const;
    // The portal views by id.
    const std::unordered_map<QVID, QVSmartReference<QVView>>& GetPortalViews() const { return mPortalViews; }
    QVID GetCameraPlanetID() const { return mCameraPlanetID; }
    float GetTimeDelta() const { return mTimeDelta; }
    QVID GetViewSizeID() const { return mViewSizeID; }
    float GetViewWidth() const { return mViewWidth; }
    float GetViewHeight() const { return mViewHeight; }
    const Blur& GetBlurIn() const { return mBlurIn; }
    const Blur& GetBlurOut() const { return mBlurOut; }
    bool GetBlurOutFlag() const { return mBlurOutFlag; }
    bool IsBlur1Wanted() const { return mBlurIn.mValues[0] > 0.0f || mBlurOut.mValues[0] > 0.0f; }
    bool IsBlur2Wanted() const { return mBlurIn.mValues[1] > 0.0f || mBlurOut.mValues[1] > 0.0f; }
    bool IsRenderOnce() const { return mRenderOnce; }

    QVSceneView* AsSceneView() override { return this; }
    bool IsSceneView() const override { return true; }

private:
    using ViewMap = std::unordered_map<QVID, QVSmartReference<QVView>>;

    template <typename TView>
    TView* AddKindView(QVID inID, ViewMap* inKindMap);
    // The final removal of a pending view.
    void FinishRemoval(QVView* inView);

    ViewMap mAllViews;
    ViewMap mEntityViews;
    ViewMap mInteriorViews;
    ViewMap mRoomViews;
    ViewMap mPortalViews;
    std::unordered_map<QVID, QVArray<QVPortalView*>> mPortalLists;
    QVArray<QVSmartReference<QVPlanetView>> mPlanetViews;
    QVArray<QVPlanetView*> mSortedPlanetViews;
    QVArray<QVSmartReference<QVView>> mMenuViews;
    QVArray<QVSmartReference<QVView>> mPendingRemovals;
    QVID mCameraPlanetID = QVID::None();
    QVSmartReference<QVEntityView> mpAnchor;
    QVSmartReference<QVObject> mpNonAnchorRoot;
    QVPlanetViewResources* mpPlanetResources = nullptr;
    QVTransform mAnchorTransform;
    float mTimeDelta = 0.0f;
    QVID mViewSizeID = QVID::None();
    float mViewWidth = 0.0f;
    float mViewHeight = 0.0f;
    float mViewDepth = 0.0f;
    QVSmartReference<QVCamera> mpCamera;
    QVArray<QVSmartReference<QVLight>> mLights;
    QVSmartReference<QVLight> mrAmbientLight;
    QVSmartReference<QVObject> mpSkyboxRoot;
    QVEnum mFogName;
    bool mBlurOutFlag = false;
    Blur mBlurOut;
    Blur mBlurIn;
    bool mRenderOnce = false;
};

#pragma once

#include "entities/QVBoundingSphere.h"
#include "render/collector/QVRenderGroup.h"
#include "render/collector/QVRenderVolumeStage.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"

#include <cstdint>

class QVCamera;
class QVFrustum;
class QVGeometry;
class QVPortalView;
class QVRenderSequenceHost;
class QVSceneView;
class QVView;

// Turns one scene view into one drawn frame.
//
// Collection: from the volume that holds the camera it builds render volume stages, one per
// visible volume (the player's room, each room seen through an open portal, each planet, the
// scene outside), each with its own render group. Portals are followed recursively with the
// frustum narrowed to their opening, so only what is seen through a doorway is collected
// behind it. While the views of a stage collect, geometry hands itself to AddGeometry, which
// routes it into the right group and bucket.
//
// Drawing (Render): a fixed sequence: the view through outside-facing surfaces ("Outside
// Portal"), the skybox, the volume stages (far ones first), the first-person layer, the image
// effects (blur, bloom, FXAA) for the scene the player sees, and the menus, each inside a named
// annotation. The passes, targets and switches are reached through the sequence host.
//
// The render context owns one collector; render thread only.
class QVRenderCollector : public QVRefObject
{
public:
    using StageList = QVArray<QVSmartReference<QVRenderVolumeStage>>;

    QVRenderCollector();
    ~QVRenderCollector() override;
    QVRenderCollector(const QVRenderCollector&) = delete;
    QVRenderCollector& operator=(const QVRenderCollector&) = delete;

    // Stores the host (the renderer side of the sequence), acquires the main and the
    // first-person group and makes the main group the current one. Groups made from then on
    // take the host's instancing flags.
    void SetHost(QVRenderSequenceHost* inHost);
    QVRenderSequenceHost* GetHost() const { return mpHost; }
    // The camera of the scene view being rendered; the camera sphere follows it (radius at
    // least 0.2), so the portal tests of the collection see this frame's camera.
    void SetCamera(QVCamera* inCamera);
    QVCamera* GetCamera() const { return mpCamera; }

    // --- collection ---
    // The stages of one scene view (the render frame's collection step): with the camera in a
    // room view, that room's stages into the player stages and then, with the outside flag
    // set, the scene view's into the outside stages; otherwise, with the outside flag set, the
    // scene view's into the player stages. The outside flag is clear afterwards.
    void CollectSceneView(QVSceneView& ioSceneView, const QVFrustum& inFrustum);
    // The stage of the view and, recursively, the stages behind its portals, appended to the
    // list; returns the stage of the view (or the stage of the partner portal the camera has
    // just passed through).
    QVRenderVolumeStage* BuildStage(QVPortalView* inPortal, QVView* inView, const QVFrustum& inFrustum,
                                    StageList& ioStages);
    // A geometry that asks for a group of its own opens it (its children collect into it) and
    // closes it again; an empty group is dropped on closing.
    void BeginGroup(QVGeometry* inGeometry);
    void EndGroup();
    // Routes a collected geometry by its material and the collector's flags.
    void AddGeometry(QVGeometry* inGeometry);

    // --- drawing ---
    // Draws the collected frame for the camera; the image effects run only for the scene the
    // player sees (inCurrentScene). Empties the stages and both root groups at the end.
    void Render(QVCamera* inCamera, bool inCurrentScene);

    // --- state ---
    void SetOutside(bool inOutside) { mOutside = inOutside; }
    bool IsOutside() const { return mOutside; }
    void SetFirstPerson(bool inFirstPerson) { mFirstPerson = inFirstPerson; }
    bool IsFirstPerson() const { return mFirstPerson; }
    StageList& GetPlayerStages() { return mPlayerStages; }
    StageList& GetOutsideStages() { return mOutsideStages; }
    QVRenderGroup* GetMainGroup() const { return mpMainGroup.Get(); }
    QVRenderGroup* GetFirstPersonGroup() const { return mpFirstPersonGroup.Get(); }
    QVRenderGroup* GetCurrentGroup() const { return mpCurrentGroup.Get(); }
    const QVBoundingSphere& GetCameraSphere() const { return mCameraSphere; }

    // The geometry of a group's buckets 11 to 32 whose sphere touches the portal's rectangle
    // (atmosphere and terrain left out), and its child groups that touch it, recursively.
    static void CopyPortalGeometry(QVRenderGroup& inSource, QVPortalView& inPortal, QVRenderGroup& ioDestination);
    // The same without the tests.
    static void CopyGroupGeometry(QVRenderGroup& inSource, QVRenderGroup& ioDestination);

private:
    // The stage for the portal and view, appended to the list; its group becomes current.
    QVRenderVolumeStage* AddStage(QVPortalView* inPortal, QVView* inView, StageList& ioStages);
    // Whether the geometry's atmosphere is drawn through the atmosphere filter (its planet is
    // not a star); false without a planet view (QVRenderCollectorStages.cpp).
    static bool IsPlanetAtmosphere(QVGeometry& inGeometry);
    // For a shut portal seen from its front: what stands in its opening on the far side (a
    // door's leaf), collected from the far volume into the near volume's extra group.
    void CollectBehindClosedPortal(QVPortalView& ioPortal, const QVFrustum& inFrustum, QVRenderGroup& ioNear);
    // The line from the camera to the entity that carries it crosses the portal's rectangle.
    bool IsCrossing(QVPortalView& inPortal) const;
    void TakeCameraSphere();

    // The pass sequence (QVRenderCollectorDraw.cpp).
    void DrawBucket(QVRenderGroup& inGroup, int32_t inKind);
    void DrawBuckets(QVRenderGroup& inGroup, int32_t inFirst, int32_t inLast);
    void DrawStages(StageList& ioStages);
    void DrawGroup(QVRenderGroup& inGroup);
    void RenderImageEffects();
    void BeginEvent(const char* inName);
    void EndEvent();

    QVRenderSequenceHost* mpHost = nullptr;
    QVCamera* mpCamera = nullptr;
    QVBoundingSphere mCameraSphere;
    QVSmartReference<QVRenderGroup> mpMainGroup;
    QVSmartReference<QVRenderGroup> mpFirstPersonGroup;
    StageList mPlayerStages{1};
    StageList mOutsideStages{1};
    QVSmartReference<QVRenderGroup> mpCurrentGroup;
    bool mOutside = false;
    bool mFirstPerson = false;
    // The host records event ranges in this frame.
    bool mAnnotating = false;
};

#pragma once

#include "entities/QVObject.h"
#include "runtime/core/QVID.h"

class QVFrustum;
class QVViewRegistry;

// The base of the render-side views that mirror gameplay objects (entities, planets,
// interiors, rooms, portals, anchors, menus) and of the scene view at the root of their tree.
// A view carries the identifier of the object it mirrors, under which it is filed in the render
// context's view table, and an enabled flag: a disabled view and its subtree are not collected.
// Render thread only.
class QVView : public QVObject
{
public:
    QVView() = default;
    // Takes the identifier out of the view table.
    ~QVView() override;

    QVID GetID() const { return mID; }
    // Takes the old identifier out of the view table of the calling thread's render context,
    // stores the new one and, when it is not 0, files the view under it.
    void SetID(QVID inID);
    bool IsEnabled() const { return mEnabled; }
    void SetEnabled(bool inEnabled) { mEnabled = inEnabled; }

    // What the collector calls on a view: Collect.
    virtual void CollectView(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum);
    // The entry of a render stage: Collect for a plain view; rooms walk their room graph.
    virtual void CollectStage(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum);
    // Nothing for a plain view; the scene view orders its planets nearest first.
    virtual void SortPlanetViews() {}
    // Null for a plain view; the scene view's planets, nearest first after SortPlanetViews.
    virtual const QVArray<QVPlanetView*>* GetPlanetViews() const { return nullptr; }
    // The scene view is about to let a removed view go for good: a view that keeps a plain
    // reference to it drops that reference here.
    virtual void ForgetView(QVView* /*inView*/) {}

    // The children, when the view is enabled and its sphere is in the frustum.
    void Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum) override;
    // The view's world sphere against the cone's side planes (the collector's culling test).
    virtual bool IsInFrustum(const QVFrustum& inFrustum) const;

    QVView* AsView() override { return this; }
    bool IsView() const override { return true; }

    // Called by a view table that dies before the view: the view no longer reaches it.
    void ForgetRegistry(const QVViewRegistry* inRegistry);

private:
    QVID mID = QVID::None();
    bool mEnabled = true;
    QVViewRegistry* mpRegistry = nullptr;
};

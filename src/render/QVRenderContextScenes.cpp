// QVRenderContext: the scene mirror's lists and tables.

#include "render/QVRenderContext.h"

#include "planets/QVPlanetDef.h"
#include "render/views/planet/QVPlanetView.h"
#include "render/views/scene/QVSceneView.h"

// Scans the list in order, so the first view with the identifier wins; the caller gets a plain
// pointer, and the reference stays with the list.
QVSceneView* QVRenderContext::FindSceneView(QVID inID) const
{
    for (const QVSmartReference<QVSceneView>& scene : mSceneViews)
    {
        if (scene->GetID() == inID)
            return scene.Get();
    }
    return nullptr;
}

QVObject* QVRenderContext::FindStoredObject(QVID inID) const
{
    const auto found = mStoredObjects.find(inID);
    return found == mStoredObjects.end() ? nullptr : found->second.Get();
}

// After ResetContext every name gives null until the table is filled again.
QVPlanetDef* QVRenderContext::FindPlanetDef(QVEnum inName) const
{
    const auto found = mPlanetDefs.find(inName);
    return found == mPlanetDefs.end() ? nullptr : found->second.Get();
}

void QVRenderContext::SetCurrentPlanetView(QVPlanetView* inView)
{
    mpCurrentPlanetView = inView;
}

// Stored objects survive this reset; ClearSceneMirror is the one that drops them as well.
void QVRenderContext::ResetContext()
{
    mpCurrentSceneView.Reset();
    mpCurrentPlanetView.Reset();
    mAdditionalSceneViews.Reset();
    mFinishedOneShotSceneViews.Reset();
    mSceneViews.Reset();
    mPlanetDefs.clear();
    // Counts full clears too, since ClearSceneMirror comes through here.
    ++mResetCount;
}

void QVRenderContext::ClearSceneMirror()
{
    ResetContext();
    mStoredObjects.clear();
}

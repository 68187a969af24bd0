// QVRenderContext: the scene mirror's lists and tables.

#include "render/context/QVRenderContext.h"

#include "runtime/core/QVLog.h"

#include "content/planets/QVPlanetDef.h"
#include "render/views/planet/QVPlanetView.h"
#include "render/views/scene/QVSceneView.h"

// A linear search that returns the first scene with the id, or null when there is none.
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

// An entry whose definition is null counts as not found. Each miss is logged here, so callers that
// log their own message leave two lines.
QVPlanetDef* QVRenderContext::FindPlanetDef(QVEnum inName) const
{
    const auto found = mPlanetDefs.find(inName);
    if (found == mPlanetDefs.end() || !found->second.mpDef)
    {
        QVLog::Write("Render PlanetDef " + inName.GetString() + " not found.");
        return nullptr;
    }
    return found->second.mpDef.Get();
}

void QVRenderContext::SetCurrentPlanetView(QVPlanetView* inView)
{
    mpCurrentPlanetView = inView;
}

// Releases the views, planet work and planet definitions but keeps mStoredObjects, which only
// ClearSceneMirror empties as well.
void QVRenderContext::ResetContext()
{
    mPendingHeightReadbacks.Reset();
    mpCurrentSceneView.Reset();
    mpCurrentPlanetView.Reset();
    mAdditionalSceneViews.Reset();
    mFinishedOneShotSceneViews.Reset();
    mSceneViews.Reset();
    ClearPlanetPasses();
    mPlanetDefs.clear();
    // The count goes up on each reset, so a value remembered earlier shows whether one has
    // happened since.
    ++mResetCount;
}

void QVRenderContext::ClearSceneMirror()
{
    ResetContext();
    mStoredObjects.clear();
}

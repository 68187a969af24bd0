#include "main/QVEngineSetup.h"

#include "content/manager/QVContentManager.h"
#include "game/QVGameObjectCodec.h"
#include "interiors/bounds/QVInteriorBoundsMaker.h"
#include "render/content/QVRenderContentOps.h"
#include "scriptapi/core/QVScriptAPI.h"

void QVSetUpEngine()
{
    // The content data reaches geometry, materials and model files through the render side's
    // operations; they are in place before any context starts.
    QVRenderContentOps::Install();
    // Interior bounds are built from hull models by the interiors, kept by the content manager.
    static QVInteriorBoundsMaker sBoundsMaker(QVContentManager::Get());
    QVContentManager::Get().SetInteriorBoundsFactory(&sBoundsMaker);
    // Saved entities are made by their save tags through the game's codec.
    QVGameObjectCodec::Install();
    // The contexts register their script interfaces through these when they make their states.
    QVInstallScriptAPI();
}

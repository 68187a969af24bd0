#include "main/QVEngineSetup.h"

#include "game/QVGameObjectCodec.h"
#include "render/content/QVRenderContentOps.h"
#include "scriptapi/core/QVScriptAPI.h"

void QVSetUpEngine()
{
    // The content data reaches geometry, materials and model files through the render side's
    // operations; they are in place before any context starts.
    QVRenderContentOps::Install();
    // Saved entities are made by their save tags through the game's codec.
    QVGameObjectCodec::Install();
    // The contexts register their script interfaces through these when they make their states.
    QVInstallScriptAPI();
}

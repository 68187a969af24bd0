#include "main/QVEngineSetup.h"

#include "editor/QVEditor.h"
#include "game/QVGameObjectCodec.h"
#include "game/services/QVDebugTools.h"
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
    // The game's debug tools make the in-game editor, whose library sits above the game.
    QVDebugTools::SetEditorFactory(&QVEditor::Create);
}

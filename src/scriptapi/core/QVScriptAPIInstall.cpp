#include "scriptapi/core/QVScriptAPI.h"

#include "game/QVGameplayContext.h"
#include "game/services/QVDebugToolsInterface.h"
#include "game/services/QVGameSubsystems.h"
#include "runtime/context/QVContext.h"
#include "runtime/script/QVScriptAPIRegistry.h"
#include "scriptapi/core/QVScriptAPIHooks.h"

namespace
{
// The gameplay context of the calling thread's context.
QVGameplayContext* CurrentGameplay()
{
    const QVContext* current = QVContext::GetCurrentContext();
    return current ? dynamic_cast<QVGameplayContext*>(current->GetGameplayContext()) : nullptr;
}

// The scripts' Editor(): the game's editor opens or closes (the common interface sits below the
// game and reaches it through these hooks), from the scripts of any context linked to a
// gameplay context.
void SetGameEditorOpen(bool inOpen)
{
    if (QVGameplayContext* gameplay = CurrentGameplay())
        gameplay->GetSubsystems().GetDebugTools().SetEditorOpen(inOpen);
}

bool IsGameEditorOpen()
{
    QVGameplayContext* gameplay = CurrentGameplay();
    return gameplay && gameplay->GetSubsystems().GetDebugTools().IsEditorOpen();
}
} // namespace

void QVInstallScriptAPI()
{
    QVScriptAPIRegistry::Install(QVContext::QV_KIND_GAMEPLAY, &QVRegisterGameplayScriptAPI);
    QVScriptAPIRegistry::Install(QVContext::QV_KIND_RENDER, &QVRegisterRenderScriptAPI);
    QVScriptAPIRegistry::Install(QVContext::QV_KIND_GENERATION, &QVRegisterGenerationScriptAPI);
    QVScriptAPIHooks::SetEditorHooks(&SetGameEditorOpen, &IsGameEditorOpen);
}

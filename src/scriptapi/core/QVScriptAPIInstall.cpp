#include "scriptapi/core/QVScriptAPI.h"

#include "game/QVGameplayContext.h"
#include "game/services/QVDebugToolsInterface.h"
#include "game/services/QVGameSubsystems.h"
#include "runtime/context/QVContext.h"
#include "runtime/script/QVScriptAPIRegistry.h"
#include "scriptapi/core/QVScriptAPIHooks.h"

namespace
{
// The scripts' Editor(): the game's editor opens (the common interface sits below the game and
// reaches it through this hook), from the scripts of any context linked to a gameplay context.
void OpenGameEditor()
{
    const QVContext* current = QVContext::GetCurrentContext();
    if (auto* gameplay = current ? dynamic_cast<QVGameplayContext*>(current->GetGameplayContext()) : nullptr)
        gameplay->GetSubsystems().GetDebugTools().OpenEditor();
}
} // namespace

void QVInstallScriptAPI()
{
    QVScriptAPIRegistry::Install(QVContext::QV_KIND_GAMEPLAY, &QVRegisterGameplayScriptAPI);
    QVScriptAPIRegistry::Install(QVContext::QV_KIND_RENDER, &QVRegisterRenderScriptAPI);
    QVScriptAPIRegistry::Install(QVContext::QV_KIND_GENERATION, &QVRegisterGenerationScriptAPI);
    QVScriptAPIHooks::SetEnableEditor(&OpenGameEditor);
}

#include "scriptapi/core/QVScriptAPI.h"

#include "game/QVGame.h"
#include "game/services/QVDebugToolsInterface.h"
#include "runtime/context/QVContext.h"
#include "runtime/script/QVScriptAPIRegistry.h"
#include "scriptapi/core/QVScriptAPIHooks.h"

namespace
{
// The scripts' Editor(): the game's editor opens (the common interface sits below the game and
// reaches it through this hook).
void OpenGameEditor()
{
    if (QVGame* game = QVGame::Get())
        game->GetSubsystems().GetDebugTools().OpenEditor();
}
} // namespace

void QVInstallScriptAPI()
{
    QVScriptAPIRegistry::Install(QVContext::QV_KIND_GAMEPLAY, &QVRegisterGameplayScriptAPI);
    QVScriptAPIRegistry::Install(QVContext::QV_KIND_RENDER, &QVRegisterRenderScriptAPI);
    QVScriptAPIRegistry::Install(QVContext::QV_KIND_GENERATION, &QVRegisterGenerationScriptAPI);
    QVScriptAPIHooks::SetEnableEditor(&OpenGameEditor);
}

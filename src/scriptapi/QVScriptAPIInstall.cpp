/*
 * Tells the script API registry which registration function belongs to each of three context
 * kinds: gameplay, render and generation.
 */
#include "scriptapi/QVScriptAPI.h"

#include "runtime/context/QVContext.h"
#include "runtime/script/QVScriptAPIRegistry.h"

void QVInstallScriptAPI()
{
    QVScriptAPIRegistry::Install(QVContext::QV_KIND_GAMEPLAY, &QVRegisterGameplayScriptAPI);
    QVScriptAPIRegistry::Install(QVContext::QV_KIND_RENDER, &QVRegisterRenderScriptAPI);
    QVScriptAPIRegistry::Install(QVContext::QV_KIND_GENERATION, &QVRegisterGenerationScriptAPI);
}

#include "scriptapi/core/QVScriptAPI.h"

#include "content/registries/QVFontRegistry.h"
#include "game/services/QVParticleMaterials.h"
#include "render/context/QVRenderContext.h"
#include "render/renderer/QVRenderer.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"
#include "scriptapi/core/QVScriptAPIParts.h"

#include <luabind/luabind.hpp>

#include <exception>

// The render context's script interface: the common interface first, then the render context's
// own namespace System (its script passes, fonts, temporary files, the skybox and particle
// materials), then the script class of its passes, SystemRenderPass.

namespace
{
// The render context of the calling thread (the render scripts run only on it).
QVRenderContext* ScriptRenderContext()
{
    return dynamic_cast<QVRenderContext*>(QVContextBlock::GetForThread().mpRender);
}

// "SetSkybox" (name, RGB): the skybox the next skybox trees show.
void SetSkybox(const char* inName, bool inRGB)
{
    if (QVRenderContext* render = ScriptRenderContext())
        render->SetSkyboxName(QVString(inName ? inName : ""), inRGB);
}

// "SetSkyboxGenerator" (name, regenerate): the script table the faces are generated from.
void SetSkyboxGenerator(const char* inName, bool inRegenerate)
{
    if (QVRenderContext* render = ScriptRenderContext())
        render->SetSkyboxGeneratorName(QVString(inName ? inName : ""), inRegenerate);
}

// "CreateFont" (definition table): registers the font in its four styles (plain, bold, italic,
// bold italic) with the font registry the render context draws from; a font of the same name
// is declared again. Anything but a table is reported and registers nothing.
void CreateFont(const luabind::object& inTable)
{
    if (luabind::type(inTable) != LUA_TTABLE)
    {
        QV_REPORT_ERROR("CreateFont expects a font definition table");
        return;
    }
    QVRenderContext* render = ScriptRenderContext();
    QVRenderer* renderer = render ? render->GetRenderer() : nullptr;
    QVFontRegistry* fonts = renderer ? renderer->GetParts().mpFonts : nullptr;
    if (fonts)
        fonts->CreateFont(QVScriptVar(inTable));
}

// "GetTempFilename": a new name in the temporary folder on every call.
QVString GetTempFilenameRender()
{
    QVRenderContext* render = ScriptRenderContext();
    return render ? render->GetTempFilename() : QVString();
}

// "CreateParticleMaterial" (definition table): a particle material and an emitter read from the
// table, posted to this context's own inbox and installed under the table's "Name" at its next
// frame. Unlike the gameplay's, the definition is not kept with the content records.
void CreateParticleMaterial(const luabind::object& inTable)
{
    QVParticleMaterials().CreateParticleMaterial(QVScriptVar(inTable));
}
} // namespace

void QVRegisterRenderScriptAPI(QVScript& ioScript)
{
    QVRegisterCommonScriptAPI(ioScript);
    lua_State* state = ioScript.GetState();
    if (!state)
        return;
    try
    {
        luabind::module(state)[luabind::namespace_("System")[(
            QVBindRenderPassFunctions(), luabind::def("CreateFont", &CreateFont),
            luabind::def("GetTempFilename", &GetTempFilenameRender), luabind::def("SetSkybox", &SetSkybox),
            luabind::def("SetSkyboxGenerator", &SetSkyboxGenerator),
            luabind::def("CreateParticleMaterial", &CreateParticleMaterial))]];
        luabind::module(state)[QVBindRenderPassClass()];
    }
    catch (const std::exception& exception)
    {
        QV_REPORT_ERROR(QVString("Registering the render script interface failed: ") + exception.what());
    }
}

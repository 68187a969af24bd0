#include "scriptapi/core/QVScriptAPI.h"

#include "runtime/context/QVContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScript.h"

#include <luabind/luabind.hpp>

#include <exception>

// The generation context's script interface: the common interface first, then its own namespace
// System (temporary file names, and SetCamera so that scripts shared with the other contexts
// may call it here too).

namespace
{
// "GetTempFilename": a new name in the temporary folder on every call.
QVString GetTempFilename()
{
    QVContext* generation = QVContextBlock::GetForThread().GetContext(QVContext::QV_KIND_GENERATION);
    return generation ? generation->GetTempFilename() : QVString();
}

// "SetCamera": the generation context has no camera; the call changes nothing.
void SetCamera() {}
} // namespace

void QVRegisterGenerationScriptAPI(QVScript& ioScript)
{
    QVRegisterCommonScriptAPI(ioScript);
    lua_State* state = ioScript.GetState();
    if (!state)
        return;
    try
    {
        luabind::module(state)[luabind::namespace_("System")[(
            luabind::def("GetTempFilename", &GetTempFilename), luabind::def("SetCamera", &SetCamera))]];
    }
    catch (const std::exception& exception)
    {
        QV_REPORT_ERROR(QVString("Registering the generation script interface failed: ") + exception.what());
    }
}

#include "scriptapi/QVScriptAPI.h"

#include "runtime/QVErrorReporter.h"
#include "runtime/QVScript.h"
#include "scriptapi/QVScriptAPIParts.h"

#include <luabind/luabind.hpp>

// The gameplay context's script interface: the common interface first, then the gameplay context's
// own part (the gameplay globals, namespaces and classes), which the bindings of those subsystems add here.

void QVRegisterGameplayScriptAPI(QVScript& ioScript)
{
    QVRegisterCommonScriptAPI(ioScript);
    lua_State* state = ioScript.GetState();
    if (!state)
        return;
    try
    {
        luabind::module(state)[(QVBindEntityClass())];
    }
    catch (const std::exception& exception)
    {
        QV_REPORT_ERROR(QVString("Registering the gameplay script interface failed: ") + exception.what());
    }
}

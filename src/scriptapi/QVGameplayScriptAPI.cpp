#include "scriptapi/QVScriptAPI.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScript.h"
#include "scriptapi/QVScriptAPIParts.h"

#include <luabind/luabind.hpp>

#include <exception>

// The gameplay context's script interface: the common interface first, then the gameplay
// context's own part (the scene class and the System namespace); the bindings of the other
// gameplay subsystems add theirs here.

void QVRegisterGameplayScriptAPI(QVScript& ioScript)
{
    QVRegisterCommonScriptAPI(ioScript);
    lua_State* state = ioScript.GetState();
    if (!state)
        return;
    try
    {
        luabind::module(state)[(QVBindSceneClass())];
        luabind::module(state)[(QVBindGameplaySystem())];
        luabind::module(state)[(QVBindTransformClass())];
        luabind::module(state)[(QVBindEntityClass())];
        luabind::module(state)[(QVBindWorldspaceClass())];
    }
    catch (const std::exception& exception)
    {
        QV_REPORT_ERROR(QVString("Registering the gameplay script interface failed: ") + exception.what());
    }
}

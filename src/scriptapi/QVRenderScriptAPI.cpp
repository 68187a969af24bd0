#include "scriptapi/QVScriptAPI.h"

// The render context's script interface: the common interface first, then the render context's
// own part (the render passes and the render namespace System), which the bindings of those subsystems add here.

void QVRegisterRenderScriptAPI(QVScript& ioScript)
{
    QVRegisterCommonScriptAPI(ioScript);
}

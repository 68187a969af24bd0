#include "scriptapi/QVScriptAPI.h"

// The gameplay context's script interface: the common interface first, then the gameplay context's
// own part (the gameplay globals, namespaces and classes), which the bindings of those subsystems add here.

void QVRegisterGameplayScriptAPI(QVScript& ioScript)
{
    QVRegisterCommonScriptAPI(ioScript);
}

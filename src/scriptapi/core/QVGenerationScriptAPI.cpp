#include "scriptapi/core/QVScriptAPI.h"

// The generation context's script interface: the common interface first, then the generation context's
// own part (the generation namespace System), which the bindings of those subsystems add here.

void QVRegisterGenerationScriptAPI(QVScript& ioScript)
{
    QVRegisterCommonScriptAPI(ioScript);
}

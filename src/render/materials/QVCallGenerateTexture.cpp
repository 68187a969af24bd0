/*
 * Looks up the generator function in a script table and forwards the call, giving an empty value
 * when either is missing.
 */
#include "render/materials/QVCallGenerateTexture.h"

#include "runtime/script/QVScript.h"

QVScriptVar QVCallGenerateTexture(const QVScriptVar& inGlobals, const QVString& inName, const QVVector& inSize,
                                  const QVScriptVar& inParameters, const QVString& inKey)
{
    if (!inGlobals.IsTable())
        return QVScriptVar();
    // The empty default fails the IsFunction check below.
    const QVScriptVar generator = inGlobals.GetFunction("GenerateTexture", QVScriptVar());
    if (!generator.IsFunction())
        return QVScriptVar();
    return QVScript::CallFunction(generator, inName, false, inSize, inParameters, inKey);
}

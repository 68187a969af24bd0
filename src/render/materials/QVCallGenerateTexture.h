#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

// Calls the render scripts' "GenerateTexture"(name, false, size, parameters, key) when the
// globals are a table holding that function, and returns its one result; an empty value when
// there is no such function or the call failed (the script machinery reports a script error).
// The generator files the texture it makes under the key.
QVScriptVar QVCallGenerateTexture(const QVScriptVar& inGlobals, const QVString& inName, const QVVector& inSize,
                                  const QVScriptVar& inParameters, const QVString& inKey);

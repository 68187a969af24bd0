#pragma once

#include "platform/shader/QVShaderInclude.h"
#include "platform/shader/QVShaderMacro.h"
#include "runtime/core/QVShaderBlob.h"

#include <cstdint>
#include <string_view>

// The run-time shader compiler: HLSL (inside an effect file) to SPIR-V. The compiled program
// is a blob of SPIR-V words; the GPU layer turns it into GLSL when it makes the shader object.
// Calls may come from any thread but are not made concurrently by the engine (the render
// thread, and the main thread before it starts).

// Compiles one entry point of the effect file at inFileName (a logical path in UTF-16, names
// matched without regard to case) for inTarget ("vs_4_0", "ps_5_0", ...; the stage is the
// part before the "_"). inMacros ends with a null entry (or is null); inInclude answers the
// #include lines (null: every include fails). The two flag words are accepted and ignored.
//
// Returns QV_SHADER_S_OK with the program in outCode; or a failure with outCode null and
// outErrors holding zero-terminated text, one "ERROR: file:line: message" line per error:
// QV_SHADER_E_FILE_NOT_FOUND for a missing file, QV_SHADER_E_INVALIDARG for an unknown target
// or entry point text, QV_SHADER_E_FAIL for everything the effect front end or the HLSL
// compiler refuses (missing includes among them). Warnings of a successful compile also go to
// outErrors when there are any.
int32_t QVShaderCompileFromFile(const char16_t* inFileName, const QVShaderMacro* inMacros, QVShaderInclude* inInclude,
                                const char* inEntryPoint, const char* inTarget, uint32_t inFlags1, uint32_t inFlags2,
                                QVSmartReference<QVShaderBlob>* outCode, QVSmartReference<QVShaderBlob>* outErrors);

// The same for source held in memory (the tool kit's own shaders): no file, no includes, no
// effect syntax. inSourceName names the source in error lines.
int32_t QVShaderCompileFromMemory(std::string_view inSource, const char* inSourceName, const char* inEntryPoint,
                                  const char* inTarget, QVSmartReference<QVShaderBlob>* outCode,
                                  QVSmartReference<QVShaderBlob>* outErrors);

// The blob maker the compiler and the cache readers use: inSize zero bytes with one reference.
// A size above 2147483647 (a negative count read from a file) gives QV_SHADER_E_OUTOFMEMORY;
// the faults switchboard can make it fail or answer success without a blob.
int32_t QVShaderCreateBlob(uint32_t inSize, QVSmartReference<QVShaderBlob>& outBlob);

using QVShaderCompileFunction = int32_t (*)(const char16_t*, const QVShaderMacro*, QVShaderInclude*, const char*,
                                            const char*, uint32_t, uint32_t, QVSmartReference<QVShaderBlob>*,
                                            QVSmartReference<QVShaderBlob>*);
using QVShaderBlobFunction = int32_t (*)(uint32_t, QVSmartReference<QVShaderBlob>&);

// The compiler library's entry points by name, as the engine looks them up at start-up: the
// library "d3dcompiler_47.dll" (letter case ignored) answers "D3DCompileFromFile" and
// "D3DCreateBlob". Every other name, or a lookup failure set by the faults switchboard, gives
// null. Nothing is loaded: the compiler is linked in.
void* QVShaderLoadFunction(const char* inLibrary, const char* inFunction);

// Failing on purpose (tests). Settings hold until changed; Reset clears them all.
class QVShaderFaults
{
public:
    // Every QVShaderLoadFunction answers null.
    static void SetLookupFailure(bool inFail);
    static bool GetLookupFailure();
    // The next inCount blob creations answer inResult (a failure code, or 0 for "success
    // without a blob").
    static void SetBlobFailure(int32_t inResult, int32_t inCount);
    static void Reset();

    // Takes one blob failure if any is set: true with its result.
    static bool TakeBlobFailure(int32_t& outResult);
};

#pragma once

#include "platform/shader/QVShaderCompile.h"
#include "render/shaders/QVShaderCache.h"
#include "render/shaders/QVShaderDefine.h"
#include "render/shaders/QVShaderKey.h"
#include "runtime/QVArray.h"
#include "runtime/QVShaderBlob.h"
#include "runtime/QVSmartReference.h"
#include "runtime/QVString.h"

#include <cstdint>

// Turns an effect file, an entry point, a shader model and defines into a compiled program,
// through the shader cache: a shader is compiled only when its effect file changed since its
// cache file was written. One process-wide object: the game object makes it at start-up
// (before the window) and deletes it at shut-down; afterwards only the render thread uses it.
class QVShaderCompiler : public QVShaderCache
{
public:
    // In a run without a person at the error box, a failing compilation is tried this many
    // times in all before GetShader gives up (with a person, it is tried again after every
    // confirmed box, so the effect file can be corrected meanwhile).
    static constexpr int32_t QV_HEADLESS_COMPILE_ATTEMPTS = 3;

    // Looks up the compile function, fills the token tables, makes the Shaders cache folder and
    // loads every cache file of it and of the mods.
    QVShaderCompiler();
    ~QVShaderCompiler() override;

    // The process's instance (null before the game object made it).
    static QVShaderCompiler* GetInstance();
    static void SetInstance(QVShaderCompiler* inCompiler);

    // The program of (effect file relative to the Shaders folder, entry point, model, defines):
    // cached or compiled. outBlob holds a reference for the caller, or null after a report.
    void GetShader(const QVString& inEffectFile, const char* inEntryPoint, const char* inShaderModel,
                   const QVArray<QVShaderDefine>& inDefines, QVSmartReference<QVShaderBlob>& outBlob);
    // Compiles the key unconditionally and writes its cache file on success. Returns the
    // compiler's result; a failure has been reported (the "CompileShaderFromFile" box).
    int32_t Compile(const QVShaderKey& inKey, QVSmartReference<QVShaderBlob>& outBlob);
    // Compiles every key the cache holds again, from the Shaders folder.
    void RecompileAll();

    bool HasCompileFunction() const { return mpCompile != nullptr; }

private:
    QVShaderCompileFunction mpCompile = nullptr;
};

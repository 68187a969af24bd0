#pragma once

#include "platform/shader/QVShaderCompile.h"
#include "render/shaders/QVShaderCache.h"
#include "render/shaders/QVShaderDefine.h"
#include "render/shaders/QVShaderKey.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVShaderBlob.h"
#include "runtime/text/QVString.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

// An effect file as it was when one of its shaders failed to compile: its text (by hash and
// size) and the newest write time among the files of its folder (its includes).
struct QVShaderSourceState
{
    size_t mTextHash = 0;
    size_t mTextSize = 0;
    int64_t mNewestWrite = 0;

    bool operator==(const QVShaderSourceState&) const = default;
};

// Turns an effect file, an entry point, a shader model and defines into a compiled program,
// through the shader cache: a shader is compiled only when its effect file changed since its
// cache file was written. One process-wide object: the game object makes it at start-up
// (before the window) and deletes it at shut-down; afterwards only the render thread uses it.
class QVShaderCompiler : public QVShaderCache
{
public:
    // Looks up the compile function, fills the token tables, makes the Shaders cache folder and
    // loads every cache file of it and of the mods.
    QVShaderCompiler();
    ~QVShaderCompiler() override;

    // The process's instance (null before the game object made it).
    static QVShaderCompiler* GetInstance();
    static void SetInstance(QVShaderCompiler* inCompiler);

    // The program of (effect file relative to the Shaders folder, entry point, model, defines):
    // cached or compiled. outBlob holds a reference for the caller, or null: after a report, or
    // without one when the same entry point and model of the unchanged file failed before, or
    // the same messages of the file were reported already (a broken file is reported once and
    // its shaders are left out), or the program is ending. A failure is compiled again when the
    // effect file or a file beside it changed while its report was open.
    void GetShader(const QVString& inEffectFile, const char* inEntryPoint, const char* inShaderModel,
                   const QVArray<QVShaderDefine>& inDefines, QVSmartReference<QVShaderBlob>& outBlob);
    // True when the effect file's shader of this entry point and model failed to compile (and
    // its failure was reported): callers that find no program for it need not report it again.
    bool HasFailed(const QVString& inEffectFile, const char* inEntryPoint, const char* inShaderModel) const;
    // Compiles the key unconditionally and writes its cache file on success. Returns the
    // compiler's result; a failure has been reported (the "CompileShaderFromFile" box).
    int32_t Compile(const QVShaderKey& inKey, QVSmartReference<QVShaderBlob>& outBlob);
    // Compiles every key the cache holds again, from the Shaders folder.
    void RecompileAll();

    bool HasCompileFunction() const { return mpCompile != nullptr; }

private:
    // Compile without the report: outErrors receives the compiler's messages.
    int32_t CompileKey(const QVShaderKey& inKey, QVSmartReference<QVShaderBlob>& outBlob, QVString& outErrors);
    // The "CompileShaderFromFile" report: the file, the key's defines, the compiler's messages.
    static void ReportCompileError(const QVShaderKey& inKey, const QVString& inErrors);
    static QVString MakeFailureKey(const QVString& inFullPath, const QVEnum& inEntryPoint, const QVEnum& inShaderModel);

    QVShaderCompileFunction mpCompile = nullptr;
    // Shaders that failed (file in lower case, entry point, model) with their file's state then.
    std::unordered_map<QVString, QVShaderSourceState> mFailedShaders;
    // Compile errors reported: file, its state and the compiler's messages.
    std::unordered_set<QVString> mReportedErrors;
};

#include "render/shaders/QVShaderCompiler.h"

#include "content/manager/QVContentManager.h"
#include "render/shaders/QVShaderIncluder.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVDirectoryKeys.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/io/QVFileSystem.h"
#include "runtime/text/QVWString.h"

#include "platform/os/QVOSPath.h"
#include "platform/os/QVOSQuitSignals.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::atomic<QVShaderCompiler*> gInstance{nullptr};

struct TargetRow
{
    const char* model;
    const char* target;
    bool shaderModel5;
};

constexpr TargetRow kTargets[] = {
    {"ps", "ps_4_0", false},     {"ps_4_0", "ps_4_0", false}, {"vs", "vs_4_0", false},
    {"vs_4_0", "vs_4_0", false}, {"ps_5_0", "ps_5_0", true},  {"vs_5_0", "vs_5_0", true},
};
// What a person can change while a compile error's box is open: the effect file's text, and the
// files beside it (its includes), seen through the newest write time among them.
QVShaderSourceState ReadSourceState(const QVFilePath& inSource)
{
    QVShaderSourceState state;
    const std::string path = QVOSResolvePath(inSource.GetFullPath().GetStd());
    // Only a regular file has a text: reading a folder (an effect name left empty names the
    // shader folder) makes the stream library throw.
    std::error_code status;
    std::string text;
    if (std::filesystem::is_regular_file(path, status))
    {
        std::ifstream file(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    state.mTextHash = std::hash<std::string>()(text);
    state.mTextSize = text.size();
    QVArray<QVString> changed;
    state.mNewestWrite = QVGetFilesModifiedSince(inSource.GetDirectory(), changed, 0);
    return state;
}
} // namespace

QVShaderCompiler::QVShaderCompiler()
{
    mpCompile = reinterpret_cast<QVShaderCompileFunction>(QVShaderLoadFunction("d3dcompiler_47.dll", "D3DCompileFromFile"));
    if (!mpCompile)
        QV_REPORT_ERROR("Could not load D3DCompileFromFile from d3dcompiler_47.dll");
    // Cache files are read into blobs of the compiler library's own making.
    if (auto create = reinterpret_cast<QVShaderBlobCreator>(QVShaderLoadFunction("d3dcompiler_47.dll", "D3DCreateBlob")))
        QVSetShaderBlobCreator(create);
    InitFileTokens();
    EnsureCacheDirectory(QVContext::GetDirectoryName(QV_DIR_SHADERS));
    LoadAllCaches();
}

QVShaderCompiler::~QVShaderCompiler()
{
    QVShaderCompiler* self = this;
    gInstance.compare_exchange_strong(self, nullptr);
    ClearEntries();
    ClearFileTokens();
}

QVShaderCompiler* QVShaderCompiler::GetInstance()
{
    return gInstance.load();
}

void QVShaderCompiler::SetInstance(QVShaderCompiler* inCompiler)
{
    gInstance.store(inCompiler);
}

void QVShaderCompiler::GetShader(const QVString& inEffectFile, const char* inEntryPoint, const char* inShaderModel,
                                 const QVArray<QVShaderDefine>& inDefines, QVSmartReference<QVShaderBlob>& outBlob)
{
    outBlob.Reset();
    const QVString path =
        QVContentManager::Get().ResolveModPath(QVContext::GetDirectoryName(QV_DIR_SHADERS) + inEffectFile);
    QVShaderKey key;
    key.mEntryPoint = QVEnum(inEntryPoint ? inEntryPoint : "");
    key.mShaderModel = QVEnum(inShaderModel ? inShaderModel : "");
    key.mDefines = inDefines;
    key.mSource.Parse(path);

    for (;;)
    {
        outBlob = LookupCache(key);
        if (outBlob)
            return;
        // A program that is ending compiles nothing more, so its start-up reaches its end (and
        // the shut-down) at once.
        if (QVOSIsQuitRequested())
            return;
        // A shader that failed is left out, with every pass that needs it, while its file stays
        // as it was: no second attempt for each set of defines of every pass that uses it.
        const QVString failedKey = MakeFailureKey(key.mSource.GetFullPath(), key.mEntryPoint, key.mShaderModel);
        const auto known = mFailedShaders.find(failedKey);
        if (known != mFailedShaders.end() && known->second == ReadSourceState(key.mSource))
            return;
        QVString errors;
        if (CompileKey(key, outBlob, errors) >= 0)
            break;
        outBlob.Reset();
        const QVShaderSourceState failed = ReadSourceState(key.mSource);
        mFailedShaders[failedKey] = failed;
        // The same messages from the same file (a syntax error fails every entry point alike)
        // are reported once.
        const QVString reportKey = LowerCase(key.mSource.GetFullPath()) + "\n" +
                                   QVString(std::to_string(failed.mTextHash) + "-" + std::to_string(failed.mNewestWrite)) +
                                   "\n" + errors;
        if (!mReportedErrors.insert(reportKey).second)
            return;
        ReportCompileError(key, errors);
        // The report's box gave the person the chance to correct the file: a changed file is
        // compiled again. An unchanged one would only fail again, so the shader is left out.
        if (ReadSourceState(key.mSource) == failed)
            return;
    }
    if (!outBlob)
        QV_REPORT_ERROR("Shader compilation failed: " + inEffectFile);
}

bool QVShaderCompiler::HasFailed(const QVString& inEffectFile, const char* inEntryPoint, const char* inShaderModel) const
{
    QVFilePath source;
    source.Parse(QVContentManager::Get().ResolveModPath(QVContext::GetDirectoryName(QV_DIR_SHADERS) + inEffectFile));
    return mFailedShaders.count(MakeFailureKey(source.GetFullPath(), QVEnum(inEntryPoint ? inEntryPoint : ""),
                                               QVEnum(inShaderModel ? inShaderModel : ""))) != 0;
}

QVString QVShaderCompiler::MakeFailureKey(const QVString& inFullPath, const QVEnum& inEntryPoint,
                                          const QVEnum& inShaderModel)
{
    return LowerCase(inFullPath) + "|" + inEntryPoint.GetString() + "|" + inShaderModel.GetString();
}

int32_t QVShaderCompiler::Compile(const QVShaderKey& inKey, QVSmartReference<QVShaderBlob>& outBlob)
{
    QVString errors;
    const int32_t result = CompileKey(inKey, outBlob, errors);
    if (result < 0)
        ReportCompileError(inKey, errors);
    return result;
}

int32_t QVShaderCompiler::CompileKey(const QVShaderKey& inKey, QVSmartReference<QVShaderBlob>& outBlob,
                                     QVString& outErrors)
{
    outBlob.Reset();
    outErrors = QVString();
    if (!mpCompile)
    {
        QV_REPORT_ERROR("Cannot compile shader: no available compilation function!");
        return 0;
    }

    // The macro texts live in these strings for the length of the call.
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(inKey.mDefines.GetCount()) * 2 + 2);
    const QVString& model = inKey.mShaderModel.GetString();
    const char* target = "ps_5_0";
    bool shaderModel5 = false;
    bool known = false;
    for (const TargetRow& row : kTargets)
    {
        if (model == row.model)
        {
            target = row.target;
            shaderModel5 = row.shaderModel5;
            known = true;
            break;
        }
    }
    if (!known)
        QV_REPORT_ERROR("Unrecognized shader model: " + model);
    if (shaderModel5)
    {
        texts.emplace_back("QV_SHADER_MODEL_5");
        texts.emplace_back("1");
    }
    for (const QVShaderDefine& define : inKey.mDefines)
    {
        texts.push_back(define.mName.GetString().GetStd());
        texts.push_back(define.mValue.GetString().GetStd());
    }
    std::vector<QVShaderMacro> macros;
    macros.reserve(texts.size() / 2 + 1);
    for (size_t i = 0; i + 1 < texts.size(); i += 2)
        macros.push_back({texts[i].c_str(), texts[i + 1].c_str()});
    macros.push_back({nullptr, nullptr});

    const QVString fullPath = inKey.mSource.GetFullPath();
    const QVWString wideName(fullPath);
    QVShaderIncluder includer(QVContext::GetDirectoryName(QV_DIR_SHADERS), fullPath);
    QVSmartReference<QVShaderBlob> errors;
    const int32_t result = mpCompile(wideName.c_str(), macros.data(), &includer, inKey.mEntryPoint.c_str(), target,
                                     0x8800, 0, &outBlob, &errors);
    if (result >= 0)
    {
        if (outBlob)
        {
            WriteCacheFile(inKey, outBlob.Get());
            QVLog::Write("Shader Compilation Successful: ", fullPath, " : ", EncodeFileName(inKey));
        }
        return result;
    }

    if (errors && errors->GetBufferSize() > 0)
        outErrors = QVString(static_cast<const char*>(errors->GetBufferPointer()),
                             std::char_traits<char>::length(static_cast<const char*>(errors->GetBufferPointer())));
    outBlob.Reset();
    return result;
}

void QVShaderCompiler::ReportCompileError(const QVShaderKey& inKey, const QVString& inErrors)
{
    QVString text = "Compile Error (" + inKey.mSource.GetFullPath() + "):\n";
    for (const QVShaderDefine& define : inKey.mDefines)
        text += define.mName.GetString() + " = " + define.mValue.GetString() + "\n";
    text += "\n";
    text += inErrors;
    QVReportErrorWithDump("CompileShaderFromFile", text);
}

void QVShaderCompiler::RecompileAll()
{
    QVArray<QVString> names;
    GetEntryFileNames(names);
    for (const QVString& name : names)
    {
        QVShaderKey key;
        DecodeFileName(name, key);
        QVSmartReference<QVShaderBlob> blob;
        Compile(key, blob);
    }
}

#include "render/shaders/QVShaderCompiler.h"

#include "content/QVContentManager.h"
#include "render/shaders/QVShaderIncluder.h"
#include "runtime/QVContext.h"
#include "runtime/QVDirectoryKeys.h"
#include "runtime/QVErrorReporter.h"
#include "runtime/QVLog.h"
#include "runtime/QVWString.h"

#include <atomic>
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

    // With a person at the box, every failed compilation is tried again once the box is
    // confirmed (the effect file may have been corrected meanwhile). Without one nobody can
    // correct it: a few tries, then no shader.
    const bool person = QVErrorReporter::GetAnswerPolicy() == QVReportAnswer::QV_ANSWER_ASK;
    for (int32_t attempt = 1;; ++attempt)
    {
        outBlob = LookupCache(key);
        if (outBlob)
            return;
        const int32_t result = Compile(key, outBlob);
        if (result >= 0)
            break;
        if (!person && attempt >= QV_HEADLESS_COMPILE_ATTEMPTS)
        {
            outBlob.Reset();
            break;
        }
    }
    if (!outBlob)
        QV_REPORT_ERROR("Shader compilation failed: " + inEffectFile);
}

int32_t QVShaderCompiler::Compile(const QVShaderKey& inKey, QVSmartReference<QVShaderBlob>& outBlob)
{
    outBlob.Reset();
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

    QVString text = "Compile Error (" + fullPath + "):\n";
    for (const QVShaderDefine& define : inKey.mDefines)
        text += define.mName.GetString() + " = " + define.mValue.GetString() + "\n";
    text += "\n";
    if (errors && errors->GetBufferSize() > 0)
        text += QVString(static_cast<const char*>(errors->GetBufferPointer()),
                         std::char_traits<char>::length(static_cast<const char*>(errors->GetBufferPointer())));
    QVReportErrorWithDump("CompileShaderFromFile", text);
    outBlob.Reset();
    return result;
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

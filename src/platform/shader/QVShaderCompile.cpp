#include "platform/shader/QVShaderCompile.h"

#include "platform/os/QVOSIsolatedWorker.h"
#include "platform/os/QVOSPath.h"
#include "platform/shader/QVShaderBracketCheck.h"
#include "platform/shader/QVEffectFrontEnd.h"
#include "platform/shader/QVShaderPreprocessCheck.h"
#include "platform/shader/QVShaderResult.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::atomic<bool> gLookupFails{false};
std::mutex gFaultLock;
int32_t gBlobFailureResult = 0;
int32_t gBlobFailureCount = 0;

// glslang keeps process-wide tables; they are built once and live until the process ends.
void InitializeCompilerOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { glslang::InitializeProcess(); });
}

std::string ToUtf8(const char16_t* inText)
{
    std::string result;
    if (!inText)
        return result;
    for (const char16_t* p = inText; *p; ++p)
    {
        uint32_t code = *p;
        if (code >= 0xD800 && code <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF)
        {
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<uint32_t>(p[1]) - 0xDC00);
            ++p;
        }
        if (code < 0x80)
            result += static_cast<char>(code);
        else if (code < 0x800)
        {
            result += static_cast<char>(0xC0 | (code >> 6));
            result += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            result += static_cast<char>(0xE0 | (code >> 12));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            result += static_cast<char>(0xF0 | (code >> 18));
            result += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return result;
}

// A zero-terminated text blob; nothing when the text is empty or no blob can be made.
void SetTextBlob(const std::string& inText, QVSmartReference<QVShaderBlob>* outBlob)
{
    if (!outBlob || inText.empty())
        return;
    QVSmartReference<QVShaderBlob> blob;
    if (QVShaderCreateBlob(static_cast<uint32_t>(inText.size() + 1), blob) != QV_SHADER_S_OK || !blob)
        return;
    std::memcpy(blob->GetBufferPointer(), inText.c_str(), inText.size() + 1);
    *outBlob = blob;
}

int32_t Fail(int32_t inResult, const std::string& inText, QVSmartReference<QVShaderBlob>* outErrors)
{
    SetTextBlob(inText, outErrors);
    return inResult;
}

bool StageOfTarget(const char* inTarget, EShLanguage& outStage)
{
    if (!inTarget)
        return false;
    const std::string_view target(inTarget);
    const std::string_view prefix = target.substr(0, target.find('_'));
    struct Row
    {
        std::string_view prefix;
        EShLanguage stage;
    };
    static constexpr Row kRows[] = {
        {"vs", EShLangVertex},      {"ps", EShLangFragment},       {"gs", EShLangGeometry},
        {"hs", EShLangTessControl}, {"ds", EShLangTessEvaluation}, {"cs", EShLangCompute},
    };
    for (const Row& row : kRows)
    {
        if (row.prefix == prefix)
        {
            outStage = row.stage;
            return true;
        }
    }
    return false;
}

// Hands glslang's include questions to the engine's include handler. A quoted include asks the
// local question first and glslang asks the system question after a failure; the handler has
// already searched both folders for the quoted form, so that second question is answered "not
// found" and the handler alone decides where a file comes from.
class IncludeAdapter : public glslang::TShader::Includer
{
public:
    // inChecked: the texts the limits walk read (QVShaderPreprocessCheck); the preprocessor gets
    // those, and asks the handler only for what the walk did not ask.
    IncludeAdapter(QVShaderInclude* inInclude, const QVShaderPreprocessCheck::Included& inChecked)
        : mpInclude(inInclude), mrChecked(inChecked)
    {
    }

    IncludeResult* includeLocal(const char* inName, const char*, size_t) override
    {
        IncludeResult* result = Open(QVShaderInclude::QV_INCLUDE_LOCAL, inName);
        mFailedLocalName = result ? std::string() : std::string(inName);
        mLocalFailed = !result;
        return result;
    }

    IncludeResult* includeSystem(const char* inName, const char*, size_t) override
    {
        if (mLocalFailed && mFailedLocalName == inName)
        {
            mLocalFailed = false;
            return nullptr;
        }
        return Open(QVShaderInclude::QV_INCLUDE_SYSTEM, inName);
    }

    void releaseInclude(IncludeResult* inResult) override
    {
        if (!inResult)
            return;
        // Every successful Open gets its Close, also for an empty file without a buffer.
        auto* result = static_cast<Result*>(inResult);
        if (mpInclude && !result->mChecked)
            mpInclude->Close(result->mpData);
        delete result;
    }

private:
    IncludeResult* Open(int32_t inType, const char* inName)
    {
        if (!mpInclude || !inName)
            return nullptr;
        const auto checked = mrChecked.find(std::to_string(inType) + ":" + inName);
        if (checked != mrChecked.end())
        {
            if (!checked->second)
                return nullptr;
            Result* result = new Result(inName, checked->second->c_str(), checked->second->size(), nullptr);
            result->mChecked = true;
            return result;
        }
        const void* data = nullptr;
        uint32_t bytes = 0;
        if (mpInclude->Open(inType, inName, nullptr, &data, &bytes) < 0)
            return nullptr;
        // An empty file may come without a buffer; glslang wants a pointer all the same.
        static const char kEmpty[1] = {0};
        return new Result(inName, data ? static_cast<const char*>(data) : kEmpty, data ? bytes : 0, data);
    }

    // The answer with the handler's own buffer pointer, which goes back to its Close.
    struct Result : IncludeResult
    {
        Result(const std::string& inName, const char* inText, size_t inLength, const void* inData)
            : IncludeResult(inName, inText, inLength, nullptr), mpData(inData)
        {
        }
        const void* mpData;
        // Served from the walk's texts: not the handler's to close.
        bool mChecked = false;
    };

    QVShaderInclude* mpInclude;
    const QVShaderPreprocessCheck::Included& mrChecked;
    std::string mFailedLocalName;
    bool mLocalFailed = false;
};

// Sets a shader up as the engine compiles every HLSL source: Vulkan rules, HLSL input/output
// mapping and automatic bindings.
// glslang keeps the preamble's pointer until the parse: inPreamble lives as long as the shader.
void Configure(glslang::TShader& ioShader, const char* const* inStrings, const int* inLengths, const char* const* inNames,
               const char* inPreamble, const char* inEntryPoint, EShLanguage inStage)
{
    ioShader.setStringsWithLengthsAndNames(inStrings, inLengths, inNames, 1);
    ioShader.setPreamble(inPreamble);
    ioShader.setEntryPoint(inEntryPoint);
    ioShader.setEnvInput(glslang::EShSourceHlsl, inStage, glslang::EShClientVulkan, 100);
    ioShader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
    ioShader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    ioShader.setHlslIoMapping(true);
    ioShader.setEnvTargetHlslFunctionality1();
    ioShader.setAutoMapBindings(true);
}

// What the parse of one preprocessed source gives: the result, the SPIR-V words and the
// compiler's messages (the errors of a failure, the warnings of a success).
struct ParseAnswer
{
    int32_t mResult = QV_SHADER_E_FAIL;
    std::vector<uint32_t> mWords;
    std::string mLog;
};

ParseAnswer ParseToSpirv(const std::string& inPreprocessed, const std::string& inName, const char* inEntryPoint,
                         EShLanguage inStage, EShMessages inMessages)
{
    ParseAnswer answer;
    const char* strings[] = {inPreprocessed.c_str()};
    const int lengths[] = {static_cast<int>(inPreprocessed.size())};
    const char* names[] = {inName.c_str()};
    glslang::TShader shader(inStage);
    // The macros of the preamble are already expanded, and every include is already in the text.
    Configure(shader, strings, lengths, names, "", inEntryPoint, inStage);
    glslang::TShader::ForbidIncluder noIncludes;
    if (!shader.parse(GetDefaultResources(), 100, false, inMessages, noIncludes))
    {
        answer.mLog = shader.getInfoLog();
        return answer;
    }

    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(inMessages) || !program.mapIO())
    {
        answer.mLog = std::string(shader.getInfoLog()) + program.getInfoLog();
        return answer;
    }

    glslang::TIntermediate* intermediate = program.getIntermediate(inStage);
    if (!intermediate)
    {
        answer.mLog = "ERROR: " + inName + ": no program for the entry point\n";
        return answer;
    }

    std::vector<unsigned int> words;
    spv::SpvBuildLogger logger;
    glslang::SpvOptions options;
    // The HLSL front end leaves SPIR-V that needs legalising (textures passed to functions and
    // the like); the optimizer's legalisation passes do that. Names are kept.
    options.disableOptimizer = false;
    options.optimizeSize = false;
    options.generateDebugInfo = false;
    glslang::GlslangToSpv(*intermediate, words, &logger, &options);
    if (words.empty() || words[0] != QV_SHADER_SPIRV_MAGIC)
    {
        answer.mLog = "ERROR: " + inName + ": " + logger.getAllMessages() + "\n";
        return answer;
    }
    answer.mResult = QV_SHADER_S_OK;
    answer.mWords.assign(words.begin(), words.end());
    answer.mLog = std::string(shader.getInfoLog()) + logger.getAllMessages();
    return answer;
}

// The answer as bytes for the trip from the child process: result, word count, words, messages.
std::string Encode(const ParseAnswer& inAnswer)
{
    const uint64_t count = inAnswer.mWords.size();
    std::string bytes(reinterpret_cast<const char*>(&inAnswer.mResult), sizeof(inAnswer.mResult));
    bytes.append(reinterpret_cast<const char*>(&count), sizeof(count));
    bytes.append(reinterpret_cast<const char*>(inAnswer.mWords.data()), count * sizeof(uint32_t));
    bytes += inAnswer.mLog;
    return bytes;
}

bool Decode(const std::string& inBytes, ParseAnswer& outAnswer)
{
    uint64_t count = 0;
    constexpr size_t kHead = sizeof(outAnswer.mResult) + sizeof(count);
    if (inBytes.size() < kHead)
        return false;
    std::memcpy(&outAnswer.mResult, inBytes.data(), sizeof(outAnswer.mResult));
    std::memcpy(&count, inBytes.data() + sizeof(outAnswer.mResult), sizeof(count));
    if (count > (inBytes.size() - kHead) / sizeof(uint32_t))
        return false;
    outAnswer.mWords.resize(count);
    if (count > 0) // an empty vector's data() may be null, which memcpy must not be handed
        std::memcpy(outAnswer.mWords.data(), inBytes.data() + kHead, count * sizeof(uint32_t));
    outAnswer.mLog = inBytes.substr(kHead + count * sizeof(uint32_t));
    return true;
}

// What the parse of one preprocessed source needs, for the trip to the parse process.
struct ParseRequest
{
    std::string mName;
    std::string mEntryPoint;
    int32_t mStage = 0;
    int32_t mMessages = 0;
    std::string mPreprocessed;
};

void PutText(std::string& ioBytes, const std::string& inText)
{
    const uint64_t length = inText.size();
    ioBytes.append(reinterpret_cast<const char*>(&length), sizeof(length));
    ioBytes += inText;
}

bool TakeText(const std::string& inBytes, size_t& ioAt, std::string& outText)
{
    uint64_t length = 0;
    if (inBytes.size() - ioAt < sizeof(length))
        return false;
    std::memcpy(&length, inBytes.data() + ioAt, sizeof(length));
    ioAt += sizeof(length);
    if (length > inBytes.size() - ioAt)
        return false;
    outText = inBytes.substr(ioAt, length);
    ioAt += length;
    return true;
}

std::string EncodeRequest(const ParseRequest& inRequest)
{
    std::string bytes(reinterpret_cast<const char*>(&inRequest.mStage), sizeof(inRequest.mStage));
    bytes.append(reinterpret_cast<const char*>(&inRequest.mMessages), sizeof(inRequest.mMessages));
    PutText(bytes, inRequest.mName);
    PutText(bytes, inRequest.mEntryPoint);
    PutText(bytes, inRequest.mPreprocessed);
    return bytes;
}

// The parse process's side: a request in, the answer's bytes out (a request it cannot read
// answers a failure).
std::string ServeParse(const std::string& inBytes)
{
    ParseRequest request;
    size_t at = sizeof(request.mStage) + sizeof(request.mMessages);
    if (inBytes.size() < at || !TakeText(inBytes, at, request.mName) || !TakeText(inBytes, at, request.mEntryPoint) ||
        !TakeText(inBytes, at, request.mPreprocessed))
        return Encode(ParseAnswer{QV_SHADER_E_FAIL, {}, "ERROR: the parse request was damaged\n"});
    std::memcpy(&request.mStage, inBytes.data(), sizeof(request.mStage));
    std::memcpy(&request.mMessages, inBytes.data() + sizeof(request.mStage), sizeof(request.mMessages));
    return Encode(ParseToSpirv(request.mPreprocessed, request.mName, request.mEntryPoint.c_str(),
                               static_cast<EShLanguage>(request.mStage), static_cast<EShMessages>(request.mMessages)));
}

// The longest a parse may take before it counts as hung (sanitizer builds parse slowly).
constexpr int kParseTimeoutMs = 120000;

// One compile at a time: the parse process is made (and later asked) while no other thread is
// inside glslang, whose process-wide tables it guards with a lock of its own.
std::mutex gCompileLock;

// The process that parses for every compile of this process, made at the first.
QVOSIsolatedWorker& ParseWorker()
{
    static QVOSIsolatedWorker worker(&ServeParse);
    return worker;
}

int32_t CompileHlsl(const std::string& inSource, const std::string& inName, const std::string& inPreamble,
                    QVShaderInclude* inInclude, const char* inEntryPoint, EShLanguage inStage,
                    QVSmartReference<QVShaderBlob>* outCode, QVSmartReference<QVShaderBlob>* outErrors)
{
    InitializeCompilerOnce();
    std::lock_guard<std::mutex> compiling(gCompileLock);

    const char* strings[] = {inSource.c_str()};
    const int lengths[] = {static_cast<int>(inSource.size())};
    const char* names[] = {inName.c_str()};
    const EShMessages messages =
        static_cast<EShMessages>(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl | EShMsgHlslOffsets);

    // Macros and includes are resolved here, with the engine's include handler; the parser reads
    // only the preprocessed text, and only when its brackets nest (see QVShaderBracketCheck).
    // The preprocessor has no limits of its own: a source whose includes nest too deep or whose
    // macros expand too far is refused before it runs.
    std::string preprocessed;
    {
        std::string limitError;
        QVShaderPreprocessCheck::Included checked;
        if (!QVShaderPreprocessCheck::Check(inPreamble, inSource, inName, inInclude, checked, limitError))
            return Fail(QV_SHADER_E_FAIL, limitError, outErrors);
        glslang::TShader preprocessor(inStage);
        Configure(preprocessor, strings, lengths, names, inPreamble.c_str(), inEntryPoint, inStage);
        IncludeAdapter includer(inInclude, checked);
        if (!preprocessor.preprocess(GetDefaultResources(), 100, ENoProfile, false, false, messages, &preprocessed,
                                     includer))
            return Fail(QV_SHADER_E_FAIL, preprocessor.getInfoLog(), outErrors);
        std::string error;
        if (!QVShaderBracketCheck(preprocessed, inName, error))
            return Fail(QV_SHADER_E_FAIL, error, outErrors);
    }

    // The system's HLSL parser crashes on some malformed sources, and effect files come from
    // mods: it runs in a child process, so such a source fails its compile instead of ending the game.
    std::string bytes;
    std::string failure;
    const ParseRequest request{inName, inEntryPoint ? inEntryPoint : "", static_cast<int32_t>(inStage),
                               static_cast<int32_t>(messages), preprocessed};
    const QVOSIsolatedWorker::Outcome outcome =
        ParseWorker().Call(EncodeRequest(request), kParseTimeoutMs, bytes, failure);
    ParseAnswer parsed;
    if (outcome != QVOSIsolatedWorker::QV_ISOLATED_DONE || !Decode(bytes, parsed))
        return Fail(QV_SHADER_E_FAIL,
                    "ERROR: " + inName + ": the shader compiler " +
                        (failure.empty() ? std::string("gave no answer") : failure) + " on this source\n",
                    outErrors);
    if (parsed.mResult < 0)
        return Fail(parsed.mResult, parsed.mLog, outErrors);

    QVSmartReference<QVShaderBlob> code;
    const int32_t result = QVShaderCreateBlob(static_cast<uint32_t>(parsed.mWords.size() * sizeof(uint32_t)), code);
    if (result < 0 || !code)
        return Fail(result < 0 ? result : QV_SHADER_E_OUTOFMEMORY, "ERROR: " + inName + ": no memory for the program\n",
                    outErrors);
    std::memcpy(code->GetBufferPointer(), parsed.mWords.data(), parsed.mWords.size() * sizeof(uint32_t));
    if (outCode)
        *outCode = code;
    SetTextBlob(parsed.mLog, outErrors);
    return QV_SHADER_S_OK;
}

bool ReadWholeFile(const std::string& inPath, std::string& outText, int& outErrno)
{
    // A folder opens as a stream on Linux, and reading it makes the stream library throw: only
    // regular files are effect files.
    std::error_code status;
    if (std::filesystem::is_directory(inPath, status))
    {
        outErrno = EISDIR;
        return false;
    }
    std::ifstream file(inPath, std::ios::binary);
    if (!file)
    {
        outErrno = errno ? errno : ENOENT;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    outText = text.str();
    return true;
}
} // namespace

int32_t QVShaderCompileFromFile(const char16_t* inFileName, const QVShaderMacro* inMacros, QVShaderInclude* inInclude,
                                const char* inEntryPoint, const char* inTarget, uint32_t, uint32_t,
                                QVSmartReference<QVShaderBlob>* outCode, QVSmartReference<QVShaderBlob>* outErrors)
{
    if (outCode)
        outCode->Reset();
    if (outErrors)
        outErrors->Reset();

    const std::string name = ToUtf8(inFileName);
    EShLanguage stage = EShLangVertex;
    if (!StageOfTarget(inTarget, stage))
        return Fail(QV_SHADER_E_INVALIDARG,
                    "ERROR: " + name + ": unknown target: " + (inTarget ? inTarget : "(none)") + "\n", outErrors);
    if (!inEntryPoint || !*inEntryPoint)
        return Fail(QV_SHADER_E_INVALIDARG, "ERROR: " + name + ": no entry point\n", outErrors);

    std::string source;
    int error = 0;
    if (name.empty() || !ReadWholeFile(QVOSResolvePath(name), source, error))
    {
        const int32_t result = error == ENOTDIR ? QV_SHADER_E_PATH_NOT_FOUND : QV_SHADER_E_FILE_NOT_FOUND;
        return Fail(result, "ERROR: " + name + ": cannot open file: " + std::strerror(error ? error : ENOENT) + "\n",
                    outErrors);
    }

    QVEffectSource effect;
    if (!QVEffectFrontEnd::Process(source, effect))
        return Fail(QV_SHADER_E_FAIL,
                    "ERROR: " + name + ":" + std::to_string(effect.mErrorLine) + ": " + effect.mError + "\n", outErrors);

    std::string preamble;
    for (const QVShaderMacro* macro = inMacros; macro && macro->mpName; ++macro)
        preamble += std::string("#define ") + macro->mpName + " " + (macro->mpDefinition ? macro->mpDefinition : "") + "\n";

    return CompileHlsl(effect.mHlsl, name, preamble, inInclude, inEntryPoint, stage, outCode, outErrors);
}

int32_t QVShaderCompileFromMemory(std::string_view inSource, const char* inSourceName, const char* inEntryPoint,
                                  const char* inTarget, QVSmartReference<QVShaderBlob>* outCode,
                                  QVSmartReference<QVShaderBlob>* outErrors)
{
    if (outCode)
        outCode->Reset();
    if (outErrors)
        outErrors->Reset();
    const std::string name = inSourceName ? inSourceName : "";
    EShLanguage stage = EShLangVertex;
    if (!StageOfTarget(inTarget, stage))
        return Fail(QV_SHADER_E_INVALIDARG,
                    "ERROR: " + name + ": unknown target: " + (inTarget ? inTarget : "(none)") + "\n", outErrors);
    if (!inEntryPoint || !*inEntryPoint)
        return Fail(QV_SHADER_E_INVALIDARG, "ERROR: " + name + ": no entry point\n", outErrors);
    return CompileHlsl(std::string(inSource), name, std::string(), nullptr, inEntryPoint, stage, outCode, outErrors);
}

int32_t QVShaderCreateBlob(uint32_t inSize, QVSmartReference<QVShaderBlob>& outBlob)
{
    outBlob.Reset();
    int32_t injected = 0;
    if (QVShaderFaults::TakeBlobFailure(injected))
        return injected;
    if (inSize > 0x7FFFFFFFu)
        return QV_SHADER_E_OUTOFMEMORY;
    outBlob = new QVShaderBlob(inSize);
    return QV_SHADER_S_OK;
}

void* QVShaderLoadFunction(const char* inLibrary, const char* inFunction)
{
    if (gLookupFails.load() || !inLibrary || !inFunction || strcasecmp(inLibrary, "d3dcompiler_47.dll") != 0)
        return nullptr;
    if (std::strcmp(inFunction, "D3DCompileFromFile") == 0)
        return reinterpret_cast<void*>(&QVShaderCompileFromFile);
    if (std::strcmp(inFunction, "D3DCreateBlob") == 0)
        return reinterpret_cast<void*>(&QVShaderCreateBlob);
    return nullptr;
}

void QVShaderFaults::SetLookupFailure(bool inFail)
{
    gLookupFails.store(inFail);
}

bool QVShaderFaults::GetLookupFailure()
{
    return gLookupFails.load();
}

void QVShaderFaults::SetBlobFailure(int32_t inResult, int32_t inCount)
{
    std::lock_guard<std::mutex> lock(gFaultLock);
    gBlobFailureResult = inResult;
    gBlobFailureCount = inCount;
}

void QVShaderFaults::Reset()
{
    gLookupFails.store(false);
    SetBlobFailure(0, 0);
}

bool QVShaderFaults::TakeBlobFailure(int32_t& outResult)
{
    std::lock_guard<std::mutex> lock(gFaultLock);
    if (gBlobFailureCount <= 0)
        return false;
    --gBlobFailureCount;
    outResult = gBlobFailureResult;
    return true;
}

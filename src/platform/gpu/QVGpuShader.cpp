/*
 * Carries a shader from SPIR-V or ready GLSL to a compiled GL shader object. The GL getters ask
 * GetCode for the source, which runs the installed translator at most once, and then compile it at
 * most once, keeping the result even when it is 0. Pixel shaders can have a second object for
 * dual-source blending, with its own source and its own flag. A process-wide table gives vertex
 * semantics their attribute locations, so that shaders and input layouts agree on them.
 */
#include "platform/gpu/QVGpuShader.h"

#include "platform/gpu/QVGpuCore.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <vector>

namespace
{
std::atomic<QVGpuShaderTranslator> sTranslator{nullptr};
std::atomic<uint64_t> sNextShaderId{1};

std::mutex sSemanticLock;
// Semantics beyond the five fixed ones, in order of first sight; index i is at location 5 + i.
std::vector<std::string> sSemantics;
constexpr int32_t kFirstFreeLocation = 5;
// Leaves locations 5 to 15, so sSemantics never grows beyond 11 entries.
constexpr int32_t kLocationCount = 16;
} // namespace

void QVGpuSetShaderTranslator(QVGpuShaderTranslator inTranslator)
{
    sTranslator.store(inTranslator);
}

QVGpuShaderTranslator QVGpuGetShaderTranslator()
{
    return sTranslator.load();
}

int32_t QVGpuGetSemanticLocation(const char* inSemantic, uint32_t inIndex)
{
    std::string key = inSemantic ? inSemantic : "";
    // The unsigned char parameter matters: toupper is undefined for negative values, which a plain
    // char may hold.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    // The index becomes part of the key: "texcoord" with 1 gives "TEXCOORD1", which is location 3
    // in the fixed list.
    key += std::to_string(inIndex);
    static const char* const kFixed[] = {"POSITION0", "NORMAL0", "TEXCOORD0", "TEXCOORD1", "COLOR0"};
    for (int32_t location = 0; location < kFirstFreeLocation; ++location)
    {
        if (key == kFixed[location])
            return location;
    }
    // The search and the insertion share one lock, so two threads that bring the same new semantic
    // get one location. Entries are never removed or reordered, which keeps locations already
    // handed out valid.
    std::lock_guard lock(sSemanticLock);
    const auto found = std::find(sSemantics.begin(), sSemantics.end(), key);
    if (found != sSemantics.end())
        return kFirstFreeLocation + static_cast<int32_t>(found - sSemantics.begin());
    // With 11 names stored, 5 + 11 reaches 16 and a new semantic is refused; names already stored
    // are still found above.
    if (kFirstFreeLocation + static_cast<int32_t>(sSemantics.size()) >= kLocationCount)
        return -1;
    sSemantics.push_back(key);
    return kFirstFreeLocation + static_cast<int32_t>(sSemantics.size()) - 1;
}

// mStage is declared before mCode, so it is read from inCode before the move empties it.
QVGpuShader::QVGpuShader(QVGpuShaderCode inCode)
    : mStage(inCode.mStage), mCode(std::move(inCode)), mId(sNextShaderId.fetch_add(1))
{
    // Made from GLSL code: there is nothing to translate.
    std::call_once(mTranslated, [] {});
}

QVGpuShader::QVGpuShader(QVGpuShaderStage inStage, std::vector<uint32_t> inSpirv)
    : mStage(inStage), mId(sNextShaderId.fetch_add(1)), mSpirv(std::move(inSpirv))
{
    mCode.mStage = inStage;
}

const QVGpuShaderCode& QVGpuShader::GetCode() const
{
    // Threads that arrive during the translation wait for it to end. A failure uses up the flag
    // too, so the translator must be installed before the first call; afterwards the code stays
    // empty for good.
    std::call_once(mTranslated, [this] {
        const QVGpuShaderTranslator translator = QVGpuGetShaderTranslator();
        std::string error = "no shader translator is installed";
        QVGpuShaderCode code;
        if (translator && QVSucceeded(translator(mSpirv.data(), mSpirv.size(), mStage, false, code, error)))
        {
            code.mStage = mStage;
            mCode = std::move(code);
            return;
        }
        QVGpuCore::LogOnce("translate:" + std::to_string(mId), "Shader translation failed: " + error);
    });
    return mCode;
}

QVGpuShader::~QVGpuShader()
{
    QVGpuCore::DeleteName(QVGpuCore::NameKind::QV_SHADER, mGLShader, nullptr, mId);
    QVGpuCore::DeleteName(QVGpuCore::NameKind::QV_SHADER, mDualSourceShader);
}

namespace
{
// Compiles one stage; 0 and the log on failure.
GLuint Compile(GLenum inType, const std::string& inSource, std::string& outLog)
{
    const GLuint shader = glCreateShader(inType);
    const char* source = inSource.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminator and may be 0; at least one zeroed character
    // keeps the buffer a valid string.
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    outLog = log.data();
    glDeleteShader(shader);
    return 0;
}
} // namespace

uint32_t QVGpuShader::GetGLShader()
{
    if (mCompiled)
        return mGLShader;
    // Set before compiling, so a shader that fails is not compiled again at each draw.
    mCompiled = true;
    const std::string& glsl = GetCode().mGlsl;
    // A translation failure has been logged already.
    if (glsl.empty())
        return 0;
    const GLenum type = mStage == QVGpuShaderStage::QV_VERTEX ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
    mGLShader = Compile(type, glsl, mCompileLog);
    if (mGLShader == 0)
        QVGpuCore::LogOnce("shader:" + std::to_string(mId), "GLSL compile error: " + mCompileLog);
    return mGLShader;
}

uint32_t QVGpuShader::GetDualSourceGLShader()
{
    // For a vertex shader the name is never set, so this returns 0.
    if (mDualSourceTried || mStage != QVGpuShaderStage::QV_PIXEL)
        return mDualSourceShader;
    mDualSourceTried = true;
    std::string source = GetCode().mDualSourceGlsl;
    const QVGpuShaderTranslator translator = QVGpuGetShaderTranslator();
    // A variant supplied with the code wins. Otherwise the SPIR-V is translated a second time with
    // the dual-source flag set, apart from the normal code in mCode.
    if (source.empty() && !mSpirv.empty() && translator)
    {
        QVGpuShaderCode variant;
        std::string error;
        if (QVSucceeded(translator(mSpirv.data(), mSpirv.size(), QVGpuShaderStage::QV_PIXEL, true, variant, error)))
            source = variant.mGlsl;
        else
            QVGpuCore::LogOnce("dual:" + std::to_string(mId), "Dual-source shader translation failed: " + error);
    }
    if (source.empty())
        return 0;
    std::string log;
    mDualSourceShader = Compile(GL_FRAGMENT_SHADER, source, log);
    if (mDualSourceShader == 0)
        QVGpuCore::LogOnce("dual:" + std::to_string(mId), "GLSL compile error (dual-source variant): " + log);
    return mDualSourceShader;
}

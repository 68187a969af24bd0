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
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    key += std::to_string(inIndex);
    static const char* const kFixed[] = {"POSITION0", "NORMAL0", "TEXCOORD0", "TEXCOORD1", "COLOR0"};
    for (int32_t location = 0; location < kFirstFreeLocation; ++location)
    {
        if (key == kFixed[location])
            return location;
    }
    std::lock_guard lock(sSemanticLock);
    const auto found = std::find(sSemantics.begin(), sSemantics.end(), key);
    if (found != sSemantics.end())
        return kFirstFreeLocation + static_cast<int32_t>(found - sSemantics.begin());
    if (kFirstFreeLocation + static_cast<int32_t>(sSemantics.size()) >= kLocationCount)
        return -1;
    sSemantics.push_back(key);
    return kFirstFreeLocation + static_cast<int32_t>(sSemantics.size()) - 1;
}

QVGpuShader::QVGpuShader(QVGpuShaderCode inCode) : mCode(std::move(inCode)), mId(sNextShaderId.fetch_add(1)) {}

QVGpuShader::~QVGpuShader()
{
    QVGpuCore::DeleteName(QVGpuCore::NameKind::QV_SHADER, mGLShader, nullptr, mId);
}

uint32_t QVGpuShader::GetGLShader()
{
    if (mCompiled)
        return mGLShader;
    mCompiled = true;
    const GLenum type = mCode.mStage == QVGpuShaderStage::QV_VERTEX ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
    const GLuint shader = glCreateShader(type);
    const char* source = mCode.mGlsl.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE)
    {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        mCompileLog.assign(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, mCompileLog.data());
        mCompileLog.resize(mCompileLog.find('\0') == std::string::npos ? mCompileLog.size() : mCompileLog.find('\0'));
        glDeleteShader(shader);
        QVGpuCore::LogOnce("shader:" + std::to_string(mId), "GLSL compile error: " + mCompileLog);
        return 0;
    }
    mGLShader = shader;
    return mGLShader;
}

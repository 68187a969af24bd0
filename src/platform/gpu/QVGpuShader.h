#pragma once

#include "platform/gpu/QVGpuObject.h"
#include "platform/gpu/QVGpuTypes.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

// Shaders on GL. The shader layer compiles HLSL to SPIR-V (the blob) and translates SPIR-V to
// GLSL 4.50 with the tables below; the GPU layer compiles and links the GLSL. The two meet in
// QVGpuShaderCode and in the translator that the shader layer installs.
//
// Rules the GLSL must follow (the translator makes them hold):
// - vertex inputs at the locations of QVGpuGetSemanticLocation;
// - constant buffer slot s at uniform binding s in vertex shaders and 14 + s in pixel shaders;
// - each combined (texture slot, sampler slot) pair at its own texture unit, pixel shaders from
//   unit 0 and vertex shaders from unit 32, listed in mTextureUnits;
// - SV_Target n at output location n.

enum class QVGpuShaderStage
{
    QV_VERTEX,
    QV_PIXEL,
};

// Uniform binding of constant buffer slot 0 of the pixel stage.
constexpr uint32_t QV_GPU_PIXEL_CONSTANT_BINDING_BASE = 14;
// Constant buffer slots per stage.
constexpr uint32_t QV_GPU_CONSTANT_BUFFER_SLOTS = 14;
// First texture unit of the vertex stage.
constexpr uint32_t QV_GPU_VERTEX_TEXTURE_UNIT_BASE = 32;

struct QVGpuShaderCode
{
    QVGpuShaderStage mStage = QVGpuShaderStage::QV_VERTEX;
    // GLSL 4.50 core, "#version" line included.
    std::string mGlsl;
    // Pixel shaders: the dual-source variant (SV_Target1 at location 0, index 1), when known
    // at creation; otherwise it is translated from the SPIR-V the first time a blend needs it.
    std::string mDualSourceGlsl;
    // Vertex inputs by semantic with its index, upper case ("POSITION0", "TEXCOORD1").
    std::vector<std::string> mInputSemantics;
    struct TextureUnit
    {
        uint32_t mUnit = 0;
        uint32_t mTextureSlot = 0;
        // -1 when the texture is read without a sampler (Load).
        int32_t mSamplerSlot = -1;
        bool mMultisampled = false;
        // Integer formats and Load: sampled with nearest filtering whatever the sampler says.
        bool mNearest = false;
    };
    std::vector<TextureUnit> mTextureUnits;
    // Constant buffer slots the shader reads, with the size of their blocks in bytes.
    struct ConstantBuffer
    {
        uint32_t mSlot = 0;
        uint32_t mSize = 0;
    };
    std::vector<ConstantBuffer> mConstantBuffers;
};

// SPIR-V words → GLSL with its tables (the dual-source variant moves SV_Target1 to location 0,
// index 1). Returns QV_S_OK, or a failure with a reason in outError.
using QVGpuShaderTranslator = QVResult (*)(const uint32_t* inWords, size_t inWordCount, QVGpuShaderStage inStage,
                                           bool inDualSource, QVGpuShaderCode& outCode, std::string& outError);
// Installed by the shader layer; until then shaders can only be made from GLSL code. Any thread.
void QVGpuSetShaderTranslator(QVGpuShaderTranslator inTranslator);
QVGpuShaderTranslator QVGpuGetShaderTranslator();

// The vertex attribute location of a semantic: POSITION0 0, NORMAL0 1, TEXCOORD0 2, TEXCOORD1 3,
// COLOR0 4; any other 5 to 15 in order of first sight, process-wide. -1 when all are taken.
// inSemantic is matched without regard to case. Any thread.
int32_t QVGpuGetSemanticLocation(const char* inSemantic, uint32_t inIndex);

// A compiled stage. A shader made from SPIR-V is translated to GLSL when its code is first
// asked for (its first draw, or an input layout made from it), so variants that are never drawn
// cost nothing; a translation failure is logged once and leaves the code empty, and the draws
// that need it are skipped. The GL shader object is compiled on the GL thread (at creation there
// for a shader made from GLSL code, else before its first link).
class QVGpuShader : public QVGpuObject
{
public:
    ~QVGpuShader() override;

    // Any thread: translates the SPIR-V on the first call.
    const QVGpuShaderCode& GetCode() const;
    QVGpuShaderStage GetStage() const { return mStage; }
    // An id that is never reused, for the program cache.
    uint64_t GetId() const { return mId; }

    // GL thread: compiles when not compiled yet; the GL shader name, 0 after a compile error
    // (logged once).
    uint32_t GetGLShader();
    // GL thread: the dual-source variant of a pixel shader, made on first use; 0 when there is
    // none (no variant given and no SPIR-V to translate) or it does not compile.
    uint32_t GetDualSourceGLShader();
    // GL thread: the compile log of a failed compile.
    const std::string& GetCompileLog() const { return mCompileLog; }

protected:
    explicit QVGpuShader(QVGpuShaderCode inCode);
    // From SPIR-V whose magic and stage were checked; translated on first use.
    QVGpuShader(QVGpuShaderStage inStage, std::vector<uint32_t> inSpirv);

private:
    QVGpuShaderStage mStage;
    mutable QVGpuShaderCode mCode;
    mutable std::once_flag mTranslated;
    uint64_t mId;
    uint32_t mGLShader = 0;
    bool mCompiled = false;
    uint32_t mDualSourceShader = 0;
    bool mDualSourceTried = false;
    std::vector<uint32_t> mSpirv;
    std::string mCompileLog;
};

class QVGpuVertexShader : public QVGpuShader
{
public:
    explicit QVGpuVertexShader(QVGpuShaderCode inCode) : QVGpuShader(std::move(inCode)) {}
    explicit QVGpuVertexShader(std::vector<uint32_t> inSpirv)
        : QVGpuShader(QVGpuShaderStage::QV_VERTEX, std::move(inSpirv))
    {
    }
};

class QVGpuPixelShader : public QVGpuShader
{
public:
    explicit QVGpuPixelShader(QVGpuShaderCode inCode) : QVGpuShader(std::move(inCode)) {}
    explicit QVGpuPixelShader(std::vector<uint32_t> inSpirv)
        : QVGpuShader(QVGpuShaderStage::QV_PIXEL, std::move(inSpirv))
    {
    }
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The GLSL 4.50 form of one compiled program, with the tables the GPU layer binds it by.
enum class QVShaderStage
{
    QV_STAGE_VERTEX,
    QV_STAGE_PIXEL,
};

struct QVShaderTranslation
{
    // A vertex input or a varying: its semantic (upper case, with its index: "TEXCOORD0") and
    // the location it was given.
    struct Slot
    {
        std::string mSemantic;
        uint32_t mLocation = 0;
    };
    // A constant buffer: the block's name, its register (b n), the GL uniform-block binding it
    // was given (the register for vertex shaders, 14 + register for pixel shaders), its size in
    // bytes as the program reads it, and the number of vec4 registers of the flattened form.
    struct Buffer
    {
        std::string mName;
        uint32_t mRegister = 0;
        uint32_t mBinding = 0;
        uint32_t mSize = 0;
        uint32_t mVectors = 0;
    };
    // A texture as sampled through one sampler: the registers (t n, s n; -1 for a texture read
    // without a sampler) and the texture unit the pair was given.
    struct Sampler
    {
        std::string mName;
        uint32_t mTextureRegister = 0;
        int32_t mSamplerRegister = -1;
        uint32_t mUnit = 0;
        // A multisampled texture (Texture2DMS), and one of integer texels: such textures are
        // read with nearest filtering whatever their sampler says.
        bool mMultisampled = false;
        bool mInteger = false;
    };

    std::string mGlsl;
    std::vector<Slot> mInputs;   // vertex shaders: vertex inputs; pixel shaders: varyings in
    std::vector<Slot> mOutputs;  // vertex shaders: varyings out; pixel shaders: targets
    std::vector<Buffer> mBuffers;
    std::vector<Sampler> mSamplers;
    // The reason of a failure.
    std::string mError;
};

// Fixed locations of the engine's vertex inputs; other semantics get the locations from 5 to
// 15 in the order the process first sees them.
constexpr uint32_t QV_SHADER_FIRST_FREE_INPUT = 5;
constexpr uint32_t QV_SHADER_MAX_INPUTS = 16;
// Varyings: one process-wide location per semantic, so every vertex shader and pixel shader
// agree without seeing each other (llvmpipe gives 32 varying vectors).
constexpr uint32_t QV_SHADER_MAX_VARYINGS = 32;
// Texture units: pixel shaders from 0, vertex shaders from this unit.
constexpr uint32_t QV_SHADER_VERTEX_FIRST_UNIT = 32;
// Uniform-block bindings of pixel-shader constant buffers start here (vertex: 0 to 13).
constexpr uint32_t QV_SHADER_PIXEL_FIRST_BUFFER_BINDING = 14;

// Turns SPIR-V into GLSL 4.50 core. inDualSource moves the second colour target to location 0,
// index 1 (dual-source blending). Returns 0, or QV_SHADER_E_INVALIDARG (not SPIR-V, or a
// program of another stage) or QV_SHADER_E_FAIL (the translator's error) with mError set.
int32_t QVShaderTranslate(const uint32_t* inWords, size_t inWordCount, QVShaderStage inStage, bool inDualSource,
                          QVShaderTranslation& outResult);

// The semantic text as the tables keep it: upper case, "0" added when it has no index.
std::string QVShaderNormalizeSemantic(const std::string& inSemantic);
// The location of a vertex input semantic (fixed or first-seen); -1 when all are taken.
int32_t QVShaderGetInputLocation(const std::string& inSemantic);
// The GPU layer keeps the table its input layouts read; installing its lookup here makes the
// translator use that one table (name without index, and the index). Null goes back to the
// translator's own table. Any thread.
using QVShaderInputLocationFunction = int32_t (*)(const char* inSemanticName, uint32_t inIndex);
void QVShaderSetInputLocationFunction(QVShaderInputLocationFunction inFunction);
// The location of a varying semantic; -1 when all are taken.
int32_t QVShaderGetVaryingLocation(const std::string& inSemantic);

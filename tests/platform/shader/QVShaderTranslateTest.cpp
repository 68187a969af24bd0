/*
 * Tests the path from HLSL source over SPIR-V to GLSL, together with the tables of buffers,
 * samplers and locations that come with the GLSL. The Translate helper compiles one entry point in
 * memory and passes its words to QVShaderTranslate; most tests then look at the returned tables or
 * search the GLSL text. One test links both stages with glslang, and another hands damaged modules
 * straight to the translator. The input location function is state shared between calls, so the
 * test that installs one also removes it.
 */
#include "platform/shader/QVGlslLinkCheck.h"
#include "platform/shader/QVShaderCompile.h"
#include "platform/shader/QVShaderResult.h"
#include "platform/shader/QVShaderTranslate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
// Compiles and translates one entry point of inSource; fails the test on any error.
QVShaderTranslation Translate(const char* inSource, const char* inEntry, const char* inTarget, bool inDualSource = false)
{
    QVSmartReference<QVShaderBlob> code;
    QVSmartReference<QVShaderBlob> errors;
    QVShaderTranslation result;
    const int32_t compiled = QVShaderCompileFromMemory(inSource, "test", inEntry, inTarget, &code, &errors);
    EXPECT_EQ(compiled, 0) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    // Without code there is nothing to translate. The caller gets an empty result, and its own
    // checks fail as well.
    if (compiled != 0)
        return result;
    // The stage follows from the first letter of the target: "vs_5_0" is a vertex program, and
    // other targets count as pixel programs.
    const QVShaderStage stage = inTarget[0] == 'v' ? QVShaderStage::QV_STAGE_VERTEX : QVShaderStage::QV_STAGE_PIXEL;
    // The blob gives its size in bytes, while the translator counts 32-bit words.
    EXPECT_EQ(QVShaderTranslate(static_cast<const uint32_t*>(code->GetBufferPointer()), code->GetBufferSize() / 4, stage,
                                inDualSource, result),
              0)
        << result.mError;
    return result;
}

// VS reads only Frame and PS only Object, so each stage should list a single buffer. Diffuse is
// sampled through Wrap while Lookup is only loaded, which gives one texture with a sampler and one
// without.
const char* const kProgram =
    "cbuffer Frame : register(b0) { float4x4 ViewProjection; float2 Pad : packoffset(c4.y); };\n"
    "cbuffer Object : register(b2) { float4 Tint; };\n"
    "Texture2D Diffuse : register(t3);\n"
    "Texture2D Lookup : register(t5);\n"
    "SamplerState Wrap : register(s1);\n"
    "struct VSIn { float3 P : POSITION; float4 W : BLENDWEIGHT; float4 T1 : TEXCOORD1; };\n"
    "struct V2P { float4 P : SV_Position; float4 A : TEXCOORD7; float4 B : color; };\n"
    "V2P VS(VSIn i) { V2P o; o.P = mul(float4(i.P, 1), ViewProjection); o.A = i.W; o.B = i.T1; return o; }\n"
    "struct Out { float4 C0 : SV_Target0; float4 C1 : SV_Target1; };\n"
    "Out PS(V2P i) { Out o; o.C0 = Diffuse.Sample(Wrap, i.A.xy) * Tint + Lookup.Load(int3(0, 0, 0)) + i.B;\n"
    "                o.C1 = i.A; return o; }\n";
} // namespace

TEST(QVShaderTranslate, GivesBuffersSamplersAndLocationsByRegisterAndSemantic)
{
    const QVShaderTranslation vs = Translate(kProgram, "VS", "vs_5_0");
    ASSERT_EQ(vs.mBuffers.size(), 1u);
    EXPECT_EQ(vs.mBuffers[0].mName, "Frame");
    EXPECT_EQ(vs.mBuffers[0].mRegister, 0u);
    EXPECT_EQ(vs.mBuffers[0].mBinding, 0u);
    // The matrix fills c0 to c3, 64 bytes; c4.y starts 4 bytes later at 68, and the float2 ends at
    // 76.
    EXPECT_EQ(vs.mBuffers[0].mSize, 76u) << "packoffset c4.y places the float2 at byte 68";
    // 76 bytes round up to five vectors of 16 bytes, the array size in the GLSL block below.
    EXPECT_EQ(vs.mBuffers[0].mVectors, 5u);
    EXPECT_NE(vs.mGlsl.find("layout(std140, binding = 0) uniform Frame_vs_cb { vec4 Frame_vs[5]; };"), std::string::npos)
        << vs.mGlsl;

    // Fixed input locations for the engine's semantics; others from 5 on, the same every time.
    std::map<std::string, uint32_t> inputs;
    for (const auto& slot : vs.mInputs)
        inputs[slot.mSemantic] = slot.mLocation;
    EXPECT_EQ(inputs.at("POSITION0"), 0u);
    EXPECT_EQ(inputs.at("TEXCOORD1"), 3u);
    EXPECT_GE(inputs.at("BLENDWEIGHT0"), QV_SHADER_FIRST_FREE_INPUT);
    // The lookup by name ignores case and, asked without an index, answers for index 0.
    EXPECT_EQ(QVShaderGetInputLocation("blendweight"), static_cast<int32_t>(inputs.at("BLENDWEIGHT0")));

    // Each varying has one location for both stages.
    const QVShaderTranslation ps = Translate(kProgram, "PS", "ps_5_0");
    for (const auto& out : vs.mOutputs)
    {
        // Stages are matched by semantic, not by position in the list, so the order of the two
        // tables does not matter.
        const auto in = std::find_if(ps.mInputs.begin(), ps.mInputs.end(),
                                     [&](const auto& slot) { return slot.mSemantic == out.mSemantic; });
        ASSERT_NE(in, ps.mInputs.end()) << out.mSemantic;
        EXPECT_EQ(in->mLocation, out.mLocation) << out.mSemantic;
    }

    ASSERT_EQ(ps.mBuffers.size(), 1u);
    EXPECT_EQ(ps.mBuffers[0].mRegister, 2u);
    // Pixel buffers are counted from a base of their own, so the same register in both stages does
    // not give the same binding.
    EXPECT_EQ(ps.mBuffers[0].mBinding, QV_SHADER_PIXEL_FIRST_BUFFER_BINDING + 2);
    ASSERT_EQ(ps.mSamplers.size(), 2u);
    std::map<uint32_t, int32_t> samplerOfTexture;
    for (const auto& sampler : ps.mSamplers)
    {
        // Signed, because -1 marks a texture read without a sampler. Each texture is used in one
        // way here, so no entry overwrites another.
        samplerOfTexture[sampler.mTextureRegister] = sampler.mSamplerRegister;
        EXPECT_LT(sampler.mUnit, 2u);
    }
    EXPECT_EQ(samplerOfTexture.at(3), 1);
    EXPECT_EQ(samplerOfTexture.at(5), -1) << "Load uses no sampler: the pair has the dummy one";
    EXPECT_NE(ps.mGlsl.find("layout(location = 1) out vec4"), std::string::npos) << ps.mGlsl;
}

TEST(QVShaderTranslate, BothStagesLinkAsOneGlslProgram)
{
    // Constant buffers of the same name in both stages sit at different bindings (Direct3D
    // binds each stage apart); GL must not take them for one block.
    const char* shared = "cbuffer Shared : register(b0) { float4 Value; };\n"
                         "float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1) * Value; }\n"
                         "float4 PS() : SV_Target { return Value; }\n";
    // The first source links varyings and different buffers per stage; the second has both stages
    // read the same buffer at b0.
    for (const char* source : {kProgram, shared})
    {
        const QVShaderTranslation vs = Translate(source, "VS", "vs_5_0");
        const QVShaderTranslation ps = Translate(source, "PS", "ps_5_0");
        std::string log;
        EXPECT_TRUE(QVLinkGlsl(vs.mGlsl, ps.mGlsl, log)) << log << vs.mGlsl << ps.mGlsl;
    }
}

TEST(QVShaderTranslate, DualSourceMovesTheSecondTargetToIndexOne)
{
    // The same PS puts its second target at location 1 when the flag is off. Dual source blending
    // in GL takes the second colour from index 1 of location 0 instead.
    const QVShaderTranslation ps = Translate(kProgram, "PS", "ps_5_0", true);
    EXPECT_NE(ps.mGlsl.find("layout(location = 0, index = 1) out vec4"), std::string::npos) << ps.mGlsl;
}

TEST(QVShaderTranslate, RefusesWhatIsNotAProgramOfTheStage)
{
    QVShaderTranslation result;
    // The first word is not the SPIR-V magic number.
    const uint32_t notSpirv[] = {0x43425844u, 1, 2, 3, 4, 5};
    EXPECT_EQ(QVShaderTranslate(notSpirv, 6, QVShaderStage::QV_STAGE_PIXEL, false, result), QV_SHADER_E_INVALIDARG);
    EXPECT_FALSE(result.mError.empty());
    EXPECT_EQ(QVShaderTranslate(nullptr, 0, QVShaderStage::QV_STAGE_PIXEL, false, result), QV_SHADER_E_INVALIDARG);

    QVSmartReference<QVShaderBlob> code;
    QVSmartReference<QVShaderBlob> errors;
    // A valid vertex program is needed here: offered as a pixel program below, it must be refused
    // for its stage alone. It is also the base for the damaged copies.
    ASSERT_EQ(QVShaderCompileFromMemory(kProgram, "test", "VS", "vs_5_0", &code, &errors), 0);
    EXPECT_EQ(QVShaderTranslate(static_cast<const uint32_t*>(code->GetBufferPointer()), code->GetBufferSize() / 4,
                                QVShaderStage::QV_STAGE_PIXEL, false, result),
              QV_SHADER_E_INVALIDARG);

    // Modules with the SPIR-V tag that are not whole, valid programs never reach the
    // translator, which trusts ids and instruction lengths: cut short, an instruction longer
    // than the module, an id beyond the header's bound.
    const auto* words = static_cast<const uint32_t*>(code->GetBufferPointer());
    const size_t count = code->GetBufferSize() / 4;
    std::vector<uint32_t> truncated(words, words + count / 2);
    std::vector<uint32_t> overlong(words, words + count);
    // A SPIR-V header has five words, so word 5 opens the first instruction. Its upper half is the
    // instruction's length in words, which becomes 65535.
    overlong[5] |= 0xffff0000u;
    std::vector<uint32_t> unbound(words, words + count);
    // Word 3 of the header is the bound that all ids must stay below; with 2, only id 1 would be
    // allowed.
    unbound[3] = 2;
    for (const std::vector<uint32_t>* module : {&truncated, &overlong, &unbound})
    {
        EXPECT_EQ(QVShaderTranslate(module->data(), module->size(), QVShaderStage::QV_STAGE_VERTEX, false, result),
                  QV_SHADER_E_INVALIDARG);
        // Finding the text at position 0 makes this a prefix test; what follows the prefix is left
        // open.
        EXPECT_EQ(result.mError.rfind("the program is not valid SPIR-V: ", 0), 0u) << result.mError;
        EXPECT_TRUE(result.mGlsl.empty());
    }
}

TEST(QVShaderTranslate, MarksMultisampledAndIntegerTextures)
{
    const char* source = "Texture2DMS<float4> Resolved : register(t0);\n"
                         "Texture2D<uint4> Ids : register(t1);\n"
                         "Texture2D Plain : register(t2);\n"
                         "SamplerState Wrap : register(s0);\n"
                         "float4 PS(float4 p : SV_Position) : SV_Target {\n"
                         "    return Resolved.Load(int2(p.xy), 1) + float4(Ids.Load(int3(0, 0, 0))) + Plain.Sample(Wrap, p.xy); }\n";
    const QVShaderTranslation ps = Translate(source, "PS", "ps_5_0");
    std::map<uint32_t, QVShaderTranslation::Sampler> byRegister;
    for (const auto& sampler : ps.mSamplers)
        byRegister[sampler.mTextureRegister] = sampler;
    // Stops the test here if a texture is missing, before at() would throw.
    ASSERT_EQ(byRegister.size(), 3u);
    EXPECT_TRUE(byRegister.at(0).mMultisampled);
    EXPECT_FALSE(byRegister.at(0).mInteger);
    EXPECT_TRUE(byRegister.at(1).mInteger);
    EXPECT_FALSE(byRegister.at(1).mMultisampled);
    EXPECT_FALSE(byRegister.at(2).mInteger || byRegister.at(2).mMultisampled);
    // Register s0 gives 0, which differs from the -1 of a texture without a sampler.
    EXPECT_EQ(byRegister.at(2).mSamplerRegister, 0);
}

TEST(QVShaderTranslate, AnInstalledLocationTableDecidesVertexInputLocations)
{
    // Static, so the lambda can use it without a capture; a lambda with captures would not convert
    // to a plain function pointer.
    static std::vector<std::string> asked;
    QVShaderSetInputLocationFunction([](const char* inName, uint32_t inIndex) -> int32_t {
        asked.push_back(std::string(inName) + "/" + std::to_string(inIndex));
        const std::string name(inName);
        // TEXCOORD gets 3 whatever its index, and names other than these two get 9.
        return name == "POSITION" ? 0 : (name == "TEXCOORD" ? 3 : 9);
    });
    const QVShaderTranslation vs = Translate(kProgram, "VS", "vs_5_0");
    // Removed right after the translation, so that later tests in this process get the built-in
    // locations again.
    QVShaderSetInputLocationFunction(nullptr);
    std::map<std::string, uint32_t> inputs;
    for (const auto& slot : vs.mInputs)
        inputs[slot.mSemantic] = slot.mLocation;
    EXPECT_EQ(inputs.at("POSITION0"), 0u);
    EXPECT_EQ(inputs.at("BLENDWEIGHT0"), 9u);
    // Name and index arrive apart: the semantic TEXCOORD1 is asked for as "TEXCOORD" with index 1.
    EXPECT_NE(std::find(asked.begin(), asked.end(), "TEXCOORD/1"), asked.end());
}

/*
 * Compiles the engine's effect files, translates the programs to GLSL, and checks what the
 * renderer depends on: input locations, constant buffer registers and sizes, sampler pairs, and
 * whether the vertex and pixel stages link. Each test copies the effect files into a test folder
 * before it makes the compiler and asks for shaders. Build takes one shader from effect file to
 * translation, and Locations turns its slot list into a map that can be read by semantic. Where a
 * report recorder is present, the test ends by requiring that nothing was reported.
 */
#include "common/QVTestSupport.h"
#include "platform/shader/QVGlslLinkCheck.h"
#include "platform/shader/QVShaderTranslate.h"
#include "render/shaders/QVShaderTestFolder.h"
#include "render/shaders/QVShaderCompiler.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Defines each given name as "1" and builds one shader through the shared helper. When the helper
// returns false the version check is skipped and the result is returned as it stands, so callers
// must not take it for a filled translation.
QVShaderTranslation Build(QVShaderCompiler& ioCompiler, const char* inFile, const char* inEntry, const char* inModel,
                          std::initializer_list<const char*> inDefines = {})
{
    QVArray<QVShaderDefine> defines;
    for (const char* name : inDefines)
        defines.Add(QVShaderDefine{QVEnum(name), QVEnum("1")});
    QVShaderTranslation result;
    if (QVBuildTestShader(ioCompiler, inFile, inEntry, inModel, defines, result))
    {
        EXPECT_NE(result.mGlsl.find("#version 450"), std::string::npos);
    }
    return result;
}

// Keys the slots by semantic name with its index, such as "TEXCOORD1", so the checks don't depend
// on the order of the slots. If a semantic occurred twice, the later slot's location would win.
std::map<std::string, uint32_t> Locations(const std::vector<QVShaderTranslation::Slot>& inSlots)
{
    std::map<std::string, uint32_t> result;
    for (const auto& slot : inSlots)
        result[slot.mSemantic] = slot.mLocation;
    return result;
}
} // namespace

TEST(QVEffectFiles, ObjectShaderCompilesInEveryVariantWithTheEngineLayout)
{
    QVShaderTestFolder folder;
    folder.CopyEngineShaders();
    QVReportRecorder reports;
    QVShaderCompiler compiler;

    // Both spellings of the vertex model must give the same locations, since one vertex layout
    // serves them both.
    for (const char* model : {"vs_5_0", "vs"})
    {
        const QVShaderTranslation vs = Build(compiler, "Tolvar.fx", "VS", model);
        const auto inputs = Locations(vs.mInputs);
        // The lookup is by at(), which throws for a missing semantic. The index operator would
        // insert a 0 instead, and a missing POSITION0 would pass as location 0.
        EXPECT_EQ(inputs.at("POSITION0"), 0u);
        EXPECT_EQ(inputs.at("NORMAL0"), 1u);
        EXPECT_EQ(inputs.at("TEXCOORD0"), 2u);
        EXPECT_EQ(inputs.at("TEXCOORD1"), 3u) << "the palette entry";
    }
    // The constant buffers as the passes fill them (per frame 13152 bytes, object 1312,
    // instances 18560).
    const QVShaderTranslation lit = Build(compiler, "Tolvar.fx", "PS", "ps_5_0",
                                          {"QV_SHADER_DIFFUSE_MAP", "QV_SHADER_WRITE_DEPTH_BUFFER",
                                           "QV_SHADER_WRITE_EMISSIVE"});
    // The buffers are looked up by name, as the translation's order is not part of what is tested.
    std::map<std::string, QVShaderTranslation::Buffer> buffers;
    for (const auto& buffer : lit.mBuffers)
        buffers[buffer.mName] = buffer;
    EXPECT_EQ(buffers.at("PerFrameConstants").mRegister, 0u);
    EXPECT_EQ(buffers.at("PerFrameConstants").mSize, 13152u);
    EXPECT_EQ(buffers.at("ObjectConstants").mRegister, 1u);
    EXPECT_EQ(buffers.at("ObjectConstants").mSize, 1312u);
    // This has to stop the test on failure, because the next lines read element 0.
    ASSERT_EQ(lit.mSamplers.size(), 1u);
    EXPECT_EQ(lit.mSamplers[0].mTextureRegister, 0u);
    EXPECT_EQ(lit.mSamplers[0].mSamplerRegister, 0);

    const QVShaderTranslation unlit = Build(compiler, "Tolvar.fx", "PS", "ps", {"QV_SHADER_UNLIT"});
    for (const auto& buffer : unlit.mBuffers)
        EXPECT_NE(buffer.mName, "PerFrameConstants") << "without light the frame buffer is not read";
    EXPECT_TRUE(unlit.mSamplers.empty());
    // The cache file name carries the short token UNLIT for the define, then its value, and keeps
    // the model "ps" as it was asked for.
    EXPECT_TRUE(folder.Exists("Shaders/ShaderCache/Tolvar-ps-PS-UNLIT-1.qvs"));

    // Both stages get the same define, and they are linked with each other below, apart from the
    // pair without instancing.
    const QVShaderTranslation instancedVs = Build(compiler, "Tolvar.fx", "VS", "vs_5_0", {"QV_INSTANCING_COUNT"});
    const QVShaderTranslation instancedPs = Build(compiler, "Tolvar.fx", "PS", "ps_5_0", {"QV_INSTANCING_COUNT"});
    for (const auto& buffer : instancedVs.mBuffers)
    {
        // The helper defines the count as 1 (the passes use 50): the 15 slots and one record.
        if (buffer.mName == "InstanceConstants")
        {
            // Counted in 16-byte registers: 15 slots of 4 registers make 60, and one record takes
            // 22, so 16 * 82 = 1312 bytes. With the passes' count of 50 it is 16 * (60 + 22 * 50)
            // = 18560, the size named above.
            EXPECT_EQ(buffer.mSize, 16u * (60u + 22u));
        }
    }
    const QVShaderTranslation vs = Build(compiler, "Tolvar.fx", "VS", "vs_5_0");
    // One vertex shader without defines must link with both pixel variants, though the unlit one
    // was asked for with the model "ps" and the lit one with "ps_5_0".
    for (const QVShaderTranslation* ps : {&lit, &unlit})
    {
        std::string log;
        EXPECT_TRUE(QVLinkGlsl(vs.mGlsl, ps->mGlsl, log)) << log;
    }
    std::string log;
    EXPECT_TRUE(QVLinkGlsl(instancedVs.mGlsl, instancedPs.mGlsl, log)) << log;
    EXPECT_EQ(reports.GetCount(), 0u);
}

// Every image pass of the pass table compiles in its define set and links with the shared
// full-screen vertex shader.
TEST(QVEffectFiles, ImagePassesCompileAndLink)
{
    QVShaderTestFolder folder;
    folder.CopyEngineShaders();
    QVReportRecorder reports;
    QVShaderCompiler compiler;
    struct Case
    {
        const char* file;
        std::initializer_list<const char*> defines;
    };
    const Case cases[] = {
        {"TolvarImageBlurDOFBegin.fx", {}},        {"TolvarImageBlurDOFEnd.fx", {}},
        {"TolvarImageBlur.fx", {"QV_BLUR_HORIZONTAL"}}, {"TolvarImageBlur.fx", {"QV_BLUR_VERTICAL"}},
        {"TolvarImageBloomBegin.fx", {}},          {"TolvarImageBloomEnd.fx", {}},
        {"TolvarImageBloom.fx", {"QV_BLUR_HORIZONTAL"}}, {"TolvarImageBloom.fx", {"QV_BLUR_VERTICAL"}},
        {"TolvarImageFXAA.fx", {}},
    };
    for (const Case& c : cases)
    {
        // Build's own checks fail inside the helper, so the trace is what tells which effect file
        // was being built.
        SCOPED_TRACE(c.file);
        // The vertex stage is built without the case's defines; only the pixel stage varies. The
        // horizontal and vertical blur thus pair with the same vertex shader.
        const QVShaderTranslation vs = Build(compiler, c.file, "VS_COPY", "vs_5_0");
        const QVShaderTranslation ps = Build(compiler, c.file, "PS", "ps_5_0", c.defines);
        std::string log;
        EXPECT_TRUE(QVLinkGlsl(vs.mGlsl, ps.mGlsl, log)) << log;
    }
    EXPECT_EQ(reports.GetCount(), 0u);
}

TEST(QVEffectFiles, CopyShaderSamplesItsSourceTexelForTexel)
{
    QVShaderTestFolder folder;
    folder.CopyEngineShaders();
    QVShaderCompiler compiler;
    const QVShaderTranslation vs = Build(compiler, "TolvarCopy.fx", "VS_COPY", "vs_5_0");
    // The copy's vertex stage reads no constant buffer, so a pass can draw with it without binding
    // one.
    EXPECT_TRUE(vs.mBuffers.empty());
    const QVShaderTranslation ps = Build(compiler, "TolvarCopy.fx", "PS", "ps_5_0");
    ASSERT_EQ(ps.mSamplers.size(), 1u);
    EXPECT_EQ(ps.mSamplers[0].mSamplerRegister, 1) << "the point-clamped default sampler";
    // The varying the two stages share has one location.
    EXPECT_EQ(Locations(vs.mOutputs).at("TEXCOORD0"), Locations(ps.mInputs).at("TEXCOORD0"));
    std::string log;
    EXPECT_TRUE(QVLinkGlsl(vs.mGlsl, ps.mGlsl, log)) << log;
}

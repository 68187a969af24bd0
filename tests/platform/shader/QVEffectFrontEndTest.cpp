/*
 * Tests the step that turns an effect source into plain HLSL and lists the techniques, passes and
 * state objects it met on the way. Each source goes through QVEffectFrontEnd::Process, which fills
 * a QVEffectSource with the resulting text and lists, or with an error and its line. The text is
 * checked once for exact size and line count, and once through the helpers with its white space
 * collapsed, so the expected value stays readable.
 */
#include "platform/shader/QVEffectFrontEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
int32_t CountLines(const std::string& inText)
{
    return static_cast<int32_t>(std::count(inText.begin(), inText.end(), '\n'));
}

// Collapses runs of white space, so the expected texts read naturally.
std::string Squeeze(const std::string& inText)
{
    std::string result;
    // White space is only noted here and written as one blank before the next visible character,
    // so blanks at the end are dropped; the empty check drops those at the start. " a \n b "
    // becomes "a b".
    bool space = false;
    for (char c : inText)
    {
        if (std::isspace(static_cast<unsigned char>(c)))
            space = !result.empty();
        else
        {
            if (space)
                result += ' ';
            space = false;
            result += c;
        }
    }
    return result;
}
} // namespace

TEST(QVEffectFrontEnd, DropsEffectSyntaxAndKeepsLinesAndHlsl)
{
    // The string "a;b>" holds characters that could end an annotation too early, and uv.x < 0.5 is
    // a comparison that has to survive although annotations open with '<' too.
    const std::string source =
        "cbuffer C : register(b1)\n"
        "{\n"
        "    float4 Tint < string UIName = \"a;b>\"; > ;\n"
        "    float4x4 M;\n"
        "};\n"
        "Texture2D<float4> Map : register(t0);\n"
        "uniform Texture2D<float> Height;\n"
        "SamplerState S : register(s0) { Filter = MIN_MAG_MIP_LINEAR; AddressU = Wrap; };\n"
        "sampler Old = sampler_state { Texture = <Map>; };\n"
        "BlendState NoBlend { BlendEnable[0] = FALSE; };\n"
        "RasterizerState R\n{\n CullMode = None;\n};\n"
        "float Scale < string UIWidget = \"slider\"; > = 2.0;\n"
        "float4 PS(float2 uv : TEXCOORD0) : SV_Target { float a = uv.x < 0.5 ? 1 : 0; return Map.Sample(S, uv) * a; }\n"
        "technique11 Main < string Group = \"x\"; >\n"
        "{\n"
        "    pass P0 { SetPixelShader(CompileShader(ps_5_0, PS())); SetBlendState(NoBlend, float4(0, 0, 0, 0), 0xFFFFFFFF); }\n"
        "    pass { }\n"
        "}\n";
    QVEffectSource result;
    ASSERT_TRUE(QVEffectFrontEnd::Process(source, result)) << result.mError;
    EXPECT_EQ(CountLines(result.mHlsl), CountLines(source));
    // Same size and same line count: removed syntax is overwritten with white space, not cut out,
    // so later compile errors still point at the right line.
    EXPECT_EQ(result.mHlsl.size(), source.size());
    EXPECT_EQ(Squeeze(result.mHlsl),
              "cbuffer C : register(b1) { float4 Tint ; float4x4 M; }; Texture2D<float4> Map : register(t0); "
              "uniform Texture2D<float> Height; SamplerState S : register(s0) ; sampler Old ; float Scale = 2.0; "
              "float4 PS(float2 uv : TEXCOORD0) : SV_Target { float a = uv.x < 0.5 ? 1 : 0; return Map.Sample(S, uv) * a; }");
    EXPECT_EQ(result.mTechniques, (std::vector<std::string>{"Main"}));
    EXPECT_EQ(result.mPasses, (std::vector<std::string>{"P0", ""}));
    // Source order. S and Old are listed although their declarations stay in the HLSL without
    // their blocks; NoBlend and R leave no text behind.
    EXPECT_EQ(result.mStateObjects, (std::vector<std::string>{"S", "Old", "NoBlend", "R"}));
}

TEST(QVEffectFrontEnd, CommentsStringsAndPreprocessorLinesAreNotRead)
{
    const std::string source = "// technique11 T { }\n"
                               "/* pass P { }\n BlendState B { }; */\n"
                               "#define SAMPLE(t, s) t.Sample(s, \\\n  uv) // { \n"
                               "float4 x;\n";
    QVEffectSource result;
    ASSERT_TRUE(QVEffectFrontEnd::Process(source, result)) << result.mError;
    // The text comes back unchanged. Reading the '{' in the comment after the continued #define
    // would leave a block open.
    EXPECT_EQ(result.mHlsl, source);
    EXPECT_TRUE(result.mTechniques.empty());
}

TEST(QVEffectFrontEnd, MalformedFilesGiveTheLineWhereTheFaultBegins)
{
    struct Case
    {
        const char* source;
        const char* error;
        int32_t line;
    };
    const Case cases[] = {
        {"float a;\n/* open\n\n", "unterminated comment", 2},
        {"float a;\n\ntechnique11 T\n{\n pass P { \n", "unterminated technique block", 3},
        {"float4 c < string a = \"x\"; \n\n", "unterminated annotation", 1},
        {"float a;\n}\n", "'}' without its '{'", 2},
        {"float4 f()\n{\n return 0;\n", "unterminated block", 2},
        {"technique11 T pass\n", "a technique needs a { block }", 1},
        {"BlendState B { A = 1; }\n", "unterminated state object declaration", 1},
        {"string s = \"abc\n;", "unterminated string", 1},
    };
    for (const Case& c : cases)
    {
        QVEffectSource result;
        EXPECT_FALSE(QVEffectFrontEnd::Process(c.source, result)) << c.source;
        EXPECT_EQ(result.mError, c.error) << c.source;
        EXPECT_EQ(result.mErrorLine, c.line) << c.source;
    }
}

/*
 * Runs a table of small sources through QVShaderBracketCheck under the name a.fx and compares both
 * the verdict and the whole message.
 */
#include "platform/shader/QVShaderBracketCheck.h"

#include <gtest/gtest.h>

#include <string>

// Sources whose brackets nest pass; each other form is refused with the file and line of the
// fault, lines counted through the preprocessor's #line directives.
TEST(QVShaderBracketCheckTest, RefusesBracketsThatDoNotNestWithFileAndLine)
{
    struct Case
    {
        const char* source;
        const char* error; // empty: passes
    };
    const Case cases[] = {
        {"float4 VS(float4 i[2] : P) : SV_Position\n{\n    return i[0];\n}\n", ""},
        {"technique11 T { pass P { SetVertexShader(CompileShader(vs_5_0, VS())); } }\n", ""},
        {"static const char* s = \"(\";\nfloat4 x[2];\n", ""},
        {"float4 VS(float4 i[n) : SV_Position\n{\n    return i;\n}\n",
         "ERROR: a.fx:1: ')' where ']' closes what line 1 opened"},
        {"float4 VS(float4 i[2) : SV_Position\n", "ERROR: a.fx:1: ')' where ']' closes what line 1 opened"},
        {"float4 PS() : SV_Target\n{\n    return 1;\n", "ERROR: a.fx:2: never closed: '}' expected"},
        {"float4 x;\n}\n", "ERROR: a.fx:2: '}' closes nothing"},
        {"#line 10 \"Common.fxh\"\nfloat4 f(float a[3);\n", "ERROR: Common.fxh:10: ')' where ']' closes what line 10 opened"},
        {"#line 4\nfloat4 x;\n)\n", "ERROR: a.fx:5: ')' closes nothing"},
    };
    for (const Case& test : cases)
    {
        std::string error;
        const bool passed = QVShaderBracketCheck(test.source, "a.fx", error);
        EXPECT_EQ(passed, std::string(test.error).empty()) << test.source;
        if (!passed)
        {
            // The message ends with a line break, which the table leaves out.
            EXPECT_EQ(error, std::string(test.error) + "\n") << test.source;
        }
    }
}

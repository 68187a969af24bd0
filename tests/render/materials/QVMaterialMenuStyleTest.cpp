// Render styles of menu elements: no texture, solid white, a texture file, or a procedural
// texture made once per key by the render scripts' "GenerateTexture".

#include "render/QVRenderTestFixture.h"
#include "render/materials/QVCallGenerateTexture.h"
#include "render/materials/QVMaterialMenu.h"
#include "render/textures/QVTexture.h"
#include "runtime/script/QVScriptFreeVar.h"

#include <gtest/gtest.h>

namespace
{
// Fixture whose Lua GenerateTexture only records its arguments in the global Generated, so a test
// can tell from the count whether a style reached the generator, and from an entry what it was
// given. The stub files no texture with the renderer; a test that wants a key to be found again
// has to do that itself.
class QVMaterialMenuStyleTest : public QVRenderTest
{
protected:
    void SetUp() override
    {
        QVRenderTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it is asked for here
        // before mRender is used.
        if (IsSkipped())
            return;
        mRender->InitScriptState();
        // A generator that records its calls; "Broken" answers no table, "Failing" raises.
        ASSERT_TRUE(Script().RunString(
            "Generated = {}\n"
            "function GenerateTexture(name, debug, size, params, key)\n"
            "  Generated[#Generated + 1] = {name = name, debug = debug, x = size.x, y = size.y, key = key, p = params.P}\n"
            "  if name == 'Broken' then return 7 end\n"
            "  if name == 'Failing' then error('generator fails') end\n"
            "  return {}\n"
            "end\n"));
    }

    QVScript& Script() { return *mRender->GetScript(); }
    // Copies the length of Generated into a global number that C++ can read. The fallback of -1
    // keeps an unreadable count apart from "no calls", which is 0.
    double Count()
    {
        Script().RunString("GeneratedCount = #Generated");
        return Script().GetGlobals().GetFloat("GeneratedCount", -1);
    }
    // Builds the parameter list from a Lua array of {name, value} pairs. An array is used because
    // the order of parameters ends up in the texture key, and a Lua table keyed by name has no
    // fixed order. Reading starts at index 1 and stops at the first element that is no table: two
    // pairs end the loop at i = 3.
    QVArray<QVScriptFreeVar> Parameters(const char* inLua)
    {
        Script().RunString((std::string("Params = ") + inLua).c_str());
        QVArray<QVScriptFreeVar> parameters(2);
        const QVScriptVar table = Script().GetGlobal("Params");
        for (int32_t i = 1;; ++i)
        {
            const QVScriptVar pair = table.GetTableValue(i);
            if (!pair.IsTable())
                break;
            // The value stays a script variable, so its type still decides how the key spells it:
            // '7' gives "7", true gives "1" and 2 gives "2.000000".
            parameters.Add(QVScriptFreeVar(pair.GetString("name", "").c_str(), pair.GetTableValue("value")));
        }
        return parameters;
    }
};

TEST_F(QVMaterialMenuStyleTest, StylesChooseTheTexture)
{
    struct StyleCase
    {
        const char* mStyle;
        const char* mTexture;
    };
    // The solid style works with and without its prefix, and the file extension is matched in
    // either case while the name keeps its own spelling.
    const StyleCase cases[] = {
        {"MENU_RENDER_STYLE_DEFAULT", ""},
        {"MENU_RENDER_STYLE_NONE", ""},
        {"", ""},
        {"MENU_RENDER_STYLE_SOLID", "white.png"},
        {"SOLID", "white.png"},
        {"Frame.PNG", "Frame.PNG"},
        {"a.png", "a.png"},
    };
    QVSmartReference<QVMaterialMenu> material(new QVMaterialMenu());
    for (const StyleCase& c : cases)
    {
        SCOPED_TRACE(c.mStyle);
        // Set anew for each case, so an expected empty texture proves that the style cleared it
        // and not that it was empty all along.
        material->SetTexture("before.png");
        material->SetRenderStyle(*mRender, c.mStyle, QVArray<QVScriptFreeVar>(1));
        EXPECT_EQ(material->GetTexture().GetString().GetStd(), c.mTexture);
        EXPECT_TRUE(material->GetPassUpdate());
    }
    // None of the styles in the table may have called the generator.
    EXPECT_EQ(Count(), 0.0);
    // ".png" alone is a generator's name.
    material->SetRenderStyle(*mRender, ".png", QVArray<QVScriptFreeVar>(1));
    EXPECT_EQ(Count(), 1.0);
}

TEST_F(QVMaterialMenuStyleTest, ProceduralTexturesAreKeyedAndMadeOnce)
{
    QVSmartReference<QVMaterialMenu> material(new QVMaterialMenu());
    material->SetElementSize(QVVector(128, 64, 0));
    material->SetRenderStyle(*mRender, "G", Parameters("{{name = 'P', value = '7'}}"));
    // The key is the generator name, the width and height with six decimals, then each parameter
    // as name:value: "G" + "." + "128.000000x64.000000" + "." + "P:7". The dots inside the numbers
    // are decimal points, not separators.
    const std::string key = "G.128.000000x64.000000.P:7";
    EXPECT_EQ(material->GetTexture().GetString().GetStd(), key);
    EXPECT_EQ(material->GetProceduralTextureName().GetString().GetStd(), key);
    ASSERT_EQ(Count(), 1.0);
    const QVScriptVar call = Script().GetGlobal("Generated").GetTableValue(1);
    EXPECT_EQ(call.GetString("name", "").GetStd(), "G");
    // The fallback is the opposite of the expected value, so a missing field fails the check.
    EXPECT_FALSE(call.GetBool("debug", true));
    EXPECT_EQ(call.GetFloat("x", 0), 128.0f);
    EXPECT_EQ(call.GetFloat("y", 0), 64.0f);
    EXPECT_EQ(call.GetString("key", "").GetStd(), key);
    // The pairs reach the generator as one table keyed by parameter name, hence params.P in the
    // stub.
    EXPECT_EQ(call.GetString("p", "").GetStd(), "7");

    // Filed under the key, the texture is found: a second element of that size shares it.
    QVSmartReference<QVTexture> texture(new QVTexture());
    // Stands in for what a real generator would do, as the stub returns an empty table and
    // registers nothing.
    mRender->SetTextureByName(QVEnum(key.c_str()), texture.Get());
    QVSmartReference<QVMaterialMenu> other(new QVMaterialMenu());
    other->SetElementSize(QVVector(128, 64, 0));
    other->SetRenderStyle(*mRender, "G", Parameters("{{name = 'P', value = '7'}}"));
    EXPECT_EQ(other->GetTexture().GetString().GetStd(), key);
    EXPECT_EQ(Count(), 1.0);
    // Another size or another parameter order is another key.
    other->SetElementSize(QVVector(32, 64, 0));
    other->SetRenderStyle(*mRender, "G", Parameters("{{name = 'P', value = '7'}}"));
    EXPECT_EQ(Count(), 2.0);
    other->SetRenderStyle(*mRender, "G", Parameters("{{name = 'B', value = true}, {name = 'A', value = 2}}"));
    // Parameters keep the order they were given in, B before A, and are not sorted.
    EXPECT_EQ(other->GetTexture().GetString().GetStd(), "G.32.000000x64.000000.B:1.A:2.000000");
    mRender->RemoveTextureByName(QVEnum(key.c_str()));
}

TEST_F(QVMaterialMenuStyleTest, FailedGenerationIsReportedAndKeepsTheKey)
{
    for (const char* generator : {"Broken", "Failing"})
    {
        SCOPED_TRACE(generator);
        // One recorder per generator, so the report for "Broken" can't satisfy the check for
        // "Failing".
        QVReportRecorder reports;
        QVSmartReference<QVMaterialMenu> material(new QVMaterialMenu());
        material->SetElementSize(QVVector(8, 8, 0));
        material->SetRenderStyle(*mRender, generator, QVArray<QVScriptFreeVar>(1));
        EXPECT_TRUE(reports.Contains((std::string("Creation of procedural texture failed: ") + generator).c_str()));
        // The material holds the key even though no texture was made. Without parameters the key
        // ends after the size, with no trailing dot.
        EXPECT_EQ(material->GetTexture().GetString().GetStd(), std::string(generator) + ".8.000000x8.000000");
    }
    // Globals without the function: no call, an empty result.
    ASSERT_TRUE(Script().RunString("GenerateTexture = nil"));
    // Either form of "nothing" is accepted here, an empty variable or nil.
    EXPECT_TRUE(QVCallGenerateTexture(Script().GetGlobals(), "G", QVVector(1, 1, 0), QVScriptVar(), "k").IsEmpty() ||
                QVCallGenerateTexture(Script().GetGlobals(), "G", QVVector(1, 1, 0), QVScriptVar(), "k").IsNil());
    EXPECT_TRUE(QVCallGenerateTexture(QVScriptVar(), "G", QVVector(1, 1, 0), QVScriptVar(), "k").IsEmpty());
}
} // namespace

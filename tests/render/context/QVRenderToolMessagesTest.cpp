// The render context's console and tool messages, handled by a render context without a device:
// the console's lines are kept for the console drawing, a debug texture is handed to the render
// scripts, and a shader reload compiles every cached shader again. None is dropped with a report.

#include "common/QVLogCapture.h"
#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "render/context/QVRenderMessages.h"
#include "render/shaders/QVShaderTestFolder.h"
#include "render/views/QVViewTestSupport.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Lines(const QVRenderContext& inContext)
{
    std::vector<std::string> lines;
    for (const QVString& line : inContext.GetConsoleLines())
        lines.push_back(line.GetStd());
    return lines;
}

int CountCompilations(const QVLogCapture& inLog)
{
    int count = 0;
    for (const std::string& text : inLog.GetTexts())
        count += text.rfind("Shader Compilation Successful: ", 0) == 0 ? 1 : 0;
    return count;
}
} // namespace

// Each console message replaces the five kept lines, top first; lines it does not carry (and
// empty ones) are blank. The same message again changes nothing.
TEST(QVRenderToolMessages, ConsoleLinesReplaceTheKeptFiveTopFirst)
{
    QVReportRecorder reports;
    QVViewTestContext context;
    ASSERT_TRUE(context.Handle(MESSAGE_SET_CONSOLE_LINES, QVString("> Sys"), QVString("one"), QVString("two"),
                               QVString("three"), QVString("four")));
    EXPECT_EQ(Lines(context.Get()), (std::vector<std::string>{"> Sys", "one", "two", "three", "four"}));

    ASSERT_TRUE(context.Handle(MESSAGE_SET_CONSOLE_LINES, QVString("> "), QVString(""), QVString("two")));
    EXPECT_EQ(Lines(context.Get()), (std::vector<std::string>{"> ", "", "two", "", ""}));
    ASSERT_TRUE(context.Handle(MESSAGE_SET_CONSOLE_LINES, QVString("> "), QVString(""), QVString("two")));
    EXPECT_EQ(Lines(context.Get()), (std::vector<std::string>{"> ", "", "two", "", ""}));
    EXPECT_EQ(reports.GetCount(), 0u) << "handled, not dropped";
}

// A debug texture reaches the render scripts' "GenerateTexture" with its name and 1; render
// scripts without the function leave it unshown, without a report.
TEST(QVRenderToolMessages, ADebugTextureIsHandedToTheRenderScripts)
{
    // A game folder with the default scripts, which the render context's script state runs.
    QVTempFolder folder;
    std::filesystem::copy(std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Scripts",
                          folder.GetPath() / "Scripts", std::filesystem::copy_options::recursive);
    QVScopedCurrentPath working(folder.GetPath());
    QVReportRecorder reports;
    QVViewTestContext context;
    context.Get().InitScriptState();
    QVScript* script = context.Get().GetScript();
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(context.Handle(QV_DEBUG_TEXTURE, QVString("NoisePerlin1")));
    EXPECT_EQ(reports.GetCount(), 0u) << "no GenerateTexture yet";

    ASSERT_TRUE(script->RunString("Generated = {} function GenerateTexture(name, show) "
                                  "Generated[#Generated + 1] = name .. ' ' .. tostring(show) end"));
    ASSERT_TRUE(context.Handle(QV_DEBUG_TEXTURE, QVString("NoisePerlin1")));
    ASSERT_TRUE(script->RunString("GeneratedText = table.concat(Generated, ', ')"));
    EXPECT_EQ(script->GetGlobal("GeneratedText").AsString("").GetStd(), "NoisePerlin1 1");
    EXPECT_EQ(reports.GetCount(), 0u);
}

// A shader reload compiles every shader of the compiler's cache again (the effect file did not
// change, so a plain request would have used the cache), then runs the render side's reload.
TEST(QVRenderToolMessages, AShaderReloadRecompilesEveryCachedShader)
{
    QVReportRecorder reports;
    QVShaderTestFolder folder;
    folder.Write("Shaders/Common.fxh", "#define COMMON_FACTOR 0.5\n");
    folder.Write("Shaders/Test.fx", QVTestEffect());
    QVLogCapture log;
    QVShaderCompiler compiler;
    QVShaderCompiler* saved = QVShaderCompiler::GetInstance();
    QVShaderCompiler::SetInstance(&compiler);
    {
        QVViewTestContext context;
        for (const char* entry : {"VS", "PS"})
        {
            QVSmartReference<QVShaderBlob> blob;
            compiler.GetShader("Test.fx", entry, entry[0] == 'V' ? "vs_5_0" : "ps_5_0", {}, blob);
            ASSERT_TRUE(blob) << entry;
        }
        ASSERT_EQ(CountCompilations(log), 2);
        ASSERT_TRUE(context.Handle(QV_RELOAD_SHADERS));
        EXPECT_EQ(CountCompilations(log), 4) << "both cached shaders compiled again";
    }
    QVShaderCompiler::SetInstance(saved);
    EXPECT_EQ(reports.GetCount(), 0u);
}

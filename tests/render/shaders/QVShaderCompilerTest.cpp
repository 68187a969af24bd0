/*
 * Tests the shader compiler together with its cache on disk: when a request compiles, when it is
 * served from the cache, and what happens when the effect file is broken, missing, edited or
 * replaced by a mod. The fixture writes a small effect file and its include into a test folder,
 * and the tests ask for shaders through Get. Whether something was compiled is read from the log,
 * by counting success lines, and failures are read from recorded reports. A restart is played by
 * destroying one compiler and making another over the same folder.
 */
#include "common/QVLogCapture.h"
#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "platform/os/QVOSQuitSignals.h"
#include "platform/shader/QVShaderCompile.h"
#include "render/shaders/QVShaderTestFolder.h"
#include "render/shaders/QVShaderCompiler.h"
#include "runtime/core/QVErrorReporter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Keeps the order given, which shows in the cache file name and in the list of defines of a
// compile error.
QVArray<QVShaderDefine> Defines(std::initializer_list<std::pair<const char*, const char*>> inDefines)
{
    QVArray<QVShaderDefine> defines;
    for (const auto& [name, value] : inDefines)
        defines.Add(QVShaderDefine{QVEnum(name), QVEnum(value)});
    return defines;
}

// Counts the log lines that start with the success text. The count runs from the start of the test
// and is not reset by a new compiler, so later checks expect running totals.
int CountCompilationsShaderCompiler(const QVLogCapture& inLog)
{
    int count = 0;
    for (const std::string& text : inLog.GetTexts())
        count += text.rfind("Shader Compilation Successful: ", 0) == 0 ? 1 : 0;
    return count;
}
} // namespace

// Fixture with a fresh folder and log for each test. The compilers are made by the tests
// themselves, since several need files, faults or reports in place before one is constructed.
class QVShaderCompilerTest : public ::testing::Test
{
protected:
    QVShaderCompilerTest()
    {
        mFolder.Write("Shaders/Common.fxh", "#define COMMON_FACTOR 0.5\n");
        mFolder.Write("Shaders/Test.fx", QVTestEffect());
    }
    ~QVShaderCompilerTest() override
    {
        // Faults, the box answerer and the quit request are process-wide. Clearing them here also
        // covers a test that a failed assertion ended early; a leftover answerer would also refer
        // to a fixture or local that is gone.
        QVShaderFaults::Reset();
        QVErrorReporter::SetBoxAnswerer(nullptr);
        QVOSClearQuitRequest();
    }

    // Starts from a null blob and returns it, so a shader that was left out reads as false in the
    // tests.
    QVSmartReference<QVShaderBlob> Get(QVShaderCompiler& ioCompiler, const char* inFile, const char* inEntry,
                                       const char* inModel, const QVArray<QVShaderDefine>& inDefines = {})
    {
        QVSmartReference<QVShaderBlob> blob;
        ioCompiler.GetShader(inFile, inEntry, inModel, inDefines, blob);
        return blob;
    }

    QVShaderTestFolder mFolder;
    QVLogCapture mLog;
};

TEST_F(QVShaderCompilerTest, CompilesOnceThenServesTheCacheAlsoAfterARestart)
{
    const QVArray<QVShaderDefine> defines = Defines({{"QV_SHADER_DIFFUSE_MAP", "1"}});
    {
        QVShaderCompiler compiler;
        EXPECT_TRUE(compiler.HasCompileFunction());
        // The folder is there before the first shader is asked for, so constructing the compiler
        // made it.
        EXPECT_TRUE(mFolder.Exists("Shaders/ShaderCache"));
        const QVSmartReference<QVShaderBlob> first = Get(compiler, "Test.fx", "PS", "ps_5_0", defines);
        ASSERT_TRUE(first);
        EXPECT_EQ(mLog.Count("Shader Compilation Successful: Shaders\\Test.fx : Test-ps_5_0-PS-DIFF-1.qvs"), 1);
        const QVSmartReference<QVShaderBlob> second = Get(compiler, "Test.fx", "PS", "ps_5_0", defines);
        // The same blob object, not merely equal bytes: the second request is answered from the
        // table in memory.
        EXPECT_EQ(second.Get(), first.Get());
        EXPECT_EQ(CountCompilationsShaderCompiler(mLog), 1);
        // "vs" and "vs_4_0" compile alike into two cache files.
        ASSERT_TRUE(Get(compiler, "Test.fx", "VS", "vs"));
        ASSERT_TRUE(Get(compiler, "Test.fx", "VS", "vs_4_0"));
        EXPECT_TRUE(mFolder.Exists("Shaders/ShaderCache/Test-vs-VS.qvs"));
        // Equal programs still get two files, because the model's spelling is part of the key.
        EXPECT_EQ(QVReadFileBytes(mFolder.Path("Shaders/ShaderCache/Test-vs-VS.qvs")),
                  QVReadFileBytes(mFolder.Path("Shaders/ShaderCache/Test-vs_4_0-VS.qvs")));
    }
    QVShaderCompiler restarted;
    // Three programs were written: the pixel shader with its define, and the vertex shader under
    // "vs" and under "vs_4_0".
    EXPECT_EQ(restarted.GetEntryCount(), 3);
    EXPECT_TRUE(Get(restarted, "Test.fx", "PS", "ps_5_0", defines));
    // The total stays at 1 + 2 = 3, so the restarted compiler took the shader from disk.
    EXPECT_EQ(CountCompilationsShaderCompiler(mLog), 3);
}

TEST_F(QVShaderCompilerTest, ShaderModelFiveIsDefinedForFiveTargetsOnly)
{
    // Without the define the file is empty after preprocessing and has no PS to compile. Success
    // or failure of the request thus shows whether the define was set.
    mFolder.Write("Shaders/Model.fx", "#ifdef QV_SHADER_MODEL_5\nfloat4 PS() : SV_Target { return QV_SHADER_MODEL_5; }\n#endif\n");
    QVShaderCompiler compiler;
    EXPECT_TRUE(Get(compiler, "Model.fx", "PS", "ps_5_0"));
    QVReportRecorder reports;
    EXPECT_FALSE(Get(compiler, "Model.fx", "PS", "ps_4_0"));
    EXPECT_FALSE(Get(compiler, "Model.fx", "PS", "ps"));
    // An unknown model compiles for ps_5_0 without the define.
    EXPECT_FALSE(Get(compiler, "Model.fx", "PS", "ps_6_0"));
    EXPECT_TRUE(reports.Contains("Unrecognized shader model: ps_6_0"));
}

// A broken effect file is reported once, with the file and the line, however many shaders of
// it are asked for; its shaders are left out. Changed, it is compiled and reported afresh.
TEST_F(QVShaderCompilerTest, ABrokenFileIsReportedOnceWithItsLineAndItsShadersAreLeftOut)
{
    // The unknown name is on the third line of the file, which is the line number the report must
    // give. VS has no error of its own and is left out only because its file is broken.
    mFolder.Write("Shaders/Broken.fx", "float4 PS() : SV_Target\n{\n    return missingValue;\n}\n"
                                       "float4 VS() : SV_Position { return 0; }\n");
    QVShaderCompiler compiler;
    QVReportRecorder reports;
    // Counts only the reports made at the compile step, by their site key, and reads the recorder
    // anew at each call.
    const auto countBoxes = [&reports] {
        int boxes = 0;
        for (const auto& report : reports.GetReports())
            boxes += report.siteKey == "CompileShaderFromFile" ? 1 : 0;
        return boxes;
    };
    EXPECT_FALSE(Get(compiler, "Broken.fx", "PS", "ps_5_0", Defines({{"QV_SHADER_UNLIT", "1"}, {"QV_INSTANCING_COUNT", "50"}})));
    ASSERT_EQ(countBoxes(), 1);
    // The text gives the file, then the defines in the order of the request, a blank line and the
    // first error. Only this beginning is compared, as the rest of the message is the compiler
    // front end's wording.
    EXPECT_EQ(reports.GetReports()[0].text.GetStd().rfind("Compile Error (Shaders\\Broken.fx):\n"
                                                          "QV_SHADER_UNLIT = 1\nQV_INSTANCING_COUNT = 50\n\n"
                                                          "ERROR: Shaders\\Broken.fx:3:",
                                                          0),
              0u)
        << reports.GetReports()[0].text.GetStd();
    EXPECT_EQ(reports.GetCount(), 1u) << "the file's one report";
    // A failed compilation must leave no cache file, or the next start would find one for a shader
    // that was never made.
    EXPECT_FALSE(mFolder.Exists("Shaders/ShaderCache/Broken-ps_5_0-PS-UNLIT-1-INST-50.qvs"));

    // The other shaders of the file are left out without a further report or compilation.
    const size_t reportsAfterFirst = reports.GetCount();
    // Twenty different keys, none asked for before. It is the file that is remembered as broken,
    // not the single shader, so none of them compiles or reports.
    for (int instances = 1; instances <= 20; ++instances)
        EXPECT_FALSE(Get(compiler, "Broken.fx", "PS", "ps_5_0", Defines({{"QV_INSTANCING_COUNT", std::to_string(instances).c_str()}})));
    EXPECT_FALSE(Get(compiler, "Broken.fx", "VS", "vs_5_0"));
    EXPECT_EQ(reports.GetCount(), reportsAfterFirst);
    EXPECT_EQ(CountCompilationsShaderCompiler(mLog), 0);

    // Edited but still broken: reported again, once.
    mFolder.Write("Shaders/Broken.fx", "float4 PS() : SV_Target { return stillMissing; }\n");
    // The changed file gets a new compilation and a new report, and the request after it is again
    // left out silently: two requests, one more box.
    EXPECT_FALSE(Get(compiler, "Broken.fx", "PS", "ps_5_0"));
    EXPECT_FALSE(Get(compiler, "Broken.fx", "PS", "ps_4_0"));
    EXPECT_EQ(countBoxes(), 2);

    // A missing effect file is the same kind of failure.
    EXPECT_FALSE(Get(compiler, "Nowhere.fx", "PS", "ps_5_0"));
    // A file that doesn't exist is remembered in the same way, so the second request for it adds
    // no box.
    EXPECT_FALSE(Get(compiler, "Nowhere.fx", "VS", "vs_5_0"));
    EXPECT_TRUE(reports.Contains("cannot open file"));
    EXPECT_EQ(countBoxes(), 3);
}

// A person who keeps editing the file while its box is open keeps getting new tries; once the
// program is asked to end (SIGTERM), the tries stop and nothing more is compiled.
TEST_F(QVShaderCompilerTest, RetriesAndCompilationsStopWhenTheProgramIsAskedToEnd)
{
    mFolder.Write("Shaders/Broken.fx", "float4 PS() : SV_Target { return missing0; }\n");
    QVShaderCompiler compiler;
    int boxes = 0;
    // Runs while the report is being answered. The first two boxes write a new error, missing1 and
    // then missing2, so the file has changed and is tried again. The third asks the program to end
    // and leaves the file alone, which gives exactly three boxes.
    QVErrorReporter::SetBoxAnswerer([this, &boxes](const QVString&, QVReportBox) {
        ++boxes;
        if (boxes == 3)
            QVOSRequestQuit();
        else
            mFolder.Write("Shaders/Broken.fx", "float4 PS() : SV_Target { return missing" + std::to_string(boxes) + "; }\n");
        return QVReportAnswer::QV_ANSWER_CONTINUE;
    });
    EXPECT_FALSE(Get(compiler, "Broken.fx", "PS", "ps_5_0"));
    EXPECT_EQ(boxes, 3);
    // This effect file is sound, so only the pending quit request can be the reason for the
    // refusal.
    EXPECT_FALSE(Get(compiler, "Test.fx", "PS", "ps_5_0")) << "an ending program compiles nothing more";
    EXPECT_EQ(CountCompilationsShaderCompiler(mLog), 0);
    QVOSClearQuitRequest();
    // With the request withdrawn the same shader compiles, so the refusal did not mark its file as
    // broken.
    EXPECT_TRUE(Get(compiler, "Test.fx", "PS", "ps_5_0"));
}

TEST_F(QVShaderCompilerTest, AFileCorrectedWhileTheBoxIsOpenCompilesAtTheNextTry)
{
    mFolder.Write("Shaders/Broken.fx", "float4 PS() : SV_Target { return missingValue; }\n");
    QVShaderCompiler compiler;
    // The file is corrected before the box is answered. The compiler must notice the change once
    // the answer is back, and return the shader from the same request.
    QVErrorReporter::SetBoxAnswerer([this](const QVString&, QVReportBox) {
        mFolder.Write("Shaders/Broken.fx", "float4 PS() : SV_Target { return 1; }\n");
        return QVReportAnswer::QV_ANSWER_CONTINUE;
    });
    EXPECT_TRUE(Get(compiler, "Broken.fx", "PS", "ps_5_0"));
    EXPECT_TRUE(mFolder.Exists("Shaders/ShaderCache/Broken-ps_5_0-PS.qvs"));
}

TEST_F(QVShaderCompilerTest, WithoutTheCompileFunctionCachedShadersAreStillServed)
{
    {
        QVShaderCompiler compiler;
        // Leaves one program on disk while compiling still works; the second compiler below has to
        // live on it.
        ASSERT_TRUE(Get(compiler, "Test.fx", "VS", "vs_5_0"));
    }
    // The fault must be set before the compiler is made, because the constructor looks up the
    // compile function and reports when it is missing.
    QVShaderFaults::SetLookupFailure(true);
    QVReportRecorder reports;
    QVShaderCompiler compiler;
    EXPECT_FALSE(compiler.HasCompileFunction());
    EXPECT_TRUE(reports.Contains("Could not load D3DCompileFromFile from d3dcompiler_47.dll"));
    EXPECT_TRUE(Get(compiler, "Test.fx", "VS", "vs_5_0"));
    // The pixel shader was never cached, so this request needs the compile function and fails,
    // with one report for the cause and one naming the effect file.
    EXPECT_FALSE(Get(compiler, "Test.fx", "PS", "ps_5_0"));
    EXPECT_TRUE(reports.Contains("Cannot compile shader: no available compilation function!"));
    EXPECT_TRUE(reports.Contains("Shader compilation failed: Test.fx"));
}

TEST_F(QVShaderCompilerTest, EditedEffectFilesAreCompiledAgainIncludesAreNotWatched)
{
    QVShaderCompiler compiler;
    const QVSmartReference<QVShaderBlob> before = Get(compiler, "Test.fx", "PS", "ps_5_0");
    ASSERT_TRUE(before);
    ASSERT_TRUE(Get(compiler, "Test.fx", "VS", "vs_5_0"));

    // Only the effect file's own time counts.
    mFolder.Write("Shaders/Common.fxh", "#define COMMON_FACTOR 0.25\n");
    // The include gets both a new value and a clearly later time, so that an unchanged blob below
    // can't be put down to two equal file times.
    mFolder.Touch("Shaders/Common.fxh", 60);
    EXPECT_EQ(Get(compiler, "Test.fx", "PS", "ps_5_0").Get(), before.Get());
    EXPECT_EQ(CountCompilationsShaderCompiler(mLog), 2);

    // Only the time changes here, not the text. That is enough to make the cached pixel shader
    // stale, and the new compilation then picks up the edited include.
    mFolder.Touch("Shaders/Test.fx", 60);
    const QVSmartReference<QVShaderBlob> after = Get(compiler, "Test.fx", "PS", "ps_5_0");
    ASSERT_TRUE(after);
    EXPECT_NE(std::string(static_cast<const char*>(after->GetBufferPointer()), after->GetBufferSize()),
              std::string(static_cast<const char*>(before->GetBufferPointer()), before->GetBufferSize()))
        << "the include's new value is in the program";
    EXPECT_EQ(CountCompilationsShaderCompiler(mLog), 3);

    compiler.RecompileAll();
    // Both shaders in the cache, PS and VS, are compiled again although PS was up to date: 3 + 2 =
    // 5.
    EXPECT_EQ(CountCompilationsShaderCompiler(mLog), 5);
}

TEST_F(QVShaderCompilerTest, AModsCopyOfAnEffectFileIsCompiledAndCachedBesideIt)
{
    // The added comment changes the mod's text but not its program. What tells the copies apart in
    // this test is where the cache file is written.
    mFolder.Write("Mods/M/Shaders/Test.fx", std::string(QVTestEffect()) + "// the mod's copy\n");
    mFolder.Write("Mods/M/Shaders/Common.fxh", "#define COMMON_FACTOR 2.0\n");
    QVContentManager& content = QVContentManager::Get();
    QVArray<QVString> mods;
    mods.Add("Mods\\M\\");
    // The mod has to be known to the content manager before the compiler is made, since the
    // compiler finds both the effect file and the cache folders to load through it.
    content.SetModPaths(mods);
    content.RegisterModFolder("Mods\\M\\", "Shaders\\");
    {
        QVShaderCompiler compiler;
        EXPECT_TRUE(Get(compiler, "Test.fx", "PS", "ps_5_0"));
        EXPECT_TRUE(mFolder.Exists("Mods/M/Shaders/ShaderCache/Test-ps_5_0-PS.qvs"));
        EXPECT_FALSE(mFolder.Exists("Shaders/ShaderCache/Test-ps_5_0-PS.qvs"));
    }
    QVShaderCompiler restarted;
    EXPECT_EQ(restarted.GetEntryCount(), 1) << "the mod's cache folder is loaded at start-up";
    // The mod's files stay registered in the process-wide content manager until its clean-up:
    // later tests must not find the mod's Test.fx.
    content.SetModPaths(QVArray<QVString>());
    content.Cleanup();
}

// A cache file that is not one of ours (here: a program of another platform under the right
// name) is never served: it is refused at start-up and replaced by the next compilation.
TEST_F(QVShaderCompilerTest, ARefusedCacheFileIsCompiledAgainAndReplaced)
{
    // The count is right, 0x14 = 20 = 4 + 16 bytes, so only the tag gives the file away.
    const std::string foreign = std::string("\x14\0\0\0", 4) + "DXBC" + std::string(16, 'x');
    mFolder.Write("Shaders/ShaderCache/Test-ps_5_0-PS.qvs", foreign);
    QVReportRecorder reports;
    QVShaderCompiler compiler;
    // The refused file leaves no entry behind, so the request below is an ordinary miss and
    // compiles.
    EXPECT_EQ(compiler.GetEntryCount(), 0);
    EXPECT_TRUE(reports.Contains("QVShaderCache::LoadCacheFile() Refused a file that is not a shader cache file: "
                                 "Shaders\\ShaderCache\\Test-ps_5_0-PS.qvs"));
    const QVSmartReference<QVShaderBlob> blob = Get(compiler, "Test.fx", "PS", "ps_5_0");
    ASSERT_TRUE(blob);
    EXPECT_EQ(CountCompilationsShaderCompiler(mLog), 1);
    const std::string bytes = QVReadFileBytes(mFolder.Path("Shaders/ShaderCache/Test-ps_5_0-PS.qvs"));
    // The new file is the four-byte count and the program. Its length shows that the old file was
    // replaced and not added to.
    ASSERT_EQ(bytes.size(), 4u + blob->GetBufferSize());
    // The first word after the count is the SPIR-V magic number 0x07230203, stored with its lowest
    // byte first.
    EXPECT_EQ(bytes.substr(4, 4), std::string("\x03\x02\x23\x07", 4));
}

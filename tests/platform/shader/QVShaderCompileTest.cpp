#include "common/QVTestSupport.h"
#include "platform/shader/QVShaderCompile.h"
#include "platform/shader/QVShaderResult.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace
{
std::u16string Widen(const std::string& inText)
{
    return std::u16string(inText.begin(), inText.end());
}

std::string Text(const QVSmartReference<QVShaderBlob>& inBlob)
{
    return inBlob ? std::string(static_cast<const char*>(inBlob->GetBufferPointer())) : std::string();
}

// An include handler over a table of names; it records what it was asked.
class TableInclude : public QVShaderInclude
{
public:
    std::map<std::string, std::string> mFiles;
    std::vector<std::string> mQuestions;
    int32_t mOpen = 0;

    int32_t Open(int32_t inType, const char* inName, const void*, const void** outData, uint32_t* outBytes) override
    {
        mQuestions.push_back(std::to_string(inType) + ":" + inName);
        const auto found = mFiles.find(inName);
        if (found == mFiles.end())
            return QV_SHADER_E_FAIL;
        *outData = found->second.empty() ? nullptr : found->second.data();
        *outBytes = static_cast<uint32_t>(found->second.size());
        ++mOpen;
        return 0;
    }
    int32_t Close(const void*) override
    {
        --mOpen;
        return 0;
    }
};

const char* const kShader = "#include \"Common.fxh\"\n"
                            "cbuffer C : register(b0) { float4 Color; };\n"
                            "float4 VS(float3 p : POSITION) : SV_Position { return float4(p * SCALE, 1); }\n"
                            "float4 PS() : SV_Target { return Color * FACTOR; }\n"
                            "technique11 T { pass P { } }\n";
} // namespace

class QVShaderCompileTest : public ::testing::Test
{
protected:
    void TearDown() override { QVShaderFaults::Reset(); }

    int32_t Compile(const std::string& inFile, const char* inEntry, const char* inTarget,
                    const QVShaderMacro* inMacros = nullptr)
    {
        const std::u16string path = Widen((mFolder.GetPath() / inFile).string());
        return QVShaderCompileFromFile(path.c_str(), inMacros, &mInclude, inEntry, inTarget, 0x8800, 0, &mCode,
                                       &mErrors);
    }

    QVTempFolder mFolder;
    TableInclude mInclude;
    QVSmartReference<QVShaderBlob> mCode;
    QVSmartReference<QVShaderBlob> mErrors;
};

TEST_F(QVShaderCompileTest, CompilesBothStagesToSpirvWithDefinesAndIncludes)
{
    mFolder.WriteFile("a.fx", kShader);
    mInclude.mFiles["Common.fxh"] = "#define FACTOR 0.5\n";
    const QVShaderMacro macros[] = {{"SCALE", "2.0"}, {nullptr, nullptr}};
    for (const char* target : {"vs_5_0", "vs_4_0"})
    {
        ASSERT_EQ(Compile("a.fx", "VS", target, macros), 0) << Text(mErrors);
        ASSERT_TRUE(mCode);
        uint32_t magic = 0;
        std::memcpy(&magic, mCode->GetBufferPointer(), 4);
        EXPECT_EQ(magic, QV_SHADER_SPIRV_MAGIC);
        EXPECT_EQ(mCode->GetBufferSize() % 4, 0u);
    }
    ASSERT_EQ(Compile("a.fx", "PS", "ps_5_0", macros), 0) << Text(mErrors);
    EXPECT_EQ(mInclude.mOpen, 0) << "every opened include is closed";
    EXPECT_EQ(mInclude.mQuestions.front(), "0:Common.fxh");
}

TEST_F(QVShaderCompileTest, ErrorsNameFileAndLine)
{
    const std::string path = (mFolder.GetPath() / "bad.fx").string();
    mFolder.WriteFile("bad.fx", "float4 PS() : SV_Target\n{\n    return undefinedThing;\n}\n");
    EXPECT_EQ(Compile("bad.fx", "PS", "ps_5_0"), QV_SHADER_E_FAIL);
    EXPECT_FALSE(mCode);
    EXPECT_NE(Text(mErrors).find(path + ":3:"), std::string::npos) << Text(mErrors);
    EXPECT_NE(Text(mErrors).find("undefinedThing"), std::string::npos);

    // The effect front end's own errors read the same way.
    mFolder.WriteFile("open.fx", "float4 x;\n\ntechnique11 T {\n");
    EXPECT_EQ(Compile("open.fx", "PS", "ps_5_0"), QV_SHADER_E_FAIL);
    EXPECT_NE(Text(mErrors).find(":3: unterminated technique block"), std::string::npos) << Text(mErrors);

    EXPECT_EQ(Compile("missing.fx", "PS", "ps_5_0"), QV_SHADER_E_FILE_NOT_FOUND);
    EXPECT_NE(Text(mErrors).find("missing.fx"), std::string::npos);
    // A folder named as the effect file (an effect name left empty gives the shader folder) is
    // no file: a failure with its name, not an exception out of the stream library.
    std::filesystem::create_directory(mFolder.GetPath() / "folder.fx");
    EXPECT_EQ(Compile("folder.fx", "PS", "ps_5_0"), QV_SHADER_E_FILE_NOT_FOUND);
    EXPECT_NE(Text(mErrors).find("folder.fx"), std::string::npos);

    // A parameter array whose size is never closed crashes the system's HLSL parser; the compile
    // refuses it first, also when a macro of an include makes it.
    mFolder.WriteFile("array.fx", "float4 VS(float4 i[n) : SV_Position\n{\n    return i;\n}\n");
    EXPECT_EQ(Compile("array.fx", "VS", "vs_5_0"), QV_SHADER_E_FAIL);
    EXPECT_NE(Text(mErrors).find("array.fx:1: ')' where ']'"), std::string::npos) << Text(mErrors);
    mInclude.mFiles["Open.fxh"] = "#define OPEN [2\n";
    mFolder.WriteFile("macro.fx", "#include \"Open.fxh\"\n\nfloat4 VS(float4 i OPEN) : SV_Position { return i[0]; }\n");
    EXPECT_EQ(Compile("macro.fx", "VS", "vs_5_0"), QV_SHADER_E_FAIL);
    EXPECT_NE(Text(mErrors).find("macro.fx:3: ')' where ']'"), std::string::npos) << Text(mErrors);
    EXPECT_EQ(mInclude.mOpen, 0);

    // A return whose value does not parse crashes the system's HLSL parser too; the parse runs in
    // a child process, so the compile fails with the file's name and the game goes on.
    mFolder.WriteFile("return.fx", "float4 PS() : SV_Target\n{\n    return true ? 1 : float\n3(1.0f, 1.0f, 1.0f);\n}\n");
    EXPECT_EQ(Compile("return.fx", "PS", "ps_5_0"), QV_SHADER_E_FAIL);
    EXPECT_NE(Text(mErrors).find("return.fx: the shader compiler "), std::string::npos)
        << Text(mErrors);
    EXPECT_FALSE(mCode);

    mFolder.WriteFile("a.fx", kShader);
    mInclude.mFiles["Common.fxh"] = "#define FACTOR 1\n";
    EXPECT_EQ(Compile("a.fx", "NoSuchEntry", "ps_5_0"), QV_SHADER_E_FAIL);
    EXPECT_EQ(Compile("a.fx", "PS", "xs_5_0"), QV_SHADER_E_INVALIDARG);
}

TEST_F(QVShaderCompileTest, IncludeQuestionsFollowTheIncludeForm)
{
    // Quoted: local first; after a failed local question the handler is not asked again (it
    // searched both folders itself). Angle brackets: the system question only. Empty files
    // are fine; a missing one fails the compile with its name.
    mFolder.WriteFile("a.fx", "#include \"Empty.fxh\"\n#include <Sys.fxh>\n#include \"Missing.fxh\"\n"
                              "float4 PS() : SV_Target { return 1; }\n");
    mInclude.mFiles["Empty.fxh"] = "";
    mInclude.mFiles["Sys.fxh"] = "// system\n";
    EXPECT_EQ(Compile("a.fx", "PS", "ps_5_0"), QV_SHADER_E_FAIL);
    EXPECT_EQ(mInclude.mQuestions, (std::vector<std::string>{"0:Empty.fxh", "1:Sys.fxh", "0:Missing.fxh"}));
    EXPECT_NE(Text(mErrors).find("Missing.fxh"), std::string::npos) << Text(mErrors);
    EXPECT_EQ(mInclude.mOpen, 0);
}

// The preprocessor runs in the game's process and has no limits of its own: a source whose
// includes nest past the limit (a file that includes itself), whose includes multiply, or whose
// macros expand past the limit (doubling forty times, as names or as calls) is refused with its
// file and line before the preprocessor runs (before: the start hung for minutes, the process
// grew to 1.9 GB). Include guards still hold, also for two headers that include each other.
TEST_F(QVShaderCompileTest, PreprocessingStaysWithinItsLimits)
{
    std::string names = "#define A0 x\n";
    for (int i = 1; i <= 40; ++i)
        names += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1) + "\n";
    std::string calls = "x";
    for (int i = 0; i < 40; ++i)
        calls = "D(" + calls + ")";
    std::string twice;
    for (int i = 0; i < 20; ++i)
        mInclude.mFiles["Level" + std::to_string(i) + ".fxh"] =
            "#include \"Level" + std::to_string(i + 1) + ".fxh\"\n#include \"Level" + std::to_string(i + 1) + ".fxh\"\n";
    mInclude.mFiles["Self.fxh"] = "float a;\n#include \"Self.fxh\"\n";
    const struct
    {
        const char* what;
        std::string source;
        std::string error;
    } cases[] = {
        {"a file that includes itself", "#include \"Self.fxh\"\n", "Self.fxh:2: \"Self.fxh\" is included 32 deep"},
        {"includes that double", "\n#include \"Level0.fxh\"\n", "more than 4096 includes"},
        {"a name that doubles 40 times", names + "\nfloat4 PS() : SV_Target { return A40; }\n",
         "bomb.fx:43: the macros expand to more than 4194304 tokens"},
        {"a call that doubles 40 times", "#define D(x) x x\nfloat4 PS() : SV_Target { return " + calls + "; }\n",
         "bomb.fx:2: the macros expand to more than 4194304 tokens"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        mFolder.WriteFile("bomb.fx", c.source);
        EXPECT_EQ(Compile("bomb.fx", "PS", "ps_5_0"), QV_SHADER_E_FAIL);
        EXPECT_NE(Text(mErrors).find(c.error), std::string::npos) << Text(mErrors);
        EXPECT_EQ(mInclude.mOpen, 0);
    }

    mInclude.mFiles["A.fxh"] = "#ifndef A_FXH\n#define A_FXH\n#include \"B.fxh\"\n#define FROM_A 1\n#endif\n";
    mInclude.mFiles["B.fxh"] = "#ifndef B_FXH\n#define B_FXH\n#include \"A.fxh\"\n#define FROM_B 2\n#endif\n";
    mFolder.WriteFile("guarded.fx", "#include \"A.fxh\"\n#include \"B.fxh\"\n"
                                    "float4 PS() : SV_Target { return FROM_A + FROM_B; }\n");
    mInclude.mQuestions.clear();
    EXPECT_EQ(Compile("guarded.fx", "PS", "ps_5_0"), 0) << Text(mErrors);
    // Each header is asked for once: the preprocessor reads the texts the walk read.
    EXPECT_EQ(mInclude.mQuestions, (std::vector<std::string>{"0:A.fxh", "0:B.fxh"}));
    EXPECT_EQ(mInclude.mOpen, 0);
}

TEST_F(QVShaderCompileTest, CompilesSourceFromMemory)
{
    ASSERT_EQ(QVShaderCompileFromMemory("float4 PS() : SV_Target { return 1; }", "SpriteBatch", "PS", "ps_4_0", &mCode,
                                        &mErrors),
              0);
    EXPECT_TRUE(mCode);
    EXPECT_EQ(QVShaderCompileFromMemory("float4 PS() : SV_Target { return x; }", "SpriteBatch", "PS", "ps_4_0", &mCode,
                                        &mErrors),
              QV_SHADER_E_FAIL);
    EXPECT_NE(Text(mErrors).find("SpriteBatch:1:"), std::string::npos) << Text(mErrors);
}

TEST_F(QVShaderCompileTest, BlobsAndLibraryLookup)
{
    QVSmartReference<QVShaderBlob> blob;
    EXPECT_EQ(QVShaderCreateBlob(0, blob), 0);
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->GetBufferSize(), 0u);
    EXPECT_EQ(QVShaderCreateBlob(12, blob), 0);
    EXPECT_EQ(blob->GetBufferSize(), 12u);
    EXPECT_EQ(QVShaderCreateBlob(0x80000000u, blob), QV_SHADER_E_OUTOFMEMORY);
    EXPECT_FALSE(blob);

    QVShaderFaults::SetBlobFailure(QV_SHADER_E_OUTOFMEMORY, 1);
    EXPECT_EQ(QVShaderCreateBlob(4, blob), QV_SHADER_E_OUTOFMEMORY);
    EXPECT_EQ(QVShaderCreateBlob(4, blob), 0);

    EXPECT_EQ(QVShaderLoadFunction("D3DCompiler_47.DLL", "D3DCompileFromFile"),
              reinterpret_cast<void*>(&QVShaderCompileFromFile));
    EXPECT_EQ(QVShaderLoadFunction("d3dcompiler_47.dll", "D3DCreateBlob"), reinterpret_cast<void*>(&QVShaderCreateBlob));
    EXPECT_EQ(QVShaderLoadFunction("d3dcompiler_43.dll", "D3DCompileFromFile"), nullptr);
    EXPECT_EQ(QVShaderLoadFunction("d3dcompiler_47.dll", "D3DCompile"), nullptr);
    QVShaderFaults::SetLookupFailure(true);
    EXPECT_EQ(QVShaderLoadFunction("d3dcompiler_47.dll", "D3DCompileFromFile"), nullptr);
}

#pragma once

#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "platform/shader/QVShaderTranslate.h"
#include "render/shaders/QVShaderCompiler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

// A game folder for shader tests: a fresh working folder with a "Shaders" folder in it.
class QVShaderTestFolder
{
public:
    QVShaderTestFolder() : mCurrent(mFolder.GetPath()) { std::filesystem::create_directories(mFolder.GetPath() / "Shaders"); }

    // Writes a file under the working folder ("Shaders/a.fx").
    std::filesystem::path Write(const std::string& inRelative, const std::string& inText) const
    {
        return mFolder.WriteFile(inRelative, inText);
    }
    std::filesystem::path Path(const std::string& inRelative) const { return mFolder.GetPath() / inRelative; }
    // The engine's effect files, copied into the Shaders folder.
    void CopyEngineShaders() const
    {
        const char* source = std::getenv("QV_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        const std::filesystem::path shaders = std::filesystem::path(source) / "content" / "Shaders";
        for (const auto& file : std::filesystem::directory_iterator(shaders))
            std::filesystem::copy_file(file.path(), Path("Shaders") / file.path().filename());
    }
    bool Exists(const std::string& inRelative) const { return std::filesystem::exists(Path(inRelative)); }
    // Moves a file's last-write time by inSeconds.
    void Touch(const std::string& inRelative, int inSeconds) const
    {
        const auto path = Path(inRelative);
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(inSeconds));
    }

private:
    QVTempFolder mFolder;
    QVScopedCurrentPath mCurrent;
};

// A shader compiled by the compiler and its program translated to GLSL into outResult; false
// when there is no program. A missing program or a failed translation fails the test.
inline bool QVBuildTestShader(QVShaderCompiler& ioCompiler, const char* inFile, const char* inEntry,
                              const char* inModel, const QVArray<QVShaderDefine>& inDefines,
                              QVShaderTranslation& outResult)
{
    QVSmartReference<QVShaderBlob> blob;
    ioCompiler.GetShader(inFile, inEntry, inModel, inDefines, blob);
    EXPECT_TRUE(blob) << inFile << " " << inEntry;
    if (!blob)
        return false;
    const QVShaderStage stage = inModel[0] == 'v' ? QVShaderStage::QV_STAGE_VERTEX : QVShaderStage::QV_STAGE_PIXEL;
    const auto* words = static_cast<const uint32_t*>(blob->GetBufferPointer());
    EXPECT_EQ(QVShaderTranslate(words, blob->GetBufferSize() / 4, stage, false, outResult), 0) << outResult.mError;
    return true;
}

// A small effect file with both stages; PS colours by the define COLOR_SCALE when given.
inline const char* QVTestEffect()
{
    return "#include \"Common.fxh\"\n"
           "cbuffer C : register(b0) { float4 Color; };\n"
           "float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }\n"
           "#ifndef COLOR_SCALE\n#define COLOR_SCALE 1\n#endif\n"
           "float4 PS() : SV_Target { return Color * COMMON_FACTOR * COLOR_SCALE; }\n"
           "technique11 T { pass P { SetVertexShader(CompileShader(vs_5_0, VS())); } }\n";
}

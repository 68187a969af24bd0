// Start-up cost of one effect file's shader: compiling it (HLSL through glslang to SPIR-V, and
// writing the cache file) against reading it back from the cache (the compiler's start-up load
// of the cache folder, then the lookup). The cache is what makes a start-up with unchanged
// effect files fast.

#include "render/shaders/QVShaderCompiler.h"
#include "runtime/core/QVErrorReporter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
// A working folder holding the engine's effect files, for the life of the process.
class BenchFolder
{
public:
    BenchFolder()
    {
        QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
        char pattern[] = "/tmp/qv_shader_bench_XXXXXX";
        mPath = mkdtemp(pattern);
        std::filesystem::create_directories(mPath / "Shaders");
        const std::filesystem::path source = std::filesystem::path(QV_BENCH_SOURCE_DIR) / "content" / "Shaders";
        for (const auto& file : std::filesystem::directory_iterator(source))
            std::filesystem::copy_file(file.path(), mPath / "Shaders" / file.path().filename());
        std::filesystem::current_path(mPath);
    }
    ~BenchFolder() { std::filesystem::remove_all(mPath); }

private:
    std::filesystem::path mPath;
};

BenchFolder& GetFolder()
{
    static BenchFolder folder;
    return folder;
}

QVArray<QVShaderDefine> GetDefines()
{
    QVArray<QVShaderDefine> defines;
    defines.Add(QVShaderDefine{QVEnum("QV_SHADER_DIFFUSE_MAP"), QVEnum("1")});
    return defines;
}

void BM_ShaderCompileCold(benchmark::State& ioState)
{
    GetFolder();
    QVShaderCompiler compiler;
    QVShaderKey key;
    key.mSource.Parse("Shaders\\Tolvar.fx");
    key.mEntryPoint = QVEnum("PS");
    key.mShaderModel = QVEnum("ps_5_0");
    key.mDefines = GetDefines();
    for (auto _ : ioState)
    {
        QVSmartReference<QVShaderBlob> blob;
        compiler.Compile(key, blob);
        benchmark::DoNotOptimize(blob.Get());
    }
}
BENCHMARK(BM_ShaderCompileCold)->Unit(benchmark::kMillisecond);

void BM_ShaderLoadFromCache(benchmark::State& ioState)
{
    GetFolder();
    {
        // Makes sure the cache file exists.
        QVShaderCompiler compiler;
        QVSmartReference<QVShaderBlob> blob;
        compiler.GetShader("Tolvar.fx", "PS", "ps_5_0", GetDefines(), blob);
    }
    for (auto _ : ioState)
    {
        QVShaderCompiler compiler;
        QVSmartReference<QVShaderBlob> blob;
        compiler.GetShader("Tolvar.fx", "PS", "ps_5_0", GetDefines(), blob);
        benchmark::DoNotOptimize(blob.Get());
    }
}
BENCHMARK(BM_ShaderLoadFromCache)->Unit(benchmark::kMillisecond);
} // namespace

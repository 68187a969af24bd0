// First use of a font: a cache miss rasterises the face with FreeType and writes the cache file
// (goal: at most 50 ms for the default 12-point face); a later run reads the file; a font the
// cache already holds in memory costs a lookup.

#include "render/text/QVSpriteFontCache.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVErrorReporter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace
{
// A fresh working folder for the life of the process.
class BenchFolder
{
public:
    BenchFolder()
    {
        QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
        char pattern[] = "/tmp/qv_font_bench_XXXXXX";
        mPath = mkdtemp(pattern);
        std::filesystem::current_path(mPath);
    }
    ~BenchFolder() { std::filesystem::remove_all(mPath); }
    void Clear() { std::filesystem::remove_all(mPath / "Data"); }

private:
    std::filesystem::path mPath;
};

BenchFolder& GetFolder()
{
    static BenchFolder folder;
    return folder;
}

// Cache miss: no file, no font in memory.
void FontFirstUse(benchmark::State& ioState)
{
    for (auto _ : ioState)
    {
        ioState.PauseTiming();
        GetFolder().Clear();
        QVSmartReference<QVSpriteFontCache> cache(new QVSpriteFontCache("Data\\Fonts\\FontCache\\"));
        ioState.ResumeTiming();
        benchmark::DoNotOptimize(cache->GetFont("DejaVu Sans", 12, false, false));
    }
}
BENCHMARK(FontFirstUse)->Unit(benchmark::kMillisecond);

// A later run: the file is there, the cache in memory is new.
void FontFromCacheFile(benchmark::State& ioState)
{
    GetFolder().Clear();
    QVSmartReference<QVSpriteFontCache>(new QVSpriteFontCache("Data\\Fonts\\FontCache\\"))->GetFont("DejaVu Sans", 12, false, false);
    for (auto _ : ioState)
    {
        QVSmartReference<QVSpriteFontCache> cache(new QVSpriteFontCache("Data\\Fonts\\FontCache\\"));
        benchmark::DoNotOptimize(cache->GetFont("DejaVu Sans", 12, false, false));
    }
}
BENCHMARK(FontFromCacheFile)->Unit(benchmark::kMillisecond);
} // namespace

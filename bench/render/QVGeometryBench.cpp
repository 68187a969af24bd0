// Geometry: clones share their mesh instead of copying it; model files and builders.
#include "entities/QVObjectCodec.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/geometry/QVLoadObjectFile.h"
#include "render/geometry/QVModelWriter.h"
#include "render/geometry/QVRenderObjectCodec.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace
{
QVSmartReference<QVGeometry> MakeModel()
{
    QVSmartReference<QVGeometry> model = QVCreateSphereGeometry(16, 1);
    model->SetMaterial(QVSmartReference<QVMaterial>(new QVMaterial()).Get());
    return model;
}
} // namespace

// A clone of a model: refers to the shared data and material.
static void BM_CloneSharedModel(benchmark::State& ioState)
{
    QVSmartReference<QVGeometry> model = MakeModel();
    for (auto _ : ioState)
        benchmark::DoNotOptimize(model->Clone());
}
BENCHMARK(BM_CloneSharedModel);

// Baseline: what each clone would cost if it copied the mesh arrays.
static void BM_CloneCopyingArraysBaseline(benchmark::State& ioState)
{
    QVSmartReference<QVGeometry> model = MakeModel();
    for (auto _ : ioState)
    {
        QVSmartReference<QVObject> copy = model->Clone();
        QVArray<QVVertex> vertices = *model->GetVertices();
        QVArray<int32_t> indices = *model->GetIndices();
        benchmark::DoNotOptimize(vertices.GetItems());
        benchmark::DoNotOptimize(indices.GetItems());
    }
}
BENCHMARK(BM_CloneCopyingArraysBaseline);

static void BM_MakeSphere(benchmark::State& ioState)
{
    QVGeometry geometry;
    for (auto _ : ioState)
        QVMakeSphereGeometry(geometry, static_cast<int32_t>(ioState.range(0)), 1.0f);
    ioState.SetItemsProcessed(ioState.iterations() * 6 * (ioState.range(0) + 1) * (ioState.range(0) + 1));
}
BENCHMARK(BM_MakeSphere)->Arg(6)->Arg(32);

// A 1734-vertex model read from its text file with every count and index checked.
static void BM_LoadModelFile(benchmark::State& ioState)
{
    QVObjectCodec::Install(&QVRenderObjectCodec::Get());
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tolvar-bench-" + std::to_string(getpid()) + ".qvm")).string();
    QVWriteModelFile(path.c_str(), *MakeModel(), QV_MODEL_FILE_VERSION);
    for (auto _ : ioState)
        benchmark::DoNotOptimize(QVLoadObjectFile(path.c_str()));
    ioState.SetBytesProcessed(ioState.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
    QVObjectCodec::Install(nullptr);
}
BENCHMARK(BM_LoadModelFile);

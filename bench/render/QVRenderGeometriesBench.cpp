// Render lists: one frame's collection of 10,000 geometries into a pass's lists and batches,
// then the batch walk a pass makes. The lists keep their storage, so after the first frame a
// frame allocates nothing; the "allocs" counter shows the heap allocations per frame, counted
// by the operator new below.
#include "common/QVBenchAllocations.h"
#include "render/geometry/QVGeometry.h"
#include "render/passes/QVRenderGeometries.h"
#include "render/passes/QVRenderPass.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <unordered_map>
#include <vector>

namespace
{
std::atomic<int64_t> gAllocations{0};
} // namespace

int64_t QVBenchAllocationCount()
{
    return gAllocations.load(std::memory_order_relaxed);
}

// Every heap allocation of the executable passes here; the count is read around a frame. The
// pair forwards to malloc and free, which the compiler's new/delete matching cannot see.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t inSize)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(inSize ? inSize : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* inBlock) noexcept
{
    std::free(inBlock);
}

void operator delete(void* inBlock, size_t) noexcept
{
    std::free(inBlock);
}
#pragma GCC diagnostic pop

namespace
{
constexpr int kGeometryCount = 10000;

// 10,000 geometries: 40 meshes of 250 copies each, two materials, one copy in ten nearer than
// the depth-fix distance, and every tenth mesh with a single far copy (drawn without instancing).
struct QVBenchScene
{
    QVBenchScene()
    {
        for (int i = 0; i < 40; ++i)
            mData.emplace_back(new QVGeometerySharedData());
        mMaterials.emplace_back(new QVMaterial());
        mMaterials.emplace_back(new QVMaterial());
        for (int i = 0; i < kGeometryCount; ++i)
        {
            QVSmartReference<QVGeometry> geometry(new QVGeometry());
            geometry->SetSharedData(mData[static_cast<size_t>(i % 40)].Get());
            geometry->SetMaterial(mMaterials[static_cast<size_t>((i / 40) % 2)].Get());
            const double distance = (i % 10 == 0) ? 10.0 + i % 25 : 100.0 + i;
            geometry->SetBounds(QVBoundingSphere(QVPreciseVector(distance + 1.0, 0.0, 0.0), 1.0));
            mGeometries.push_back(geometry);
        }
    }

    std::vector<QVSmartReference<QVGeometerySharedData>> mData;
    std::vector<QVSmartReference<QVMaterial>> mMaterials;
    std::vector<QVSmartReference<QVGeometry>> mGeometries;
};

QVBenchScene& GetScene()
{
    static QVBenchScene scene;
    return scene;
}
} // namespace

static void BM_RenderGeometriesFrame(benchmark::State& ioState)
{
    QVBenchScene& scene = GetScene();
    QVRenderGeometries list;
    list.SetInstancing(ioState.range(0) != 0);
    // One frame: collection, then the walk of the batches; the draw calls it gives.
    auto frame = [&]() {
        list.Clear();
        for (const auto& geometry : scene.mGeometries)
            list.AddGeometry(geometry.Get());
        int32_t batches = 0;
        while (list.NextInstanceBatch())
            ++batches;
        return batches + list.GetGeometries().GetCount() + list.GetDepthFixGeometries().GetCount();
    };
    // The first frame grows the storage (outside the measured frames); the others must not
    // allocate.
    const int64_t firstBefore = gAllocations.load(std::memory_order_relaxed);
    int32_t draws = frame();
    const int64_t firstFrameAllocations = gAllocations.load(std::memory_order_relaxed) - firstBefore;
    int64_t allocations = 0;
    for (auto _ : ioState)
    {
        const int64_t before = gAllocations.load(std::memory_order_relaxed);
        draws = frame();
        benchmark::DoNotOptimize(draws);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
    }
    ioState.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    ioState.counters["first_allocs"] = static_cast<double>(firstFrameAllocations);
    ioState.counters["draws"] = static_cast<double>(draws);
    ioState.SetItemsProcessed(ioState.iterations() * kGeometryCount);
}
BENCHMARK(BM_RenderGeometriesFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Baseline: the same collection into standard containers made afresh every frame.
static void BM_RenderGeometriesFrameStdBaseline(benchmark::State& ioState)
{
    QVBenchScene& scene = GetScene();
    int64_t allocations = 0;
    for (auto _ : ioState)
    {
        const int64_t before = gAllocations.load(std::memory_order_relaxed);
        std::unordered_map<const QVGeometry*, bool> seen;
        std::unordered_map<uint32_t, std::vector<std::vector<QVGeometry*>>> batches;
        std::vector<QVGeometry*> near;
        std::vector<QVGeometry*> far;
        for (const auto& geometry : scene.mGeometries)
        {
            QVGeometry* g = geometry.Get();
            if (!seen.emplace(g, true).second)
                continue;
            const double d = QVRenderGeometries::GetSurfaceDistance(*g);
            if (d <= 40.0)
            {
                near.push_back(g);
                continue;
            }
            auto& list = batches[g->GetDataID().GetValue()];
            bool placed = false;
            for (auto& batch : list)
            {
                if (batch.size() < 50 && batch[0]->GetMaterial() == g->GetMaterial() &&
                    batch[0]->GetAlpha() == g->GetAlpha() && batch[0]->GetPlanetView() == g->GetPlanetView())
                {
                    batch.push_back(g);
                    placed = true;
                    break;
                }
            }
            if (!placed)
                list.push_back({g});
        }
        for (auto& [key, list] : batches)
            for (auto& batch : list)
                if (batch.size() < 2)
                    far.insert(far.end(), batch.begin(), batch.end());
        benchmark::DoNotOptimize(far.data());
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
    }
    ioState.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    ioState.SetItemsProcessed(ioState.iterations() * kGeometryCount);
}
BENCHMARK(BM_RenderGeometriesFrameStdBaseline)->Unit(benchmark::kMicrosecond);

// The pass's side of a frame without a device: the object constants of every geometry of the
// lists filled in place (the upload is left out). Nothing may allocate.
static void BM_PassFillObjectConstants(benchmark::State& ioState)
{
    QVBenchScene& scene = GetScene();
    QVRenderPass pass;
    int64_t allocations = 0;
    for (auto _ : ioState)
    {
        const int64_t before = gAllocations.load(std::memory_order_relaxed);
        for (const auto& geometry : scene.mGeometries)
            pass.FillObjectConstants(geometry.Get());
        benchmark::DoNotOptimize(pass.GetObjectConstants().mObject.mAlpha);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
    }
    ioState.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    ioState.SetItemsProcessed(ioState.iterations() * kGeometryCount);
}
BENCHMARK(BM_PassFillObjectConstants)->Unit(benchmark::kMicrosecond);

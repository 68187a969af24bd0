// Interior map processing.
//
// BM_InteriorMapProcess processes a map of n x n cells on two floors tiled with rooms of 4 x 4
// cells, each joined to its east and north neighbours by a door and every fourth room of the
// upper floor open to the room below; the counter is cells processed per second. Argument: n.
// BM_InteriorMapBaseline walks the same cells in the same order over flat arrays, reading each
// cell's four neighbours and writing one value, the floor the map's grid passes stand on.

#include "common/QVBenchRoomGrid.h"
#include "content/manager/QVContentManager.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/script/QVScript.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int32_t kRoomSize = 4;
constexpr int32_t kFloors = 2;

QVSmartReference<QVInteriorMap> MakeTiledMap(QVContentManager& ioContent, int32_t inSize)
{
    const int32_t rooms = inSize / kRoomSize;
    return QVMakeBenchRoomGrid(ioContent, QVBenchRoomGrid{kRoomSize, rooms, rooms, kFloors, "Door", false});
}

void BM_InteriorMapProcess(benchmark::State& ioState)
{
    QVScript script;
    script.Open();
    auto content = std::make_unique<QVContentManager>();
    script.RunString("__type = { ClassName = 'Door', IsDoor = true, DoorSize = 1 }");
    content->RegisterEntityType(script.GetGlobal("__type"));
    const int32_t size = static_cast<int32_t>(ioState.range(0));
    QVSmartReference<QVInteriorMap> map = MakeTiledMap(*content, size);
    for (auto _ : ioState)
    {
        map->Process();
        benchmark::DoNotOptimize(map->GetCellFlags(1, 1, 0));
    }
    ioState.SetItemsProcessed(ioState.iterations() * size * size * kFloors);
}
BENCHMARK(BM_InteriorMapProcess)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_InteriorMapBaseline(benchmark::State& ioState)
{
    const int32_t size = static_cast<int32_t>(ioState.range(0));
    std::vector<uint32_t> cells(static_cast<size_t>(size) * size * kFloors, 0);
    std::vector<int32_t> owners(cells.size(), 1);
    auto owner = [&](int32_t x, int32_t y, int32_t z) {
        return x < 0 || y < 0 || x >= size || y >= size ? 0 : owners[x + size * (y + size * z)];
    };
    for (auto _ : ioState)
    {
        for (int32_t z = 0; z < kFloors; ++z)
            for (int32_t y = 0; y < size; ++y)
                for (int32_t x = 0; x < size; ++x)
                {
                    const int32_t o = owner(x, y, z);
                    cells[x + size * (y + size * z)] = (owner(x, y + 1, z) != o) | (owner(x, y - 1, z) != o) << 1 |
                                                       (owner(x - 1, y, z) != o) << 2 | (owner(x + 1, y, z) != o) << 3;
                }
        benchmark::DoNotOptimize(cells.data());
    }
    ioState.SetItemsProcessed(ioState.iterations() * size * size * kFloors);
}
BENCHMARK(BM_InteriorMapBaseline)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);
} // namespace

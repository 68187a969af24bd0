// Interior generation building blocks.
//
// BM_RoomShapeGrowth grows room shapes the way the generator does (flood of the shape's cells,
// outline, growth from outline starts, finalisation with spur pruning), a new seed each
// iteration; the counter is cells evaluated or grown per second. Argument: the room radius in
// cells (an oval with a random edge and growth). BM_RoomShapeBaseline walks the same number of
// cells through an ordered map of records without the shape's rules, the floor the shape's
// bookkeeping stands on.
//
// BM_InteriorBoundsLargestGrid builds interior bounds round a hollow box hull that fills the
// largest grid the bounds allow (x -100..99, y -50..99, z -50..49 cells of 2 x 2 x 3: three
// million probes in a physics world of its own); the counter is cells probed per second.

#include "entities/QVObject.h"
#include "entities/physics/world/QVPhysicsSystem.h"
#include "interiors/agents/QVGenAgent.h"
#include "interiors/bounds/QVInteriorBounds.h"
#include "interiors/rooms/QVRoomShape.h"
#include "interiors/rooms/QVRoomShapeGrowth.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{
QVSLAtom Range(double inLow, double inHigh)
{
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    table->SetAtom(QVSLAtom::MakeNumber(0), QVSLAtom::MakeNumber(inLow));
    table->SetAtom(QVSLAtom::MakeNumber(1), QVSLAtom::MakeNumber(inHigh));
    return QVSLAtom(table.Get());
}

QVSmartReference<QVSLTable> RoomTable()
{
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    table->SetAtom(QVSLAtom::MakeString("Shape"), QVSLAtom::MakeString("Oval"));
    table->SetAtom(QVSLAtom::MakeString("RandomRange"), Range(0.4, 0.7));
    table->SetAtom(QVSLAtom::MakeString("GrowthChanceRange"), Range(0.2, 0.3));
    table->SetAtom(QVSLAtom::MakeString("GrowthRange"), Range(0.5, 1.5));
    return table;
}

void BM_RoomShapeGrowth(benchmark::State& ioState)
{
    const float radius = static_cast<float>(ioState.range(0)) + 0.5f;
    const QVSmartReference<QVSLTable> table = RoomTable();
    int64_t work = 0;
    int32_t seed = 1;
    for (auto _ : ioState)
    {
        QVSmartReference<QVRoomShape> shape(new QVRoomShape());
        QVGenAgent agent;
        agent.SetSeed(static_cast<uint32_t>(seed));
        agent.SetRadius(radius);
        shape->Init(table.Get(), seed++, radius, 0.3f);
        work += QVRoomShapeGrowth::Grow(*shape, agent);
        benchmark::DoNotOptimize(shape->GetCells().GetCount());
    }
    ioState.counters["cells/s"] = benchmark::Counter(static_cast<double>(work), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RoomShapeGrowth)->Arg(4)->Arg(8)->Arg(16);

void BM_RoomShapeBaseline(benchmark::State& ioState)
{
    const int32_t radius = static_cast<int32_t>(ioState.range(0));
    int64_t work = 0;
    for (auto _ : ioState)
    {
        std::map<QVGridCoord3D, QVRoomCellInfo> records;
        for (int32_t y = -radius; y <= radius; ++y)
            for (int32_t x = -radius; x <= radius; ++x)
                if (x * x + y * y <= radius * radius)
                    records[QVGridCoord3D(x, y, 0)].mState = 1.0f;
        work += static_cast<int64_t>(records.size());
        benchmark::DoNotOptimize(records.size());
    }
    ioState.counters["cells/s"] = benchmark::Counter(static_cast<double>(work), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RoomShapeBaseline)->Arg(4)->Arg(8)->Arg(16);

void BM_InteriorBoundsLargestGrid(benchmark::State& ioState)
{
    QVPhysicsSystem physics;
    physics.Init(1);
    // A box hull from cell (-100, -50, -50) to (100, 100, 50): 400 x 300 x 300 world units.
    QVSmartReference<QVGeometry> hull(new QVGeometry());
    hull->SetName("LargestHull");
    QVMakeBoxGeometry(*hull, 399.0f, 299.0f, 299.0f);
    for (QVVertex& vertex : *hull->GetVertices())
    {
        vertex.mPosition.y += 50.0f;
    }
    QVSmartReference<QVObject> mesh = hull->ClonePhysics(QV_CLONE_PHYSICS_MESH, QVVector(1.0f, 1.0f, 1.0f));
    QVSmartReference<QVObject> root(new QVObject());
    int64_t cells = 0;
    for (auto _ : ioState)
    {
        QVSmartReference<QVInteriorBounds> bounds(new QVInteriorBounds());
        bounds->Create(QVEnum("LargestHull"), 2, 3, QVVector(), QVVector(), mesh.Get(), root.Get());
        const QVGridCoord3D& n = bounds->GetDimensions();
        cells += static_cast<int64_t>(n.x) * n.y * n.z;
        benchmark::DoNotOptimize(bounds->GetCells().GetCount());
    }
    ioState.counters["cells/s"] = benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kIsRate);
    ioState.counters["cells"] = benchmark::Counter(static_cast<double>(cells) / static_cast<double>(ioState.iterations()));
}
BENCHMARK(BM_InteriorBoundsLargestGrid)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace

// Interior construction.
//
// BM_ConstructInterior builds a processed map of 40 rooms (5 x 4 rooms of 4 x 4 cells on two
// floors, doors to the east and north neighbours, every fourth upper room open to the room
// below; the rooms take the default tilesets "Bridge", "Engineering" and "XenoHall" in turn,
// registered from the default models) the way the game does: the physics tree of the whole
// interior and the render tree of every room. Counters: rooms built per second, and per map the
// pieces placed and the draw batches the render trees yield (their geometry nodes).
// BM_ConstructBaseline fetches the same number of pieces straight from the store (one clone each,
// no cell analysis, no placement): the floor the construction stands on.

#include "common/QVBenchRoomGrid.h"
#include "content/manager/QVContentManager.h"
#include "entities/QVObject.h"
#include "entities/QVObjectCodec.h"
#include "entities/physics/world/QVPhysicsSystem.h"
#include "interiors/construction/QVInteriorConstructor.h"
#include "interiors/map/QVInteriorMap.h"
#include "interiors/tilesets/QVTilesetPieceKind.h"
#include "interiors/tilesets/QVTilesetPieces.h"
#include "interiors/tilesets/QVTilesetRegistrar.h"
#include "render/content/QVRenderContentOps.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVRenderObjectCodec.h"
#include "runtime/math/QVCompassDir.h"
#include "runtime/script/QVScript.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{
constexpr int32_t kRoomSize = 4;
constexpr int32_t kRoomsX = 5;
constexpr int32_t kRoomsY = 4;
constexpr int32_t kFloors = 2;
const char* const kTilesets[] = {"Bridge", "Engineering", "XenoHall"};

// The content, physics and registered default tilesets, made once for every benchmark.
struct QVConstructionBench
{
    QVConstructionBench()
    {
        std::filesystem::current_path(std::filesystem::path(QV_BENCH_SOURCE_DIR) / "content");
        mPhysics.Init(1);
        QVObjectCodec::Install(&QVRenderObjectCodec::Get());
        mContent.SetObjectOps(&QVRenderContentOps::Get());
        mContent.SetModelOps(&QVRenderContentOps::Get());
        mScript.Open();
        mScript.RunString("__type = { ClassName = 'Door', IsDoor = true, DoorSize = 1 }");
        mContent.RegisterEntityType(mScript.GetGlobal("__type"));
        for (const char* name : kTilesets)
        {
            const std::string table = std::string("__tileset = { Name = '") + name + "', DisplayName = '" + name +
                                      "', FilePrefix = '" + name + "' }";
            mScript.RunString(table.c_str());
            mRegistrar.Register(mScript.GetGlobal("__tileset"));
        }
        mpMap = MakeMap();
    }

    QVSmartReference<QVInteriorMap> MakeMap()
    {
        QVSmartReference<QVInteriorMap> map = QVMakeBenchRoomGrid(mContent, QVBenchRoomGrid{kRoomSize, kRoomsX, kRoomsY, kFloors, "Door"});
        map->Process();
        return map;
    }

    QVPhysicsSystem mPhysics;
    QVScript mScript;
    QVContentManager mContent;
    QVTilesetPieces mPieces{mContent};
    QVTilesetRegistrar mRegistrar{mContent, mPieces};
    QVSmartReference<QVInteriorMap> mpMap;
};

QVConstructionBench& Bench()
{
    static QVConstructionBench bench;
    return bench;
}

// Pieces are the leaves of a room tree (under the cell objects and the caps object); geometry
// nodes are what the render side draws, one batch each.
void Count(QVObject& inNode, int64_t& ioGeometries)
{
    if (QVGeometry* geometry = inNode.AsGeometry())
        ioGeometries += geometry->GetVertices() && !geometry->GetVertices()->IsEmpty() ? 1 : 0;
    for (int32_t i = 0; i < inNode.GetChildCount(); ++i)
        Count(*inNode.GetChild(i), ioGeometries);
}

int64_t CountPieces(const QVObject& inRoom)
{
    int64_t pieces = 0;
    for (int32_t i = 0; i < inRoom.GetChildCount(); ++i)
        pieces += inRoom.GetChild(i)->GetChildCount();
    return pieces;
}

void BM_ConstructInterior(benchmark::State& ioState)
{
    QVConstructionBench& bench = Bench();
    QVInteriorConstructor constructor(bench.mContent);
    int64_t pieces = 0, batches = 0, rooms = 0;
    for (auto _ : ioState)
    {
        pieces = batches = 0;
        QVSmartReference<QVObject> physics = constructor.ConstructInteriorPhysics(*bench.mpMap);
        for (QVInteriorRoom& room : bench.mpMap->GetRooms())
        {
            QVSmartReference<QVObject> tree = constructor.ConstructRoom(room, false, *bench.mpMap);
            pieces += CountPieces(*tree);
            Count(*tree, batches);
        }
        rooms = bench.mpMap->GetRooms().GetCount();
        benchmark::DoNotOptimize(physics.Get());
    }
    ioState.counters["rooms/s"] = benchmark::Counter(static_cast<double>(rooms * ioState.iterations()),
                                                     benchmark::Counter::kIsRate);
    ioState.counters["rooms"] = static_cast<double>(rooms);
    ioState.counters["pieces"] = static_cast<double>(pieces);
    ioState.counters["draw_batches"] = static_cast<double>(batches);
}
BENCHMARK(BM_ConstructInterior)->Unit(benchmark::kMillisecond);

void BM_ConstructBaseline(benchmark::State& ioState)
{
    QVConstructionBench& bench = Bench();
    QVInteriorConstructor constructor(bench.mContent);
    int64_t pieces = 0;
    for (QVInteriorRoom& room : bench.mpMap->GetRooms())
        pieces += CountPieces(*constructor.ConstructRoom(room, false, *bench.mpMap));
    // Twice: the construction fetches the render and the physics pieces.
    pieces *= 2;
    QVTilesetPieceKey key;
    key.mTileset = QVEnum("Bridge");
    key.mKind = QV_PIECE_WALL;
    key.mVariant = 1;
    key.mTop = true;
    key.mBottom = true;
    for (auto _ : ioState)
    {
        for (int64_t i = 0; i < pieces; ++i)
        {
            QVSmartReference<QVObject> piece = bench.mPieces.FetchTilesetPiece(key, (i & 1) != 0);
            benchmark::DoNotOptimize(piece.Get());
        }
    }
    ioState.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_ConstructBaseline)->Unit(benchmark::kMillisecond);
} // namespace

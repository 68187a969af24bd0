// The interior's arrival in the real game: from the moment the xeno building asks for its
// interior (when it first comes near the player's character) until the player could walk in:
// the map generated on the generation thread (or read from its file), processed, its rooms made
// with their geometry, its physics built and every object of its creation list (doors,
// decorations, characters; one a frame) made. The game runs headless with its default options
// (MaxFramerate 90) in a 320 x 180 window, so that the software GPU keeps up with the frame
// limit, in a private copy of the default content.
//
// Argument 0: the default building and its generated interior. Argument 1: a 40-room interior
// (5 x 4 rooms of 2 x 2 cells on two floors, doors to the east and north neighbours, every
// fourth upper room open to the room below; the rooms take the default tilesets "Bridge",
// "Engineering" and "XenoHall" in turn). The hull's bounds hold too few cells for 40 generated
// rooms, so the building's class asks for no interior here: once the building is in the physics
// stage (as it is when its generated map arrives), the benchmark hands it the 40-room map
// through the message the generation context answers a request with (QV_MSG_ATTACH_INTERIOR_MAP),
// which the gameplay frame handles like a generated map; the "request" is that message's
// posting, so RequestToAttach holds no generation (the generator's time for 40 rooms is
// BM_InteriorGenOpenGrid/40 of bench_interiors).
//
// Counters (milliseconds unless named otherwise):
// - Arrival: request to walkable, wall time; RequestToAttach the part until the map is attached
//   (generation and its message), AttachToReady the rest; ArrivalFrames the frames in between.
// - ArrivalWork*: the gameplay frame's own work (its messages and update) over those frames,
//   median and worst; ArrivalPass* the whole pass (pacing, render hand-over and garbage
//   collection included); ArrivalLockWaitWorst the longest a frame stood blocked in locks.
//   FramePeriod is one frame at the frame limit; ArrivalOverPeriod counts the frames whose work
//   took longer (the target is none). AttachWork is the work of the frame that attached the map
//   and WorstAfterAttach the frames from that one to the worst frame (0: the attach frame).
// - Rooms (the processed map's), Children (its creation list).
// - Argument 0 only, the player walked by the keys to three cells before the entrance, then
//   three cells into the entrance room, standing still for 300 frames at each after 30 frames
//   of settling: Outside* and Inside* (work and pass, median and P99), InsideToOutside the ratio
//   of the work medians.

#include "common/QVBenchContent.h"
#include "common/QVBenchPassHook.h"
#include "common/QVBenchPercentile.h"
#include "common/QVBenchRoomGrid.h"
#include "common/QVBenchSmallWindow.h"
#include "common/QVBenchSteering.h"

#include "content/manager/QVContentManager.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "interiors/map/QVInteriorMap.h"
#include "main/QVEngineSetup.h"
#include "planets/QVGenerationMessages.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVMutex.h"
#include "runtime/math/QVCompassDir.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kPassLimit = 20000;
// Frames the interior may take from its request to walkable before the benchmark gives up.
constexpr int kArrivalLimit = 3000;
constexpr int kSettlePasses = 30;
constexpr int kMeasuredPasses = 300;
constexpr int32_t kRoomSize = 2;
constexpr int32_t kRoomsX = 5;
constexpr int32_t kRoomsY = 4;
constexpr int32_t kFloors = 2;

double Milliseconds(Clock::duration inTime)
{
    return std::chrono::duration<double, std::milli>(inTime).count();
}

// Replaces the first occurrence of inFrom in a file of the content copy; false when absent.
bool ReplaceInFile(const std::filesystem::path& inFile, const std::string& inFrom, const std::string& inTo)
{
    std::ifstream in(inFile, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t at = text.find(inFrom);
    if (at == std::string::npos)
        return false;
    text.replace(at, inFrom.size(), inTo);
    std::ofstream(inFile, std::ios::binary) << text;
    return true;
}

// The 40-room map, unprocessed as a generated map arrives; gameplay thread (the game's content
// knows the tilesets and the door type).
QVSmartReference<QVInteriorMap> MakeFortyRoomMap()
{
    return QVMakeBenchRoomGrid(QVContentManager::Get(), QVBenchRoomGrid{kRoomSize, kRoomsX, kRoomsY, kFloors, "XenoDoor"});
}

// The xeno building, once it is in the physics stage; null before.
QVEntity* FindBuildingInPhysics(QVScene& inScene)
{
    constexpr int32_t kPhysicsStage = 6;
    for (QVEntity* entity : inScene.GetAllEntities())
        if (entity->GetScript().GetString("Name", "") == QVString("XenoBuilding") &&
            entity->GetLifecycleStage() >= kPhysicsStage)
            return entity;
    return nullptr;
}

// Whether the entity is the xeno building (the depot's interior, read from its file at once,
// is no arrival to measure).
bool IsXenoBuilding(const QVEntity* inEntity)
{
    return inEntity && inEntity->GetScript().GetString("Name", "") == QVString("XenoBuilding");
}

// The xeno building's interior entity; null before there is one.
QVInteriorEntity* FindInterior(QVScene& inScene)
{
    for (QVEntity* entity : inScene.GetAllEntities())
        if (QVInteriorEntity* interior = entity->AsInteriorEntity())
            if (IsXenoBuilding(interior->GetOwner()))
                return interior;
    return nullptr;
}

// The xeno building has asked for its interior: it waits for the generated map or has its
// interior.
bool InteriorRequested(QVScene& inScene)
{
    for (QVEntity* entity : inScene.GetAllEntities())
        if (IsXenoBuilding(entity) && (entity->IsInteriorCreated() || entity->GetInteriorEntity()))
            return true;
    return false;
}

// The player could walk in: the interior has its processed map, its physics and every child of
// its creation list, and every room of the map has its entity with its geometry built and handed
// to the render side. Otherwise outMissing says what is missing.
bool IsWalkable(const QVInteriorEntity& inInterior, std::string& outMissing)
{
    const QVInteriorMap* map = inInterior.GetProcessedMap();
    if (!map)
    {
        outMissing = "no processed map";
        return false;
    }
    if (!inInterior.IsReady())
    {
        const QVEntity* owner = inInterior.GetOwner();
        outMissing = "not ready: " + std::to_string(inInterior.GetChildrenToCreate().GetCount()) +
                     " children to create, process level " + std::to_string(inInterior.GetLifecycleStage()) +
                     " (its owner's " + std::to_string(owner ? owner->GetLifecycleStage() : 0) + ")";
        return false;
    }
    std::set<uint32_t> seeds;
    for (const QVInteriorRoom& room : map->GetRooms())
        seeds.insert(static_cast<uint32_t>(room.mSeed));
    if (inInterior.GetRoomIDs().size() != seeds.size())
    {
        outMissing = std::to_string(inInterior.GetRoomIDs().size()) + " room entities for " +
                     std::to_string(seeds.size()) + " rooms";
        return false;
    }
    for (const uint32_t seed : seeds)
    {
        QVEntity* room = inInterior.GetRoomEntity(seed);
        QVObject* object = room ? room->GetObject3D() : nullptr;
        if (!object || object->GetChildCount() == 0 || !room->GetObject3DID().IsValid())
        {
            outMissing = "room " + std::to_string(seed) + " has no geometry on the render side";
            return false;
        }
    }
    return true;
}

// The point of the map's grid coordinate in the interior's frame.
QVVector PointOfGrid(const QVInteriorMap& inMap, const QVVector& inGrid)
{
    const QVVector& cell = inMap.GetGridSize();
    const QVVector& offset = inMap.GetOriginOffset();
    return QVVector(inGrid.x * cell.x - offset.x, inGrid.y * cell.y - offset.y, inGrid.z * cell.z - offset.z);
}

// The run's first "<ERROR>" line of the game's log, or "none".
std::string FirstLogError(const std::filesystem::path& inFolder)
{
    std::ifstream log(inFolder / "TolvarLog.txt");
    std::string line;
    while (std::getline(log, line))
        if (line.find("<ERROR>") != std::string::npos)
            return line;
    return "none";
}

bool IsWaitingForLoading(QVGameplayContext& inGameplay)
{
    QVScript* script = inGameplay.GetScript();
    return script && script->GetGlobal("gGame").GetTableValue("LoadingWait").IsTable();
}

// The measures of a stretch of frames, a value per frame.
struct Frames
{
    void Add(double inWork, double inPass)
    {
        mWork.push_back(inWork);
        mPass.push_back(inPass);
    }
    std::vector<double> mWork;
    std::vector<double> mPass;
};

enum class Stage
{
    WaitRequest,
    Arriving,
    ToOutside,
    Outside,
    ToInside,
    Inside,
    Done,
};

void BM_InteriorArrival(benchmark::State& ioState)
{
    const bool fortyRooms = ioState.range(0) == 1;
    const std::filesystem::path folder = QVCopyBenchGameContent("/tmp/qv_interior_arrival_bench_XXXXXX");
    QVStartBenchInPlay(folder);
    QVUseBenchSmallWindow(folder);
    bool prepared = true;
    if (fortyRooms)
        prepared = ReplaceInFile(folder / "Scripts" / "Gameplay" / "QVBuilding.lua",
                                 "InteriorGenerator = \"XenoBuildingGenerator\",", "");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    QVSetUpEngine();

    Stage stage = Stage::WaitRequest;
    Frames arrival, outside, inside;
    double framePeriod = 0.0;
    double lockWaitWorst = 0.0;
    double arrivalMs = 0.0, requestToAttach = 0.0, attachWork = 0.0;
    int requestPass = 0, attachPass = 0, readyPass = 0, worstPass = 0, rooms = 0, children = 0;
    bool leftInside = false;
    std::string missing;
    QVBenchSteering steering;
    QVVector outsidePoint, insidePoint;
    int settleUntil = 0;
    for (auto _ : ioState)
    {
        Clock::time_point passStart = Clock::now();
        Clock::time_point requestTime;
        QVLockWaits lastWaits = QVMutex::GetThreadWaits();
        gBenchPass = 0;
        gBenchClosePass = kPassLimit;
        gBenchPassWork = [&](int inPass) {
            // The hook runs at the start of a pass: what it reads is the frame just finished.
            const Clock::time_point now = Clock::now();
            const Clock::time_point frameStart = passStart;
            const double pass = Milliseconds(now - passStart);
            passStart = now;
            QVGameplayContext& gameplay = *QVBenchGame().GetGameplay();
            const double work = gameplay.GetFrameWorkTime() * 1000.0;
            const QVLockWaits waits = QVMutex::GetThreadWaits();
            const double lockWait = static_cast<double>(waits.mNanoseconds - lastWaits.mNanoseconds) / 1e6;
            lastWaits = waits;
            if (inPass == 1)
            {
                const int limit = gameplay.GetOption("MaxFramerate").AsInt(0);
                framePeriod = limit > 0 ? 1000.0 / limit : 0.0;
                return;
            }
            QVScene* scene = gameplay.GetCurrentScene();
            if (!scene || stage == Stage::Done)
                return;
            if (stage == Stage::WaitRequest && fortyRooms)
            {
                QVEntity* building = FindBuildingInPhysics(*scene);
                if (!building)
                    return;
                const QVSmartReference<QVInteriorMap> map = MakeFortyRoomMap();
                QVMessage* message = QVMessage::Acquire(QV_MSG_ATTACH_INTERIOR_MAP);
                message->AddArgument(building->GetID());
                message->AddArgument(map.Get());
                message->Send(QVContext::QV_KIND_GAMEPLAY);
                // The frame that starts now handles the message; it is the first one measured.
                requestTime = now;
                requestPass = inPass + 1;
                stage = Stage::Arriving;
                return;
            }
            if (stage == Stage::WaitRequest)
            {
                if (!InteriorRequested(*scene))
                    return;
                // The frame just finished asked for the interior.
                requestTime = frameStart;
                requestPass = inPass;
                stage = Stage::Arriving;
            }
            QVInteriorEntity* interior = FindInterior(*scene);
            if (stage == Stage::Arriving)
            {
                arrival.Add(work, pass);
                lockWaitWorst = std::max(lockWaitWorst, lockWait);
                if (work >= *std::max_element(arrival.mWork.begin(), arrival.mWork.end()))
                    worstPass = inPass;
                if (interior && interior->GetProcessedMap() && !attachPass)
                {
                    attachPass = inPass;
                    attachWork = work;
                    requestToAttach = Milliseconds(now - requestTime);
                }
                if (!interior)
                    missing = "no interior";
                else if (IsWalkable(*interior, missing))
                {
                    readyPass = inPass;
                    arrivalMs = Milliseconds(now - requestTime);
                    std::set<int32_t> seeds;
                    for (const QVInteriorRoom& room : interior->GetProcessedMap()->GetRooms())
                        seeds.insert(room.mSeed);
                    rooms = static_cast<int>(seeds.size());
                    children = interior->GetCreationList().GetCount();
                    stage = fortyRooms ? Stage::Done : Stage::ToOutside;
                }
                else if (inPass - requestPass > kArrivalLimit)
                    stage = Stage::Done;
                if (stage == Stage::Done)
                    gBenchClosePass = inPass + 1;
                return;
            }
            QVEntity* player = scene->GetPlayerControlledActor();
            if (!interior || !player || IsWaitingForLoading(gameplay))
                return;
            const QVInteriorMap& map = *interior->GetProcessedMap();
            switch (stage)
            {
            case Stage::ToOutside:
            {
                // Three cells before the entrance's doorway on the interior's floor, and three
                // past it, half a cell west of the entrance's centre line (the inner door, two
                // cells wide, opens onto the entrance room over its west half).
                const QVVector origin = map.GetOriginVector();
                outsidePoint = PointOfGrid(map, QVVector(origin.x - 0.5f, origin.y - 3.0f, origin.z));
                insidePoint = PointOfGrid(map, QVVector(origin.x - 0.5f, origin.y + 3.0f, origin.z));
                if (steering.Toward(*player, *interior, outsidePoint) < 0.5)
                {
                    steering.Release();
                    settleUntil = inPass + kSettlePasses;
                    stage = Stage::Outside;
                }
                break;
            }
            case Stage::Outside:
                if (inPass > settleUntil)
                    outside.Add(work, pass);
                if (static_cast<int>(outside.mWork.size()) >= kMeasuredPasses)
                    stage = Stage::ToInside;
                break;
            case Stage::ToInside:
                if (steering.Toward(*player, *interior, insidePoint) < 1.5 && player->GetCurrentInterior() == interior)
                {
                    steering.Release();
                    settleUntil = inPass + kSettlePasses;
                    stage = Stage::Inside;
                }
                break;
            case Stage::Inside:
                if (inPass > settleUntil)
                {
                    inside.Add(work, pass);
                    leftInside = leftInside || player->GetCurrentInterior() != interior;
                }
                if (static_cast<int>(inside.mWork.size()) >= kMeasuredPasses)
                {
                    stage = Stage::Done;
                    gBenchClosePass = inPass + 1;
                }
                break;
            default:
                break;
            }
        };
        QVBenchRunGame();
    }
    const std::string firstError = FirstLogError(folder);
    if (std::getenv("QV_BENCH_PROGRESS"))
        for (size_t i = 0; i < arrival.mWork.size(); ++i)
            std::fprintf(stderr, "arrival frame %zu (pass %d): work %.2f ms, pass %.2f ms\n", i,
                         requestPass + static_cast<int>(i), arrival.mWork[i], arrival.mPass[i]);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);

    if (!prepared)
        ioState.SkipWithError("the building's class does not name its interior generator");
    else if (!requestPass)
        ioState.SkipWithError("the building never asked for its interior");
    else if (!readyPass)
    {
        // The message must outlive the call.
        static std::string message;
        message = "the interior did not become walkable: " + missing + "; first log error: " + firstError;
        ioState.SkipWithError(message.c_str());
    }
    else if (!fortyRooms && inside.mWork.size() < static_cast<size_t>(kMeasuredPasses))
        ioState.SkipWithError("the player did not get inside");
    else if (leftInside)
        ioState.SkipWithError("the player left the interior while the frames inside were measured");

    ioState.counters["Arrival"] = arrivalMs;
    ioState.counters["RequestToAttach"] = requestToAttach;
    ioState.counters["AttachToReady"] = arrivalMs - requestToAttach;
    ioState.counters["ArrivalFrames"] = static_cast<double>(arrival.mWork.size());
    ioState.counters["ArrivalWorkMedian"] = QVBenchPercentile(arrival.mWork, 50);
    ioState.counters["ArrivalWorkWorst"] = QVBenchPercentile(arrival.mWork, 100);
    ioState.counters["ArrivalPassMedian"] = QVBenchPercentile(arrival.mPass, 50);
    ioState.counters["ArrivalPassWorst"] = QVBenchPercentile(arrival.mPass, 100);
    ioState.counters["ArrivalLockWaitWorst"] = lockWaitWorst;
    ioState.counters["FramePeriod"] = framePeriod;
    ioState.counters["ArrivalOverPeriod"] = static_cast<double>(
        std::count_if(arrival.mWork.begin(), arrival.mWork.end(), [&](double inWork) { return inWork > framePeriod; }));
    ioState.counters["AttachWork"] = attachWork;
    ioState.counters["WorstAfterAttach"] = static_cast<double>(worstPass - attachPass);
    ioState.counters["Rooms"] = static_cast<double>(rooms);
    ioState.counters["Children"] = static_cast<double>(children);
    if (fortyRooms)
        return;
    ioState.counters["OutsideWorkMedian"] = QVBenchPercentile(outside.mWork, 50);
    ioState.counters["OutsideWorkP99"] = QVBenchPercentile(outside.mWork, 99);
    ioState.counters["OutsidePassMedian"] = QVBenchPercentile(outside.mPass, 50);
    ioState.counters["OutsidePassP99"] = QVBenchPercentile(outside.mPass, 99);
    ioState.counters["InsideWorkMedian"] = QVBenchPercentile(inside.mWork, 50);
    ioState.counters["InsideWorkP99"] = QVBenchPercentile(inside.mWork, 99);
    ioState.counters["InsidePassMedian"] = QVBenchPercentile(inside.mPass, 50);
    ioState.counters["InsidePassP99"] = QVBenchPercentile(inside.mPass, 99);
    const double outsideMedian = QVBenchPercentile(outside.mWork, 50);
    ioState.counters["InsideToOutside"] = outsideMedian > 0.0 ? QVBenchPercentile(inside.mWork, 50) / outsideMedian : 0.0;
}
} // namespace

// 0: the default building's generated interior; 1: a 40-room interior handed to the building.
BENCHMARK(BM_InteriorArrival)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

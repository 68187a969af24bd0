#include "entities/components/interior/QVRoomPressureComponent.h"

#include "entities/QVEncodeContext.h"
#include "entities/capabilities/QVInteriorCells.h"
#include "entities/capabilities/QVInteriorMapOwner.h"
#include "entities/capabilities/QVRoomInterior.h"
#include "entities/capabilities/QVTerrainSurface.h"
#include "entities/entity/QVDoorEntity.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVRoomEntity.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVMessage.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/text/QVString.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace
{
// Air crosses an open door at this many times the pressure difference per second.
constexpr float QV_FLOW_RATE = 10.0f;
// A room cut off from every breach regains this much pressure per second.
constexpr float QV_REFILL_RATE = 0.33f;

// The air pressure outside the interior: that of the planet its owner (the building or vehicle
// carrying it) is on, at the owner. The interior is a worldspace of its own, without air: read
// there, a building on a planet with air vented into vacuum. 0 on no planet (space).
float GetOutsidePressure(QVEntity& ioInterior)
{
    QVRoomInterior* rooms = ioInterior.GetRoomInterior();
    QVEntity* owner = rooms ? rooms->GetInteriorOwner() : nullptr;
    QVEntity& outside = owner ? *owner : ioInterior;
    QVWorldspaceEntity* planet = outside.GetPlanet();
    const QVTerrainSurface* surface = planet ? planet->GetTerrainSurface() : nullptr;
    return surface ? surface->GetAirPressure(outside) : 0.0f;
}

QVDoorEntity* FindDoor(QVEntityHost& ioHost, QVID inDoorID)
{
    QVEntity* entity = inDoorID.IsValid() ? ioHost.FindEntity(inDoorID) : nullptr;
    return entity ? entity->AsDoorEntity() : nullptr;
}

QVRoomEntity* FindRoom(QVEntity& ioInterior, int32_t inRoomID)
{
    QVRoomInterior* rooms = ioInterior.GetRoomInterior();
    const QVID id = rooms ? rooms->GetRoomEntityID(inRoomID) : QVID::None();
    QVEntity* entity = id.IsValid() ? ioInterior.GetHost().FindEntity(id) : nullptr;
    return entity ? entity->AsRoomEntity() : nullptr;
}

// The name of the venting particles of the door at the grid position: one blank after the
// prefix, the coordinates apart by dots.
QVEnum GetVentName(const QVGridCoord3D& inGrid)
{
    char name[96];
    std::snprintf(name, sizeof(name), "RoomAirDepressurize %d.%d.%d", inGrid.x, inGrid.y, inGrid.z);
    return QVEnum(name);
}

// The door's grid position: the map's grid coordinate of its place in the interior, rounded.
QVGridCoord3D GetDoorGridPos(const QVInteriorCells& inCells, const QVEntity& inDoor)
{
    const QVPreciseVector& at = inDoor.GetLocalTransform().mTranslation;
    const QVVector grid = inCells.GetGridPosForPosition(
        QVVector(static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.z)));
    return QVGridCoord3D(static_cast<int32_t>(std::round(grid.x)), static_cast<int32_t>(std::round(grid.y)),
                         static_cast<int32_t>(std::round(grid.z)));
}

// Whether every room the update visits that has an entity knows its doors. A room's door
// connections are built only once its interior's owner and door entities exist (after a load,
// some frames after this record was decoded); a room read before that would count as shut and
// refill, losing the state the save kept.
bool AreRoomsConnected(QVEntity& ioInterior, const QVRoomPressureComponent::Table& inCurrent,
                       const QVArray<int32_t>& inBreachRooms)
{
    for (const auto& [key, entry] : inCurrent)
    {
        (void)key;
        const QVRoomEntity* room = FindRoom(ioInterior, entry.mRoomSeed);
        if (room && !room->HasDoorConnections())
            return false;
    }
    for (int32_t i = 0; i < inBreachRooms.GetCount(); ++i)
    {
        const QVRoomEntity* room = FindRoom(ioInterior, inBreachRooms[i]);
        if (room && !room->HasDoorConnections())
            return false;
    }
    return true;
}

// The room's doors as the update reads them; the doors are kept open or let go as the
// interior's script asks, opening each once when it is first forced.
void ReadRoomDoors(QVEntity& ioInterior, const QVInteriorCells& inCells, QVRoomEntity& ioRoom, bool inAllDoorsOpen,
                   QVRoomPressureRoom& outRoom)
{
    QVEntityHost& host = ioInterior.GetHost();
    outRoom.mRoomID = ioRoom.GetID();
    const QVArray<QVRoomDoorConnection>& connections = ioRoom.GetDoorConnections();
    for (int32_t i = 0; i < connections.GetCount(); ++i)
    {
        const QVRoomDoorConnection& connection = connections[i];
        QVRoomPressureDoor& door = outRoom.mDoors.AddDefault();
        door.mDoorID = connection.mDoorID;
        door.mNeighbourRoomID = connection.mNeighbourRoomID;
        door.mLeadsOutside = !connection.mNeighbourID.IsValid();
        QVDoorEntity* entity = FindDoor(host, connection.mDoorID);
        if (!entity)
            continue;
        door.mDoorPresent = true;
        door.mOpenFactor = entity->GetOpenFactor();
        if (entity->GetForceOpen() != inAllDoorsOpen)
        {
            entity->SetForceOpen(inAllDoorsOpen);
            if (inAllDoorsOpen)
                entity->OpenDoor(nullptr);
        }
        if (entity->GetRoomAtLocalOffset(QVVector(0.0f, 0.5f, 0.0f)) == &ioRoom)
            door.mVentDirection = QVVector(0.0f, -1.0f, 0.0f);
        door.mGridPos = GetDoorGridPos(inCells, *entity);
    }
}
} // namespace

bool QVRoomPressureComponent::Init(QVEntity& ioEntity)
{
    mBreachRooms.Reset();
    mCurrentIsA = true;
    mTableA.clear();
    mTableB.clear();
    QVInteriorMapOwner* owner = ioEntity.IsInteriorEntity() ? ioEntity.GetInteriorMapOwner() : nullptr;
    const QVInteriorCells* cells = owner ? owner->GetInteriorCells() : nullptr;
    if (!cells)
        return false;
    InitFromCells(*cells);
    return true;
}

void QVRoomPressureComponent::InitFromCells(const QVInteriorCells& inCells)
{
    static const QVEnum defaultFog("RoomFogDefault");
    mBreachRooms.Reset();
    mCurrentIsA = true;
    mTableA.clear();
    for (int32_t i = 0; i < inCells.GetMapRoomCount(); ++i)
    {
        const int32_t id = inCells.GetMapRoomID(i);
        QVRoomPressureEntry& entry = mTableA[id];
        entry.mRoomSeed = id;
        const QVEnum fog = inCells.GetMapRoomFog(i);
        entry.mFogType = fog.IsEmpty() ? defaultFog : fog;
        if (inCells.HasOutsideDoor(i))
            mBreachRooms.Add(id);
    }
    mTableB = mTableA;
}

void QVRoomPressureComponent::UpdateInterior(QVEntity& ioInterior, float inSeconds)
{
    const QVScriptVar& script = ioInterior.GetScript();
    const bool allDoorsOpen = script.GetBool("AllDoorsOpen", false);
    const QVEnum particles(script.GetString("DepressurizeParticles", "RoomAirDepressurize"));
    QVInteriorMapOwner* owner = ioInterior.GetInteriorMapOwner();
    const QVInteriorCells* cells = owner ? owner->GetInteriorCells() : nullptr;
    if (!cells)
        return;
    // As without a map: nothing changes and the tables keep their roles until the doors are known.
    if (!AreRoomsConnected(ioInterior, GetCurrent(), mBreachRooms))
        return;

    QVRoomPressureLayout layout;
    layout.mOutside = GetOutsidePressure(ioInterior);
    // Every room the update visits: those of the current table and the breach rooms.
    for (const auto& [key, entry] : GetCurrent())
    {
        (void)key;
        if (layout.mRooms.count(entry.mRoomSeed) != 0)
            continue;
        if (QVRoomEntity* room = FindRoom(ioInterior, entry.mRoomSeed))
            ReadRoomDoors(ioInterior, *cells, *room, allDoorsOpen, layout.mRooms[entry.mRoomSeed]);
    }
    for (int32_t i = 0; i < mBreachRooms.GetCount(); ++i)
    {
        if (layout.mRooms.count(mBreachRooms[i]) != 0)
            continue;
        if (QVRoomEntity* room = FindRoom(ioInterior, mBreachRooms[i]))
            ReadRoomDoors(ioInterior, *cells, *room, allDoorsOpen, layout.mRooms[mBreachRooms[i]]);
    }

    QVRoomPressureOutput output;
    Step(layout, inSeconds, output);

    QVEntityHost& host = ioInterior.GetHost();
    for (int32_t i = 0; i < output.mVents.GetCount(); ++i)
    {
        const QVRoomPressureVent& vent = output.mVents[i];
        if (QVDoorEntity* door = FindDoor(host, vent.mDoorID))
            door->SetParticleSystemDirected(GetVentName(vent.mGridPos), particles, vent.mStrength,
                                            QVVector(0.0f, 0.0f, 1.5f), vent.mDirection);
    }
    QVEntityScene* scene = ioInterior.GetScene();
    QVEntity* player = scene ? scene->GetPlayerControlledActor() : nullptr;
    QVEntity* playerRoom = player ? player->GetCurrentRoom() : nullptr;
    for (int32_t i = 0; i < output.mFogs.GetCount(); ++i)
    {
        const QVRoomPressureFog& fog = output.mFogs[i];
        QVMessage* message = QVMessage::Acquire(QV_MSG_ROOM_SET_FOG);
        message->AddArgument(fog.mRoomID);
        message->AddArgument(fog.mFogType);
        message->AddArgument(fog.mPressure);
        host.PostRenderMessage(message);
        if (playerRoom && playerRoom->GetID() == fog.mRoomID)
        {
            if (QVContext* context = QVContextBlock::GetForThread().mpGameplay)
                context->SetDebugInfo("Room Pressure", QVString(fog.mPressure));
        }
    }
}

void QVRoomPressureComponent::Step(const QVRoomPressureLayout& inLayout, float inSeconds,
                                   QVRoomPressureOutput& ioOutput)
{
    Table& next = GetNext();
    for (auto& [key, entry] : next)
    {
        (void)key;
        entry.mDepressurizing = false;
    }
    // A breach: a room with a door leading outside that is open, or whose door entity is missing.
    for (int32_t i = 0; i < mBreachRooms.GetCount(); ++i)
    {
        const auto room = inLayout.mRooms.find(mBreachRooms[i]);
        if (room == inLayout.mRooms.end())
            continue;
        const QVArray<QVRoomPressureDoor>& doors = room->second.mDoors;
        for (int32_t d = 0; d < doors.GetCount(); ++d)
        {
            if (doors[d].mLeadsOutside && (!doors[d].mDoorPresent || doors[d].mOpenFactor > 0.0f))
            {
                Flood(inLayout, mBreachRooms[i]);
                break;
            }
        }
    }

    const Table& current = GetCurrent();
    for (const auto& [key, entry] : current)
    {
        (void)key;
        const auto room = inLayout.mRooms.find(entry.mRoomSeed);
        if (room == inLayout.mRooms.end())
        {
            // The room has no entity: its next entry keeps its older value.
            GetNext().try_emplace(entry.mRoomSeed).first->second.mRoomSeed = entry.mRoomSeed;
            continue;
        }
        QVRoomPressureEntry& out = next.try_emplace(entry.mRoomSeed).first->second;
        out.mRoomSeed = entry.mRoomSeed;
        const QVArray<QVRoomPressureDoor>& doors = room->second.mDoors;
        int32_t openCount = 0;
        for (int32_t d = 0; d < doors.GetCount(); ++d)
            openCount += doors[d].IsOpen() ? 1 : 0;

        // Later doors of the room see the pressure the earlier ones already changed.
        float pressure = entry.mAirPressure;
        for (int32_t d = 0; openCount > 0 && d < doors.GetCount(); ++d)
        {
            const QVRoomPressureDoor& door = doors[d];
            if (!door.IsOpen())
                continue;
            const float behind = GetPressureBehind(door.mNeighbourRoomID, inLayout.mOutside);
            const float flow = (behind - pressure) * QV_FLOW_RATE * inSeconds / static_cast<float>(openCount);
            pressure += flow;
            // Full strength once the room holds 0.2 and loses 0.002 through the door.
            const float strength = QVRemapClamped(entry.mAirPressure, 0.0f, 0.2f, 0.0f, 1.0f) *
                                   QVRemapClamped(flow, 0.0f, -0.002f, 0.0f, 1.0f);
            if (strength > 0.0f)
            {
                QVRoomPressureVent& vent = ioOutput.mVents.AddDefault();
                vent.mDoorID = door.mDoorID;
                vent.mGridPos = door.mGridPos;
                vent.mStrength = strength;
                vent.mDirection = door.mVentDirection;
            }
        }
        if (!entry.mDepressurizing && pressure < 1.0f)
            pressure += QV_REFILL_RATE * inSeconds;
        // Not-a-number fails both comparisons and becomes 0.
        pressure = pressure > 1.0f ? 1.0f : (pressure >= 0.0f ? pressure : 0.0f);
        out.mAirPressure = pressure;

        QVRoomPressureFog& fog = ioOutput.mFogs.AddDefault();
        fog.mRoomID = room->second.mRoomID;
        fog.mFogType = out.mFogType;
        fog.mPressure = pressure;
    }
    mCurrentIsA = !mCurrentIsA;
}

void QVRoomPressureComponent::Flood(const QVRoomPressureLayout& inLayout, int32_t inRoomID)
{
    // Each room is marked before its neighbours are visited, so the walk ends after every room
    // once; a list of rooms to visit keeps the stack flat however long the chain.
    QVArray<int32_t> pending(1);
    pending.Add(inRoomID);
    Table& next = GetNext();
    while (!pending.IsEmpty())
    {
        const int32_t id = pending[pending.GetCount() - 1];
        pending.RemoveAt(pending.GetCount() - 1);
        QVRoomPressureEntry& entry = next.try_emplace(id).first->second;
        if (entry.mDepressurizing)
            continue;
        // A room first met here gets its own identifier as seed.
        if (entry.mRoomSeed == 0)
            entry.mRoomSeed = id;
        entry.mDepressurizing = true;
        const auto room = inLayout.mRooms.find(id);
        if (room == inLayout.mRooms.end())
            continue;
        const QVArray<QVRoomPressureDoor>& doors = room->second.mDoors;
        // Pushed last first, so the rooms are visited in door order.
        for (int32_t d = doors.GetCount() - 1; d >= 0; --d)
        {
            if (doors[d].IsOpen() && !doors[d].mLeadsOutside)
                pending.Add(doors[d].mNeighbourRoomID);
        }
    }
}

float QVRoomPressureComponent::GetPressureBehind(int32_t inRoomID, float inOutside) const
{
    const Table& current = GetCurrent();
    const auto found = current.find(inRoomID);
    return found == current.end() ? inOutside : found->second.mAirPressure;
}

float QVRoomPressureComponent::GetRoomAirPressure(int32_t inRoomID) const
{
    const Table& current = GetCurrent();
    const auto found = current.find(inRoomID);
    return found == current.end() ? 1.0f : found->second.mAirPressure;
}

QVVector QVRoomPressureComponent::GetAirDecompressionForce(QVEntity& ioInterior, QVEntity& ioEntity) const
{
    QVEntity* roomEntity = ioEntity.GetCurrentRoom();
    QVRoomEntity* room = roomEntity ? roomEntity->AsRoomEntity() : nullptr;
    if (!room)
        return QVVector(0.0f, 0.0f, 0.0f);
    const float outside = GetOutsidePressure(ioInterior);
    const float pressure = GetRoomAirPressure(static_cast<int32_t>(room->GetSeed()));
    if (pressure == 0.0f)
        return QVVector(0.0f, 0.0f, 0.0f);
    QVArray<QVVector> toDoors(1);
    QVArray<float> behindDoors(1);
    const QVArray<QVRoomDoorConnection>& connections = room->GetDoorConnections();
    for (int32_t i = 0; i < connections.GetCount(); ++i)
    {
        QVDoorEntity* door = FindDoor(ioInterior.GetHost(), connections[i].mDoorID);
        if (!door || !(door->GetOpenFactor() > 0.0f))
            continue;
        toDoors.Add(ioEntity.GetLocalVectorTo(door, QVVector(0.0f, 0.0f, 0.0f)));
        behindDoors.Add(GetPressureBehind(connections[i].mNeighbourRoomID, outside));
    }
    return ComputeDecompressionForce(pressure, toDoors, behindDoors);
}

QVVector QVRoomPressureComponent::ComputeDecompressionForce(float inPressure, const QVArray<QVVector>& inToDoors,
                                                            const QVArray<float>& inBehindDoors)
{
    QVVector result(0.0f, 0.0f, 0.0f);
    bool lowTaken = false, nearTaken = false;
    QVVector lowVector, nearVector;
    float lowDiff = 0.0f, lowDist = FLT_MAX, nearDiff = 0.0f, nearDist = FLT_MAX;
    for (int32_t i = 0; i < inToDoors.GetCount(); ++i)
    {
        QVVector toDoor = inToDoors[i];
        const float distance = toDoor.Unitize();
        const float diff = inBehindDoors[i] - inPressure;
        // The door behind which the pressure is lowest (never one where it is higher), the
        // nearer one among equals.
        if (diff < lowDiff || (diff == lowDiff && distance < lowDist))
        {
            lowTaken = true;
            lowVector = toDoor;
            lowDiff = diff;
            lowDist = distance;
        }
        if (distance < nearDist)
        {
            nearTaken = true;
            nearVector = toDoor;
            nearDiff = diff;
            nearDist = distance;
        }
    }
    // A pull toward the door with the lowest pressure behind it, full at a difference of 0.02.
    if (lowTaken)
        result += lowVector * QVRemapClamped(lowDiff, 0.0f, -0.02f, 0.0f, 350.0f);
    // Away from the nearest door when air comes in through it, toward it when air goes out.
    if (nearTaken)
    {
        const float strength = QVRemapClamped(std::fabs(nearDiff), 0.0f, 0.02f, 0.0f, 150.0f);
        result += nearVector * (nearDiff > 0.0f ? -strength : strength);
    }
    return result * QVRemapClamped(inPressure, 0.1f, 0.2f, 0.0f, 1.0f);
}

void QVRoomPressureComponent::Encode(QVEntity&, QVTable& ioTable, const QVEncodeContext&) const
{
    const QVSmartReference<QVSLTable> pressures(QVSLTable::TakeFromPool());
    int32_t index = 0;
    for (const auto& [key, entry] : GetCurrent())
    {
        const QVSmartReference<QVSLTable> saved(QVSLTable::TakeFromPool());
        saved->SetInt("Key", key);
        saved->SetInt("RoomSeed", entry.mRoomSeed);
        saved->SetEnum("FogType", entry.mFogType);
        saved->SetFloat("AirPressure", entry.mAirPressure);
        saved->SetBool("Depressurizing", entry.mDepressurizing);
        pressures->SetAtom(QVSLAtom::MakeNumber(index), QVSLAtom(saved.Get()));
        ++index;
    }
    pressures->SetInt("Count", index);
    ioTable.SetTable("RoomPressures", pressures.Get());
}

void QVRoomPressureComponent::Decode(QVEntity&, const QVTable& inTable)
{
    const QVSmartReference<QVTable> pressures = inTable.GetTable("RoomPressures");
    if (!pressures)
        return;
    Table& current = GetCurrent();
    const int32_t count = pressures->GetInt("Count", 0);
    for (int32_t i = 0; i < count; ++i)
    {
        const QVSLAtom atom = pressures->GetAtom(QVSLAtom::MakeNumber(i));
        const QVSLTable* saved = atom.GetType() == QVSL_ATOM_TABLE ? atom.GetTable() : nullptr;
        if (!saved)
            continue;
        // Rooms the rebuilt map does not have are left out.
        const auto found = current.find(saved->GetInt("Key", 0));
        if (found == current.end())
            continue;
        QVRoomPressureEntry& entry = found->second;
        entry.mFogType = saved->GetEnum("FogType", QVEnum());
        entry.mAirPressure = saved->GetFloat("AirPressure", 1.0f);
        entry.mDepressurizing = saved->GetBool("Depressurizing", false);
        // Seed 0 is the outside's: an entry saved without a seed keeps its own room's
        // identifier, as a flooded room does, so the room still vents.
        const int32_t seed = saved->GetInt("RoomSeed", 0);
        entry.mRoomSeed = seed != 0 ? seed : found->first;
    }
}

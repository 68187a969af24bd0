// QVInteriorEntity: its room entities (made through the script's "CreateRoom", linked once all
// exist), the answers it gives them about its map as their QVRoomInterior, its physics built
// from the processed map, the effects it hands to the room at their point, and the reset of its
// stored children after a new map.

#include "interiors/entity/QVInteriorEntity.h"

#include "entities/QVObject.h"
#include "entities/creation/QVStoredEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVRoomEntity.h"
#include "entities/host/QVInteriorConstruction.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/text/QVString.h"

#include <cstdio>

// Null where the host offers no construction service, so callers test the result before they use
// it.
QVInteriorConstruction* QVInteriorEntity::GetBuilder() const
{
    return GetHost().GetInteriorConstruction();
}

// The builder hands back a plain QVRefObject, and the cast decides whether it is a map this class
// can use. No builder, a failed creation and an object of another type all end in the same error
// and a null reference, which Decode, Save and Load test for.
QVSmartReference<QVInteriorMap> QVInteriorEntity::NewMap()
{
    QVInteriorConstruction* builder = GetBuilder();
    const QVSmartReference<QVRefObject> made = builder ? builder->CreateInteriorMap() : nullptr;
    auto* map = dynamic_cast<QVInteriorMap*>(made.Get());
    if (!map)
        QV_REPORT_ERROR("Interior " + GetName() + " cannot make an interior map here: no interiors are available");
    return QVSmartReference<QVInteriorMap>(map);
}

// Works in two passes: the first makes or finds a room for each seed of the processed map and
// fills mRoomIDs, the second links the room children. Linking inside the first loop would let a
// room look for neighbours that do not exist yet.
void QVInteriorEntity::CreateRoomEntities()
{
    if (!mpProcessedMap)
        return;
    // Both conditions are needed to skip creation: only then did Decode restore the rooms as
    // children and mRoomIDs from the table, and clearing the table here would lose those
    // identifiers.
    const bool fromSavegame = GetHost().IsGameplayLoading() && mDecodedFromTable;
    if (!fromSavegame)
    {
        mRoomIDs.clear();
        const QVArray<QVInteriorRoom>& rooms = mpProcessedMap->GetRooms();
        for (int32_t i = 0; i < rooms.GetCount(); ++i)
        {
            const uint32_t seed = static_cast<uint32_t>(rooms[i].mSeed);
            // When two rooms of the map carry the same seed, the first one made gets the entry and
            // the later one is passed over.
            if (mRoomIDs.count(seed))
                continue;
            // A room that could not be made gets no entry, so later lookups of its seed answer
            // with no identifier and a null entity.
            if (QVEntity* room = CreateRoomEntity(rooms[i], i))
                mRoomIDs[seed] = room->GetID();
        }
    }
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        QVEntity* child = GetChild(i)->AsEntity();
        if (QVRoomEntity* room = child ? child->AsRoomEntity() : nullptr)
            room->LinkToInterior();
    }
}

// Returns the room child with this seed, or makes one from the table the script's "CreateRoom"
// returns. Null means that the script gave no table; the caller carries on with the next room.
QVEntity* QVInteriorEntity::CreateRoomEntity(const QVInteriorRoom& inRoom, int32_t inIndex)
{
    const uint32_t seed = static_cast<uint32_t>(inRoom.mSeed);
    // A room of this seed already under the interior (made for the same map before) is kept.
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        QVEntity* child = GetChild(i)->AsEntity();
        if (child && child->IsRoomEntity() && child->GetSeed() == seed)
            return child;
    }
    // The function is tested before the call, so a script without "CreateRoom" takes the same
    // error path as one whose function returns something other than a table.
    const bool canCreate = mScript.IsTable() && mScript.GetTableValue("CreateRoom").IsFunction();
    const QVScriptVar script = canCreate ? mScript.CallMethod("CreateRoom") : QVScriptVar();
    if (!script.IsTable())
    {
        char index[16];
        std::snprintf(index, sizeof(index), "%d", inIndex);
        QVReportError("QVInteriorEntity", __LINE__,
                      QVString("Creating room entity ") + index + " failed to due bad entity script");
        return nullptr;
    }
    QVSmartReference<QVRoomEntity> room(new QVRoomEntity(script));
    room->SetHost(GetHost());
    room->SetID(QVID());
    room->SetSeed(seed);
    // The creation info records this interior as the parent and the room's seed, and is attached
    // before the room's script is initialised.
    QVSmartReference<QVCreationInfo> info(QVCreationInfo::TakeFromPool());
    info->mSeed = seed;
    info->mParentID = mID;
    room->SetCreationInfo(info.Get());
    room->SetInterior(*this);
    // Host, identifier, seed and interior are set before this call, so script code run by the
    // initialisation can already ask for them.
    room->InitFromScript();
    // The local reference ends with this function, so the room must be held by its parent before
    // the plain pointer is returned.
    room->SetParent(this);
    return room.Get();
}

// Goes from seed to identifier to entity. The result is null for an unknown seed, for an
// identifier the host cannot find and for an entity that is not a room.
QVEntity* QVInteriorEntity::GetRoomEntity(uint32_t inSeed) const
{
    const QVID id = GetRoomEntityID(static_cast<int32_t>(inSeed));
    QVEntity* room = id.IsValid() ? GetHost().FindEntity(id) : nullptr;
    return room && room->IsRoomEntity() ? room : nullptr;
}

// Without a processed map the seed is 0, which goes through the same lookup as a seed read from
// the grid.
QVEntity* QVInteriorEntity::GetRoomAtPosition(const QVPreciseVector& inPosition)
{
    const int32_t seed = mpProcessedMap ? mpProcessedMap->GetRoomIDAtGridPos(QVVector(inPosition)) : 0;
    return GetRoomEntity(static_cast<uint32_t>(seed));
}

QVScriptVar QVInteriorEntity::GetRoomScript(int32_t inX, int32_t inY, int32_t inZ) const
{
    if (!mpProcessedMap)
        return QVScriptVar();
    // Outside the grid every owner is 0.
    const QVCellOwners owners = mpProcessedMap->GetOwnerGrid().Get(inX, inY, inZ, {});
    // The first side with an owner wins, in the order north, west, south, east: owners 0, 7, 9, 0
    // give room 7.
    int32_t seed = 0;
    for (const int32_t owner : {owners.mNorth, owners.mWest, owners.mSouth, owners.mEast})
    {
        if (owner != 0)
        {
            seed = owner;
            break;
        }
    }
    // Rooms are kept in the interior's own table rather than the seed table of its map objects
    // and doors, so that no room seed can shadow a door's.
    const QVEntity* room = seed != 0 ? GetRoomEntity(static_cast<uint32_t>(seed)) : nullptr;
    return room ? room->GetScript() : QVScriptVar();
}

QVID QVInteriorEntity::GetRoomEntityID(int32_t inRoomSeed) const
{
    // Uses find, as operator[] would add an empty entry for each unknown seed asked about.
    const auto found = mRoomIDs.find(static_cast<uint32_t>(inRoomSeed));
    return found != mRoomIDs.end() ? found->second : QVID::None();
}

// Copies one room of the processed map into a record. On false the caller's record is untouched.
bool QVInteriorEntity::GetRoomRecord(int32_t inRoomSeed, QVRoomRecord& outRecord) const
{
    const QVInteriorRoom* room = mpProcessedMap ? mpProcessedMap->FindRoom(inRoomSeed) : nullptr;
    if (!room)
        return false;
    // Cleared first, because the loops below append: a reused record would otherwise keep the
    // doors and connections of the room before.
    outRecord = QVRoomRecord();
    outRecord.mGridCells = room->mCoords.GetCount();
    for (const QVRoomDoorLink& link : room->mRoomDoors)
    {
        QVRoomDoorRecord& door = outRecord.mDoors.AddDefault();
        door.mNeighbourRoomID = link.mOtherRoomID;
        door.mDoorID = link.mDoorLocalID;
        door.mDirection = link.mDirection;
    }
    for (const int32_t joined : room->mOpenConnections)
        outRecord.mOpenConnections.Add(joined);
    outRecord.mFogName = room->mFogType;
    outRecord.mEntrance = mpProcessedMap->IsRoomIDEntrance(inRoomSeed);
    outRecord.mTouchesEntrance = room->mTouchesEntrance;
    // No map sets rooms that open to the outside without a door.
    outRecord.mOutsideView = false;
    return true;
}

bool QVInteriorEntity::GetCellSize(QVVector& outCellSize) const
{
    if (!mpProcessedMap)
        return false;
    outCellSize = mpProcessedMap->GetGridSize();
    return true;
}

bool QVInteriorEntity::GetDoorSize(int32_t inDoorID, int32_t& outSize) const
{
    const QVInteriorDoor* door = mpProcessedMap ? mpProcessedMap->FindDoor(inDoorID) : nullptr;
    if (!door)
        return false;
    outSize = door->mDoorSize;
    return true;
}

QVSmartReference<QVObject> QVInteriorEntity::BuildRoomGeometry(int32_t inRoomSeed)
{
    QVInteriorConstruction* builder = GetBuilder();
    if (!builder || !mpProcessedMap)
        return nullptr;
    return builder->BuildRoomGeometry(*mpProcessedMap, inRoomSeed);
}

// Builds the physics holder once and then only attaches or detaches it. Disabling physics keeps
// the holder, so enabling it again needs no new build.
void QVInteriorEntity::CreatePhysics()
{
    if (!mpPhysicsHolder && mpProcessedMap)
    {
        QVInteriorConstruction* builder = GetBuilder();
        const QVSmartReference<QVObject> built = builder ? builder->BuildInteriorPhysics(*mpProcessedMap) : nullptr;
        // The holder is made even when nothing was built, so later calls do not try the build
        // again.
        mpPhysicsHolder = QVSmartReference<QVObject>(new QVObject());
        mpPhysicsHolder->SetName("Interior Physics");
        if (built)
            built->SetParent(mpPhysicsHolder.Get());
    }
    if (!IsPhysicsDisabled())
    {
        if (mpPhysicsHolder && GetEntityPhysicsObject() != mpPhysicsHolder.Get())
            SetPhysicsObject(mpPhysicsHolder.Get());
    }
    else if (GetEntityPhysicsObject())
        SetPhysicsObject(nullptr);
}

// Brings stored children in line with the current creation list: those still listed are reset to
// their entry, the others are deleted.
void QVInteriorEntity::ResetStoredInteriorChildren()
{
    QVEntityHost& host = GetHost();
    // This is a copy of the list, so resets and deletions during the walk cannot shift the entries
    // being visited.
    const QVArray<QVID> stored = GetStoredChildren();
    for (int32_t i = stored.GetCount() - 1; i >= 0; --i)
    {
        const QVSmartReference<QVStoredEntity> record = host.GetStoredEntity(stored[i]);
        const QVSLTable* data = record ? record->mEncodedData.Get() : nullptr;
        // Only records created by this interior are touched. A record that lacks either key falls
        // back to no parent or to false, and is left alone.
        if (!data || data->GetID("CreationParentID", QVID::None()) != mID ||
            !data->GetBool("CreationIsInteriorCreated", false))
            continue;
        const uint32_t seed = data->GetUInt("CreationSeed", 0);
        const QVEnum type = data->GetEnum("CreationType", QVEnum());
        const QVCreationInfo* entry = nullptr;
        for (const QVCreationInfo& info : mCreationList)
        {
            // Seed and type must both match: an entry with the same seed but another type does not
            // keep the stored entity. The pointer is used before the creation list can change.
            if (info.mSeed == seed && info.mType == type)
            {
                entry = &info;
                break;
            }
        }
        if (entry)
            host.ResetStoredEntity(stored[i], *entry, false);
        else
            host.DeleteStoredEntity(stored[i]);
    }
}

// The room at the transform's position plays the effect; where no room is found the request is
// dropped. The other effect methods below follow the same rule.
void QVInteriorEntity::SetParticleSystem(QVEnum inInstance, QVEnum inSystem, float inValue,
                                         const QVTransform& inTransform)
{
    if (QVEntity* room = GetRoomAtPosition(inTransform.mTranslation))
        room->SetParticleSystem(inInstance, inSystem, inValue, inTransform);
}

void QVInteriorEntity::SetParticleSystemDirected(QVEnum inInstance, QVEnum inSystem, float inValue,
                                                 const QVVector& inPosition, const QVVector& inDirection)
{
    if (QVEntity* room = GetRoomAtPosition(QVPreciseVector(inPosition)))
        room->SetParticleSystemDirected(inInstance, inSystem, inValue, inPosition, inDirection);
}

void QVInteriorEntity::AttachParticles(const QVString& inInstance, const QVString& inSystem, float inValue,
                                       const QVVector& inPosition, const QVVector& inDirection)
{
    if (QVEntity* room = GetRoomAtPosition(QVPreciseVector(inPosition)))
        room->AttachParticles(inInstance, inSystem, inValue, inPosition, inDirection);
}

void QVInteriorEntity::PlayRoomPhysicsEffect(const QVString& inName, const QVString& inEffect, float inUnused,
                                             const QVVector& inPosition, const QVVector& inUnusedVector,
                                             QVEntity* inSource)
{
    if (QVEntity* room = GetRoomAtPosition(QVPreciseVector(inPosition)))
        room->PlayPhysicsEffect(inName, inEffect, inUnused, inPosition, inUnusedVector, inSource);
}

#include "content/manager/QVContentManager.h"
#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVRandom.h"

#include <cmath>

using Flags = QVInteriorCellFlags;

bool QVInteriorMap::AddObject(QVEnum inType, int32_t inSeed, const QVVector& inPosition, const QVVector& inRotation,
                              bool inIsEntrance)
{
    if (!mrContent.HasEntityType(inType))
        return false;
    const int32_t seed = QVAddUniqueSeed(mUsedSeeds, inSeed);
    QVInteriorObject& object = mObjects.AddDefault();
    object.mInfo.mSeed = static_cast<uint32_t>(seed);
    object.mInfo.mType = inType;
    object.mInfo.mPosition = QVPreciseVector(inPosition.x, inPosition.y, inPosition.z);
    object.mInfo.mRotation = inRotation;
    object.mIsEntrance = inIsEntrance;
    // An object of a door type is a door object: processing replaces it and it is not saved.
    object.mIsDoor = mrContent.IsDoorEntityType(inType);
    return true;
}

int32_t QVInteriorMap::AddEntity(const QVString& inType, const QVVector& inPosition, const QVVector& inRotation)
{
    const int32_t seed = static_cast<int32_t>(QVID().GetValue());
    AddObject(QVEnum(inType), seed, inPosition, inRotation, false);
    return seed;
}

void QVInteriorMap::MoveEntity(int32_t inSeed, const QVVector& inPosition, const QVVector& inRotation)
{
    for (QVInteriorObject& object : mObjects)
        if (object.GetSeed() == inSeed)
        {
            object.mInfo.mPosition = QVPreciseVector(inPosition.x, inPosition.y, inPosition.z);
            object.mInfo.mRotation = inRotation;
        }
}

void QVInteriorMap::RemoveEntity(int32_t inSeed)
{
    for (int32_t i = mObjects.GetCount() - 1; i >= 0; --i)
        if (mObjects[i].GetSeed() == inSeed)
            mObjects.RemoveAt(i);
}

int32_t QVInteriorMap::GetEntityID(int32_t inIndex) const
{
    if (inIndex < 0 || inIndex >= mObjects.GetCount())
    {
        QV_REPORT_ERROR(QVString("Trying to check interior object with bad index: ") + inIndex);
        return 0;
    }
    return mObjects[inIndex].GetSeed();
}

QVScriptVar QVInteriorMap::CreateNewObject(int32_t inIndex)
{
    if (inIndex < 0 || inIndex >= mObjects.GetCount())
    {
        QV_REPORT_ERROR(QVString("Trying to create interior object with bad index: ") + inIndex);
        return QVScriptVar();
    }
    const QVInteriorObject& object = mObjects[inIndex];
    const QVScriptVar classTable = mrContent.GetEntityTypeTable(object.mInfo.mType);
    if (!classTable.IsTable())
        return QVScriptVar();
    QVScriptVar result = classTable.CallMethod("New");
    // A New that returns no table gives nothing: there is no object to place.
    if (!result.IsTable())
    {
        QV_REPORT_ERROR("Trying to create interior object " + QVString(object.mInfo.mType) +
                        " but calling New() didn't return a table");
        return QVScriptVar();
    }
    const QVPreciseVector& p = object.mInfo.mPosition;
    result.SetTableValue("Position",
                         QVVector(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)));
    result.SetTableValue("Rotation", object.mInfo.mRotation);
    return result;
}

QVScriptVar QVInteriorMap::CreateNewObjectForFloor(int32_t inIndex, int32_t inFloor)
{
    if (inIndex < 0 || inIndex >= mObjects.GetCount())
        return CreateNewObject(inIndex);
    const QVPreciseVector& p = mObjects[inIndex].mInfo.mPosition;
    const QVGridCoord3D cell = GetGridPosForPosition(
        QVVector(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)), true);
    return cell.z == inFloor + mOriginCoord.z ? CreateNewObject(inIndex) : QVScriptVar();
}

QVVector QVInteriorMap::FindOpenPosition(int32_t inIndex) const
{
    const int32_t width = GetGridWidth(), depth = GetGridDepth();
    const int32_t z = mOriginCoord.z;
    const float floorZ = static_cast<float>(z);
    // Columns outward from the middle of the entrance side, rows from two cells in northward;
    // first cells without any bit, then any room cell.
    int32_t counter = 0;
    for (int32_t pass = 0; pass < 2; ++pass)
        for (int32_t i = 0; i < width; ++i)
        {
            const int32_t column = i % 2 == 0 ? width / 2 + i / 2 : width / 2 - i / 2 - 1;
            for (int32_t y = mOriginCoord.y + 2; y < depth; ++y)
            {
                const uint32_t flags = GetCellFlags(column, y, z);
                const bool counts = pass == 0 ? flags == 0 : Flags::IsRoomCell(flags);
                if (counts && ++counter > inIndex)
                    return GridToWorld(QVVector(static_cast<float>(column) + 0.5f, static_cast<float>(y), floorZ));
            }
        }
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = mOriginCoord.y; y <= mOriginCoord.y + 1 && y < depth; ++y)
            if (IsRoomCell(x, y, z))
                return GridToWorld(QVVector(static_cast<float>(x) + 0.5f, static_cast<float>(y), floorZ));
    QV_REPORT_ERROR("QVInteriorMap::FindOpenPosition() - Cannot find an open grid position");
    return GridToWorld(QVVector(static_cast<float>(width) * 0.5f + 0.5f, static_cast<float>(mOriginCoord.y), floorZ));
}

QVVector QVInteriorMap::GetRandomOpenGridPos(int32_t inFloor, QVRandom& ioRandom) const
{
    QVArray<int32_t> candidates(1);
    for (int32_t i = 0; i < mRooms.GetCount(); ++i)
    {
        const QVInteriorRoom& room = mRooms[i];
        if (!room.mIsEntrance && !room.mCoords.IsEmpty() && room.mCoords[0].z == inFloor)
            candidates.Add(i);
    }
    if (candidates.IsEmpty())
        return QVGridCoord3D(mOriginCoord.x, mOriginCoord.y + 2, mOriginCoord.z).ToVector();
    const QVInteriorRoom& room = mRooms[candidates[ioRandom.NextInt() % candidates.GetCount()]];
    return room.mCoords[ioRandom.NextInt() % room.mCoords.GetCount()].ToVector();
}

bool QVInteriorMap::IsRoomCellNear(const QVVector& inPosition) const
{
    const QVGridCoord3D cell = GetGridPosForPosition(inPosition, true);
    if (IsRoomCell(cell.x, cell.y, cell.z))
        return true;
    // Close under the ceiling the cell above counts too.
    return GetGridPosForPosition(inPosition).z - static_cast<float>(cell.z) > 0.85f &&
           IsRoomCell(cell.x, cell.y, cell.z + 1);
}

bool QVInteriorMap::IsEntranceRoomNear(const QVVector& inPosition) const
{
    const QVInteriorRoom* room = GetRoomAtGridPos(inPosition);
    if (room && room->mIsEntrance)
        return true;
    const float z = GetGridPosForPosition(inPosition).z;
    if (z - std::floor(z) <= 0.9f)
        return false;
    const QVInteriorRoom* above = GetRoomAtGridPos(QVVector(inPosition.x, inPosition.y, inPosition.z + 1.0f));
    return above && above->mIsEntrance;
}

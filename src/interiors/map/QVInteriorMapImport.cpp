#include "content/manager/QVContentManager.h"
#include "entities/creation/QVCreationBuffer.h"
#include "interiors/bounds/QVInteriorBounds.h"
#include "interiors/generator/QVInteriorGen.h"
#include "interiors/generator/QVRoomGenResult.h"
#include "interiors/map/QVInteriorCellFlags.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVRandom.h"
#include "rules/values/QVSLTable.h"

#include <algorithm>
#include <cmath>

using Flags = QVInteriorCellFlags;

void QVInteriorMap::AddRoomFromCells(int32_t inSeed, const std::map<QVGridCoord3D, int32_t>& inCells,
                                     QVEnum inTileset, bool inFloors)
{
    QVInteriorRoom& room = mRooms.AddDefault();
    room.mSeed = inSeed;
    for (const auto& [cell, code] : inCells)
    {
        room.mCoords.Add(cell);
        if (code != QVInteriorRoom::QV_WHOLE_CELL)
            room.mCoordPortion[cell] = code;
        if (!inFloors)
            room.mFloor[cell] = QVInteriorRoom::QV_NO_FLOOR;
    }
    if (!inTileset.IsEmpty())
        room.mDefaultTileset = inTileset;
}

void QVInteriorMap::Initialize(const QVInteriorGen& inGenerator)
{
    mBoundsPath = inGenerator.GetBoundsPath();
    if (!mBoundsPath.IsEmpty())
    {
        const QVSmartReference<QVRefObject> found = mrContent.FindInteriorBounds(mBoundsPath);
        if (const auto* bounds = dynamic_cast<const QVInteriorBounds*>(found.Get()))
            SetCellSize(bounds->GetWidth(), bounds->GetHeight());
    }
    mGenerated = true;
    InitGrid(Flags::QV_EMPTY, inGenerator.GetWidth(), inGenerator.GetDepth(), inGenerator.GetHeight());
    // A generator without bounds has no entrance cell: the grid keeps the origin InitGrid gave it
    // (an origin of "no coordinate" would put every position of the interior out of range).
    const QVGridCoord3D& origin = inGenerator.GetOrigin();
    if (!origin.IsNone())
        SetOriginCoord(origin.x, origin.y, origin.z);

    for (const QVSmartReference<QVRoomGenResult>& result : inGenerator.GetResults())
    {
        // Each cell with the half an angled corner leaves the room (the whole cell without one).
        std::map<QVGridCoord3D, int32_t> cells;
        for (const QVGridCoord3D& cell : result->mCells)
        {
            const int32_t corner = inGenerator.IsInGrid(cell) ? inGenerator.GetCell(cell).mCorner : -1;
            cells[cell] = corner == -1 ? QVInteriorRoom::QV_WHOLE_CELL : corner;
        }
        AddRoomFromCells(result->mSeed, cells, result->mTileset, true);
        QVInteriorRoom& room = mRooms[mRooms.GetCount() - 1];
        // A room cell over a cell of the same room is open to the floor below.
        for (const QVGridCoord3D& cell : result->mCells)
        {
            const QVGridCoord3D below(cell.x, cell.y, cell.z - 1);
            if (inGenerator.IsInGrid(below) && inGenerator.GetCell(below).mOwner == result->mID && result->mID != 0)
                room.mFloor[cell] = QVInteriorRoom::QV_NO_FLOOR;
        }
        room.mDecorationsNorth = result->mWallDecorations[QVRoomGenResult::QV_SIDE_NORTH];
        room.mDecorationsSouth = result->mWallDecorations[QVRoomGenResult::QV_SIDE_SOUTH];
        room.mDecorationsEast = result->mWallDecorations[QVRoomGenResult::QV_SIDE_EAST];
        room.mDecorationsWest = result->mWallDecorations[QVRoomGenResult::QV_SIDE_WEST];
        room.mFogType = result->mFog;
        room.mWallPattern = result->mWallPattern;
    }

    ImportPlacedObjects(inGenerator);

    for (const QVGenDoor& door : inGenerator.GetDoors())
    {
        QVGridCoord3D cell = door.mCell;
        AddDoor(door.mType.GetString(), static_cast<int32_t>(QVID().GetValue()), cell, door.mDirection, false);
    }
}

void QVInteriorMap::ImportPlacedObjects(const QVInteriorGen& inGenerator)
{
    const QVCreationBuffer* placed = inGenerator.GetCreationBuffer();
    if (!placed)
        return;
    // The generator places in grid units; the map keeps positions in the interior's frame.
    for (const QVCreationInfo& info : placed->mInfos)
    {
        const QVVector world = GridToWorld(QVVector(static_cast<float>(info.mPosition.x),
                                                    static_cast<float>(info.mPosition.y),
                                                    static_cast<float>(info.mPosition.z)));
        const bool character = info.mCreationData && info.mCreationData->GetBool("IsCharacter", false);
        if (!character)
        {
            AddObject(info.mType, static_cast<int32_t>(info.mSeed), world, info.mRotation, false);
            continue;
        }
        // A character keeps whatever type the rules gave it.
        QVInteriorObject& object = mCharacters.AddDefault();
        object.mInfo.mSeed = static_cast<uint32_t>(QVAddUniqueSeed(mUsedSeeds, static_cast<int32_t>(info.mSeed)));
        object.mInfo.mType = info.mType;
        object.mInfo.mPosition = QVPreciseVector(world.x, world.y, world.z);
        object.mInfo.mRotation = info.mRotation;
        object.mIsEntrance = false;
    }
}

void QVInteriorMap::RemoveLegacyAirlock()
{
    if (mGenerated)
        return;
    const QVGridCoord3D& o = mOriginCoord;
    const QVGridCoord3D airlock[] = {o, QVGridCoord3D(o.x - 1, o.y, o.z), QVGridCoord3D(o.x, o.y + 1, o.z),
                                     QVGridCoord3D(o.x - 1, o.y + 1, o.z)};
    for (int32_t i = mRooms.GetCount() - 1; i >= 0; --i)
    {
        const QVArray<QVGridCoord3D>& coords = mRooms[i].mCoords;
        if (coords.GetCount() != 4)
            continue;
        bool all = true;
        for (const QVGridCoord3D& cell : airlock)
            all = all && std::find(coords.begin(), coords.end(), cell) != coords.end();
        if (all)
            mRooms.RemoveAt(i);
    }

    const QVEnum airlockType("Airlock");
    const QVEnum lightType("CeilingLight2");
    const double c = mCellSize.x;
    for (int32_t i = mObjects.GetCount() - 1; i >= 0; --i)
    {
        const QVCreationInfo& info = mObjects[i].mInfo;
        const QVPreciseVector d = info.mPosition - QVPreciseVector(2.0, 2.75, 0.0);
        if (info.mType != airlockType || std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) >= 0.05)
            continue;
        mObjects.RemoveAt(i);
        // Its light followed it in the list.
        if (i < mObjects.GetCount())
        {
            const QVCreationInfo& light = mObjects[i].mInfo;
            const QVPreciseVector& p = light.mPosition;
            if (light.mType == lightType && p.x >= -c && p.x <= c && p.y >= 0.0 && p.y <= 2.0 * c && p.z >= -0.05 &&
                p.z <= 0.05)
                mObjects.RemoveAt(i);
        }
    }

    const QVEnum doorIn("DoorAirlockIn");
    const QVEnum doorOut("DoorAirlockOut");
    for (int32_t i = mDoors.GetCount() - 1; i >= 0; --i)
        if (mDoors[i].mType == doorIn || mDoors[i].mType == doorOut)
            mDoors.RemoveAt(i);
}

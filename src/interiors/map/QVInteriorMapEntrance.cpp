/*
 * Merges the rooms, doors and objects of a separate entrance map into this map, and takes them out
 * again when the entrance changes. SetEntrancePath drives it: the old content goes first, then the
 * new map is loaded, with a backup as second choice, and MergeEntranceMap copies it in so that the
 * two origins coincide. Rooms, doors and objects carry an mIsEntrance mark, by which the removal
 * finds them.
 */
#include "content/manager/QVContentManager.h"
#include "interiors/map/QVInteriorMap.h"
#include "interiors/map/QVInteriorMapFiles.h"
#include "runtime/containers/QVTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVSafePath.h"
#include "runtime/math/QVRandom.h"

namespace
{
QVGridCoord3D ShiftedEntrance(const QVGridCoord3D& inCell, const QVGridCoord3D& inOffset)
{
    return QVGridCoord3D(inCell.x + inOffset.x, inCell.y + inOffset.y, inCell.z + inOffset.z);
}

// An entry already present at the shifted cell is overwritten.
template <typename V>
void CopyShifted(const std::map<QVGridCoord3D, V>& inFrom, std::map<QVGridCoord3D, V>& ioTo,
                 const QVGridCoord3D& inOffset)
{
    for (const auto& [cell, value] : inFrom)
        ioTo[ShiftedEntrance(cell, inOffset)] = value;
}

void CopySegments(const QVArray<QVWallSegment>& inFrom, QVArray<QVWallSegment>& ioTo, const QVGridCoord3D& inOffset)
{
    for (const QVWallSegment& segment : inFrom)
        ioTo.Add(QVWallSegment{ShiftedEntrance(segment.mBegin, inOffset), ShiftedEntrance(segment.mEnd, inOffset)});
}

// An entrance map named by a script: only files of the game's folders are read.
QVSmartReference<QVInteriorMap> LoadEntrance(QVContentManager& ioContent, QVEnum inName)
{
    // The path is checked before the loader sees it; a refused name gives null, which the caller
    // handles like a map that failed to load.
    const QVString name = inName.GetString();
    if (!QVIsSafeRelativePath(name))
    {
        QV_REPORT_ERROR("Entrance map path leaves the game's folders, not loaded: " + name);
        return nullptr;
    }
    return QVLoadInteriorMapByName(ioContent, name);
}
} // namespace

// Appends to the target's cells and walls, so the target should be a new room. Everything keyed by
// a cell is moved by the offset, while the door and connection lists are copied as they are.
// mIsEntrance is not copied; the caller sets it.
void QVInteriorMap::CopyRoomShifted(const QVInteriorRoom& inSource, QVInteriorRoom& ioTarget,
                                    const QVGridCoord3D& inOffset)
{
    ioTarget.mSeed = inSource.mSeed;
    for (const QVGridCoord3D& cell : inSource.mCoords)
        ioTarget.mCoords.Add(ShiftedEntrance(cell, inOffset));
    CopyShifted(inSource.mCoordPortion, ioTarget.mCoordPortion, inOffset);
    CopyShifted(inSource.mTileset, ioTarget.mTileset, inOffset);
    CopyShifted(inSource.mDecorationsNorth, ioTarget.mDecorationsNorth, inOffset);
    CopyShifted(inSource.mDecorationsSouth, ioTarget.mDecorationsSouth, inOffset);
    CopyShifted(inSource.mDecorationsEast, ioTarget.mDecorationsEast, inOffset);
    CopyShifted(inSource.mDecorationsWest, ioTarget.mDecorationsWest, inOffset);
    CopyShifted(inSource.mFloor, ioTarget.mFloor, inOffset);
    CopySegments(inSource.mOutlineWalls, ioTarget.mOutlineWalls, inOffset);
    CopySegments(inSource.mRoomInteriorWalls, ioTarget.mRoomInteriorWalls, inOffset);
    ioTarget.mRoomDoors = inSource.mRoomDoors;
    ioTarget.mOpenConnections = inSource.mOpenConnections;
    ioTarget.mDefaultTileset = inSource.mDefaultTileset;
    ioTarget.mLeftHanded = inSource.mLeftHanded;
    ioTarget.mFogType = inSource.mFogType;
}

// Each list is walked from the back, so a removal does not shift an item that is still to be
// checked.
void QVInteriorMap::RemoveEntranceContent()
{
    for (int32_t i = mRooms.GetCount() - 1; i >= 0; --i)
        if (mRooms[i].mIsEntrance)
            mRooms.RemoveAt(i);
    for (int32_t i = mDoors.GetCount() - 1; i >= 0; --i)
        if (mDoors[i].mIsEntrance)
            mDoors.RemoveAt(i);
    for (int32_t i = mObjects.GetCount() - 1; i >= 0; --i)
        if (mObjects[i].mIsEntrance)
            mObjects.RemoveAt(i);
}

// Replaces the entrance with the one the table names. An empty path only removes the old one.
void QVInteriorMap::SetEntrancePath(const QVTable& inTable)
{
    const QVEnum path = inTable.GetEnum("EntrancePath", QVEnum());
    // Compares with the path last used, which may be the backup. If A was asked for and B was
    // loaded instead, asking for A again goes through the whole replacement once more.
    if (path == mEntrancePath)
        return;
    RemoveDoorObjects();
    mpEntranceMap = nullptr;
    RemoveEntranceContent();
    // Comes after the removal and before the merge, which draws its door seeds against mUsedSeeds.
    RebuildUsedSeeds();
    mEntrancePath = QVEnum();
    if (path.IsEmpty())
        return;

    mEntrancePath = path;
    mpEntranceMap = LoadEntrance(mrContent, path);
    // The backup is tried when the first map cannot be loaded or when its cell width or height
    // differs from this map's, since the merge shifts by whole cells and does not rescale.
    if (!mpEntranceMap || mpEntranceMap->GetGridCellWidth() != mGridCellWidth ||
        mpEntranceMap->GetGridCellHeight() != mGridCellHeight)
    {
        const QVEnum backup = inTable.GetEnum("EntrancePathBackupSize", QVEnum());
        if (!backup.IsEmpty())
        {
            mEntrancePath = backup;
            mpEntranceMap = LoadEntrance(mrContent, backup);
        }
    }
    if (mpEntranceMap)
        MergeEntranceMap();
}

void QVInteriorMap::MergeEntranceMap()
{
    // The entrance map may be this map's own content only through a file: never merge a map
    // into itself.
    const QVSmartReference<QVInteriorMap> entrance = mpEntranceMap;
    if (!entrance || entrance.Get() == this)
        return;
    RemoveLegacyAirlock();
    const QVGridCoord3D& e = entrance->GetOriginCoord();
    // Lays the entrance's origin on this map's. With origins (10,10,0) here and (2,3,0) there, the
    // offset is (8,7,0), and entrance cell (3,3,0) lands on (11,10,0).
    const QVGridCoord3D offset(mOriginCoord.x - e.x, mOriginCoord.y - e.y, mOriginCoord.z - e.z);
    for (const QVInteriorRoom& source : entrance->GetRooms())
    {
        QVInteriorRoom& room = mRooms.AddDefault();
        // The room keeps its source seed, unlike the doors below, whose IDs go through
        // QVAddUniqueSeed.
        CopyRoomShifted(source, room, offset);
        room.mIsEntrance = true;
    }
    for (const QVInteriorDoor& source : entrance->GetDoors())
    {
        QVInteriorDoor& door = mDoors.AddDefault();
        door.mLocalID = QVAddUniqueSeed(mUsedSeeds, source.mLocalID);
        door.mType = source.mType;
        door.mDoorSize = source.mDoorSize;
        door.mCoordX = source.mCoordX + offset.x;
        door.mCoordY = source.mCoordY + offset.y;
        door.mCoordZ = source.mCoordZ + offset.z;
        door.mDirection = source.mDirection;
        door.mIsEntrance = true;
    }
    for (const QVInteriorObject& source : entrance->GetObjects())
    {
        // Object positions are narrowed to float and passed on without the offset, which counts in
        // cells.
        const QVPreciseVector& p = source.mInfo.mPosition;
        AddObject(source.mInfo.mType, source.GetSeed(),
                  QVVector(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)),
                  source.mInfo.mRotation, true);
    }
    RebuildUsedSeeds();
}

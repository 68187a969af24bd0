// QVInteriorMap: what the air pressure and the fire of an interior read of its map.

#include "interiors/bounds/QVInteriorBounds.h"
#include "interiors/map/QVInteriorMap.h"
#include "content/manager/QVContentManager.h"

int32_t QVInteriorMap::GetMapRoomID(int32_t inIndex) const
{
    return inIndex >= 0 && inIndex < mRooms.GetCount() ? mRooms[inIndex].mSeed : 0;
}

QVEnum QVInteriorMap::GetMapRoomFog(int32_t inIndex) const
{
    return inIndex >= 0 && inIndex < mRooms.GetCount() ? mRooms[inIndex].mFogType : QVEnum();
}

bool QVInteriorMap::HasOutsideDoor(int32_t inIndex) const
{
    if (inIndex < 0 || inIndex >= mRooms.GetCount())
        return false;
    const QVArray<QVRoomDoorLink>& doors = mRooms[inIndex].mRoomDoors;
    for (int32_t i = 0; i < doors.GetCount(); ++i)
    {
        if (doors[i].mOtherRoomID == 0)
            return true;
    }
    return false;
}

bool QVInteriorMap::GetBoundsDimensions(QVGridCoord3D& outDimensions) const
{
    // Only bounds already registered count: the fire never has them built.
    const QVSmartReference<QVRefObject> found =
        mBoundsPath.IsEmpty() ? QVSmartReference<QVRefObject>() : mrContent.FindInteriorBounds(mBoundsPath);
    if (!found)
        return false;
    // The content manager keeps only the interiors' bounds under bounds names.
    outDimensions = static_cast<const QVInteriorBounds*>(found.Get())->GetDimensions();
    return true;
}

bool QVInteriorMap::IsInsideBounds(int32_t inX, int32_t inY, int32_t inZ) const
{
    const QVSmartReference<QVRefObject> found =
        mBoundsPath.IsEmpty() ? QVSmartReference<QVRefObject>() : mrContent.FindInteriorBounds(mBoundsPath);
    if (!found)
        return false;
    const auto* bounds = static_cast<const QVInteriorBounds*>(found.Get());
    // The bounds grid has an origin of its own; the map's cells are read through it as ResetGrid
    // does.
    const QVGridCoord3D& origin = bounds->GetOriginIndex();
    return bounds->GetCell(inX + origin.x - mOriginCoord.x, inY + origin.y - mOriginCoord.y,
                           inZ + origin.z - mOriginCoord.z) == QVInteriorBounds::QV_INSIDE;
}

int32_t QVInteriorMap::GetWholeCellRoom(int32_t inX, int32_t inY, int32_t inZ) const
{
    const QVCellOwners* owners = mOwners.Find(inX, inY, inZ);
    if (!owners)
        return 0;
    const int32_t seed = owners->mNorth;
    if (owners->mSouth != seed || owners->mWest != seed || owners->mEast != seed)
        return 0;
    return seed;
}

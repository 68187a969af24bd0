/*
 * Answers per-cell questions from sparse maps, where a missing entry stands for a whole cell, and
 * looks up the wall pattern's resolution on demand.
 */
#include "interiors/map/QVInteriorRoom.h"

#include "content/manager/QVContentManager.h"

int32_t QVInteriorRoom::GetPortion(const QVGridCoord3D& inCell) const
{
    const auto found = mCoordPortion.find(inCell);
    return found == mCoordPortion.end() ? QV_WHOLE_CELL : found->second;
}

int32_t QVInteriorRoom::GetFloor(const QVGridCoord3D& inCell) const
{
    const auto found = mFloor.find(inCell);
    return found == mFloor.end() ? QV_WHOLE_CELL : found->second;
}

int32_t QVInteriorRoom::GetDecorationResolution(QVContentManager& ioContent)
{
    // -1 doubles as "not read yet", so a failed lookup is not remembered and the next call tries
    // again.
    if (mDecorationResolution != -1)
        return mDecorationResolution;
    if (mWallPattern.GetIndex() == 0)
        return -1;
    const QVSmartReference<QVDataWallPattern> pattern = ioContent.GetWallPattern(mWallPattern);
    if (!pattern)
        return -1;
    mDecorationResolution = pattern->GetDecorationResolution();
    return mDecorationResolution;
}

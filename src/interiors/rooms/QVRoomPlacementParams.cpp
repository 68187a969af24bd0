/*
 * Fills the placement factors from a rule table, with a freshly built object supplying the
 * defaults. Taking them from there, and not from the current members, keeps a second load free of
 * the first one's values. An atom that isn't a table leaves the members as they were.
 */
#include "interiors/rooms/QVRoomPlacementParams.h"

#include "interiors/agents/QVRuleTableRead.h"

namespace
{
// The two bounds are both defaults and results, so the caller sets them first. A table holding
// just 0.5 as its first element turns 0 to 1 into 0.5 to 1.
void ReadRange(const QVSLTable* inTable, const char* inKey, float& ioLow, float& ioHigh)
{
    const QVSLTable* range = QVRuleSubTable(inTable, inKey);
    ioLow = QVRuleElement(range, 0, ioLow);
    ioHigh = QVRuleElement(range, 1, ioHigh);
}
} // namespace

void QVRoomPlacementParams::Load(const QVSLAtom& inTable)
{
    const QVSLTable* table = inTable.GetTable();
    if (!table)
        return;
    const QVRoomPlacementParams defaults;
    mAttractTarget = QVRuleName(table, "AttractTarget");
    mAttractFactor = QVRuleFloat(table, "AttractFactor", defaults.mAttractFactor);
    mRepelFactor = QVRuleFloat(table, "RepelFactor", defaults.mRepelFactor);
    mAvoidTarget = QVRuleName(table, "AvoidTarget");
    mAvoidFactor = QVRuleFloat(table, "AvoidFactor", defaults.mAvoidFactor);
    mAvoidRangeLow = defaults.mAvoidRangeLow;
    mAvoidRangeHigh = defaults.mAvoidRangeHigh;
    ReadRange(table, "AvoidRange", mAvoidRangeLow, mAvoidRangeHigh);
    mExcludeFactor = QVRuleFloat(table, "ExcludeFactor", defaults.mExcludeFactor);
    mWallAvoidFactor = QVRuleFloat(table, "WallAvoidFactor", defaults.mWallAvoidFactor);
    mWallAvoidRangeLow = defaults.mWallAvoidRangeLow;
    mWallAvoidRangeHigh = defaults.mWallAvoidRangeHigh;
    ReadRange(table, "WallAvoidRange", mWallAvoidRangeLow, mWallAvoidRangeHigh);
    mOpenRatioFactor = QVRuleFloat(table, "OpenRatioFactor", defaults.mOpenRatioFactor);
    mOpenRatioRangeLow = defaults.mOpenRatioRangeLow;
    mOpenRatioRangeHigh = defaults.mOpenRatioRangeHigh;
    ReadRange(table, "OpenRatioRange", mOpenRatioRangeLow, mOpenRatioRangeHigh);
    mCenterFactor = QVRuleFloat(table, "CenterFactor", defaults.mCenterFactor);
    mFrontFactor = QVRuleFloat(table, "FrontFactor", defaults.mFrontFactor);
}

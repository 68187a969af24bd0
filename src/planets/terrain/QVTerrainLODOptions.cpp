/*
 * Keeps one process-wide set of terrain detail and physics options and overwrites it from a script
 * table. The loader writes straight into the object that Get hands out, so whoever calls Get next
 * sees the new values. Nothing here locks, so loading and reading have to stay on one thread.
 */
#include "planets/terrain/QVTerrainLODOptions.h"

#include "runtime/script/QVScriptVar.h"

QVTerrainLODOptions& QVTerrainLODOptions::Get()
{
    // Built on the first call with the defaults from the header, then shared by all callers.
    static QVTerrainLODOptions options;
    return options;
}

void QVLoadTerrainLODOptions(const QVScriptVar& inOptions)
{
    // Each key falls back on the value in effect, so a table without it changes nothing.
    QVTerrainLODOptions& options = QVTerrainLODOptions::Get();
    options.mCellDistanceMin = inOptions.GetDouble("PlanetLODCellDistanceMin", options.mCellDistanceMin);
    // The script key ends in _v2 although the field does not, as with the height multiplier below.
    // A table that has only the name without the suffix leaves the value as it was.
    options.mCellDistanceLimit = inOptions.GetDouble("PlanetLODCellDistanceLimit_v2", options.mCellDistanceLimit);
    options.mCellDistanceMult = inOptions.GetDouble("PlanetLODCellDistanceMult", options.mCellDistanceMult);
    options.mCellHeightMin = inOptions.GetDouble("PlanetLODCellHeightMin", options.mCellHeightMin);
    options.mCellHeightLimit = inOptions.GetDouble("PlanetLODCellHeightLimit", options.mCellHeightLimit);
    options.mCellHeightMult = inOptions.GetDouble("PlanetLODCellHeightMult_v2", options.mCellHeightMult);
    options.mPhysicsLevel0 = inOptions.GetInt("GenerationPhysicsLevel0", options.mPhysicsLevel0);
    options.mPhysicsDistance0 = inOptions.GetDouble("GenerationPhysicsDistance0", options.mPhysicsDistance0);
    options.mPhysicsLevel1 = inOptions.GetInt("GenerationPhysicsLevel1", options.mPhysicsLevel1);
    options.mPhysicsDistance1 = inOptions.GetDouble("GenerationPhysicsDistance1", options.mPhysicsDistance1);
}

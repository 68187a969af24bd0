#pragma once

#include <cstdint>

class QVScriptVar;

// The ten process-wide options of terrain detail and terrain physics. Read on the generation
// thread only: at its Init, on every generation update and when its scripts are reloaded.
struct QVTerrainLODOptions
{
    double mCellDistanceMin = 0.0;       // PlanetLODCellDistanceMin
    double mCellDistanceLimit = 2.0;     // PlanetLODCellDistanceLimit_v2
    double mCellDistanceMult = 2.0;      // PlanetLODCellDistanceMult
    double mCellHeightMin = 0.0;         // PlanetLODCellHeightMin
    double mCellHeightLimit = 2.0;       // PlanetLODCellHeightLimit
    double mCellHeightMult = 2.0;        // PlanetLODCellHeightMult_v2
    int32_t mPhysicsLevel0 = 0;          // GenerationPhysicsLevel0
    double mPhysicsDistance0 = 750.0;    // GenerationPhysicsDistance0
    int32_t mPhysicsLevel1 = 2;          // GenerationPhysicsLevel1
    double mPhysicsDistance1 = 3000.0;   // GenerationPhysicsDistance1

    // The process's values.
    static QVTerrainLODOptions& Get();
};

// Reads the ten keys from a context's "Options" table; a missing key keeps the current value.
void QVLoadTerrainLODOptions(const QVScriptVar& inOptions);

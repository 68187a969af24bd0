#include "planets/terrain/QVTerrainLODOptions.h"

// PENDING(quadtree): reading the options.
QVTerrainLODOptions& QVTerrainLODOptions::Get()
{
    static QVTerrainLODOptions options;
    return options;
}

void QVLoadTerrainLODOptions(const QVScriptVar& inOptions) { (void)inOptions; }

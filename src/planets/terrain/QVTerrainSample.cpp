#include "planets/terrain/QVTerrainSample.h"

// PENDING(geometry)
QVVector QVTerrainSample::GetPosition() const { return mVertex.mPosition; }

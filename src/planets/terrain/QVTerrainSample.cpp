#include "planets/terrain/QVTerrainSample.h"

#include <cmath>

QVVector QVTerrainSample::GetPosition() const
{
    // The offset is a difference of integer origins: rounding drops what the doubles carried
    // beyond it, so two nodes rebasing the same vertex get the same float.
    return QVVector(mVertex.mPosition.x + static_cast<float>(std::round(mOffset.x)),
                    mVertex.mPosition.y + static_cast<float>(std::round(mOffset.y)),
                    mVertex.mPosition.z + static_cast<float>(std::round(mOffset.z)));
}

#pragma once

#include "planets/QVHeightfieldRender.h"
#include "content/planets/QVPlanetDef.h"
#include "planets/QVTerrainUtil.h"
#include "planets/terrain/QVTerrainPositions.h"
#include "runtime/containers/QVSmartReference.h"

#include <functional>
#include <vector>

// A filled heightfield of n x n cells whose height at (column, row) the function gives, and the
// planet-frame positions of the same grid on the face rectangle (as the generation side sends
// them: the unit-sphere point times the radius plus the height).
struct QVTestTerrainPatch
{
    QVSmartReference<QVHeightfieldRender> heights;
    QVSmartReference<QVTerrainPositions> positions;

    QVTestTerrainPatch(int32_t inSize, int inFace, double inU0, double inV0, double inU1, double inV1, double inRadius,
                       const std::function<float(int, int)>& inHeight)
        : heights(new QVHeightfieldRender(inSize)), positions(new QVTerrainPositions(inSize))
    {
        std::vector<float> texels(static_cast<size_t>(inSize) * inSize * 4, 0.0f);
        std::vector<float> features(texels.size(), 0.0f);
        for (int row = 0; row < inSize; ++row)
        {
            for (int column = 0; column < inSize; ++column)
            {
                const float h = inHeight(column, row);
                texels[(static_cast<size_t>(row) * inSize + column) * 4] = h;
                const double u = inU0 + (inU1 - inU0) * column / (inSize - 1);
                const double v = inV0 + (inV1 - inV0) * row / (inSize - 1);
                QVPreciseVector point;
                QVTerrainUtil::TransformFaceToUnitSpherePoint(u, v, inFace, point);
                positions->At(column, row) = point * (inRadius + h);
            }
        }
        heights->FillFromReadback(texels.data(), static_cast<uint32_t>(inSize * 4 * sizeof(float)), inSize, inSize,
                                  features.data());
    }
};

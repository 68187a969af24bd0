/*
 * Stands in for the GPU when terrain tests need heights. Waiting heightmap requests are taken from
 * the render context's inbox, the grid each asks for is sampled from a smooth function of
 * direction, and the result goes straight into the heightfield the request carries. As the height
 * depends on the direction alone, nodes that share an edge point agree there up to rounding, and a
 * test can recompute the expected value.
 */
#include "QVTerrainTestHeights.h"

#include "planets/QVHeightfieldRender.h"
#include "planets/QVTerrainUtil.h"
#include "runtime/context/QVContext.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"

#include <cmath>
#include <vector>

double QVTestTerrainHeight(const QVPreciseVector& inDirection)
{
    // The amplitudes 6, 4 and 3 add up to 13, so heights stay between -13 and 13.
    return 6.0 * std::sin(4.0 * inDirection.x + 1.0) + 4.0 * std::cos(3.0 * inDirection.y - 2.0 * inDirection.z) +
           3.0 * std::sin(5.0 * inDirection.z);
}

void QVFillTestHeightmap(const QVMessage& inRequest)
{
    const int32_t n = inRequest.GetArgument<int32_t>(2);
    const QVPreciseVector low = inRequest.GetArgument<QVPreciseVector>(3);
    const QVPreciseVector high = inRequest.GetArgument<QVPreciseVector>(4);
    const int32_t face = inRequest.GetArgument<int32_t>(5);
    const QVSmartReference<QVHeightfieldRender> heightfield = inRequest.GetObjectArgument<QVHeightfieldRender>(6);
    // Four floats a texel, zeroed by the vector: texel[3] is not written below and stays 0.
    std::vector<float> heights(static_cast<size_t>(n) * n * 4);
    std::vector<float> features(static_cast<size_t>(n) * n * 4);
    for (int32_t r = 0; r < n; ++r)
    {
        for (int32_t c = 0; c < n; ++c)
        {
            // The face point as the node computes its vertex there.
            const double u = low.x + (high.x - low.x) * (static_cast<float>(c) / static_cast<float>(n - 1));
            // n must be at least 2, as the step divides by n - 1; with n = 5, row 2 lies exactly
            // half way.
            const double v = low.y + (high.y - low.y) * (static_cast<float>(r) / static_cast<float>(n - 1));
            QVPreciseVector direction;
            QVTerrainUtil::TransformFaceToUnitSpherePoint(u, v, face, direction);
            float* texel = &heights[(static_cast<size_t>(r) * n + c) * 4];
            texel[0] = static_cast<float>(QVTestTerrainHeight(direction));
            texel[1] = 0.25f;
            texel[2] = 0.5f;
            float* feature = &features[(static_cast<size_t>(r) * n + c) * 4];
            feature[0] = 0.1f;
            feature[1] = 0.2f;
            feature[2] = 1.5f;
            feature[3] = -0.5f;
        }
    }
    // The second argument is the size of a row in bytes: n = 33 gives 33 * 4 * 4 = 528.
    heightfield->FillFromReadback(heights.data(), static_cast<uint32_t>(n * 4 * sizeof(float)), n, n, features.data());
}

int32_t QVServeTestHeightmaps(QVContext& ioRender)
{
    QVArray<QVMessage*> requests;
    ioRender.TakeInboxMessagesOfType(QV_MSG_GENERATE_PLANET_HEIGHTMAP, requests);
    for (QVMessage* request : requests)
    {
        QVFillTestHeightmap(*request);
        QVMessage::Release(request);
    }
    return requests.GetCount();
}

#pragma once

#include "planets/QVHeightfieldRender.h"
#include "render/textures/QVRenderTexture.h"
#include "render/planet/QVPlanetHeightTexture.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"

#include <cstdint>

// One tile of planet texture work: the area of a cube face it covers (corners A and B in face
// coordinates, x and y used), the face, where the tile lies in its map (origin and size in
// texels) and what it renders into: a height texture pair whose read-back fills the heights
// receiver, or a colour texture. A planet pass renders it once and drops it. Render thread.
class QVPlanetPassTask : public QVRefObject
{
public:
    QVPlanetPassTask();
    ~QVPlanetPassTask() override;

    // Tasks alive in the process.
    static int32_t GetLiveCount();

    QVPreciseVector mCornerA{0.0, 0.0, 0.0};
    QVPreciseVector mCornerB{0.0, 0.0, 0.0};
    int32_t mFace = 6;
    QVSmartReference<QVPlanetHeightTexture> mpHeightTexture;
    QVSmartReference<QVRenderTexture> mpColorTexture;
    // Receives the heights when the height texture is read back.
    QVSmartReference<QVHeightfieldRender> mpHeightReceiver;
    int32_t mTileWidth = -1;
    int32_t mTileHeight = -1;
    int32_t mMapWidth = 0;
    int32_t mMapHeight = 0;
    int32_t mTileX = 0;
    int32_t mTileY = 0;
};

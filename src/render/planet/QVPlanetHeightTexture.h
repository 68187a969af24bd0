#pragma once

#include "planets/QVHeightfieldRender.h"
#include "render/textures/QVTexture.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"

#include <cstdint>

class QVGpuContext;
class QVRenderer;
class QVTexturePool;

// The two float render targets (height with its noise channels, and the four features) that
// a planet pass renders one heightmap request into, their CPU-readable copies, and the
// heightfield that receives the data. After the pass drew, the targets are copied to the
// readable copies on the GPU and the texture waits in the render context's read-back list;
// each frame the render context asks it to read back without waiting, and the first attempt
// that finds the copies done fills the heightfield.
//
// Pooled by size, process-wide: the last release gives the texture back to the pool with its
// GPU textures, so a texture is made once and reused. Render thread (the pool locks itself).
class QVPlanetHeightTexture : public QVRefObject
{
public:
    QVPlanetHeightTexture();
    ~QVPlanetHeightTexture() override;

    // A texture of the size from the pool (the one returned last) or a new one, created for
    // the size (which makes its GPU textures only when it has none). No reference is taken.
    static QVPlanetHeightTexture* TakeFromPool(QVRenderer& ioRenderer, int32_t inSize);
    // Makes the pool hold 15 textures of size 3, 15 of 17, 25 of 33, 11 of 65 and 12 of 129,
    // each with its GPU textures, so the first planet creates none (render context start-up).
    static void PrewarmPool(QVRenderer& ioRenderer);
    // Logs "PlanetHeightTexture of size (n) count: c" per size, then deletes the pooled
    // textures (render context shut-down, while the device lives).
    static void ReportAndClearPool();
    static QVTexturePool& GetPool();
    // Height textures alive in the process.
    static int32_t GetLiveCount();

    // Drops the heightfield; no copy is requested any more.
    virtual void ReleaseHeightfield();
    // Sizes both textures and creates what each lacks: its readable copy and its render
    // target, "Planet Height", four floats a texel.
    virtual void Create(QVRenderer& ioRenderer, int32_t inSize);
    // After the pass drew: with a device context, both targets are copied to their readable
    // copies on the GPU; then the texture is marked and queued in the calling thread's render
    // context's pending read-backs.
    virtual void RequestReadback(QVGpuContext* inContext);
    // Maps both readable copies without waiting. When both map, fills the heightfield and
    // answers true; a copy the GPU is still drawing answers false silently, other failures are
    // reported. Every mapped copy is unmapped.
    bool TryReadback(QVGpuContext& ioContext);

    void SetHeightfield(QVHeightfieldRender* inHeightfield) { mpHeightfield = inHeightfield; }
    QVHeightfieldRender* GetHeightfield() const { return mpHeightfield.Get(); }
    bool IsCopyRequested() const { return mCopyRequested; }
    int32_t GetSize() const { return mSize; }
    QVTexture& GetHeightTexture() { return mHeightTexture; }
    QVTexture& GetFeaturesTexture() { return mFeaturesTexture; }

protected:
    // Gives the texture back to the pool of its size; it is not destroyed.
    void OnLastRelease() override;

private:
    bool mCopyRequested = false;
    int32_t mSize = 0;
    QVTexture mHeightTexture;
    QVTexture mFeaturesTexture;
    QVSmartReference<QVHeightfieldRender> mpHeightfield;
};

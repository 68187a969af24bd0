#pragma once

#include "content/records/QVDataFog.h"
#include "render/textures/QVTexture.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>
#include <unordered_map>

class QVPlanetView;
class QVRenderContext;
struct QVRenderTargetSet;

// What the passes read of the render context while they draw, besides its render-target sets
// and noise textures: the textures by name, the planet view and fog of what is drawn now, the
// portal depth and the vertex lighting option. The render context owns one (its frame state),
// used on the render thread only, and hands it to its sequence host and, through its renderer,
// to the passes; the context's frame and message handling keep it current.
class QVRenderPassState
{
public:
    // The texture registered under the name, or null.
    QVTexture* FindTexture(QVEnum inName) const;
    // Registers (or, with null, removes) a texture under the name.
    void SetTexture(QVEnum inName, QVTexture* inTexture);
    void ClearTextures() { mTextures.clear(); }

    QVPlanetView* GetCurrentPlanetView() const { return mpCurrentPlanetView; }
    void SetCurrentPlanetView(QVPlanetView* inPlanetView) { mpCurrentPlanetView = inPlanetView; }
    // The fog of the render group being drawn.
    const QVDataFog& GetCurrentFog() const { return mCurrentFog; }
    void SetCurrentFog(const QVDataFog& inFog) { mCurrentFog = inFog; }
    // 0 outside portals; the stencil reference of portal stages.
    int32_t GetPortalDepth() const { return mPortalDepth; }
    void SetPortalDepth(int32_t inDepth) { mPortalDepth = inDepth; }
    // Nothing in the game sets it: it starts false.
    bool IsVertexLighting() const { return mVertexLighting; }
    void SetVertexLighting(bool inOn) { mVertexLighting = inOn; }

    // The current render-target set of the calling thread's render context, or null.
    static const QVRenderTargetSet* GetCurrentTargetSet();
    // A target of the current set by index, or null.
    static QVTexture* GetCurrentTarget(int32_t inIndex);
    // The calling thread's render context, or null.
    static QVRenderContext* GetRenderContext();

    // Everything back to the start values (tests, and the render context's shut-down).
    void Reset();

private:
    std::unordered_map<QVEnum, QVSmartReference<QVTexture>> mTextures;
    QVPlanetView* mpCurrentPlanetView = nullptr;
    QVDataFog mCurrentFog;
    int32_t mPortalDepth = 0;
    bool mVertexLighting = false;
};

#pragma once

#include "render/textures/QVRenderTexture.h"

#include <cstdint>

class QVRenderer;
class QVTexturePool;

// The colour render target a planet pass renders one cube face's diffuse map into ("Planet
// Diffuse", four bytes a texel). Kept by the render side under the face's texture name while
// the map is in use; pooled by size, process-wide, when its last reference goes.
class QVPlanetDiffuseTexture : public QVRenderTexture
{
public:
    QVPlanetDiffuseTexture() = default;
    ~QVPlanetDiffuseTexture() override = default;

    // A pooled texture of the size (the one returned last), unchanged, or a new one created
    // for the size. No reference is taken.
    static QVPlanetDiffuseTexture* TakeFromPool(QVRenderer& ioRenderer, int32_t inSize);
    static QVTexturePool& GetPool();

    // Width and height become the size; the render target is made.
    virtual void Create(QVRenderer& ioRenderer, int32_t inSize);
    void Init(QVRenderer& ioRenderer, const QVVector& inSize) override
    {
        Create(ioRenderer, static_cast<int32_t>(inSize.x));
    }

protected:
    // Gives the texture back to the pool under its width.
    void OnLastRelease() override;
};

/*
 * Hands out square planet colour targets and takes them back into one shared pool when their last
 * reference goes, so a later request of the same size needs no new GPU target.
 */
#include "render/planet/QVPlanetDiffuseTexture.h"

#include "render/renderer/QVRenderer.h"
#include "render/textures/QVTextureFormats.h"
#include "render/textures/QVTexturePool.h"

QVTexturePool& QVPlanetDiffuseTexture::GetPool()
{
    static QVTexturePool pool;
    return pool;
}

QVPlanetDiffuseTexture* QVPlanetDiffuseTexture::TakeFromPool(QVRenderer& ioRenderer, int32_t inSize)
{
    if (QVRefObject* pooled = GetPool().TakeLastTexture(inSize))
        return static_cast<QVPlanetDiffuseTexture*>(pooled);
    auto* texture = new QVPlanetDiffuseTexture();
    texture->Create(ioRenderer, inSize);
    return texture;
}

void QVPlanetDiffuseTexture::Create(QVRenderer& ioRenderer, int32_t inSize)
{
    SetSize(QVVector(static_cast<float>(inSize), static_cast<float>(inSize), 0.0f));
    ioRenderer.CreateRenderTarget(this, TEXTURE_FORMAT_UNORM4, 1, "Planet Diffuse");
}

void QVPlanetDiffuseTexture::OnLastRelease()
{
    // The width set by Create is the pool key; resizing the texture elsewhere would file it under
    // a size its target does not have.
    GetPool().ReturnTexture(static_cast<int32_t>(GetSize().x), this);
}

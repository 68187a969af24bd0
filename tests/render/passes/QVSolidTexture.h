#pragma once

#include "render/context/QVRenderContext.h"
#include "render/renderer/QVRenderer.h"
#include "render/textures/QVTexelGrid.h"
#include "render/textures/QVTexture.h"
#include "render/textures/QVTextureFormats.h"

// A 4 x 4 texture of one colour (0xAABBGGRR), filed in the frame state under inFrameName: what
// menu tests give elements and document images to draw.
inline QVSmartReference<QVTexture> QVMakeSolidTexture(QVRenderContext& ioRender, uint32_t inColour,
                                                      const char* inDebugName, const char* inFrameName)
{
    QVTexelGrid<uint32_t> texels;
    texels.mWidth = 4;
    texels.mHeight = 4;
    for (int32_t i = 0; i < 16; ++i)
        texels.mTexels.Add(inColour);
    QVSmartReference<QVTexture> texture(new QVTexture());
    texture->SetSize(QVVector(4, 4, 0));
    ioRender.GetRenderer()->CreateTextureFromData(texture.Get(), TEXTURE_FORMAT_UNORM4, 1, texels, inDebugName);
    ioRender.GetFrameState().SetTexture(QVEnum(inFrameName), texture.Get());
    return texture;
}

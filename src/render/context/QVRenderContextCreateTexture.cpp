// QVRenderContext: textures made on the CPU (inventory grid shapes) filed by name.

#include "content/manager/QVAssetMessages.h"
#include "content/records/QVTextureData.h"
#include "render/context/QVRenderContext.h"
#include "render/context/QVRenderMessageHandlers.h"
#include "render/passes/QVRenderPassState.h"
#include "render/renderer/QVRenderer.h"
#include "render/textures/QVTexelGrid.h"
#include "render/textures/QVTexture.h"
#include "render/textures/QVTextureFormats.h"
#include "runtime/context/QVMessage.h"

// Copies a colour grid made on the CPU into float texels, has the renderer create a texture from
// them, and files it in the frame state under the name the message carries.
void QVRenderMessageHandlers::CreateTexture(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    const QVEnum name = inMessage.GetArgument<QVEnum>(0);
    const QVSmartReference<QVTextureData> data = inMessage.GetObjectArgument<QVTextureData>(1);
    // Declared before the reference below, which binds to it when the message holds no texture
    // data.
    const QVColorGrid empty;
    const QVColorGrid& grid = data ? data->mGrid : empty;

    QVSmartReference<QVTexture> texture(new QVTexture());
    texture->SetSize(QVVector(static_cast<float>(grid.GetWidth()), static_cast<float>(grid.GetHeight()), 0.0f));
    QVRenderer* renderer = ioContext.GetRenderer();
    if (renderer && grid.GetWidth() > 0 && grid.GetHeight() > 0)
    {
        QVTexelGrid<QVTexelFloat4> texels;
        texels.mWidth = grid.GetWidth();
        texels.mHeight = grid.GetHeight();
        texels.mTexels.SetCapacity(texels.mWidth * texels.mHeight);
        // Rows go one after another, so cell (x, y) lands at index y * mWidth + x: in a grid 4
        // wide, (1, 2) becomes texel 9.
        for (int32_t y = 0; y < texels.mHeight; ++y)
        {
            for (int32_t x = 0; x < texels.mWidth; ++x)
            {
                const QVColorGrid::Cell& cell = grid.GetCell(x, y);
                texels.mTexels.Add(QVTexelFloat4{cell.r, cell.g, cell.b, cell.a});
            }
        }
        renderer->CreateTextureFromFloat4Data(texture.Get(), TEXTURE_FORMAT_FLOAT4, 1, texels, name.GetString());
    }
    // Reached without an upload too, so the name is given a texture object in either case.
    ioContext.GetFrameState().SetTexture(name, texture.Get());
}

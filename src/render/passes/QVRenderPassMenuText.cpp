// QVRenderPassMenu: the text of elements, and its gathering into one sprite batch.
//
// Each text in a sprite batch of its own costs the software GPU two pipeline changes and a draw
// per element. Within Render the text of one element therefore stays in the open batch while the
// next elements are drawn, and is drawn with the text after it, as long as nothing the pass draws
// meanwhile could cover it: the picture stays that of drawing each text at once. Before a quad
// that overlaps the open text (or whose place is not worked out), a clip change, a document and
// at the end of Render, the open text is drawn and the pass's pipeline bound again.
#include "render/passes/QVRenderPassMenu.h"

#include "platform/toolkit/QVSpriteBatch.h"
#include "render/geometry/QVGeometry.h"
#include "render/renderer/QVRenderer.h"
#include "render/text/QVRenderFont.h"

#include <algorithm>

namespace
{
constexpr int32_t kMenuTextPass = 36;
// Pixels added around both rectangles before they are compared: the quad's edge pixels and the
// glyphs' filtering reach a little past their exact rectangles.
constexpr float kOverlapMargin = 2.0f;
} // namespace

void QVRenderPassMenu::Render(QVRenderGeometries* inGeometries, QVObject* inCamera)
{
    mGatherText = true;
    QVRenderPass::Render(inGeometries, inCamera);
    mGatherText = false;
    CloseText();
}

void QVRenderPassMenu::OpenText()
{
    if (mTextOpen && mTextClipActive == mClipActive &&
        (!mClipActive || std::equal(mClipRect, mClipRect + 4, mTextClipRect)))
        return;
    CloseText();
    BeginSpriteBatch();
    mTextOpen = true;
    mTextClipActive = mClipActive;
    std::copy(mClipRect, mClipRect + 4, mTextClipRect);
}

void QVRenderPassMenu::CloseText()
{
    if (!mTextOpen)
        return;
    mTextOpen = false;
    if (mpSpriteBatch)
        mpSpriteBatch->End();
    RestorePipeline();
}

void QVRenderPassMenu::RestorePipeline()
{
    ApplyStates();
    if (mClipActive)
        BindClipRect();
    mPipelineFlushes = mpSpriteBatch ? mpSpriteBatch->GetFlushCount() : 0;
}

void QVRenderPassMenu::PrepareOwnDraw(QVGeometry* inGeometry)
{
    // Quads go over the open text they cover, as they would without the gathering.
    const bool close = mTextOpen && QuadMayOverlapText(*inGeometry);
    // A batch that filled up or changed its texture drew with its own pipeline.
    const bool drew = mpSpriteBatch && mpSpriteBatch->GetFlushCount() != mPipelineFlushes;
    if (!close && !drew)
        return;
    if (close)
        CloseText();
    else
        RestorePipeline();
    // The sprites' atlas took texture slot 0: the element's own set-up again.
    RenderObject(inGeometry);
}

bool QVRenderPassMenu::QuadMayOverlapText(QVGeometry& inGeometry) const
{
    float text[4];
    if (!mpSpriteBatch || !mpSpriteBatch->GetBounds(text))
        return false;
    const QVArray<QVVertex>* vertices = inGeometry.GetVertices();
    if (mPassIndex != kMenuTextPass || !vertices || vertices->IsEmpty())
        return true;
    // The quad's corners as the screen menu's vertex shader places them: the vertex at
    // (v * 0.5 + 0.5) x the element size (the menu constants of this element), through the
    // world matrix, in pixels with y up.
    float low[2] = {(*vertices)[0].mPosition.x, (*vertices)[0].mPosition.y};
    float high[2] = {low[0], low[1]};
    for (const QVVertex& vertex : *vertices)
    {
        low[0] = std::min(low[0], vertex.mPosition.x);
        low[1] = std::min(low[1], vertex.mPosition.y);
        high[0] = std::max(high[0], vertex.mPosition.x);
        high[1] = std::max(high[1], vertex.mPosition.y);
    }
    const QVMatrix world = inGeometry.GetWorldMatrix();
    const float height = GetTargetHeight();
    float quad[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int32_t corner = 0; corner < 4; ++corner)
    {
        const float x = ((corner & 1 ? high[0] : low[0]) * 0.5f + 0.5f) * mMenuConstants.mElementSize[0];
        const float y = ((corner & 2 ? high[1] : low[1]) * 0.5f + 0.5f) * mMenuConstants.mElementSize[1];
        const float px = x * world.m[0][0] + y * world.m[1][0] + world.m[3][0];
        // Turned to y down, as the text's sprites are.
        const float py = height - (x * world.m[0][1] + y * world.m[1][1] + world.m[3][1]);
        quad[0] = corner == 0 ? px : std::min(quad[0], px);
        quad[1] = corner == 0 ? py : std::min(quad[1], py);
        quad[2] = corner == 0 ? px : std::max(quad[2], px);
        quad[3] = corner == 0 ? py : std::max(quad[3], py);
    }
    // Not a number anywhere: the place is unknown.
    if (!(quad[0] <= quad[2]) || !(quad[1] <= quad[3]))
        return true;
    return quad[0] - kOverlapMargin < text[2] + kOverlapMargin && text[0] - kOverlapMargin < quad[2] + kOverlapMargin &&
           quad[1] - kOverlapMargin < text[3] + kOverlapMargin && text[1] - kOverlapMargin < quad[3] + kOverlapMargin;
}

void QVRenderPassMenu::DrawText(const QVWString& inText, QVEnum inFontName, float inX, float inY, float inZ,
                                float inBoxWidth, float inBoxHeight, float inBoxDepth, float inAlpha)
{
    (void)inBoxDepth;
    if (inText.IsEmpty() || !mpSpriteBatch)
        return;
    const QVRenderFont* font = FindFontOrDefault(inFontName, inText);
    if (!font)
        return;
    OpenText();
    float x = inX;
    float y = GetTargetHeight() - inY;
    const QVVector measured = font->MeasureString(inText);
    QVVector origin(0, 0, 0);
    if (font->GetVerticalAlign() == QV_VALIGN_CENTER)
    {
        y += inBoxHeight / 2;
        origin.y = measured.y / 2;
    }
    else if (font->GetVerticalAlign() == QV_VALIGN_BOTTOM)
    {
        y += inBoxHeight;
        origin.y = measured.y;
    }
    if (font->GetHorizontalAlign() == QV_HALIGN_CENTER)
    {
        x += inBoxWidth / 2;
        origin.x = measured.x / 2;
    }
    else if (font->GetHorizontalAlign() == QV_HALIGN_RIGHT)
    {
        x += inBoxWidth;
        origin.x = measured.x;
    }
    font->DrawString(*mpSpriteBatch, GetAtlas(*font), inText, QVVector(x, y, inZ), inAlpha, origin);
    // Outside Render (the console's lines) nothing follows that would draw it.
    if (!mGatherText)
        CloseText();
}
